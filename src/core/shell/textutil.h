#pragma once
// Small text helpers shared by the file formats.

#include <string>
#include <string_view>
#include <vector>

namespace qxc::shell {

inline constexpr std::string_view kCrLf = "\r\n";

// Splits text at every occurrence of separator; n separators give n + 1 pieces
// (so a text ending in the separator ends with an empty piece).
std::vector<std::string> split(std::string_view text, std::string_view separator);
// The same pieces as views into text, without copying them.
std::vector<std::string_view> splitViews(std::string_view text, std::string_view separator);

std::string join(const std::vector<std::string>& pieces, std::string_view separator);

bool startsWith(std::string_view text, std::string_view prefix);

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Whether text holds at least one character and only ASCII digits.
constexpr bool allAsciiDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// The leading number of a text as a settings value is read: optional blanks, an
// optional sign, digits and an optional fraction; 0 when the text does not begin
// with a number.
double leadingNumber(std::string_view text);

// Rounds to the nearest whole number, a half going to the even neighbour.
long long roundHalfEven(double value);

// Decimal text of a whole number, zero-padded on the left to width characters.
std::string zeroPadded(long long value, int width);

} // namespace qxc::shell
