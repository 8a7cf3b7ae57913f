/*
 * Turns the text of a pattern form into a FormDescription, in three readers that each try an
 * ordered chain of tests and stop at the first that applies. Parameters are taken by character
 * position, counted from 1, not by byte, since the names are Chinese. The small helpers above the
 * readers hold what they share: the bounds at the end of a text, the grouping name, the
 * distribution prefixes and the position code. The readers differ in the order and strictness of
 * their tests and in the number they store for an unreadable digit, so moving a test in one chain
 * can change which family a text gets.
 */
#include "core/stats/formdescription.h"

#include <algorithm>

#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"
#include "core/stats/formtext.h"

namespace qxc::stats {
namespace {

using shell::charAt;
using shell::charCount;
using shell::midChars;
using shell::startsWith;

// "二码跨度", "奇偶分布" …: a name of four characters and the mask of the front positions.
constexpr std::size_t kNameAndMaskLength = 4 + draws::kFrontPositions;

// A number as the view reads it: 0 where the text holds none.
int viewNumber(std::string_view text) { return std::max(0, leadingWholeNumber(text)); }

// The catalogue's number of a grouping name: "隔1".."隔6" and "随机1".."随机10".
int groupingNumber(std::string_view name) {
    // The whole name is compared, so "隔7", "隔02" or a name with anything added gives 0.
    for (int s = 1; s <= 6; ++s)
        if (name == "隔" + std::to_string(s))
            return s;
    // Offset by 10 to keep these apart from 1..6: "随机1" gives 11 and "随机10" gives 20.
    for (int n = 1; n <= 10; ++n)
        if (name == "随机" + std::to_string(n))
            return 10 + n;
    return 0;
}

// The text before the first "分组" (empty when there is none).
std::string groupingName(std::string_view text) {
    // Without "分组" the substring has length 0, so the name is empty and groupingNumber gives 0 for
    // it.
    const std::size_t name = text.find("分组");
    return std::string(text.substr(0, name == std::string_view::npos ? 0 : name));
}

// The character right after the first "组", as read by readNumber; fallback without one.
template <class ReadNumber>
int afterFirstGroup(std::string_view text, int fallback, ReadNumber&& readNumber) {
    // In "隔2分组3码出1-2" the first "组" ends "分组", so the character read is the 3. Only one character
    // is read, so a size has one digit.
    const std::size_t group = text.find("组");
    if (group == std::string_view::npos)
        return fallback;
    return readNumber(charAt(text.substr(group + std::string_view("组").size()), 1));
}

// The bounds a..b of 不定位 and the groupings: the third character from the end and
// the last one; a text shorter than `shortest` characters has no a (character 0).
template <class ReadNumber>
void boundsFromEnd(std::string_view text, std::size_t shortest, FormDescription& form, ReadNumber&& readNumber) {
    // Both bounds are single characters with one separator between them. "隔2分组3码出1-2" has 10
    // characters, so a is character 8 (1) and b is character 10 (2). The length test keeps the
    // unsigned subtraction from wrapping on a very short text.
    const std::size_t length = charCount(text);
    form.low = readNumber(charAt(text, length >= shortest ? length - 2 : 0));
    form.high = readNumber(charAt(text, length));
}

// The class families by the name their texts begin with.
std::optional<Family> classFamily(std::string_view text) {
    // Only the beginning is tested here; a caller that wants an exact length must check it itself,
    // as readViewForm does.
    if (startsWith(text, "奇偶分布"))
        return Family::OddEven;
    if (startsWith(text, "大小分布"))
        return Family::BigSmall;
    if (startsWith(text, "质合分布"))
        return Family::PrimeComposite;
    return std::nullopt;
}

// The divisor is the single character between the two signs, as in "除3和", so a divisor of two
// digits is not recognised.
bool isResidueSum(std::string_view text) { return charAt(text, 1) == "除" && charAt(text, 3) == "和"; }

// Six code characters: "*" (width 10) or a digit 1..9; false for anything else.
bool readPositionCode(std::string_view code, std::array<int, draws::kFrontPositions>& widths) {
    // Widths are written while reading, so after false the array may be partly filled and the
    // caller must drop it. "*3*1**" gives 10, 3, 10, 1, 10, 10.
    const auto characters = shell::splitChars(code);
    if (characters.size() != draws::kFrontPositions)
        return false;
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
        const auto c = characters[p];
        // "0" is refused because a width of zero would leave the position without a digit. The
        // size test keeps out characters of several bytes before the first byte is compared.
        if (c == "*")
            widths[p] = draws::kDigitValues;
        else if (c.size() == 1 && c[0] >= '1' && c[0] <= '9')
            widths[p] = c[0] - '0';
        else
            return false;
    }
    return true;
}

} // namespace

// The first three families are tested in an order that matters: "不定位" and "码出" are searched
// anywhere in the text, so they win over every prefix tested below them. ItemMatcher takes its
// bounds, modulus and mask from this result.
std::optional<FormDescription> recognizeForm(std::string_view text) {
    FormDescription form;
    const std::size_t length = charCount(text);
    if (contains(text, "不定位")) {
        form.family = Family::UnplacedDigits;
        form.size = digitOf(charAt(text, 4));
        boundsFromEnd(text, 3, form, digitOf);
    } else if (contains(text, "码出")) {
        // The size is -1 when no "组" is found. Matching a grouping relies on the bounds and on the
        // item's fields, not on this size.
        form.family = Family::Grouping;
        form.size = afterFirstGroup(text, -1, digitOf);
        boundsFromEnd(text, 3, form, digitOf);
        form.grouping.name = groupingName(text);
        form.grouping.number = groupingNumber(form.grouping.name);
    } else if (startsWith(text, "末")) {
        // The number starts at character 3 and spans length - 3 characters, so the last character
        // of the text is left out: of five characters, the third and fourth are read.
        form.family = Family::LastExcluded;
        form.size = leadingWholeNumber(midChars(text, 3, length >= 3 ? length - 3 : 0));
    } else if (startsWith(text, "重号")) {
        form.family = Family::RepeatDigit;
        form.size = digitOf(charAt(text, 3));
    } else if (startsWith(text, "三重")) {
        form.family = Family::TripleDigit;
        form.size = 1;
    } else if (startsWith(text, "出号再现")) {
        form.family = Family::RepeatFromPrevious; // the positions come from the item's mask
    } else if (startsWith(text, "位码")) {
        form.family = Family::PositionCode;
    } else if (contains(text, "遗漏")) {
        // Every 遗漏 form is read as one: its items are six fields like 位码's.
        form.family = Family::OnePositionSet;
        // This test stands before the distribution and sum families, so a text that begins with
        // one of those names but contains "遗漏" ends up here. readTicketForm decides such a text
        // the other way.
        form.mask = maskOf(midChars(text, 9, draws::kFrontPositions));
    } else if (startsWith(text, "特征连码")) {
        form.family = Family::RunInNumber;
    } else if (const auto family = classFamily(text)) {
        form.family = *family;
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (startsWith(text, "和除")) {
        // The modulus field is two characters wide, which puts the mask at character 5; the
        // one-digit divisor of the next family puts its mask at character 4.
        form.family = Family::SumModulo;
        form.size = leadingWholeNumber(midChars(text, 3, 2));
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (isResidueSum(text)) {
        form.family = Family::ResidueSum;
        form.size = digitOf(charAt(text, 2));
        form.mask = maskOf(midChars(text, 4, draws::kFrontPositions));
    } else if (startsWith(text, "二码跨度")) {
        form.family = Family::PositionSpan;
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else {
        return std::nullopt;
    }
    return form;
}

// Here a text that fails a strict test is not rejected at once but goes on down the chain, and can
// end as a position code when positionCode is given.
std::optional<FormDescription> readViewForm(std::string_view text, std::string_view positionCode) {
    FormDescription form;
    const std::size_t length = charCount(text);
    if (startsWith(text, "不定位")) {
        form.family = Family::UnplacedDigits;
        form.size = viewNumber(charAt(text, 4));
        boundsFromEnd(text, 2, form, viewNumber);
    } else if (contains(text, "码出")) {
        // The digit orders only when the whole text is a grouping form's text.
        form.family = Family::Grouping;
        form.size = afterFirstGroup(text, 0, viewNumber);
        boundsFromEnd(text, 2, form, viewNumber);
        form.grouping.name = groupingName(text);
        // The tail is rebuilt from the numbers just read and compared with the whole text.
        // "隔2分组3码出1-2" passes and gets number 2; with an extra character at the end it stays a
        // grouping with its name, but its number remains 0.
        const std::string tail =
            "分组" + std::to_string(form.size) + "码出" + std::to_string(form.low) + "-" + std::to_string(form.high);
        if (text == form.grouping.name + tail)
            form.grouping.number = groupingNumber(form.grouping.name);
    } else if (charAt(text, 1) == "末") {
        form.family = Family::LastExcluded;
        form.size = viewNumber(midChars(text, 3, length >= 3 ? length - 3 : 0));
    } else if (text == "三重") {
        form.family = Family::TripleDigit;
    } else if (length == 4 && startsWith(text, "重号")) {
        form.family = Family::RepeatDigit;
        form.size = viewNumber(charAt(text, 3));
    } else if (startsWith(text, "出号再现")) {
        form.family = Family::RepeatFromPrevious;
        // Only the exact text for one position gives 1; any other ending counts as 2.
        form.size = text == "出号再现1位" ? 1 : 2;
    } else if (midChars(text, 3, 2) == "遗漏") {
        // Size and mask stand at the same places in these families, so they are read before the
        // name decides between them. A name that fits none returns nullopt at once and never
        // reaches the position code.
        form.size = viewNumber(charAt(text, 7));
        form.mask = maskOf(midChars(text, 9, draws::kFrontPositions));
        if (startsWith(text, "极限遗漏1位")) {
            form.family = Family::OnePositionSet;
            form.positions = 1;
        } else if (startsWith(text, "极限遗漏2位")) {
            form.family = Family::TwoPositionSets;
            form.positions = 2;
        } else if (startsWith(text, "粘连遗漏3位") || startsWith(text, "粘连遗漏4位") ||
                   startsWith(text, "粘连遗漏5位")) {
            form.family = Family::PositionRuns;
            // Character 5 is the count in the name, which the tests above have limited to 3, 4 or
            // 5.
            form.positions = viewNumber(charAt(text, 5));
        } else {
            return std::nullopt;
        }
    } else if (startsWith(text, "特征连码")) {
        form.family = Family::RunInNumber;
        // Any last character other than "2" means a run of three.
        form.size = charAt(text, length) == "2" ? 2 : 3;
    } else if (length == kNameAndMaskLength && startsWith(text, "二码跨度")) {
        form.family = Family::PositionSpan;
        // With another length the family is withheld, so the text passes on to the tests below.
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (const auto family = length == kNameAndMaskLength ? classFamily(text) : std::nullopt) {
        form.family = *family;
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (startsWith(text, "和除")) {
        form.family = Family::SumModulo;
        form.size = viewNumber(midChars(text, 3, 2));
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (isResidueSum(text)) {
        form.family = Family::ResidueSum;
        form.size = viewNumber(charAt(text, 2));
        form.mask = maskOf(midChars(text, 4, draws::kFrontPositions));
    } else {
        // A non-empty positionCode replaces the text's own code entirely. Without one, "位码*3*1**"
        // is read from its third character on; the name in front is not checked.
        form.family = Family::PositionCode;
        if (!readPositionCode(positionCode.empty() ? midChars(text, 3, draws::kFrontPositions) : positionCode,
                              form.widths))
            return std::nullopt;
    }
    return form;
}

// Only the two sum families get a size, and only they and 二码跨度 get a mask. Groupings get their
// bounds but neither name nor number, so those fields keep their defaults.
std::optional<FormDescription> readTicketForm(std::string_view text) {
    FormDescription form;
    if (contains(text, "不定位")) {
        form.family = Family::UnplacedDigits;
        boundsFromEnd(text, 3, form, digitOf);
    } else if (contains(text, "码出")) {
        form.family = Family::Grouping;
        boundsFromEnd(text, 3, form, digitOf);
    } else if (startsWith(text, "位码")) {
        form.family = Family::PositionCode;
    } else if (startsWith(text, "重号")) {
        form.family = Family::RepeatDigit;
    } else if (startsWith(text, "三重")) {
        form.family = Family::TripleDigit;
    } else if (startsWith(text, "出号再现")) {
        form.family = Family::RepeatFromPrevious;
    } else if (const auto family = classFamily(text)) {
        form.family = *family;
    } else if (startsWith(text, "和除")) {
        form.family = Family::SumModulo;
        form.size = leadingWholeNumber(midChars(text, 3, 2));
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (isResidueSum(text)) {
        form.family = Family::ResidueSum;
        form.size = digitOf(charAt(text, 2));
        // For a text of nine characters such as "除3和" plus six marks this is the same mask as
        // characters 4..9; the two differ once anything stands between or after them.
        form.mask = maskOf(shell::rightChars(text, draws::kFrontPositions)); // the mask at the end
    } else if (contains(text, "遗漏")) {
        form.family = Family::OnePositionSet;
    } else if (startsWith(text, "特征连码")) {
        form.family = Family::RunInNumber;
    } else if (startsWith(text, "二码跨度")) {
        form.family = Family::PositionSpan;
        form.mask = maskOf(midChars(text, 5, draws::kFrontPositions));
    } else if (startsWith(text, "末")) {
        // Tested last here but early in recognizeForm: a text that begins with "末" and contains
        // "遗漏" is OnePositionSet here and LastExcluded there.
        form.family = Family::LastExcluded;
    } else {
        return std::nullopt;
    }
    return form;
}

// Digits outside the set form the "0" class, so 0 counts as even, small and composite, and 1
// counts as prime. ItemMatcher::matches keeps its own table of the same three values; a change
// here must be made there too.
unsigned oneClassDigits(Family family) {
    switch (family) {
    case Family::OddEven:
        return 0b1010101010; // 1 3 5 7 9
    case Family::BigSmall:
        return 0b1111100000; // 5..9
    case Family::PrimeComposite:
        return 0b0010101110; // 1 2 3 5 7
    default:
        return 0;
    }
}

} // namespace qxc::stats
