/*
 * Converts between bytes and base64 text in groups of three bytes and four characters, each group
 * gathered in one 24-bit number. The decoder looks characters up in a table built at compile time
 * from the encoder's alphabet, so the two cannot drift apart. It gives up at the first character
 * or padding that breaks the rules and returns no partial result.
 */
#include "core/shell/base64.h"

#include <algorithm>
#include <array>

namespace qxc::shell {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBlanks = " \t\r\n";

// The 6-bit value of each alphabet character, -1 for every other byte.
constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    // Without the fill, unknown bytes would stay 0 and decode like "A".
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr std::array<int, 256> kDecoding = decodingTable();

} // namespace

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        unsigned value = 0;
        for (std::size_t k = 0; k < 3; ++k)
            value = (value << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // count bytes fill count + 1 characters, the rest is "=". The single byte "M" (0x4D) gives
        // value 0x4D0000 and the text "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= count ? kAlphabet[(value >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return text;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kBlanks);
    // A text of blanks alone is a valid empty result, not an error.
    if (begin == std::string_view::npos)
        return std::string();
    text = text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
    if (text.size() % 4 != 0)
        return std::nullopt;

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool lastQuad = i + 4 == text.size();
        std::size_t padding = 0;
        // Padding is looked for in the last group only. An "=" anywhere else reaches the table,
        // which holds -1 for it, and the text is refused.
        if (lastQuad)
            padding = text[i + 3] != '=' ? 0 : (text[i + 2] == '=' ? 2 : 1);
        unsigned value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int digit = 0;
            if (k < 4 - padding) {
                digit = kDecoding[static_cast<unsigned char>(text[i + k])];
                if (digit < 0)
                    return std::nullopt;
            }
            value = (value << 6) | static_cast<unsigned>(digit);
        }
        // The bits that padding leaves over must be zero: one text per byte string.
        if ((padding == 1 && (value & 0xFF) != 0) || (padding == 2 && (value & 0xFFFF) != 0))
            return std::nullopt;
        // Each "=" takes one byte off the group: "TQ==" has padding 2 and gives the one byte 0x4D.
        for (std::size_t k = 0; k < 3 - padding; ++k)
            bytes += static_cast<char>((value >> (16 - 8 * k)) & 0xFF);
    }
    return bytes;
}

} // namespace qxc::shell
