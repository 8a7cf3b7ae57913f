/*
 * Sorts the ten digits into two classes in three different ways and answers every question about a
 * pattern of such classes through one rules class, which the three splits share with different
 * names, letters and digit masks. An item has one character per front position: a class letter
 * where the form's mask is set and ○ elsewhere. Candidates are numbered by reading the marked
 * positions as a binary number, first position highest, and itemText, buildView and DigitClassHits
 * must keep to that same numbering. In the other direction, letters become class numbers for the
 * draw test and digit masks for a ticket.
 */
#include "core/stats/families/digitclasses.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace digitclasses {

using namespace familytext;

// One distribution: its name, the letters of its two classes, the digits of the "1"
// class (bit d for digit d).
struct ClassNames {
    std::string_view name, one, zero;
    unsigned oneDigits;
};

class DigitClasses final : public FamilyRules {
public:
    DigitClasses(Family family, ClassNames names) : FamilyRules(family), m_names(names) {}

    unsigned oneDigits() const { return m_names.oneDigits; }
    // The digits of class 1 (奇 大 质) or class 0 (偶 小 合): what the draw test, the
    // ticket's positions and the form view's patterns all ask.
    DigitMask classDigits(int oneOrZero) const {
        // The complement is taken inside kAllDigits, so no bit above the digits gets in: for 大小
        // the mask 0b1111100000 gives 5..9 as class 1 and 0..4 as class 0.
        return static_cast<DigitMask>(oneOrZero == 1 ? m_names.oneDigits : kAllDigits & ~m_names.oneDigits);
    }

    std::string searchName(std::string_view, const FormDescription&) const override {
        return std::string(m_names.name);
    }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Sizes 3 to 6 give 20 + 15 + 6 + 1 = 42 forms per split.
        for (int k = 3; k <= draws::kFrontPositions; ++k)
            for (auto set : lexSubsets(draws::kFrontPositions, k)) {
                PatternForm form;
                form.family = family();
                form.text = std::string(m_names.name) + maskText(static_cast<std::uint8_t>(set));
                form.size = k;
                form.mask = static_cast<std::uint8_t>(set);
                forms.push_back(std::move(form));
            }
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        return readNameAndMask(text, m_names.name, family(), form);
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        // Four characters of name and six of mask; the view refuses a longer text, which
        // readMatching alone would accept by its beginning.
        if (shell::charCount(text) != kNameAndMaskLength)
            return Reading::NotThis;
        return readMatching(text, form);
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        // The mask is not read here, which is why itemProblem fetches it through matchedForm.
        return readFamily(shell::startsWith(text, m_names.name), family(), form);
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        // Two classes per marked position: three marks give 8 candidates, six give 64.
        return std::size_t{1} << markedCount(form.mask);
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        const int marked = markedCount(form.mask);
        std::string out;
        int next = 0;
        for (int p = 0; p < draws::kFrontPositions; ++p) {
            if (form.mask & (1u << p)) {
                // The first marked position takes the highest bit. With three marks, index 5
                // (binary 101) gives 奇偶奇 at those positions; next advances at marked positions
                // alone.
                const bool bit = (index >> (marked - 1 - next)) & 1u;
                out += bit ? m_names.one : m_names.zero;
                ++next;
            } else {
                out += "○";
            }
        }
        return out;
    }
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        // Each mark halves the count because both classes of each split have five digits; a split
        // of unequal classes could not use this shift.
        return draws::kNumberCount >> markedCount(form.mask);
    }

    RunRules runRules() const override {
        RunRules rules;
        rules.shortWindowFromN = true;
        return rules;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        const auto characters = shell::splitChars(itemText);
        // A character that is neither letter leaves the class as it was, and matches takes a
        // negative class as no condition. A text shorter than six characters is read as far as it
        // goes.
        for (std::size_t p = 0; p < draws::kFrontPositions && p < characters.size(); ++p) {
            if (characters[p] == m_names.one)
                item.classes[p] = 1;
            else if (characters[p] == m_names.zero)
                item.classes[p] = 0;
        }
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
            if (item.classes[p] < 0)
                continue;
            // The sign is tested before the shift, since shifting by a negative count is
            // undefined; a draw without a digit at a conditioned position fails.
            if (d[p] < 0 || !((classDigits(item.classes[p]) >> d[p]) & 1u))
                return false;
        }
        return true;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        const ViewBase& base = c.base;
        const int n = static_cast<int>(c.marked.size());
        // Below three marks, the smallest size in the catalogue, the view is shown without any
        // rows.
        if (n < 3)
            return kViewShown;
        const DigitMask one = classDigits(1);
        std::vector<std::string> texts;
        for (int pattern = 0; pattern < (1 << n); ++pattern) {
            std::string text;
            int j = 0;
            for (int p = 0; p < draws::kFrontPositions; ++p) {
                // j moves on at marked positions alone, so c.marked (which gave n) and d.mask must
                // name the same positions, or the shift would pick the wrong bit.
                if (d.mask & (1u << p))
                    text += ((pattern >> (n - 1 - j++)) & 1) ? m_names.one : m_names.zero;
                else
                    text += "○";
            }
            // The view's rows end in a seventh ○, which the texts from itemText do not have.
            texts.push_back(text + "○");
        }
        // A draw fits at most one row, so the callback computes its row number instead of testing
        // every row. Marked digits 3, 8, 5 under 奇偶 give 1, then 2, then 5, and row 5 is 奇偶奇. A
        // missing digit gives -1, no row.
        items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
            long long pattern = 0;
            for (int p : c.marked) {
                const int digit = base.digit(age, p);
                if (digit < 0)
                    return -1LL;
                pattern = pattern * 2 + ((one >> digit) & 1u);
            }
            return pattern;
        }));
        items.bets = draws::kNumberCount >> n;
        return kViewShown;
    }

    void compileTicket(std::string_view, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        const auto characters = shell::splitChars(itemText);
        for (std::size_t p = 0; p < draws::kFrontPositions && p < characters.size(); ++p) {
            if (characters[p] == m_names.one)
                item.positions[p] = classDigits(1);
            else if (characters[p] == m_names.zero)
                item.positions[p] = classDigits(0);
        }
        item.line = "附加条件：" + std::string(m_names.name) + "--" + std::string(itemText);
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription&) const override {
        // A mask of 0 turns off the comparison with the form's marks below, leaving the check of
        // the characters themselves.
        const std::uint8_t mask = matchedForm(formText).mask;
        const auto characters = shell::splitChars(item);
        bool ok = characters.size() == draws::kFrontPositions;
        bool anyLetter = false;
        for (std::size_t p = 0; ok && p < characters.size(); ++p) {
            const bool letter = characters[p] == m_names.one || characters[p] == m_names.zero;
            ok = letter || characters[p] == "○";
            // A letter must stand exactly where the mask has a mark: for ●●●○○○, 奇偶奇○○○ passes and
            // 奇偶○奇○○ fails at the third character.
            if (ok && mask != 0)
                ok = letter == (((mask >> p) & 1u) != 0);
            anyLetter = anyLetter || letter;
        }
        // anyLetter refuses ○○○○○○, which would pass the character check when the mask is 0.
        if (!ok || !anyLetter)
            return std::string(formText) + "的组合项目应为六个字：标●的位置写“" + std::string(m_names.one) + "”或“" +
                   std::string(m_names.zero) + "”，其余写“○”";
        return std::nullopt;
    }

private:
    ClassNames m_names;
};

const DigitClasses& oddEven() {
    // Built once, at the first call, and kept until the program ends, so callers may hold the
    // reference; the names are views of string literals and live as long.
    static const DigitClasses rules(Family::OddEven, {"奇偶分布", "奇", "偶", 0b1010101010}); // 1 3 5 7 9
    return rules;
}
const DigitClasses& bigSmall() {
    static const DigitClasses rules(Family::BigSmall, {"大小分布", "大", "小", 0b1111100000}); // 5..9
    return rules;
}
const DigitClasses& primeComposite() {
    // Digit 1 belongs to 质 and 0 to 合, which gives each class the five digits that betsNeeded
    // counts on.
    static const DigitClasses rules(Family::PrimeComposite, {"质合分布", "质", "合", 0b0010101110}); // 1 2 3 5 7
    return rules;
}

} // namespace digitclasses

const FamilyRules& oddEvenFamily() { return digitclasses::oddEven(); }
const FamilyRules& bigSmallFamily() { return digitclasses::bigSmall(); }
const FamilyRules& primeCompositeFamily() { return digitclasses::primeComposite(); }

unsigned oneClassDigits(Family family) {
    switch (family) {
    case Family::OddEven:
        return digitclasses::oddEven().oneDigits();
    case Family::BigSmall:
        return digitclasses::bigSmall().oneDigits();
    case Family::PrimeComposite:
        return digitclasses::primeComposite().oneDigits();
    default:
        // A family without two classes gets an empty mask.
        return 0;
    }
}

} // namespace qxc::stats
