/*
 * Rules for two families of sums over the marked front positions: the digits added up and then
 * reduced by a modulus, or each digit reduced by a divisor before adding. The shared base class
 * takes one of two small rule types that compute the value, and uses it for past draws, ticket
 * bodies and views alike. Candidates come from sumCandidates, which keeps per-size lists of the
 * values that can occur with their table entries, so item text, bets and weights share one index.
 * The two derived classes add the form texts, the view rows and the ticket line.
 */
#include "core/stats/families/sums.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace sumfamilies {

using namespace familytext;

// In "除3和" plus mask, characters 1 and 3 are fixed and character 2 is the divisor. A text
// beginning "和除" fails on its first character, so the two families cannot be confused.
bool isResidueSum(std::string_view text) { return shell::charAt(text, 1) == "除" && shell::charAt(text, 3) == "和"; }

// The index in counts is the value itself. Values with a zero count are dropped, and the two
// vectors grow together, so entry i belongs to value i: counts {4, 0, 2} give values {0, 2} and
// entries {4, 2}.
SumCandidates candidatesOf(const std::vector<int>& counts) {
    SumCandidates out;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        if (counts[v] == 0)
            continue;
        out.values.push_back(static_cast<int>(v));
        out.entries.push_back(counts[v]);
    }
    return out;
}

// The value of the marked digits that an item names: the sum of the digits mod m
// (和除 m) or the sum of each digit mod d (除 d 和); -1 when a marked character is not
// a digit. The draw test, the ticket's body test and the form view all ask this.
struct ModuloRule {
    // Marked digits 9, 8 and 7 with modulus 10 give 24 % 10 = 4. The modulus must not be 0; holds
    // and the view test for that before calling.
    static int value(const DrawDigits& d, std::uint8_t mask, int modulus) {
        int sum = 0;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            if (mask & (1u << p)) {
                if (d[p] < 0)
                    return -1;
                sum += d[p];
            }
        return sum % modulus;
    }
    static bool usable(int modulus) { return modulus >= 2; }
    // Depends on the modulus alone, so the number of marked positions is ignored.
    static int greatest(int modulus, int) { return modulus - 1; }
};

struct ResidueRule {
    // Here the reduction comes first and the total is not reduced again: 9, 8 and 7 with divisor 5
    // give 4 + 3 + 2 = 9.
    static int value(const DrawDigits& d, std::uint8_t mask, int divisor) {
        int sum = 0;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            if (mask & (1u << p)) {
                if (d[p] < 0)
                    return -1;
                sum += d[p] % divisor;
            }
        return sum;
    }
    static bool usable(int divisor) { return divisor >= 2 && divisor <= 9; }
    // Each marked digit adds at most divisor − 1, so three marks with divisor 5 reach 12. With
    // divisors up to 9 a single digit can always attain that remainder.
    static int greatest(int divisor, int marked) { return marked * (divisor - 1); }
};

// Whether an item (its form's mask and size, its value) holds for the six digits.
template <class Rule>
bool holds(std::uint8_t mask, int size, int target, const DrawDigits& d) {
    // Each test blocks a false result: an empty mask would sum to 0 and match target 0, a size of
    // 0 would divide by zero, and a target of −1 would equal the value returned for a missing
    // digit.
    if (mask == 0 || size <= 0 || target < 0)
        return false;
    return Rule::value(d, mask, size) == target;
}

// What the two share: candidates from their tables, the weighted run, the test of
// an item on a draw and on a ticket's body.
template <class Rule>
class SumsBase : public FamilyRules {
public:
    using FamilyRules::FamilyRules;

    // A form that sumCandidates does not cover has an empty list and so no items; the indexes used
    // below must be smaller than this count.
    std::size_t candidateCount(const PatternForm& form) const override { return sumCandidates(form).values.size(); }
    std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders&) const override {
        return std::to_string(sumCandidates(form).values[index]);
    }
    long long betsNeeded(const PatternForm& form, std::size_t index) const override {
        return static_cast<long long>(draws::kLastValues) * sumCandidates(form).entries[index];
    }

    RunRules runRules() const override {
        RunRules rules;
        rules.weighted = true;
        rules.stepsWithoutRow = true;
        return rules;
    }
    // The wanted index is formed from the table entry (in the score's weight).
    int divisor() const override { return 0; }
    // The same product as betsNeeded, with the score in place of the table entry; the second
    // argument is not used.
    long long wantedIndex(long long score, long long) const override { return draws::kLastValues * score; }
    // The pointer refers to a list kept for the life of the program, so it stays valid after the
    // call. It is not null even for an uncovered form, where the list is empty.
    const std::vector<int>* candidateWeights(const PatternForm& form) const override {
        return &sumCandidates(form).entries;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.target = leadingWholeNumber(itemText);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        return holds<Rule>(item.form.mask, item.form.size, item.target, d);
    }

    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription& ticketForm) const override {
        // The mask and size are taken from the ticket's form, not from the text, which serves only
        // for the message. Without marks or with an unusable size there is no range to check
        // against.
        const int marked = markedCount(ticketForm.mask);
        if (marked == 0 || !Rule::usable(ticketForm.size))
            return unreadableForm(formText);
        // For divisor 3 and four marked positions the greatest total is 4 × 2 = 8, so "8" is
        // accepted and "9" refused.
        const int greatest = Rule::greatest(ticketForm.size, marked);
        const int value = plainNumber(item);
        if (value < 0 || value > greatest)
            return std::string(formText) + "的组合项目应为0至" + std::to_string(greatest) + "之间的整数";
        return std::nullopt;
    }

protected:
    // Text and mask are made from the same set, so reading the text back yields the same mask.
    void add(std::vector<PatternForm>& forms, std::string text, int size, std::uint32_t set) const {
        PatternForm form;
        form.family = this->family();
        form.text = std::move(text) + maskText(static_cast<std::uint8_t>(set));
        form.size = size;
        form.mask = static_cast<std::uint8_t>(set);
        forms.push_back(std::move(form));
    }

    // The test captures nothing and reads mask, size and target from the condition it is given.
    // compileTicket sets the target; the condition's form must already hold mask and size.
    static void setBodyTest(TicketCondition& item) {
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            return holds<Rule>(self.form.mask, self.form.size, self.target, d);
        };
    }

    // The value of the draw of age in the view (-1 when a marked character is not a digit).
    static int valueAt(const ViewContext& c, int age) {
        return Rule::value(c.base.digitsAt(age), c.form.mask, c.form.size);
    }
};

class SumModulo final : public SumsBase<ModuloRule> {
public:
    SumModulo() : SumsBase(Family::SumModulo) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "和除"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // 41 moduli times 15 + 20 + 15 + 6 + 1 = 57 masks of two to six positions give 2,337
        // forms.
        for (int m = 10; m <= 50; ++m)
            for (int k = 2; k <= draws::kFrontPositions; ++k)
                for (auto set : lexSubsets(draws::kFrontPositions, k))
                    add(forms, "和除" + std::to_string(m), m, set);
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!shell::startsWith(text, "和除"))
            return Reading::NotThis;
        form.family = family();
        // The modulus has two digits in each form made above, so it is characters 3 and 4 and the
        // mask starts at character 5. With one digit the mask would be read one place off.
        form.size = leadingWholeNumber(shell::midChars(text, 3, 2));
        form.mask = maskOf(shell::midChars(text, 5, draws::kFrontPositions));
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!shell::startsWith(text, "和除"))
            return Reading::NotThis;
        form.family = family();
        form.size = viewNumber(shell::midChars(text, 3, 2));
        form.mask = maskOf(shell::midChars(text, 5, draws::kFrontPositions));
        return Reading::Read;
    }
    Reading readTicket(std::string_view text, FormDescription& form) const override { return readMatching(text, form); }

    // A row for every residue 0 .. m − 1, the impossible ones included.
    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        const int n = static_cast<int>(c.marked.size());
        const int M = c.form.size;
        // A modulus below 1 would make the remainder in valueAt invalid, so the view ends here
        // with no rows.
        if (M < 1)
            return kViewShown;
        const auto& table = sumModuloCounts(M, n);
        std::vector<std::string> texts;
        for (int r = 0; r < M; ++r) {
            texts.push_back(std::to_string(r));
            // Residues past the end of the table get 0 bets but keep their row, so that row number
            // and residue stay equal.
            items.betsByRow.push_back(
                static_cast<long long>(draws::kLastValues) *
                (static_cast<std::size_t>(r) < table.size() ? table[static_cast<std::size_t>(r)] : 0));
        }
        // The value is returned directly as the row number, which works because the texts run from
        // 0 to M − 1 without gaps.
        items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) { return valueAt(c, age); }));
        return kViewShown;
    }

    void compileTicket(std::string_view formText, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        // The target has to be set for the body test installed below, which compares against it
        // when it runs.
        item.target = leadingWholeNumber(itemText);
        item.line = "附加条件：和除" + std::string(shell::midChars(formText, 3, 2)) + " " +
                    numberText(item.target, itemText) + "-" +
                    std::string(shell::midChars(formText, 5, draws::kFrontPositions));
        setBodyTest(item);
    }
};

class ResidueSum final : public SumsBase<ResidueRule> {
public:
    ResidueSum() : SumsBase(Family::ResidueSum) {}

    std::string searchName(std::string_view, const FormDescription&) const override { return "除和"; }

    void addForms(std::vector<PatternForm>& forms) const override {
        // Eight divisors times the same 57 masks give 456 forms.
        for (int d = 2; d <= 9; ++d)
            for (int k = 2; k <= draws::kFrontPositions; ++k)
                for (auto set : lexSubsets(draws::kFrontPositions, k))
                    add(forms, "除" + std::to_string(d) + "和", d, set);
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!isResidueSum(text))
            return Reading::NotThis;
        form.family = family();
        form.size = digitOf(shell::charAt(text, 2));
        // The divisor is a single character, so the mask starts at character 4 here, not 5 as in
        // the other family.
        form.mask = maskOf(shell::midChars(text, 4, draws::kFrontPositions));
        return Reading::Read;
    }
    Reading readView(std::string_view text, std::string_view, FormDescription& form) const override {
        if (!isResidueSum(text))
            return Reading::NotThis;
        form.family = family();
        form.size = viewNumber(shell::charAt(text, 2));
        form.mask = maskOf(shell::midChars(text, 4, draws::kFrontPositions));
        return Reading::Read;
    }
    // Differs from readMatching only in where the mask is taken from: counting from the right end
    // keeps it correct even if more text stands before it. compileTicket cuts the mask for its
    // line the same way.
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        if (!isResidueSum(text))
            return Reading::NotThis;
        form.family = family();
        form.size = digitOf(shell::charAt(text, 2));
        form.mask = maskOf(shell::rightChars(text, draws::kFrontPositions)); // the mask at the end
        return Reading::Read;
    }

    // Only the totals that can occur.
    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        const int n = static_cast<int>(c.marked.size());
        const int divisor = c.form.size;
        const auto& table = residueSumCounts(divisor, n);
        // Maps a total to its row, needed because totals with a zero count get no row. A table {4,
        // 0, 2} gives rows "0" and "2" and the map {0, −1, 1}. The labels and betsByRow are filled
        // in the same step to stay aligned.
        std::vector<int> rowOfTotal(table.size(), -1);
        std::vector<std::string> texts;
        for (std::size_t t = 0; t < table.size(); ++t)
            if (table[t] > 0) {
                rowOfTotal[t] = static_cast<int>(texts.size());
                texts.push_back(std::to_string(t));
                items.betsByRow.push_back(static_cast<long long>(draws::kLastValues) * table[t]);
            }
        // With no total to show, no factor is added and betsByRow is empty too.
        if (texts.empty())
            return kViewShown;
        items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
            const int total = valueAt(c, age);
            // valueAt may return −1 for a missing digit, so the total is checked at both ends
            // before it is used as an index; a draw without a row gets −1.
            return total >= 0 && static_cast<std::size_t>(total) < rowOfTotal.size()
                       ? rowOfTotal[static_cast<std::size_t>(total)]
                       : -1;
        }));
        return kViewShown;
    }

    void compileTicket(std::string_view formText, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.target = leadingWholeNumber(itemText);
        item.line = "附加条件：除" + std::string(shell::charAt(formText, 2)) + "和 " +
                    numberText(item.target, itemText) + "-" +
                    std::string(shell::rightChars(formText, draws::kFrontPositions));
        setBodyTest(item);
    }
};

} // namespace sumfamilies

// Built on the first call and shared from then on; callers hold a reference, not a copy.
const FamilyRules& sumModuloFamily() {
    static const sumfamilies::SumModulo rules;
    return rules;
}

const FamilyRules& residueSumFamily() {
    static const sumfamilies::ResidueSum rules;
    return rules;
}

// Asked for several times for each of the run's 2,793 sum forms: kept, like the
// tables they come from.
const SumCandidates& sumCandidates(const PatternForm& form) {
    // The empty answer for forms outside the tables is static too, so a returned reference stays
    // valid in each case.
    static const SumCandidates none;
    // Only the number of marked positions matters, not which ones, so forms with equal size and
    // equal mark count share one entry.
    const int marked = std::popcount(form.mask);
    if (marked < 2 || marked > draws::kFrontPositions)
        return none;
    if (form.family == Family::SumModulo && form.size >= 10 && form.size <= 50) {
        // Built once, on the first request for this family, as 41 × 5 = 205 lists with the mark
        // count running fastest.
        static const auto table = [] {
            std::vector<SumCandidates> all;
            for (int m = 10; m <= 50; ++m)
                for (int k = 2; k <= draws::kFrontPositions; ++k)
                    all.push_back(sumfamilies::candidatesOf(sumModuloCounts(m, k)));
            return all;
        }();
        // The index has to follow the loop order above, with kSumPositionCounts equal to the 5
        // mark counts from 2 to 6. Size 12 with 4 marks is (12 − 10) × 5 + 2 = 12. The range
        // checks before it keep the index inside the table.
        return table[static_cast<std::size_t>((form.size - 10) * kSumPositionCounts + (marked - 2))];
    }
    if (form.family == Family::ResidueSum && form.size >= 2 && form.size <= 9) {
        static const auto table = [] {
            std::vector<SumCandidates> all;
            for (int d = 2; d <= 9; ++d)
                for (int k = 2; k <= draws::kFrontPositions; ++k)
                    all.push_back(sumfamilies::candidatesOf(residueSumCounts(d, k)));
            return all;
        }();
        // The same layout with divisors starting at 2: the last entry, divisor 9 with 6 marks, is
        // 7 × 5 + 4 = 39 of 40 lists.
        return table[static_cast<std::size_t>((form.size - 2) * kSumPositionCounts + (marked - 2))];
    }
    // Reached for another family or a size outside the ranges; callers see a form without
    // candidates.
    return none;
}

} // namespace qxc::stats
