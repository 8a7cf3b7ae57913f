#pragma once
// The one codec between the files (GBK, code page 936, written through GB18030 so
// that every character a user can type survives) and memory (UTF-8).
//
// Decoding is lossless: a byte that does not start a valid sequence is kept as the
// escape code point U+DC80 + (byte - 0x80) (U+DC00 + byte for bytes below 0x80),
// written in memory as its 3-byte "generalised UTF-8" form, and encoding turns such
// an escape back into the original byte. So a damaged file read and written again
// keeps every byte it had.

#include <string>
#include <string_view>

namespace qxc::shell {

std::string gbkToUtf8(std::string_view gbkBytes);
std::string utf8ToGbk(std::string_view utf8Text);

} // namespace qxc::shell
