#pragma once
// SHA-256 (FIPS 180-4) over OpenSSL's libcrypto, written as 64 lower-case hex digits:
// the form in which the upgrade's manifest names every file it lets in.

#include <memory>
#include <string>
#include <string_view>

namespace qxc::shell {

inline constexpr std::size_t kSha256HexDigits = 64;

// A digest fed piece by piece, for files hashed while they are copied.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    std::string hex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

std::string sha256Hex(std::string_view bytes);

// Exactly 64 digits 0-9 and a-f.
bool isSha256Hex(std::string_view text);

} // namespace qxc::shell
