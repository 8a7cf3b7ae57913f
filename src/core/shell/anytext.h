#pragma once
// Text files of any encoding a player may bring (a saved web page, a spreadsheet's
// export, a hand-written list) read as UTF-8 in memory, beside the GBK codec of the
// program's own files.

#include <string>
#include <string_view>

namespace qxc::shell {

// True when text is well-formed UTF-8 (shortest forms, no surrogates).
bool isUtf8(std::string_view text);

// The file's bytes as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 after its
// byte-order mark is converted (a unit that is no character becomes U+FFFD), valid
// UTF-8 is kept, anything else is read as GBK.
std::string textToUtf8(std::string_view bytes);

} // namespace qxc::shell
