#include "core/shell/gbk.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "core/shell/codepoints.h"

// The codec works one character at a time from a table of the two-byte codes (built
// once through iconv) so that damaged input costs no more than good input: ASCII is
// copied, two-byte codes are looked up, and only the rare four-byte codes go through
// iconv. A code is accepted only when encoding its character gives the same bytes
// back; every other byte becomes an escape. That is what makes decoding lossless
// whatever the iconv tables hold.

namespace qxc::shell {

namespace {

constexpr char32_t kEscapeBase = 0xDC00; // escape of byte b: U+DC00 + b
constexpr char32_t kNoChar = 0;

bool isLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool isTwoByteTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
bool isFourByteDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

// One iconv conversion descriptor per thread and direction.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all of input into output; false on any error. outputSize: the room in
    // output on entry, the bytes written on success.
    bool convert(const char* input, std::size_t inputSize, char* output, std::size_t& outputSize) {
        if (!valid())
            return false;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input);
        std::size_t inLeft = inputSize;
        char* out = output;
        std::size_t outLeft = outputSize;
        if (iconv(m_handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return false;
        if (iconv(m_handle, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
            return false;
        outputSize = static_cast<std::size_t>(out - output);
        return true;
    }

private:
    iconv_t m_handle;
};

Converter& decoder() {
    thread_local Converter converter("UTF-32LE", "GB18030");
    return converter;
}

Converter& encoder() {
    thread_local Converter converter("GB18030", "UTF-32LE");
    return converter;
}

// The character of one complete GB18030 code (2 or 4 bytes) as iconv reads it, or kNoChar.
char32_t iconvDecode(const unsigned char* code, std::size_t size) {
    std::array<char, 16> output{};
    std::size_t outputSize = output.size();
    if (!decoder().convert(reinterpret_cast<const char*>(code), size, output.data(), outputSize) || outputSize != 4)
        return kNoChar;
    const auto* bytes = reinterpret_cast<const unsigned char*>(output.data());
    return static_cast<char32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// The GB18030 bytes of one character as iconv writes them; empty when it cannot.
std::string iconvEncode(char32_t character) {
    const std::array<char, 4> input{static_cast<char>(character & 0xFF), static_cast<char>((character >> 8) & 0xFF),
                                    static_cast<char>((character >> 16) & 0xFF),
                                    static_cast<char>((character >> 24) & 0xFF)};
    std::array<char, 16> output{};
    std::size_t outputSize = output.size();
    if (!encoder().convert(input.data(), input.size(), output.data(), outputSize))
        return {};
    return std::string(output.data(), outputSize);
}

// The two-byte codes that survive a round trip, both ways.
struct TwoByteTables {
    // Character of lead * 256 + trail, lead 0x81..0xFE, or kNoChar.
    std::array<char32_t, 126 * 256> characters{};
    // Code (lead << 8 | trail) of each BMP character that has a two-byte code, or 0.
    std::array<std::uint16_t, 0x10000> codes{};

    TwoByteTables() {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            if (!fillRow(lead))
                fillRowCodeByCode(lead);
        }
    }

private:
    static constexpr std::size_t kTrails = 190; // 0x40..0xFE without 0x7F

    static unsigned char trailAt(std::size_t index) {
        return static_cast<unsigned char>(index < 0x3F ? 0x40 + index : 0x41 + index);
    }

    void keep(unsigned lead, unsigned trail, char32_t character) {
        characters[(lead - 0x81) * 256 + trail] = character;
        codes[character] = static_cast<std::uint16_t>(lead << 8 | trail);
    }

    static bool isTableCharacter(char32_t character) {
        return character >= 0x80 && character <= 0xFFFF && !(character >= 0xD800 && character <= 0xDFFF);
    }

    // The row of one lead byte in two iconv calls: all its codes decoded at once, and
    // their characters encoded back at once. False when iconv refuses either
    // conversion whole; the row is then built code by code.
    bool fillRow(unsigned lead) {
        std::array<unsigned char, 2 * kTrails> input{};
        for (std::size_t i = 0; i < kTrails; ++i) {
            input[2 * i] = static_cast<unsigned char>(lead);
            input[2 * i + 1] = trailAt(i);
        }
        std::array<char, 4 * kTrails> decoded{};
        std::size_t decodedSize = decoded.size();
        if (!decoder().convert(reinterpret_cast<const char*>(input.data()), input.size(), decoded.data(),
                               decodedSize) ||
            decodedSize != decoded.size())
            return false;
        std::array<char32_t, kTrails> row{};
        for (std::size_t i = 0; i < kTrails; ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(decoded.data() + 4 * i);
            row[i] =
                static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
        }
        std::array<char, 4 * kTrails> encoded{};
        std::size_t encodedSize = encoded.size();
        if (!encoder().convert(decoded.data(), decoded.size(), encoded.data(), encodedSize))
            return false;
        // Walk the codes written back: one byte below 0x80, four bytes when the second
        // byte is a digit, two otherwise.
        const auto* back = reinterpret_cast<const unsigned char*>(encoded.data());
        std::size_t at = 0;
        for (std::size_t i = 0; i < kTrails; ++i) {
            if (at >= encodedSize)
                return false;
            const std::size_t length =
                back[at] < 0x80 ? 1 : (at + 1 < encodedSize && isFourByteDigit(back[at + 1]) ? 4 : 2);
            if (at + length > encodedSize)
                return false;
            if (length == 2 && isTableCharacter(row[i]) && back[at] == lead && back[at + 1] == trailAt(i))
                keep(lead, trailAt(i), row[i]);
            at += length;
        }
        return at == encodedSize;
    }

    void fillRowCodeByCode(unsigned lead) {
        for (std::size_t i = 0; i < kTrails; ++i) {
            const unsigned char code[2] = {static_cast<unsigned char>(lead), trailAt(i)};
            const char32_t character = iconvDecode(code, 2);
            if (!isTableCharacter(character))
                continue;
            const std::string back = iconvEncode(character);
            if (back.size() != 2 || std::memcmp(back.data(), code, 2) != 0)
                continue;
            keep(lead, trailAt(i), character);
        }
    }
};

const TwoByteTables& tables() {
    static const TwoByteTables instance;
    return instance;
}

// Writes the GB18030 bytes of one character, as the encoder writes them, to code and
// returns their number; 0 when the character cannot be written.
std::size_t encodeCharacter(char32_t character, char* code) {
    if (character < 0x80) {
        code[0] = static_cast<char>(character);
        return 1;
    }
    if (character <= 0xFFFF) {
        if (character >= 0xD800 && character <= 0xDFFF)
            return 0;
        if (const std::uint16_t twoBytes = tables().codes[character]; twoBytes != 0) {
            code[0] = static_cast<char>(twoBytes >> 8);
            code[1] = static_cast<char>(twoBytes & 0xFF);
            return 2;
        }
    }
    if (character > 0x10FFFF)
        return 0;
    const std::string bytes = iconvEncode(character);
    if (bytes.size() != 4)
        return 0;
    std::memcpy(code, bytes.data(), 4);
    return 4;
}

// Collects output in a small buffer and appends it to the text in blocks, so that a
// long text costs one append per block instead of one per character.
class Output {
public:
    explicit Output(std::string& text) : m_text(text) {}

    // Room for at least 4 more bytes.
    char* reserve() {
        if (m_used + 4 > m_buffer.size())
            flush();
        return m_buffer.data() + m_used;
    }
    void commit(std::size_t bytes) { m_used += bytes; }
    void append(const char* bytes, std::size_t size) {
        if (m_used + size <= m_buffer.size()) {
            std::memcpy(m_buffer.data() + m_used, bytes, size);
            m_used += size;
            return;
        }
        flush();
        m_text.append(bytes, size);
    }
    // Must be called once all output is in.
    void flush() {
        m_text.append(m_buffer.data(), m_used);
        m_used = 0;
    }

private:
    std::string& m_text;
    std::array<char, 1 << 14> m_buffer;
    std::size_t m_used = 0;
};

std::size_t putUtf8(char* out, char32_t character) {
    if (character < 0x80) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    if (character < 0x800) {
        out[0] = static_cast<char>(0xC0 | (character >> 6));
        out[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (character >> 12));
        out[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (character >> 18));
    out[1] = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}

// The code point of a well-formed (generalised: surrogates allowed) UTF-8 sequence
// of length bytes, or kNoChar when it is overlong.
char32_t utf8Value(const unsigned char* bytes, std::size_t length) {
    switch (length) {
    case 2: {
        const char32_t value = (bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
        return value >= 0x80 ? value : kNoChar;
    }
    case 3: {
        const char32_t value = (bytes[0] & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F);
        return value >= 0x800 ? value : kNoChar;
    }
    case 4: {
        const char32_t value =
            (bytes[0] & 0x07) << 18 | (bytes[1] & 0x3F) << 12 | (bytes[2] & 0x3F) << 6 | (bytes[3] & 0x3F);
        return value >= 0x10000 ? value : kNoChar;
    }
    default:
        return kNoChar;
    }
}

// Length of the run of ASCII bytes starting at i.
std::size_t asciiRun(const unsigned char* bytes, std::size_t i, std::size_t size) {
    std::size_t end = i;
    while (end < size && bytes[end] < 0x80)
        ++end;
    return end - i;
}

} // namespace

std::string gbkToUtf8(std::string_view gbkBytes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(gbkBytes.data());
    const std::size_t size = gbkBytes.size();
    const TwoByteTables& table = tables();
    std::string text;
    text.reserve(size + size / 2);
    Output out(text);
    std::size_t i = 0;
    while (i < size) {
        if (const std::size_t run = asciiRun(bytes, i, size); run > 0) {
            out.append(gbkBytes.data() + i, run);
            i += run;
            continue;
        }
        const unsigned char byte = bytes[i];
        char32_t character = kNoChar;
        std::size_t length = 1;
        if (isLead(byte) && i + 1 < size) {
            const unsigned char second = bytes[i + 1];
            if (isTwoByteTrail(second)) {
                character = table.characters[(byte - 0x81) * 256 + second];
                length = 2;
            } else if (isFourByteDigit(second) && i + 3 < size && isLead(bytes[i + 2]) &&
                       isFourByteDigit(bytes[i + 3])) {
                const char32_t candidate = iconvDecode(bytes + i, 4);
                char back[4];
                if (candidate != kNoChar && encodeCharacter(candidate, back) == 4 &&
                    std::memcmp(back, bytes + i, 4) == 0)
                    character = candidate;
                length = 4;
            }
        }
        if (character == kNoChar) {
            // Not the start of a valid code: keep the byte as its escape and read on
            // from the next byte.
            out.commit(putUtf8(out.reserve(), kEscapeBase + byte));
            ++i;
        } else {
            out.commit(putUtf8(out.reserve(), character));
            i += length;
        }
    }
    out.flush();
    return text;
}

namespace {

// The library's memcmp is a call for two to four bytes.
bool sameBytes(const unsigned char* text, const std::array<unsigned char, 4>& character, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k)
        if (text[k] != character[k])
            return false;
    return true;
}

} // namespace

std::string utf8ToGbk(std::string_view utf8Text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8Text.data());
    const std::size_t size = utf8Text.size();
    // Every character's code is at most as long as its UTF-8 bytes, except a
    // three-byte character with a four-byte code: a third more is always enough.
    std::string text(size + size / 3 + 4, '\0');
    char* const begin = text.data();
    char* write = begin;
    // The last character encoded and its code: texts repeat a few characters (the
    // legends' ★ between numbers), which then skip the lookup.
    std::array<unsigned char, 4> lastUtf8{};
    std::size_t lastUtf8Length = 0;
    std::array<char, 4> lastCode{};
    std::size_t lastLength = 0;
    std::size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            *write++ = static_cast<char>(bytes[i++]);
            continue;
        }
        if (lastUtf8Length > 0 && i + lastUtf8Length <= size && sameBytes(bytes + i, lastUtf8, lastUtf8Length)) {
            std::memcpy(write, lastCode.data(), lastLength);
            write += lastLength;
            i += lastUtf8Length;
            continue;
        }
        const std::size_t length = charLengthAt(utf8Text, i);
        const char32_t character = utf8Value(bytes + i, length);
        if (character >= kEscapeBase && character <= kEscapeBase + 0xFF) {
            *write++ = static_cast<char>(character - kEscapeBase);
        } else if (const std::size_t written = character == kNoChar ? 0 : encodeCharacter(character, write);
                   written > 0) {
            if (length > 1) {
                std::memcpy(lastUtf8.data(), bytes + i, length);
                lastUtf8Length = length;
                std::memcpy(lastCode.data(), write, written);
                lastLength = written;
            }
            write += written;
        } else {
            // Not UTF-8, or a character that has no code: a question mark per bad
            // sequence, as a lossy conversion usually writes it.
            *write++ = '?';
        }
        i += length;
    }
    text.resize(static_cast<std::size_t>(write - begin));
    return text;
}

} // namespace qxc::shell
