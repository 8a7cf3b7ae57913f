/*
 * Walks UTF-8 text one character at a time to count, cut and split it. charLengthAt sets the step,
 * and inside the text it is at least 1, so the loops built on it end even on broken input.
 * midChars does the cutting for the left, right and single-character helpers. The views returned
 * point into the caller's text and live no longer than it does.
 */
#include "core/shell/codepoints.h"

namespace qxc::shell {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::size_t charLengthAt(std::string_view text, std::size_t offset) {
    if (offset >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = 1;
    if (lead >= 0xC0 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF7)
        length = 4;
    // A sequence cut off by the end counts byte by byte: a final E4 B8 makes two characters.
    if (offset + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[offset + i])))
            return 1;
    }
    return length;
}

std::size_t charCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += charLengthAt(text, offset))
        ++count;
    return count;
}

// Skips start - 1 characters, then takes up to count. In "七a星", start 2 and count 1 skip three
// bytes and give "a". A start beyond the text leaves offset at its end and the result empty.
std::string_view midChars(std::string_view text, std::size_t start, std::size_t count) {
    if (start == 0)
        return {};
    std::size_t offset = 0;
    for (std::size_t index = 1; index < start && offset < text.size(); ++index)
        offset += charLengthAt(text, offset);
    std::size_t end = offset;
    // Counts up to count instead of computing start + count, which would overflow for the default
    // npos.
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken)
        end += charLengthAt(text, end);
    return text.substr(offset, end - offset);
}

std::string_view leftChars(std::string_view text, std::size_t count) { return midChars(text, 1, count); }

std::string_view rightChars(std::string_view text, std::size_t count) {
    const std::size_t total = charCount(text);
    // Keeps the subtraction below from wrapping. With 5 characters and count 2 the cut starts at
    // 4; with count 0 it starts at 6, past the end, and is empty.
    if (count >= total)
        return text;
    return midChars(text, total - count + 1);
}

std::string_view charAt(std::string_view text, std::size_t index) {
    if (index == 0)
        return {};
    return midChars(text, index, 1);
}

std::vector<std::string_view> splitChars(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = charLengthAt(text, offset);
        chars.push_back(text.substr(offset, length));
        offset += length;
    }
    return chars;
}

} // namespace qxc::shell
