/*
 * Decides whether a draw satisfies an item of a pattern form. The ItemMatcher constructor reads
 * the item text once into the few members its family needs, and matches then tests a draw against
 * them without reading the text again. Which members are filled depends on the family, so the two
 * switches must be kept in step. Digits of a draw that cannot be read become -1, and each test has
 * to keep that value from counting as a digit. itemMatches joins recognizeForm, the constructor
 * and matches for a single question.
 */
#include "core/stats/formmatch.h"

#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"
#include "core/stats/formtext.h"

namespace qxc::stats {
namespace {

using shell::charAt;

// The draw's digit at position p (0-based), or -1 when it is not a digit.
int drawDigit(const draws::DrawRecord& draw, int p) {
    // Six bytes are taken as six one-byte characters, which avoids counting characters; any other
    // length goes through charAt, which counts from 1.
    if (draw.digits.size() == draws::kFrontPositions)
        return digitOf(std::string_view(draw.digits).substr(static_cast<std::size_t>(p), 1));
    return digitOf(charAt(draw.digits, static_cast<std::size_t>(p) + 1));
}

// The allowed digits of each of six "-"-separated fields; "*" puts no condition on
// its position (kAnyCharacter), so it accepts even a character that is not a digit.
constexpr unsigned kAnyCharacter = 1u << draws::kDigitValues; // above the bits of the digits

// Each result is a bit set: the field "13" gives bits 1 and 3, 0b1010. Repeated digits change
// nothing and fields after the sixth are ignored.
std::array<unsigned, draws::kFrontPositions> fieldDigits(std::string_view itemText) {
    std::array<unsigned, draws::kFrontPositions> allowed{};
    const auto fields = shell::split(itemText, "-");
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
        // A position without a field keeps an empty set, which no digit satisfies.
        if (p >= fields.size())
            break;
        // Only a field that is exactly "*" lifts the condition; inside a longer field the
        // character is skipped like any other non-digit.
        if (fields[p] == "*") {
            allowed[p] = kAnyCharacter;
            continue;
        }
        for (char c : fields[p])
            if (c >= '0' && c <= '9')
                allowed[p] |= 1u << (c - '0');
    }
    return allowed;
}

} // namespace

// The form's size is kept as the modulus, which only the two sum families use. The form's mask
// serves the sums and the span, and is replaced by the item's own for 出号再现.
ItemMatcher::ItemMatcher(const FormDescription& form, std::string_view itemText)
    : m_family(form.family), m_low(form.low), m_high(form.high), m_modulus(form.size), m_mask(form.mask) {
    // -1 means no condition at that position; the distribution families overwrite it where the
    // item names a class.
    m_class.fill(-1);
    switch (m_family) {
    case Family::RepeatDigit:
    case Family::UnplacedDigits:
        // Repeats are kept, which matters for 不定位: with the item "33" a draw containing 3 counts
        // as two digits present.
        for (char c : itemText)
            if (c >= '0' && c <= '9')
                m_digits.push_back(c - '0');
        break;
    case Family::TripleDigit:
    case Family::PositionSpan:
    case Family::SumModulo:
    case Family::ResidueSum:
        m_target = leadingWholeNumber(itemText);
        break;
    case Family::RunInNumber:
        m_text = std::string(itemText);
        break;
    case Family::RepeatFromPrevious:
        m_mask = maskOf(itemText);
        break;
    case Family::OnePositionSet:
    case Family::TwoPositionSets:
    case Family::PositionRuns:
    case Family::PositionCode:
    case Family::Grouping:
        m_allowed = fieldDigits(itemText);
        break;
    case Family::LastExcluded: {
        // Items may end with a blank, as in "00 01 02 ", so empty pieces are dropped.
        for (auto& number : shell::split(itemText, " "))
            if (!number.empty())
                m_lastNumbers.push_back(number);
        break;
    }
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite: {
        // The rows follow the order of OddEven, BigSmall and PrimeComposite in the enum, since the
        // index is the distance from OddEven. In each pair the second letter is the "1" class.
        static const std::array<std::array<std::string_view, 2>, 3> letters = {
            {{"偶", "奇"}, {"小", "大"}, {"合", "质"}}};
        const auto& pair =
            letters[static_cast<std::size_t>(static_cast<int>(m_family) - static_cast<int>(Family::OddEven))];
        const auto characters = shell::splitChars(itemText);
        // Any other character, or an item that is too short, leaves the position without a
        // condition.
        for (std::size_t p = 0; p < draws::kFrontPositions && p < characters.size(); ++p) {
            if (characters[p] == pair[1])
                m_class[p] = 1;
            else if (characters[p] == pair[0])
                m_class[p] = 0;
        }
        break;
    }
    }
    if (m_family == Family::PositionSpan) {
        // The span uses the lowest and the highest marked position and ignores marks between them.
        // One mark makes both the same, so the span is 0; no mark leaves -1, which matches
        // refuses.
        int first = -1, last = -1;
        for (int p = 0; p < draws::kFrontPositions; ++p)
            if (m_mask & (1u << p)) {
                if (first < 0)
                    first = p;
                last = p;
            }
        m_first = first;
        m_second = last;
    }
}

// Changes no member, so one matcher can be used for many draws. previous may be null; only 出号再现
// reads it.
bool ItemMatcher::matches(const draws::DrawRecord& draw, const draws::DrawRecord* previous) const {
    std::array<int, draws::kFrontPositions> d{};
    for (int p = 0; p < draws::kFrontPositions; ++p)
        d[static_cast<std::size_t>(p)] = drawDigit(draw, p);
    auto occurrences = [&](int digit) {
        int n = 0;
        for (int v : d)
            n += v == digit;
        return n;
    };
    switch (m_family) {
    case Family::RepeatDigit:
        // Without this an item with no digits would pass the loop below and match every draw.
        if (m_digits.empty())
            return false;
        for (int digit : m_digits)
            if (occurrences(digit) < 2)
                return false;
        return true;
    case Family::TripleDigit:
        // The range test is needed because a target of -1 would otherwise count the unreadable
        // positions, and three of them would match.
        return m_target >= 0 && m_target <= 9 && occurrences(m_target) >= 3;
    case Family::RunInNumber:
        // The item is searched as text in the draw's digits. An empty text is found in any string,
        // so it is refused first.
        return !m_text.empty() && draw.digits.find(m_text) != std::string::npos;
    case Family::RepeatFromPrevious:
        if (!previous || m_mask == 0)
            return false;
        for (int p = 0; p < draws::kFrontPositions; ++p)
            if (m_mask & (1u << p)) {
                const int mine = d[static_cast<std::size_t>(p)];
                // Two unreadable digits are both -1 and would compare equal, hence the test of
                // mine first.
                if (mine < 0 || mine != drawDigit(*previous, p))
                    return false;
            }
        return true;
    case Family::UnplacedDigits: {
        int present = 0;
        // Counts digits of the item, not positions: the item "0123" against 011456 has 0 and 1
        // present, so 2 is compared with the bounds.
        for (int digit : m_digits)
            present += occurrences(digit) > 0;
        return present >= m_low && present <= m_high;
    }
    case Family::OnePositionSet:
    case Family::TwoPositionSets:
    case Family::PositionRuns:
    case Family::PositionCode:
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
            if (m_allowed[p] & kAnyCharacter)
                continue;
            // The sign is tested before the shift, because shifting by a negative count is
            // undefined.
            if (d[p] < 0 || !(m_allowed[p] & (1u << d[p])))
                return false;
        }
        return true;
    case Family::Grouping: {
        int inGroup = 0;
        // A "*" field holds no digit bit, so in a grouping that position never counts as in its
        // group.
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            inGroup += d[p] >= 0 && (m_allowed[p] & (1u << d[p]));
        return inGroup >= m_low && inGroup <= m_high;
    }
    case Family::LastExcluded:
        // Numbers are compared as text, so "5" is not "05". With no numbers in the item every draw
        // matches.
        for (const auto& number : m_lastNumbers)
            if (number == draw.last)
                return false;
        return true;
    case Family::PositionSpan: {
        if (m_first < 0)
            return false;
        const int a = d[static_cast<std::size_t>(m_first)], b = d[static_cast<std::size_t>(m_second)];
        if (a < 0 || b < 0)
            return false;
        // The order of the positions matters: 2 before 9 gives -7 and so 3, while 9 before 2 gives
        // 7.
        int span = a - b;
        if (span < 0)
            span += draws::kDigitValues;
        return span == m_target;
    }
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite: {
        // Indexed by the same enum order as the letters in the constructor.
        static const std::array<unsigned, 3> oneClass = {0b1010101010, 0b1111100000, 0b0010101110};
        const unsigned one =
            oneClass[static_cast<std::size_t>(static_cast<int>(m_family) - static_cast<int>(Family::OddEven))];
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
            if (m_class[p] < 0)
                continue;
            if (d[p] < 0)
                return false;
            // The digit 7 reads bit 7 of 0b1010101010, which is 1, so it satisfies "奇" and fails
            // "偶".
            if (static_cast<int>((one >> d[p]) & 1u) != m_class[p])
                return false;
        }
        return true;
    }
    case Family::SumModulo:
    case Family::ResidueSum: {
        // A modulus of zero would divide by zero below, and an empty mask would give the sum 0 and
        // match a target of 0.
        if (m_mask == 0 || m_modulus <= 0 || m_target < 0)
            return false;
        int sum = 0;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            if (m_mask & (1u << p)) {
                if (d[p] < 0)
                    return false;
                // With marked digits 7 and 8 and the number 5, 和除 gives 15 mod 5 = 0, while 除和
                // gives 2 + 3 = 5, which is not reduced again.
                sum += m_family == Family::SumModulo ? d[p] : d[p] % m_modulus;
            }
        return m_family == Family::SumModulo ? sum % m_modulus == m_target : sum == m_target;
    }
    }
    return false;
}

bool itemMatches(std::string_view formText, std::string_view itemText, const draws::DrawRecord& draw,
                 const draws::DrawRecord* previous) {
    // A text of no known form matches nothing. Both texts are read anew on each call, so a loop
    // over many draws does better to keep one ItemMatcher.
    const auto form = recognizeForm(formText);
    return form && ItemMatcher(*form, itemText).matches(draw, previous);
}

} // namespace qxc::stats
