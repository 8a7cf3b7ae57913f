/*
 * Accepts a draw when the number of different digits of a chosen set found among its six lies
 * within low..high. That rule is written three times, over a MatchItem, over the view's counts by
 * age and over a ticket's bit mask, and the three must agree. Candidates are the subsets
 * lexSubsets returns, so an index means the same set in candidateCount, itemText and buildView.
 */
#include "core/stats/families/unplaceddigits.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace unplaceddigits {

using namespace familytext;

class UnplacedDigits final : public FamilyRules {
public:
    UnplacedDigits() : FamilyRules(Family::UnplacedDigits) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "不定位"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Each form asks for one exact count, so low equals high; sizes 1 to 6 with counts 0 to p
        // give 2+3+4+5+6+7 = 27 forms.
        for (int p = 1; p <= draws::kFrontPositions; ++p)
            for (int l = 0; l <= p; ++l) {
                PatternForm form;
                form.family = family();
                form.text = "不定位" + std::to_string(p) + "码出" + std::to_string(l) + "-" + std::to_string(l);
                form.size = p;
                form.low = l;
                form.high = l;
                forms.push_back(std::move(form));
            }
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!contains(text, "不定位"))
            return Reading::NotThis;
        form.family = family();
        // The name takes three characters, so the size is the fourth: 不定位3码出1-1 gives size 3, low
        // 1 and high 1.
        form.size = digitOf(shell::charAt(text, 4));
        boundsFromEnd(text, 3, form, digitOf);
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!shell::startsWith(text, "不定位"))
            return Reading::NotThis;
        form.family = family();
        form.size = viewNumber(shell::charAt(text, 4));
        boundsFromEnd(text, 2, form, viewNumber);
        return Reading::Read;
    }
    // Leaves size unset, since the ticket's test needs only the bounds; itemProblem gets the size
    // from matchedForm instead.
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        if (!contains(text, "不定位"))
            return Reading::NotThis;
        form.family = family();
        boundsFromEnd(text, 3, form, digitOf);
        return Reading::Read;
    }

    std::size_t candidateCount(const PatternForm& form) const override {
        return lexSubsets(draws::kDigitValues, form.size).size();
    }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        return digitsOf(lexSubsets(draws::kDigitValues, form.size)[index]);
    }
    // The index is ignored because digits are interchangeable: each set of one size has the same
    // count. For size 1 with bounds 0-0, 9^6 = 531441 bodies leave the digit out, and 15 last
    // values make 7971615 bets.
    long long betsNeeded(const PatternForm& form, std::size_t) const override {
        return static_cast<long long>(draws::kLastValues) * DistinctHitCount(form.size, form.low, form.high);
    }

    RunRules runRules() const override {
        RunRules rules;
        rules.needsPositiveScore = true;
        rules.stopAtFullScore = true;
        return rules;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override { item.digits = digitList(itemText); }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        // A repeated digit counts once: item digits 1 and 6 against the draw 112345 give present
        // 1, not 2.
        int present = 0;
        for (int digit : item.digits)
            present += occurrencesOf(d, digit) > 0;
        return present >= item.form.low && present <= item.form.high;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const FormDescription& d = c.form;
        const ViewBase& base = c.base;
        // A size character that is not a digit reads as 0 in the view's order and ends here with
        // no factors, hence no rows.
        if (d.size < 1 || d.size > 7)
            return kViewShown;
        const auto& sets = lexSubsets(draws::kDigitValues, d.size);
        c.wholeFactor(items, digitSetTexts(sets), [&](int age, std::size_t row) {
            int present = 0;
            for (int digit = 0; digit < draws::kDigitValues; ++digit)
                if ((sets[row] & (1u << digit)) && base.countOf(age, digit) > 0)
                    ++present;
            return present >= d.low && present <= d.high;
        });
        items.bets = static_cast<long long>(draws::kLastValues) * DistinctHitCount(d.size, d.low, d.high);
        return kViewShown;
    }

    void compileTicket(std::string_view formText, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.digitSet = digitsIn(itemText);
        item.line = "附加条件：不定位出球" + boundsText(formText) + " " + std::string(itemText);
        // BodyTest is a plain function pointer, so the lambda captures nothing and takes the set
        // and bounds from self. Each digit serves as a shift count and must be 0..9.
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            unsigned present = 0;
            for (int digit : d)
                present |= 1u << digit;
            const int count = std::popcount(present & self.digitSet);
            return count >= self.form.low && count <= self.form.high;
        };
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription& ticketForm) const override {
        const int size = matchedForm(formText).size;
        // An unreadable bound is -1 and is refused before the item is looked at. When no positive
        // size was read, both length checks are skipped.
        if (ticketForm.low < 0 || ticketForm.high < ticketForm.low || (size > 0 && ticketForm.high > size))
            return unreadableForm(formText);
        if (!distinctDigits(item) || (size > 0 && static_cast<int>(item.size()) != size))
            return std::string(formText) + "的组合项目应为" + withLength(size) + "不重复的数字";
        return std::nullopt;
    }
};

} // namespace unplaceddigits

const FamilyRules& unplacedDigitsFamily() {
    static const unplaceddigits::UnplacedDigits rules;
    return rules;
}

} // namespace qxc::stats
