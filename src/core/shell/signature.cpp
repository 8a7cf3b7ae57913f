/*
 * Checks a detached Ed25519 signature with OpenSSL. verifySignature decodes the key and signature
 * to raw bytes, builds a key object and a digest context, and verifies in one call, a failure at
 * any step giving false. verifyFileSignature reads both files whole and turns that false into
 * Refused.
 */
#include "core/shell/signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <optional>

#include "core/shell/base64.h"
#include "core/shell/textfile.h"

namespace qxc::shell {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The 64 raw bytes of a signature given raw or as base64.
std::optional<std::string> rawSignature(std::string_view signature) {
    // The length alone picks the form: 64 bytes take 88 characters in padded base64, so the text
    // form cannot be mistaken for the raw one.
    if (signature.size() == kEd25519SignatureBytes)
        return std::string(signature);
    auto decoded = decodeBase64(signature);
    if (!decoded || decoded->size() != kEd25519SignatureBytes)
        return std::nullopt;
    return decoded;
}

} // namespace

bool verifySignature(std::string_view data, std::string_view signature, std::string_view publicKeyBase64) {
    // A refusal leaves nothing behind in OpenSSL's per-thread error queue.
    struct ClearErrors {
        // Declared before publicKey and context, this is destroyed after them, so it clears the
        // queue on each return path.
        ~ClearErrors() { ERR_clear_error(); }
    } clearErrors;

    const auto key = decodeBase64(publicKeyBase64);
    const auto raw = rawSignature(signature);
    if (!key || key->size() != kEd25519KeyBytes || !raw)
        return false;

    const std::unique_ptr<EVP_PKEY, KeyFree> publicKey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()), key->size()));
    if (!publicKey)
        return false;
    const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    // The digest type stays null because Ed25519 does its own hashing, and OpenSSL refuses a
    // separate digest for it. Only 1 means success; failures may be negative, which a plain truth
    // test would accept.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Ed25519 signs the message itself, in one piece.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(raw->data()), raw->size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

Result<void> verifyFileSignature(const std::string& dataPath, const std::string& signaturePath,
                                 std::string_view publicKeyBase64) {
    const auto data = readFileBytes(dataPath);
    if (!data)
        return data.failure();
    const auto signature = readFileBytes(signaturePath);
    if (!signature)
        return signature.failure();
    // A malformed key or signature file ends here as well, not only a mismatch.
    if (!verifySignature(*data, *signature, publicKeyBase64))
        return Error{dataPath + " is not signed by the key as " + signaturePath + " says", ErrorCode::Refused};
    return {};
}

} // namespace qxc::shell
