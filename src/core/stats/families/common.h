#pragma once
// Pieces several families' records share: reading numbers and fields of form and item
// texts, writing six fields, and the shapes of hand-written items.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"
#include "core/stats/family.h"
#include "core/stats/formtext.h"

namespace qxc::stats::familytext {

// "二码跨度", "奇偶分布" …: a name of four characters and the mask of the front positions.
inline constexpr std::size_t kNameAndMaskLength = 4 + draws::kFrontPositions;

// A number as the view reads it: 0 where the text holds none.
inline int viewNumber(std::string_view text) { return std::max(0, leadingWholeNumber(text)); }

// The bounds a..b of 不定位 and the groupings: the third character from the end and
// the last one; a text shorter than `shortest` characters has no a (character 0).
template <class ReadNumber>
void boundsFromEnd(std::string_view text, std::size_t shortest, FormDescription& form, ReadNumber&& readNumber) {
    const std::size_t length = shell::charCount(text);
    form.low = readNumber(shell::charAt(text, length >= shortest ? length - 2 : 0));
    form.high = readNumber(shell::charAt(text, length));
}

// A reading that takes the family alone from the text, when applies.
inline Reading readFamily(bool applies, Family family, FormDescription& form) {
    if (!applies)
        return Reading::NotThis;
    form.family = family;
    return Reading::Read;
}

// A form text that begins with name and holds the mask after its four characters
// ("二码跨度●○○○○●", "奇偶分布●●●○○○"): the family and the mask.
inline Reading readNameAndMask(std::string_view text, std::string_view name, Family family, FormDescription& form) {
    if (!shell::startsWith(text, name))
        return Reading::NotThis;
    form.family = family;
    form.mask = maskOf(shell::midChars(text, 5, draws::kFrontPositions));
    return Reading::Read;
}

// The marked positions of a mask, in increasing order.
inline std::vector<int> markedPositions(std::uint8_t mask) {
    std::vector<int> positions;
    for (int p = 0; p < draws::kFrontPositions; ++p)
        if (mask & (1u << p))
            positions.push_back(p);
    return positions;
}

inline int markedCount(std::uint8_t mask) { return std::popcount(static_cast<unsigned>(mask)); }

// Six fields joined by "-", the given texts at the marked positions and "*" elsewhere.
inline std::string fieldsText(std::uint8_t mask, const std::vector<std::string>& marked) {
    std::string out;
    std::size_t next = 0;
    for (int p = 0; p < draws::kFrontPositions; ++p) {
        if (p > 0)
            out += '-';
        out += (mask & (1u << p)) ? marked[next++] : std::string("*");
    }
    return out;
}

// --- one draw

// The draw's digit at position p (0-based), or -1 when it is not a digit.
inline int drawDigit(const draws::DrawRecord& draw, int p) {
    if (draw.digits.size() == draws::kFrontPositions)
        return digitOf(std::string_view(draw.digits).substr(static_cast<std::size_t>(p), 1));
    return digitOf(shell::charAt(draw.digits, static_cast<std::size_t>(p) + 1));
}

// Above the bits of the digits: a field that accepts any character ("*").
inline constexpr unsigned kAnyCharacter = 1u << draws::kDigitValues;

// Every position passes its field (per-position items: 位码 and the 遗漏 families).
inline bool fieldsAllow(const MatchItem& item, const DrawDigits& d) {
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
        if (item.allowed[p] & kAnyCharacter)
            continue;
        if (d[p] < 0 || !(item.allowed[p] & (1u << d[p])))
            return false;
    }
    return true;
}

// The digits an item text holds, in its order (repeats kept).
inline std::vector<int> digitList(std::string_view itemText) {
    std::vector<int> digits;
    for (char c : itemText)
        if (c >= '0' && c <= '9')
            digits.push_back(c - '0');
    return digits;
}

// How often digit stands among the six digits.
inline int occurrencesOf(const DrawDigits& d, int digit) {
    int n = 0;
    for (int v : d)
        n += v == digit;
    return n;
}

// --- tickets

inline std::string numberText(int value, std::string_view raw) {
    return value >= 0 ? std::to_string(value) : std::string(raw);
}

inline DigitMask digitsIn(std::string_view text) {
    DigitMask mask = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            mask |= static_cast<DigitMask>(1u << (c - '0'));
    return mask;
}

// The allowed digits of each of six "-"-separated fields (a missing field allows
// none); "*" puts no condition on its position (kAnyCharacter), so it accepts even a
// character that is not a digit.
inline std::array<unsigned, draws::kFrontPositions> fieldDigits(std::string_view itemText) {
    std::array<unsigned, draws::kFrontPositions> allowed{};
    const auto fields = shell::split(itemText, "-");
    for (std::size_t p = 0; p < draws::kFrontPositions && p < fields.size(); ++p)
        allowed[p] = fields[p] == "*" ? kAnyCharacter : digitsIn(fields[p]);
    return allowed;
}

// Six "-"-separated parts, "*" allowing every digit; a missing part allows none.
inline std::array<DigitMask, draws::kFrontPositions> partMasks(const std::vector<std::string>& parts) {
    std::array<DigitMask, draws::kFrontPositions> masks{};
    for (std::size_t p = 0; p < draws::kFrontPositions && p < parts.size(); ++p)
        masks[p] = parts[p] == "*" ? kAllDigits : digitsIn(parts[p]);
    return masks;
}

inline std::string firstSix(const std::vector<std::string>& parts) {
    const std::vector<std::string> six(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                          draws::kFrontPositions, parts.size())));
    return shell::join(six, "-");
}

// The bounds of 不定位 and the groupings as a condition line quotes them: "a-b".
inline std::string boundsText(std::string_view formText) {
    const std::size_t length = shell::charCount(formText);
    return std::string(shell::charAt(formText, length >= 3 ? length - 2 : 0)) + "-" +
           std::string(shell::charAt(formText, length));
}

// Digits only, none twice.
inline bool distinctDigits(std::string_view text) {
    return shell::allAsciiDigits(text) && static_cast<std::size_t>(std::popcount(digitsIn(text))) == text.size();
}

// A whole number written without leading zeros ("0", "17"); -1 for anything else.
inline int plainNumber(std::string_view text) {
    if (!shell::allAsciiDigits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 6)
        return -1;
    return leadingWholeNumber(text);
}

// The six "-"-separated fields of a per-position item; empty unless there are six.
inline std::vector<std::string> sixFields(std::string_view item) {
    auto fields = shell::split(item, "-");
    if (fields.size() != draws::kFrontPositions)
        fields.clear();
    return fields;
}

inline std::string withLength(int length) { return length > 0 ? std::to_string(length) + "个" : ""; }

inline std::string unreadableForm(std::string_view formText) { return std::string(formText) + "的参数无法读出"; }

// The parameters ticket generation does not read itself come from the matching order.
FormDescription matchedForm(std::string_view formText);

} // namespace qxc::stats::familytext
