/*
 * Splits and joins text, reads a number from the start of a text, and rounds and pads numbers. The
 * splitting functions share one path: split copies the views that splitViews cuts, and splitViews
 * finds each cut with findFrom. The functions keep no state, but views from splitViews point into
 * the caller's text and are valid only as long as it is.
 */
#include "core/shell/textutil.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qxc::shell {

namespace {

// text.find(separator, from), looking for the separator's first byte with memchr:
// much faster on long texts than the library's byte-by-byte search.
std::size_t findFrom(std::string_view text, std::string_view separator, std::size_t from) {
    // The separator must not be empty, since front() is read; splitViews handles that case before
    // calling.
    while (from < text.size()) {
        const std::size_t candidate = text.find(separator.front(), from);
        if (candidate == std::string_view::npos || text.size() - candidate < separator.size())
            return std::string_view::npos;
        if (text.compare(candidate, separator.size(), separator) == 0)
            return candidate;
        // Moves on by one byte, not by the separator's length, so overlapping starts are found:
        // "aab" in "aaab" fails at 0 and matches at 1.
        from = candidate + 1;
    }
    return std::string_view::npos;
}

} // namespace

std::vector<std::string_view> splitViews(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // An empty separator gives the whole text as one piece.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t begin = 0;
    for (;;) {
        const std::size_t found = findFrom(text, separator, begin);
        if (found == std::string_view::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, found - begin));
        // Adjacent separators give empty pieces: "a,,b" split at "," gives "a", "" and "b".
        begin = found + separator.size();
    }
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    const std::vector<std::string_view> views = splitViews(text, separator);
    return std::vector<std::string>(views.begin(), views.end());
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::size_t size = 0;
    for (const auto& piece : pieces)
        size += piece.size() + separator.size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += separator;
        text += pieces[i];
    }
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // The sign is consumed here because from_chars does not accept a leading '+'; it is applied to
    // the value at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t begin = i;
    bool anyDigit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            anyDigit = true;
        }
    }
    // A lone sign or "." has no digit and gives 0, while "5." and ".5" are both numbers. Text
    // after the number is ignored: " -12.5abc" gives -12.5.
    if (!anyDigit)
        return 0.0;
    const std::string_view number = text.substr(begin, i - begin);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    (void)end;
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (error != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

long long roundHalfEven(double value) {
    if (std::isnan(value))
        return 0;
    // Beyond 2^63 a double has no fraction left; clamp instead of overflowing.
    constexpr double kLimit = 9223372036854775807.0;
    // The constant rounds to 2^63 as a double, which is one more than the largest long long, so
    // equality must clamp too.
    if (value >= kLimit)
        return std::numeric_limits<long long>::max();
    if (value <= -kLimit)
        return std::numeric_limits<long long>::min();
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    // The floor is tested for oddness: 2.5 stays at 2, 3.5 goes to 4, and -2.5 has floor -3 and
    // goes to -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    return static_cast<long long>(rounded);
}

std::string zeroPadded(long long value, int width) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest long long has one too.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    // The width counts digits only and the sign comes on top: -5 with width 3 gives "-005". Longer
    // numbers are not cut.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

} // namespace qxc::shell
