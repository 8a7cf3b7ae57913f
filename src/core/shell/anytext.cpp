/*
 * Turns file bytes of unknown encoding into UTF-8, taking the sure signs first and the guess last.
 * textToUtf8 looks for a byte-order mark, then lets isUtf8 judge the whole text, and hands to the
 * GBK codec whatever is left. UTF-16 goes unit by unit through utf16ToUtf8, which joins surrogate
 * pairs and has appendUtf8 write each code point.
 */
#include "core/shell/anytext.h"

#include "core/shell/gbk.h"
#include "core/shell/textutil.h"

namespace qxc::shell {

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // min is the smallest code point that needs this many bytes. The range check further
            // down uses it to refuse overlong forms: C0 80 decodes to 0, which is below 0x80.
            length = 2, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        // Keeps the lead byte's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F, so E4
        // gives 4.
        unsigned code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Expects code to be at most 0x10FFFF. 0x4E2D takes the three-byte branch and gives E4 B8 AD.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// UTF-16 after its byte-order mark (spreadsheets save "Unicode text" so); a unit that
// is no character becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return littleEndian ? unsigned(a | (b << 8)) : unsigned((a << 8) | b);
    };
    // An odd last byte has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned code = unit(i);
        // i + 3 must be inside the text before unit(i + 2) may read its two bytes. The pair D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

} // namespace

std::string textToUtf8(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), true);
    if (startsWith(bytes, "\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), false);
    if (startsWith(bytes, kByteOrderMark))
        return std::string(bytes.substr(kByteOrderMark.size()));
    // Must come before GBK, since the bytes of UTF-8 text can often be read as GBK pairs too.
    // Plain ASCII also ends here.
    if (isUtf8(bytes))
        return std::string(bytes);
    return gbkToUtf8(bytes);
}

} // namespace qxc::shell
