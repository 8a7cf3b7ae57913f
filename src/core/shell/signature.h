#pragma once
// Ed25519 signatures (RFC 8032) over OpenSSL's libcrypto: every file the online
// upgrade downloads must carry a signature of the project's release key.

#include <string>
#include <string_view>

#include "core/shell/result.h"

namespace qxc::shell {

// Raw sizes of an Ed25519 public key and signature.
inline constexpr std::size_t kEd25519KeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

// True only when signature is a valid Ed25519 signature of data under the key.
// publicKeyBase64 is base64 of the 32 raw key bytes; signature is either the 64 raw
// bytes or their base64 text (blanks and line breaks around it allowed). Anything
// malformed (a key or signature of the wrong size, bad base64, an empty key) gives
// false.
bool verifySignature(std::string_view data, std::string_view signature, std::string_view publicKeyBase64);

// The same for the whole contents of two files: readFileBytes's error when either
// cannot be read, Refused when the signature does not verify.
Result<void> verifyFileSignature(const std::string& dataPath, const std::string& signaturePath,
                                 std::string_view publicKeyBase64);

} // namespace qxc::shell
