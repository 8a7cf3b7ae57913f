/*
 * Sorts draws by the difference, modulo 10, between the digits at the first and last marked
 * positions, which gives the items 0 to 9. The draw test, the ticket's body test and the view's
 * partition go through one span function, so they agree on a draw. The mask in item.form must be
 * filled before readMatchItem or compileTicket runs, because both turn it into the two positions
 * that the later tests use as indexes.
 */
#include "core/stats/families/positionspan.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace positionspan {

using namespace familytext;

// The first and the last marked position (0-based); -1 without any.
std::pair<int, int> endsOf(std::uint8_t mask) {
    // A mask with bits 2 and 5 gives {2, 5}. A single mark gives the same position twice, and
    // marks between the ends are ignored.
    int first = -1, last = -1;
    for (int p = 0; p < draws::kFrontPositions; ++p)
        if (mask & (1u << p)) {
            if (first < 0)
                first = p;
            last = p;
        }
    return {first, last};
}

// The span of two digits, (a − b) mod 10; -1 when either is not a digit. The draw
// test, the ticket's body test and the form view all ask this.
int spanOf(int a, int b) { return a < 0 || b < 0 ? -1 : (a - b + draws::kDigitValues) % draws::kDigitValues; }

class PositionSpan final : public FamilyRules {
public:
    PositionSpan() : FamilyRules(Family::PositionSpan) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "二码跨度"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Two of six positions can be marked in 15 ways, one form each.
        for (auto set : lexSubsets(draws::kFrontPositions, 2)) {
            PatternForm form;
            form.family = family();
            form.text = "二码跨度" + maskText(static_cast<std::uint8_t>(set));
            form.size = 2;
            form.mask = static_cast<std::uint8_t>(set);
            forms.push_back(std::move(form));
        }
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        return readNameAndMask(text, "二码跨度", family(), form);
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        // The view wants the name and mask and nothing more; a text of another length is passed
        // over as NotThis, not refused.
        if (shell::charCount(text) != kNameAndMaskLength)
            return Reading::NotThis;
        return readMatching(text, form);
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override { return readMatching(text, form); }

    std::size_t candidateCount(const PatternForm&) const override { return draws::kDigitValues; } // spans 0..9
    std::string itemText(const PatternForm&, std::size_t index, const GroupingOrders&) const override {
        // The candidate's index is the span itself.
        return std::to_string(index);
    }
    long long betsNeeded(const PatternForm&, std::size_t) const override {
        // For each second digit exactly one first digit gives a certain span, so each span takes a
        // tenth of all numbers.
        return draws::kNumberCount / draws::kDigitValues;
    }

    RunRules runRules() const override {
        RunRules rules;
        rules.shortWindowFromN = true;
        return rules;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.target = leadingWholeNumber(itemText);
        std::tie(item.first, item.second) = endsOf(item.form.mask);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        // Without a mark both positions are -1, which the cast would turn into a huge index.
        if (item.first < 0)
            return false;
        // The order of the positions matters: digits 2 and 9 give (2 - 9 + 10) % 10 = 3, while 9
        // and 2 give 7.
        const int span = spanOf(d[static_cast<std::size_t>(item.first)], d[static_cast<std::size_t>(item.second)]);
        // A missing digit makes the span -1; the first test keeps it from equalling a negative
        // target.
        return span >= 0 && span == item.target;
    }

    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        if (c.marked.empty())
            return kViewShown;
        const int p = c.marked.front(), q = c.marked.back();
        // The span is used as the place in the list of labels, so the labels must stay in order
        // from "0" to "9". The function refers to the local p and q and must not outlive this
        // call.
        items.factors.push_back(base.partition({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, -1, [&](int age) {
            return spanOf(base.digit(age, p), base.digit(age, q));
        }));
        items.bets = draws::kNumberCount / draws::kDigitValues;
        return kViewShown;
    }

    void compileTicket(std::string_view formText, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        std::tie(item.first, item.second) = endsOf(item.form.mask);
        item.target = leadingWholeNumber(itemText);
        // The name fills four characters, so the mask text starts at the fifth. The target has to
        // be read first, as the line is built from it.
        item.line =
            "附加条件：二码跨度" + numberText(item.target, itemText) + "-" + std::string(shell::midChars(formText, 5));
        // The test captures nothing and reads positions and target from self, so it does not
        // depend on the address of item.
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            if (self.first < 0 || self.target < 0)
                return false;
            return spanOf(d[static_cast<std::size_t>(self.first)], d[static_cast<std::size_t>(self.second)]) ==
                   self.target;
        };
    }
    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription& ticketForm) const override {
        // Exactly two marks are required, since endsOf would accept one mark or skip the middle of
        // three without a sign.
        if (markedCount(ticketForm.mask) != 2)
            return unreadableForm(formText);
        // The length test turns away "10" and also "07", though the latter's value is in range.
        if (!(item.size() == 1 && shell::allAsciiDigits(item)))
            return std::string(formText) + "的组合项目应为一个数字（0至9）";
        return std::nullopt;
    }
};

} // namespace positionspan

const FamilyRules& positionSpanFamily() {
    static const positionspan::PositionSpan rules;
    return rules;
}

} // namespace qxc::stats
