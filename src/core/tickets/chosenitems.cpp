/*
 * Turns marked result rows into conditions that ticket numbers can be tested against, and checks
 * item texts against their form. chosenItems runs compileItem on the marked rows and sorts the
 * outcome by family; each ChosenItem then carries both its printed condition line and the data for
 * its test. acceptsBody applies the tests that look at all six front digits together. compileItem
 * fails only on an unreadable form and does not judge the item text: that is the work of
 * itemTextProblem, which returns a message for the user. Digit sets are masks throughout, with bit
 * d standing for digit d.
 */
#include "core/tickets/chosenitems.h"

#include <algorithm>
#include <bit>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"
#include "core/stats/formtext.h"

namespace qxc::tickets {
namespace {

using shell::charAt;
using shell::charCount;
using shell::midChars;
using shell::splitChars;
using stats::digitOf;
using stats::leadingWholeNumber;

// A negative value means that no number was read; the line then quotes the item as written.
std::string numberText(int value, std::string_view raw) {
    return value >= 0 ? std::to_string(value) : std::string(raw);
}

// Other characters are skipped and repeated digits set the same bit: "2468" and "22468" both give
// 0x154.
DigitMask digitsIn(std::string_view text) {
    DigitMask mask = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            mask |= static_cast<DigitMask>(1u << (c - '0'));
    return mask;
}

// Six "-"-separated parts, "*" allowing every digit; a missing part allows none.
std::array<DigitMask, draws::kFrontPositions> partMasks(const std::vector<std::string>& parts) {
    std::array<DigitMask, draws::kFrontPositions> masks{};
    for (std::size_t p = 0; p < draws::kFrontPositions && p < parts.size(); ++p)
        masks[p] = parts[p] == "*" ? kAllDigits : digitsIn(parts[p]);
    return masks;
}

std::string firstSix(const std::vector<std::string>& parts) {
    // With fewer than six parts those present are joined; parts after the sixth are left out.
    const std::vector<std::string> six(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                          draws::kFrontPositions, parts.size())));
    return shell::join(six, "-");
}

// The digits of a class per mask character: the class letters of one family.
struct ClassLetters {
    // The two masks of a pair share no digit and together cover all ten (0x3FF).
    std::string_view one, zero;
    DigitMask oneDigits, zeroDigits;
};
constexpr ClassLetters kOddEven{"奇", "偶", 0x2AA, 0x155};        // odd 13579, even 02468
constexpr ClassLetters kBigSmall{"大", "小", 0x3E0, 0x01F};       // 5..9, 0..4
constexpr ClassLetters kPrimeComposite{"质", "合", 0x0AE, 0x351}; // 12357, 04689

void classPositions(std::string_view itemText, const ClassLetters& letters, ChosenItem& item) {
    // Split by characters, not bytes, because the class letters take several bytes each. A
    // character that is neither letter leaves its position as it was.
    const auto characters = splitChars(itemText);
    for (std::size_t p = 0; p < draws::kFrontPositions && p < characters.size(); ++p) {
        if (characters[p] == letters.one)
            item.positions[p] = letters.oneDigits;
        else if (characters[p] == letters.zero)
            item.positions[p] = letters.zeroDigits;
    }
}

// Counts the occurrences of part in text, overlapping ones included.
int occurrences(std::string_view text, std::string_view part) {
    // An empty part would be found at every offset, seven times in a six-digit body, and so pass
    // the test for three occurrences.
    if (part.empty())
        return 0;
    int count = 0;
    // Moving on by one character instead of the part's length finds "55" three times in "5555".
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The print order of a family's condition lines.
ChosenFamily chosenFamily(stats::Family family) {
    // The three omission families share one value and so one way of compiling and checking. A new
    // family needs a case here, or it is treated as a position code.
    switch (family) {
    case stats::Family::PositionCode:
        return ChosenFamily::PositionCode;
    case stats::Family::OnePositionSet:
    case stats::Family::TwoPositionSets:
    case stats::Family::PositionRuns:
        return ChosenFamily::Omission;
    case stats::Family::RunInNumber:
        return ChosenFamily::Run;
    case stats::Family::TripleDigit:
        return ChosenFamily::Triple;
    case stats::Family::RepeatDigit:
        return ChosenFamily::Repeat;
    case stats::Family::RepeatFromPrevious:
        return ChosenFamily::RepeatFromPrevious;
    case stats::Family::PositionSpan:
        return ChosenFamily::Span;
    case stats::Family::OddEven:
        return ChosenFamily::OddEven;
    case stats::Family::BigSmall:
        return ChosenFamily::BigSmall;
    case stats::Family::PrimeComposite:
        return ChosenFamily::PrimeComposite;
    case stats::Family::SumModulo:
        return ChosenFamily::SumModulo;
    case stats::Family::ResidueSum:
        return ChosenFamily::ResidueSum;
    case stats::Family::UnplacedDigits:
        return ChosenFamily::Unplaced;
    case stats::Family::Grouping:
        return ChosenFamily::Grouping;
    case stats::Family::LastExcluded:
        return ChosenFamily::LastKill;
    }
    return ChosenFamily::PositionCode;
}

} // namespace

bool compileItem(std::string_view formText, std::string_view item, std::string_view latestDigits, ChosenItem& out) {
    // Reset first, so that a reused object carries nothing over and a failed call leaves a default
    // item.
    out = ChosenItem{};
    const auto form = stats::readTicketForm(formText);
    if (!form)
        return false;
    out.form = *form;
    out.family = chosenFamily(form->family);
    const std::string itemText(item);
    // The condition lines quote the form text as it is written.
    const std::size_t length = charCount(formText);
    // Takes the last character and the one two places before it, so a form ending in "2-4" gives
    // "2-4". length is unsigned, and the test keeps length - 2 from wrapping on a short text.
    const auto boundsText = [&] {
        return std::string(charAt(formText, length >= 3 ? length - 2 : 0)) + "-" +
               std::string(charAt(formText, length));
    };

    switch (out.family) {
    case ChosenFamily::Unplaced:
        out.digitSet = digitsIn(item);
        out.line = "附加条件：不定位出球" + boundsText() + " " + itemText;
        break;
    case ChosenFamily::Grouping: {
        const auto groups = shell::split(item, "-");
        out.groups = partMasks(groups);
        for (std::size_t p = 0; p < draws::kFrontPositions && p < groups.size(); ++p)
            if (groups[p] == "*")
                out.groups[p] = 0; // a group is a set of digits, never a wildcard
        out.line = "附加条件：定位出球 " + boundsText() + " " + firstSix(groups);
        break;
    }
    case ChosenFamily::PositionCode:
        out.positions = partMasks(shell::split(item, "-"));
        out.line = "组号条件：位码--" + itemText;
        break;
    case ChosenFamily::Repeat:
        // Kept as text because acceptsBody compares it with the body character by character.
        out.text = itemText;
        out.line = "附加条件：重号条件--" + itemText;
        break;
    case ChosenFamily::Triple:
        out.text = itemText;
        out.line = "附加条件：三重条件--" + itemText;
        break;
    // Replaces each "●" by the latest draw's digit at the same place, both in the printed line and
    // in the mask. With latest digits "123456" the item "●○○○○○" prints as "1○○○○○" and position 0
    // allows just digit 1. Where the latest draw has no character the "●" stays.
    case ChosenFamily::RepeatFromPrevious: {
        std::string mask;
        const auto characters = splitChars(item);
        for (std::size_t p = 0; p < characters.size(); ++p) {
            std::string_view character = characters[p];
            if (character == "●") {
                const std::string_view latest = charAt(latestDigits, p + 1);
                if (!latest.empty())
                    character = latest;
            }
            mask += character;
            if (p < draws::kFrontPositions && character != "○") {
                const int digit = digitOf(character);
                // A character that is not a digit gives an empty mask, which no digit can match,
                // instead of a shift by a negative count.
                out.positions[p] = digit < 0 ? 0 : static_cast<DigitMask>(1u << digit);
            }
        }
        out.line = "附加条件：出号再现--" + mask;
        break;
    }
    case ChosenFamily::OddEven:
        classPositions(item, kOddEven, out);
        out.line = "附加条件：奇偶分布--" + itemText;
        break;
    case ChosenFamily::BigSmall:
        classPositions(item, kBigSmall, out);
        out.line = "附加条件：大小分布--" + itemText;
        break;
    case ChosenFamily::PrimeComposite:
        classPositions(item, kPrimeComposite, out);
        out.line = "附加条件：质合分布--" + itemText;
        break;
    case ChosenFamily::SumModulo:
        // Just the wanted remainder comes from the item; the divisor and the marked positions are
        // in out.form, where acceptsBody reads them.
        out.target = leadingWholeNumber(item);
        out.line = "附加条件：和除" + std::string(midChars(formText, 3, 2)) + " " + numberText(out.target, item) + "-" +
                   std::string(midChars(formText, 5, draws::kFrontPositions));
        break;
    case ChosenFamily::ResidueSum:
        out.target = leadingWholeNumber(item);
        out.line = "附加条件：除" + std::string(charAt(formText, 2)) + "和 " + numberText(out.target, item) + "-" +
                   std::string(shell::rightChars(formText, draws::kFrontPositions));
        break;
    case ChosenFamily::Omission: {
        const auto parts = shell::split(item, "-");
        out.positions = partMasks(parts);
        out.line = "附加条件：遗漏--" + firstSix(parts);
        break;
    }
    case ChosenFamily::Run:
        out.text = itemText;
        out.line = "附加条件：特征连码--" + itemText;
        break;
    case ChosenFamily::Span:
        // first ends up as the lowest marked position and second as the highest: with bits 1 and 4
        // set they are 1 and 4. The order matters because acceptsBody subtracts second from first.
        for (int p = 0; p < draws::kFrontPositions; ++p)
            if (form->mask & (1u << p)) {
                if (out.first < 0)
                    out.first = p;
                out.second = p;
            }
        out.target = leadingWholeNumber(item);
        out.line = "附加条件：二码跨度" + numberText(out.target, item) + "-" + std::string(midChars(formText, 5));
        break;
    case ChosenFamily::LastKill:
        // The list may end in a blank, as in "00 01 02 ": the empty group after it fails the size
        // test and is dropped.
        for (const auto& group : shell::split(item, " "))
            if (group.size() == 2 && digitOf(group.substr(0, 1)) >= 0 && digitOf(group.substr(1, 1)) >= 0)
                out.killed.push_back(leadingWholeNumber(group));
        out.line = "附加条件：末位杀码" + itemText;
        break;
    }
    return true;
}

namespace {

// Digits only, none twice.
bool distinctDigits(std::string_view text) {
    // Repeated digits share a bit, so the bit count falls short of the length: "112" has two bits
    // for three characters.
    return shell::allAsciiDigits(text) && static_cast<std::size_t>(std::popcount(digitsIn(text))) == text.size();
}

// A whole number written without leading zeros ("0", "17"); -1 for anything else.
int plainNumber(std::string_view text) {
    // At most six digits, so the value fits an int, and no leading zero, so that each number has
    // one spelling.
    if (!shell::allAsciiDigits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 6)
        return -1;
    return leadingWholeNumber(text);
}

// The six "-"-separated fields of a per-position item; empty unless there are six.
std::vector<std::string> sixFields(std::string_view item) {
    // An empty vector is the sign of failure; callers test it before they look at the fields.
    auto fields = shell::split(item, "-");
    if (fields.size() != draws::kFrontPositions)
        fields.clear();
    return fields;
}

// A length of 0 stands for unknown and leaves the count out of the message.
std::string withLength(int length) { return length > 0 ? std::to_string(length) + "个" : ""; }

} // namespace

// Returns nullopt when the item fits the form, otherwise a message naming the form and the text
// expected. The switch uses the same families as compileItem, so a change to how an item is
// compiled usually needs its counterpart here.
std::optional<std::string> itemTextProblem(std::string_view formText, std::string_view item) {
    const auto ticketForm = stats::readTicketForm(formText);
    if (!ticketForm)
        return "组合形态无法识别";
    const std::string form(formText);
    const std::string unreadableForm = form + "的参数无法读出";
    // The parameters generation does not read itself come from the matching order.
    const stats::FormDescription matched = stats::recognizeForm(formText).value_or(stats::FormDescription{});
    const auto count = [](std::uint8_t mask) { return std::popcount(static_cast<unsigned>(mask)); };
    // Cleared by the cases that check field by field; most of their loops stop at the first bad
    // field.
    bool ok = true;

    switch (chosenFamily(ticketForm->family)) {
    case ChosenFamily::PositionCode: {
        // "位码" + six widths ("位码111111") fixes each field's size; "位码" alone does not.
        const auto view = stats::readViewForm(formText);
        // Without widths the fields may have any size; with them each field must have exactly its
        // own.
        const bool widths = view && view->family == stats::Family::PositionCode;
        const auto fields = sixFields(item);
        ok = !fields.empty();
        for (std::size_t p = 0; ok && p < fields.size(); ++p) {
            const int width = widths ? view->widths[p] : 0;
            // "*" stands for all digits, so under fixed widths it fits just a field as wide as the
            // whole digit range.
            if (fields[p] == "*")
                ok = !widths || width == draws::kDigitValues;
            else
                ok = distinctDigits(fields[p]) && (!widths || static_cast<int>(fields[p].size()) == width);
        }
        if (!ok)
            return form + "的组合项目应为以“-”连接的六段，每段为“*”或不重复的数字" +
                   (widths ? "，各段的位数依形态所写" : "") + "（如1-2-3-4-5-67）";
        break;
    }
    case ChosenFamily::Omission: {
        const auto view = stats::readViewForm(formText);
        const std::uint8_t mask = view ? view->mask : 0;
        const int size = view ? view->size : 0;
        // The marked positions must agree with the number of positions the form states; otherwise
        // the item cannot be judged and the form itself is reported.
        if (view && (mask == 0 || count(mask) != view->positions || size < 1))
            return unreadableForm;
        const auto fields = sixFields(item);
        ok = !fields.empty();
        bool anyDigits = false;
        for (std::size_t p = 0; ok && p < fields.size(); ++p) {
            // A readable view form dictates which fields hold digits: with bit 2 marked and size
            // 3, "*-*-012-*-*-*" fits. Without one, each field other than "*" counts as marked.
            const bool marked = view ? (mask >> p) & 1u : fields[p] != "*";
            if (marked)
                ok = distinctDigits(fields[p]) && (!view || static_cast<int>(fields[p].size()) == size);
            else
                ok = fields[p] == "*";
            anyDigits = anyDigits || marked;
        }
        // Six "*" are refused as well, since such an item would exclude nothing.
        if (!ok || !anyDigits)
            return form + "的组合项目应为以“-”连接的六段：标●的位置写" + (view ? withLength(size) : "") +
                   "不重复的数字，其余写“*”（如*-*-012-*-*-*）";
        break;
    }
    case ChosenFamily::Run: {
        const std::string_view last = shell::charAt(formText, shell::charCount(formText));
        // A form ending in 2 or 3 fixes the length; any other form allows up to the six digits a
        // body has.
        const int length = last == "2" ? 2 : last == "3" ? 3 : 0;
        if (!shell::allAsciiDigits(item) ||
            (length > 0 ? static_cast<int>(item.size()) != length : item.size() > draws::kFrontPositions))
            return form + "的组合项目应为" + (length > 0 ? std::to_string(length) + "位数字" : "一至六位数字");
        break;
    }
    case ChosenFamily::Triple:
        if (!(item.size() == 1 && shell::allAsciiDigits(item)))
            return form + "的组合项目应为一个数字（0至9）";
        break;
    case ChosenFamily::Repeat: {
        const int size = matched.size;
        // When the form gives no size, three digits are the limit: acceptsBody wants each of them
        // at least twice, and six positions hold no more than three pairs.
        if (!distinctDigits(item) || (size > 0 ? static_cast<int>(item.size()) != size : item.size() > 3))
            return form + "的组合项目应为" + (size > 0 ? std::to_string(size) + "个" : "") + "不重复的数字";
        break;
    }
    case ChosenFamily::RepeatFromPrevious: {
        const auto characters = splitChars(item);
        int marked = 0;
        ok = characters.size() == draws::kFrontPositions;
        for (std::string_view c : characters) {
            ok = ok && (c == "●" || c == "○");
            marked += c == "●";
        }
        // A form without either ending accepts any number of "●" from one up.
        const int wanted = formText.ends_with("1位") ? 1 : formText.ends_with("2位") ? 2 : 0;
        if (!ok || marked == 0 || (wanted > 0 && marked != wanted))
            return form + "的组合项目应为六个“●”“○”，“●”标出" + (wanted > 0 ? std::to_string(wanted) + "个" : "") +
                   "与上期相同的位置（如●○○○○○）";
        break;
    }
    case ChosenFamily::Span:
        // compileItem keeps the lowest and the highest marked position, so the span is defined for
        // exactly two.
        if (count(ticketForm->mask) != 2)
            return unreadableForm;
        if (!(item.size() == 1 && shell::allAsciiDigits(item)))
            return form + "的组合项目应为一个数字（0至9）";
        break;
    case ChosenFamily::OddEven:
    case ChosenFamily::BigSmall:
    case ChosenFamily::PrimeComposite: {
        const ClassLetters& letters = ticketForm->family == stats::Family::OddEven    ? kOddEven
                                      : ticketForm->family == stats::Family::BigSmall ? kBigSmall
                                                                                      : kPrimeComposite;
        // 0 when the form was not recognised; letters may then stand at any position.
        const std::uint8_t mask = matched.mask;
        const auto characters = splitChars(item);
        ok = characters.size() == draws::kFrontPositions;
        bool anyLetter = false;
        for (std::size_t p = 0; ok && p < characters.size(); ++p) {
            const bool letter = characters[p] == letters.one || characters[p] == letters.zero;
            ok = letter || characters[p] == "○";
            // Letters must stand at exactly the marked positions: with bits 0 and 1 marked,
            // "奇偶○○○○" passes and "奇○偶○○○" does not.
            if (ok && mask != 0)
                ok = letter == (((mask >> p) & 1u) != 0);
            anyLetter = anyLetter || letter;
        }
        if (!ok || !anyLetter)
            return form + "的组合项目应为六个字：标●的位置写“" + std::string(letters.one) + "”或“" +
                   std::string(letters.zero) + "”，其余写“○”";
        break;
    }
    case ChosenFamily::SumModulo:
    case ChosenFamily::ResidueSum: {
        const bool modulo = ticketForm->family == stats::Family::SumModulo;
        const int divisor = ticketForm->size;
        const int marked = count(ticketForm->mask);
        if (marked == 0 || (modulo ? divisor < 2 : divisor < 2 || divisor > 9))
            return unreadableForm;
        // A remainder by 7 is at most 6. Residues by 3 summed over four marked positions reach at
        // most 4 * 2 = 8.
        const int greatest = modulo ? divisor - 1 : marked * (divisor - 1);
        const int value = plainNumber(item);
        if (value < 0 || value > greatest)
            return form + "的组合项目应为0至" + std::to_string(greatest) + "之间的整数";
        break;
    }
    case ChosenFamily::Unplaced: {
        const int size = matched.size;
        // The item can match no more digits than it has, so an upper bound above its size makes no
        // sense.
        if (ticketForm->low < 0 || ticketForm->high < ticketForm->low || (size > 0 && ticketForm->high > size))
            return unreadableForm;
        if (!distinctDigits(item) || (size > 0 && static_cast<int>(item.size()) != size))
            return form + "的组合项目应为" + withLength(size) + "不重复的数字";
        break;
    }
    case ChosenFamily::Grouping: {
        const int size = matched.size;
        // Each of the six positions adds at most one hit, which caps the upper bound at six.
        if (ticketForm->low < 0 || ticketForm->high < ticketForm->low || ticketForm->high > draws::kFrontPositions)
            return unreadableForm;
        const auto fields = sixFields(item);
        ok = !fields.empty();
        for (const auto& field : fields)
            ok = ok && distinctDigits(field) && (size <= 0 || static_cast<int>(field.size()) == size);
        if (!ok)
            return form + "的组合项目应为以“-”连接的六组" + withLength(size) +
                   "不重复的数字（如2468-2468-2468-2468-2468-2468）";
        break;
    }
    case ChosenFamily::LastKill: {
        const int size = matched.size;
        if (size < 1 || size >= draws::kLastValues)
            return unreadableForm;
        DigitMask seen = 0; // bit v for the last-position number v (0..14)
        int numbers = 0;
        for (const auto& group : shell::split(item, " ")) {
            // Passes over the empty group that a closing or doubled blank leaves.
            if (group.empty())
                continue;
            const int value = group.size() == 2 && shell::allAsciiDigits(group) ? leadingWholeNumber(group) : -1;
            // The range is tested before the shift, which a negative value would make undefined.
            // The bit test then refuses a number given twice.
            if (value < 0 || value > draws::kHighestLast || ((seen >> value) & 1u)) {
                ok = false;
                // Leaves the loop, not the switch; the message is built after it.
                break;
            }
            seen |= static_cast<DigitMask>(1u << value);
            ++numbers;
        }
        if (!ok || numbers != size)
            return form + "的组合项目应为" + std::to_string(size) +
                   "个不重复的两位数（00至14），以空格分开（如00 01 02 ）";
        break;
    }
    }
    return std::nullopt;
}

// True for the families that acceptsBody really tests. For the others it returns true whatever the
// digits are, so their positions or killed numbers have to be applied elsewhere. Keep this list in
// step with the cases there.
bool ChosenItem::hasWholeNumberTest() const {
    switch (family) {
    case ChosenFamily::Run:
    case ChosenFamily::Triple:
    case ChosenFamily::Repeat:
    case ChosenFamily::Span:
    case ChosenFamily::SumModulo:
    case ChosenFamily::ResidueSum:
    case ChosenFamily::Unplaced:
    case ChosenFamily::Grouping:
        return true;
    default:
        return false;
    }
}

// Expects digits 0 to 9: they are turned into characters and used as shift counts without a range
// check.
bool ChosenItem::acceptsBody(const std::array<int, draws::kFrontPositions>& d) const {
    switch (family) {
    case ChosenFamily::Run:
    case ChosenFamily::Triple:
    case ChosenFamily::Repeat: {
        std::array<char, draws::kFrontPositions> body{};
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            body[p] = static_cast<char>('0' + d[p]);
        const std::string_view bodyText(body.data(), body.size());
        // The digits must be adjacent and in order: "23" is found in "012345" but not in "203111".
        // An empty text is refused, as find would match it anywhere.
        if (family == ChosenFamily::Run)
            return !text.empty() && bodyText.find(text) != std::string_view::npos;
        // The occurrences need not be adjacent: "515253" holds 5 three times.
        if (family == ChosenFamily::Triple)
            return occurrences(bodyText, text) >= 3;
        // Every digit of the item must occur at least twice: for "12" the body "112200" passes and
        // "112000" does not. With an empty text no digit can fail, and every body is accepted.
        for (char c : text)
            if (std::count(body.begin(), body.end(), c) < 2)
                return false;
        return true;
    }
    case ChosenFamily::Span: {
        if (first < 0 || target < 0)
            return false;
        // A directed difference that wraps round, not an absolute one: 3 then 1 gives 2, while 1
        // then 3 gives -2 + 10 = 8.
        int span = d[static_cast<std::size_t>(first)] - d[static_cast<std::size_t>(second)];
        if (span < 0)
            span += draws::kDigitValues;
        return span == target;
    }
    case ChosenFamily::SumModulo:
    case ChosenFamily::ResidueSum: {
        const int modulus = form.size;
        // A modulus of 0 would divide by zero, and an empty mask would leave the sum at 0 and let
        // every body pass for target 0.
        if (form.mask == 0 || modulus <= 0 || target < 0)
            return false;
        int sum = 0;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            if (form.mask & (1u << p))
                sum += family == ChosenFamily::SumModulo ? d[p] : d[p] % modulus;
        return family == ChosenFamily::SumModulo ? sum % modulus == target : sum == target;
    }
    case ChosenFamily::Unplaced: {
        // Counts different digits, not positions: the body 112233 has two digits of the set 1, 2,
        // 5, however often they repeat.
        unsigned present = 0;
        for (int digit : d)
            present |= 1u << digit;
        const int count = std::popcount(present & digitSet);
        return count >= form.low && count <= form.high;
    }
    case ChosenFamily::Grouping: {
        // Counts positions whose digit lies in that position's own group, so a repeated digit can
        // count several times. An empty group adds nothing.
        int count = 0;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            count += (groups[p] >> d[p]) & 1u;
        return count >= form.low && count <= form.high;
    }
    default:
        return true;
    }
}

// Keeps the order of items, which after chosenItems is the family order.
std::vector<std::string> ChosenItems::conditionLines() const {
    std::vector<std::string> lines;
    lines.reserve(items.size());
    for (const auto& item : items)
        lines.push_back(item.line);
    return lines;
}

// Any text in the Mark column counts as marked. A row whose form cannot be read is left out
// without a message.
ChosenItems chosenItems(const std::vector<stats::StatRow>& rows, std::string_view latestDigits) {
    ChosenItems chosen;
    for (const auto& row : rows) {
        if (row[stats::StatColumn::Mark].empty())
            continue;
        ChosenItem item;
        if (compileItem(row[stats::StatColumn::Form], row[stats::StatColumn::Item], latestDigits, item))
            chosen.items.push_back(std::move(item));
    }
    // Stable, so that items of one family keep the order of the rows; the order of the
    // ChosenFamily values decides the rest.
    std::stable_sort(chosen.items.begin(), chosen.items.end(),
                     [](const ChosenItem& a, const ChosenItem& b) { return a.family < b.family; });
    return chosen;
}

} // namespace qxc::tickets
