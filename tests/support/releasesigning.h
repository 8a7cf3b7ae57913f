#pragma once
// Ed25519 key pairs and gzip streams made in the test, for the upgrade's checks.
// Free of any test framework: a failure leaves the key empty or the stream empty,
// and the checks that use them then fail.

#include <openssl/evp.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/shell/base64.h"

namespace qxc::testing {

class TestKeyPair {
public:
    TestKeyPair() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* key = nullptr;
        if (context != nullptr && EVP_PKEY_keygen_init(context) == 1)
            EVP_PKEY_keygen(context, &key);
        EVP_PKEY_CTX_free(context);
        m_key.reset(key);
    }

    // Base64 of the 32 raw public key bytes.
    std::string publicKeyBase64() const {
        std::string raw(32, '\0');
        std::size_t size = raw.size();
        if (!m_key ||
            EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size) != 1)
            return {};
        return shell::encodeBase64(raw);
    }

    // The 64 raw signature bytes of data.
    std::string sign(std::string_view data) const {
        std::string signature(64, '\0');
        std::size_t size = signature.size();
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        const bool signedOk = context != nullptr && m_key &&
                              EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1 &&
                              EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                             reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
        EVP_MD_CTX_free(context);
        return signedOk ? signature : std::string();
    }

private:
    struct Free {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> m_key;
};

// One gzip member holding bytes.
inline std::string gzipMember(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return finished ? out : std::string();
}

} // namespace qxc::testing
