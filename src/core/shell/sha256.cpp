/*
 * Hashes bytes through one libcrypto context and gives the result as hex text. The context's ok
 * flag carries the state: set up at construction, updated by add(), and checked and then cleared
 * by hex(). sha256Hex runs that same sequence on a local object.
 */
#include "core/shell/sha256.h"

#include <openssl/evp.h>

#include <array>

namespace qxc::shell {

struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    // Must stay below digest: members are initialised in declaration order, and this line uses the
    // pointer.
    bool ok = digest != nullptr && EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) == 1;
    ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>()) {}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    if (m_context->ok && !bytes.empty())
        m_context->ok = EVP_DigestUpdate(m_context->digest, bytes.data(), bytes.size()) == 1;
}

std::string Sha256::hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> raw{};
    unsigned int size = 0;
    // A digest that failed inside libcrypto gives a text that is no hash at all, so
    // that it can never equal an expected one.
    if (!m_context->ok || EVP_DigestFinal_ex(m_context->digest, raw.data(), &size) != 1 || size != 32)
        return "digest failed";
    // The context is finalised, so a later add() does nothing and a second hex() returns "digest
    // failed".
    m_context->ok = false;
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string text;
    text.reserve(kSha256HexDigits);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: byte 0xA7 gives "a7".
        text += kHex[raw[i] >> 4];
        text += kHex[raw[i] & 0xF];
    }
    return text;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 digest;
    digest.add(bytes);
    return digest.hex();
}

bool isSha256Hex(std::string_view text) {
    if (text.size() != kSha256HexDigits)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace qxc::shell
