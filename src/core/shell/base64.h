#pragma once
// Base64 (RFC 4648, the standard alphabet with "=" padding), for the keys and
// signatures of the online upgrade.

#include <optional>
#include <string>
#include <string_view>

namespace qxc::shell {

std::string encodeBase64(std::string_view bytes);

// The bytes of a base64 text; blanks and line breaks before and after it are
// allowed (a signature file usually ends with a line break), anything else that is
// not strict base64 (a wrong alphabet, missing or misplaced padding, blanks inside)
// gives nullopt.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace qxc::shell
