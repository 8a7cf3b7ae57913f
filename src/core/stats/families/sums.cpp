#include "core/stats/families/sums.h"

#include "core/stats/families/common.h"
#include "core/stats/formviewbuild.h"

namespace qxc::stats {
namespace sumfamilies {

using namespace familytext;

bool isResidueSum(std::string_view text) {
    return shell::charAt(text, 1) == "除" && shell::charAt(text, 3) == "和";
}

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

// What the two share: candidates from their tables, the weighted run, one test of the
// marked digits' sum on a draw and on a ticket's body.
class SumsBase : public FamilyRules {
public:
    using FamilyRules::FamilyRules;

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
    long long wantedIndex(long long score, long long) const override { return draws::kLastValues * score; }
    const std::vector<int>* candidateWeights(const PatternForm& form) const override {
        return &sumCandidates(form).entries;
    }

    void readMatchItem(std::string_view itemText, MatchItem& item) const override {
        item.target = leadingWholeNumber(itemText);
    }
    bool matches(const MatchItem& item, const DrawDigits& d, const draws::DrawRecord&,
                 const draws::DrawRecord*) const override {
        const int modulus = item.form.size;
        if (item.form.mask == 0 || modulus <= 0 || item.target < 0)
            return false;
        int sum = 0;
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            if (item.form.mask & (1u << p)) {
                if (d[p] < 0)
                    return false;
                sum += digitTerm(d[p], modulus);
            }
        return sumHolds(sum, modulus, item.target);
    }

    std::optional<std::string> itemProblem(std::string_view formText, std::string_view item,
                                           const FormDescription& ticketForm) const override {
        const int divisor = ticketForm.size;
        const int marked = markedCount(ticketForm.mask);
        if (marked == 0 || divisor < 2 || !divisorUsable(divisor))
            return unreadableForm(formText);
        const int greatest = greatestValue(divisor, marked);
        const int value = plainNumber(item);
        if (value < 0 || value > greatest)
            return std::string(formText) + "的组合项目应为0至" + std::to_string(greatest) + "之间的整数";
        return std::nullopt;
    }

protected:
    // What a marked digit adds to the sum, and whether the sum is the item's value.
    virtual int digitTerm(int digit, int modulus) const = 0;
    virtual bool sumHolds(int sum, int modulus, int target) const = 0;
    virtual bool divisorUsable(int divisor) const = 0;
    virtual int greatestValue(int divisor, int marked) const = 0;

    void add(std::vector<PatternForm>& forms, std::string text, int size, std::uint32_t set) const {
        PatternForm form;
        form.family = family();
        form.text = std::move(text) + maskText(static_cast<std::uint8_t>(set));
        form.size = size;
        form.mask = static_cast<std::uint8_t>(set);
        forms.push_back(std::move(form));
    }

    template <class Test>
    static void setBodyTest(TicketCondition& item) {
        item.bodyTest = [](const TicketCondition& self, const DrawDigits& d) {
            const int modulus = self.form.size;
            if (self.form.mask == 0 || modulus <= 0 || self.target < 0)
                return false;
            int sum = 0;
            for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
                if (self.form.mask & (1u << p))
                    sum += Test::term(d[p], modulus);
            return Test::holds(sum, modulus, self.target);
        };
    }
};

// 和除 m: the sum of the digits, mod m.
struct ModuloTest {
    static int term(int digit, int) { return digit; }
    static bool holds(int sum, int modulus, int target) { return sum % modulus == target; }
};

// 除 d 和: the sum of each digit mod d.
struct ResidueTest {
    static int term(int digit, int divisor) { return digit % divisor; }
    static bool holds(int sum, int, int target) { return sum == target; }
};

class SumModulo final : public SumsBase {
public:
    SumModulo() : SumsBase(Family::SumModulo) {}

    void addForms(std::vector<PatternForm>& forms) const override {
        for (int m = 10; m <= 50; ++m)
            for (int k = 2; k <= draws::kFrontPositions; ++k)
                for (auto set : lexSubsets(draws::kFrontPositions, k))
                    add(forms, "和除" + std::to_string(m), m, set);
    }
    Reading readMatching(std::string_view text, FormDescription& form) const override {
        if (!shell::startsWith(text, "和除"))
            return Reading::NotThis;
        form.family = family();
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
    Reading readTicket(std::string_view text, FormDescription& form) const override {
        return readMatching(text, form);
    }

    // A row for every residue 0 .. m − 1, the impossible ones included.
    FormView::Status buildView(const ViewContext& c, FormView::Items& items) const override {
        const ViewBase& base = c.base;
        const int n = static_cast<int>(c.marked.size());
        const int M = c.form.size;
        if (M < 1)
            return kViewShown;
        const auto& table = sumModuloCounts(M, n);
        std::vector<std::string> texts;
        for (int r = 0; r < M; ++r) {
            texts.push_back(std::to_string(r));
            items.betsByRow.push_back(
                static_cast<long long>(draws::kLastValues) *
                (static_cast<std::size_t>(r) < table.size() ? table[static_cast<std::size_t>(r)] : 0));
        }
        items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
            int sum = 0;
            for (int p : c.marked) {
                const int digit = base.digit(age, p);
                if (digit < 0)
                    return -1;
                sum += digit;
            }
            return sum % M;
        }));
        return kViewShown;
    }

    void compileTicket(std::string_view formText, std::string_view itemText, std::string_view,
                       TicketCondition& item) const override {
        item.target = leadingWholeNumber(itemText);
        item.line = "附加条件：和除" + std::string(shell::midChars(formText, 3, 2)) + " " +
                    numberText(item.target, itemText) + "-" +
                    std::string(shell::midChars(formText, 5, draws::kFrontPositions));
        setBodyTest<ModuloTest>(item);
    }

protected:
    int digitTerm(int digit, int modulus) const override { return ModuloTest::term(digit, modulus); }
    bool sumHolds(int sum, int modulus, int target) const override { return ModuloTest::holds(sum, modulus, target); }
    bool divisorUsable(int) const override { return true; }
    int greatestValue(int divisor, int) const override { return divisor - 1; }
};

class ResidueSum final : public SumsBase {
public:
    ResidueSum() : SumsBase(Family::ResidueSum) {}

    void addForms(std::vector<PatternForm>& forms) const override {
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
        std::vector<int> rowOfTotal(table.size(), -1);
        std::vector<std::string> texts;
        for (std::size_t t = 0; t < table.size(); ++t)
            if (table[t] > 0) {
                rowOfTotal[t] = static_cast<int>(texts.size());
                texts.push_back(std::to_string(t));
                items.betsByRow.push_back(static_cast<long long>(draws::kLastValues) * table[t]);
            }
        if (texts.empty())
            return kViewShown;
        items.factors.push_back(base.partition(std::move(texts), -1, [&](int age) {
            int total = 0;
            for (int p : c.marked) {
                const int digit = base.digit(age, p);
                if (digit < 0)
                    return -1;
                total += digit % divisor;
            }
            return static_cast<std::size_t>(total) < rowOfTotal.size() ? rowOfTotal[static_cast<std::size_t>(total)]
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
        setBodyTest<ResidueTest>(item);
    }

protected:
    int digitTerm(int digit, int modulus) const override { return ResidueTest::term(digit, modulus); }
    bool sumHolds(int sum, int modulus, int target) const override {
        return ResidueTest::holds(sum, modulus, target);
    }
    bool divisorUsable(int divisor) const override { return divisor <= 9; }
    int greatestValue(int divisor, int marked) const override { return marked * (divisor - 1); }
};

} // namespace sumfamilies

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
    static const SumCandidates none;
    const int marked = std::popcount(form.mask);
    if (marked < 2 || marked > draws::kFrontPositions)
        return none;
    if (form.family == Family::SumModulo && form.size >= 10 && form.size <= 50) {
        static const auto table = [] {
            std::vector<SumCandidates> all;
            for (int m = 10; m <= 50; ++m)
                for (int k = 2; k <= draws::kFrontPositions; ++k)
                    all.push_back(sumfamilies::candidatesOf(sumModuloCounts(m, k)));
            return all;
        }();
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
        return table[static_cast<std::size_t>((form.size - 2) * kSumPositionCounts + (marked - 2))];
    }
    return none;
}

} // namespace qxc::stats
