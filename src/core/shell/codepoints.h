#pragma once
// Character (code point) helpers for UTF-8 texts. Wherever the system counts
// characters ("characters 9..14 of the form text") it counts code points, never bytes.
// Positions are 1-based, as in those rules; out-of-range requests give empty or
// shortened texts, never an error.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qxc::shell {

// Length in bytes of the code point that starts at byte offset: 1 for a stray byte
// (one that does not start a well-formed sequence), 0 at or beyond the end.
std::size_t charLengthAt(std::string_view text, std::size_t offset);

// Number of code points in text (a stray byte counts as one).
std::size_t charCount(std::string_view text);

// The code points of text from 1-based character start, at most count of them.
std::string_view midChars(std::string_view text, std::size_t start, std::size_t count = std::string_view::npos);

// The first / last count characters.
std::string_view leftChars(std::string_view text, std::size_t count);
std::string_view rightChars(std::string_view text, std::size_t count);

// Character at 1-based position index, empty when beyond the text.
std::string_view charAt(std::string_view text, std::size_t index);

// The text cut into its code points.
std::vector<std::string_view> splitChars(std::string_view text);

} // namespace qxc::shell
