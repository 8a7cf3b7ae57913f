// The positional omission table: its cells against a reference that works from each
// value's list of appearances, its chances against counts over every possible history.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/fairness/omissiontable.h"
#include "support/randomdraws.h"
#include "support/realdraws.h"

namespace qxc::fairness {
namespace {

using draws::DrawHistory;
using draws::DrawRecord;
using draws::Era;

// Every sequence of k draws of m values, as the digits of a counter in base m.
template <typename Visit>
void everySequence(int m, int k, Visit visit) {
    // The first draw is the fastest digit: m = 2 and k = 2 visit 00, 10, 01, 11. With k = 0 the
    // empty sequence is visited once, because the carry index equals k straight away. The visitor
    // gets the same vector each time, changed in place, so it must copy what it wants to keep.
    std::vector<int> values(static_cast<std::size_t>(k), 0);
    while (true) {
        visit(values);
        int i = 0;
        // Adds one and carries: a digit that reaches m goes back to 0 and the next one is raised.
        // A carry out of the last digit means that all mᵏ sequences have been visited.
        while (i < k && ++values[static_cast<std::size_t>(i)] == m)
            values[static_cast<std::size_t>(i++)] = 0;
        if (i == k)
            return;
    }
}

TEST(OmissionChances, AnyAbsentEqualsTheCountOverEverySequence) {
    for (int m = 1; m <= 5; ++m)
        for (int k = 0; k <= 7; ++k) {
            long long some = 0, all = 0;
            everySequence(m, k, [&](const std::vector<int>& values) {
                std::vector<bool> seen(static_cast<std::size_t>(m));
                for (int v : values)
                    seen[static_cast<std::size_t>(v)] = true;
                ++all;
                // A sequence counts once however many values it lacks. For k = 0 the single empty
                // sequence lacks them all, so the expected chance is 1.
                some += std::count(seen.begin(), seen.end(), false) > 0 ? 1 : 0;
            });
            EXPECT_NEAR(anyAbsentChance(m, k), static_cast<double>(some) / all, 1e-12) << "m=" << m << " k=" << k;
        }
    // The sum of large alternating terms stays a probability for today's fifteen numbers.
    for (int k : {15, 30, 100, 300})
        EXPECT_NEAR(
            anyAbsentChance(15, k),
            1 -
                [&] {
                    // Term j is C(15, j) · (1 − j/15)ᵏ with alternating sign, the binomial taken
                    // through lgamma. At k = 15 the terms reach about 16 while their sum,
                    // 15!/15¹⁵, is only about 3·10⁻⁶, so this is where cancellation would show.
                    double none = 0; // inclusion–exclusion written as P(every value came)
                    for (int j = 0; j <= 15; ++j)
                        none += (j % 2 ? -1 : 1) *
                                std::exp(std::lgamma(16.0) - std::lgamma(j + 1.0) - std::lgamma(16.0 - j)) *
                                std::pow(1 - j / 15.0, k);
                    return none;
                }(),
            1e-12);
}

TEST(OmissionChances, OmissionAtMostGivesTheFirstOmissionAsRare) {
    for (int m : {10, 15})
        for (int k : {0, 1, 7, 40, 120, 300}) {
            // omissionAtMost must undo absenceChance exactly, without rounding pushing it one step
            // off. A level a hair above q still gives k, since one draw fewer is likelier by a
            // factor of 10/9 or 15/14; a hair below q needs k + 1. At k = 0 the raised level
            // exceeds 1 and must still give 0.
            const double q = absenceChance(m, k);
            EXPECT_EQ(omissionAtMost(m, q), k) << "m=" << m;
            EXPECT_EQ(omissionAtMost(m, q * 1.0000001), k) << "m=" << m;
            EXPECT_EQ(omissionAtMost(m, q * 0.9999999), k + 1) << "m=" << m;
        }
    EXPECT_EQ(omissionAtMost(10, 1.0), 0);
}

// The table's chance over every history of six draws of two positions with two and
// three values: P(the smallest P_CURRENT of the history ≤ q) for each q a history gives
// whose omissions k_p fit in the six draws (a longer one the history cannot show).
TEST(OmissionChances, TableChanceEqualsTheCountOverEveryHistory) {
    const std::vector<int> valueCounts = {2, 3};
    constexpr int draws = 6;
    std::vector<double> smallest;
    // Each of the 6⁶ = 46,656 histories is equally likely. One base-6 digit holds both positions:
    // the remainder by 2 is the value at the first, the quotient the value at the second, so 5
    // stands for 1 and 2.
    everySequence(6, draws, [&](const std::vector<int>& pairs) {
        double least = 1;
        for (int p = 0; p < 2; ++p) {
            const int m = valueCounts[static_cast<std::size_t>(p)];
            for (int v = 0; v < m; ++v) {
                // Stays at the full six draws when the backward scan never meets the value.
                int current = draws;
                for (int i = draws - 1; i >= 0; --i)
                    if ((p == 0 ? pairs[static_cast<std::size_t>(i)] % 2 : pairs[static_cast<std::size_t>(i)] / 2) ==
                        v) {
                        current = draws - 1 - i;
                        break;
                    }
                least = std::min(least, absenceChance(m, current));
            }
        }
        smallest.push_back(least);
    });
    std::vector<double> levels = smallest;
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    int checked = 0;
    for (double q : levels) {
        // Example of a level left out: q = 0.5⁴ = 0.0625 would need seven draws without a given
        // one of three values, since (2/3)⁶ = 0.088 is still above it and (2/3)⁷ = 0.059 is the
        // first below.
        if (omissionAtMost(2, q) > draws || omissionAtMost(3, q) > draws)
            continue;
        ++checked;
        // The slack keeps equal chances together when they differ only in their last bits, as 0.5ᵏ
        // and (2/3)ᵏ are computed separately.
        const double share = static_cast<double>(std::count_if(smallest.begin(), smallest.end(),
                                                               [q](double s) { return s <= q * (1 + 1e-12); })) /
                             smallest.size();
        EXPECT_NEAR(tableChance(q, valueCounts), share, 1e-12) << "q=" << q;
    }
    // Guards against the skip above quietly emptying the test.
    EXPECT_GE(checked, 5);
}

// A table cell worked out from the list of the value's appearances.
struct ReferenceCell {
    // A lastGap of −1 means the value never came, which 0 could not say: 0 is a real gap, an empty
    // run before an appearance.
    int count = 0, current = 0, longest = 0, lastGap = -1;
    std::string from, to;
};
ReferenceCell referenceCell(const EraSeries& series, int p, int v) {
    std::vector<int> at;
    const auto& values = series.values[static_cast<std::size_t>(p)];
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == v)
            at.push_back(static_cast<int>(i));
    ReferenceCell cell;
    const int n = series.draws();
    cell.count = static_cast<int>(at.size());
    cell.current = at.empty() ? n : n - 1 - at.back();
    // The last gap is the run that the newest appearance ended. With a single appearance that is
    // the run from the start of the era, as long as the index of that appearance.
    if (at.size() >= 2)
        cell.lastGap = at.back() - at[at.size() - 2] - 1;
    else if (at.size() == 1)
        cell.lastGap = at.front();
    // Runs as (first draw, last draw): before each appearance and after the last.
    std::vector<int> bounds = {-1};
    // The bounds −1 and n turn the leading and trailing runs into ordinary ones. Appearances at 0
    // and 3 of five draws give −1, 0, 3, 5, hence an empty run, draws 1 to 2, and draw 4. A value
    // that never came has one run over all n draws.
    bounds.insert(bounds.end(), at.begin(), at.end());
    bounds.push_back(n);
    for (std::size_t j = 1; j < bounds.size(); ++j) {
        const int first = bounds[j - 1] + 1, last = bounds[j] - 1;
        // An empty run must be skipped before the periods are read: after an appearance in the
        // newest draw, first equals n, one past the end. The >= lets a later run of equal length
        // replace an earlier one, so the newest longest run is named.
        if (last >= first && last - first + 1 >= cell.longest) {
            cell.longest = last - first + 1;
            cell.from = series.periods[static_cast<std::size_t>(first)];
            cell.to = series.periods[static_cast<std::size_t>(last)];
        }
    }
    return cell;
}

void expectTableMatchesReference(const EraSeries& series, const std::string& what) {
    const OmissionTable table = omissionTable(series);
    const int n = series.draws();
    std::size_t i = 0;
    double least = 1;
    for (int p = 0; p < draws::kPositions; ++p) {
        const int m = series.valueCount(p);
        int longestCurrent = 0;
        for (int v = 0; v < m; ++v, ++i) {
            // Stops this helper before an index past the end; the calling test carries on.
            ASSERT_LT(i, table.cells.size()) << what;
            const OmissionCell& cell = table.cells[i];
            const ReferenceCell expected = referenceCell(series, p, v);
            const std::string where = what + " cell " + std::to_string(p + 1) + "/" + std::to_string(v);
            EXPECT_EQ(cell.position, p + 1) << where;
            EXPECT_EQ(cell.value, v) << where;
            EXPECT_EQ(cell.count, expected.count) << where;
            EXPECT_DOUBLE_EQ(cell.expected, static_cast<double>(n) / m) << where;
            EXPECT_EQ(cell.current, expected.current) << where;
            EXPECT_EQ(cell.longest, expected.longest) << where;
            EXPECT_EQ(cell.from, expected.from) << where;
            EXPECT_EQ(cell.to, expected.to) << where;
            EXPECT_EQ(cell.lastGap, expected.lastGap) << where;
            // The n − count draws without the value are shared among count + 1 runs, with empty
            // ones and both ends included: two appearances in five draws give 3 / 3 = 1.
            EXPECT_NEAR(cell.meanGap, static_cast<double>(n - expected.count) / (expected.count + 1), 1e-12) << where;
            EXPECT_NEAR(cell.pCurrent, std::pow(1 - 1.0 / m, expected.current), 1e-15) << where;
            longestCurrent = std::max(longestCurrent, expected.current);
            least = std::min(least, cell.pCurrent);
        }
        EXPECT_EQ(table.positions[static_cast<std::size_t>(p)].longestCurrent, longestCurrent) << what;
        EXPECT_NEAR(table.positions[static_cast<std::size_t>(p)].pAny, anyAbsentChance(m, longestCurrent), 1e-15);
    }
    EXPECT_EQ(table.cells.size(), i) << what;
    // Compares the chance and not the index, because several cells can tie for the smallest. Exact
    // equality holds since least was taken from these same cells.
    EXPECT_EQ(table.cells[table.extremeCell].pCurrent, least) << what;
    std::vector<int> valueCounts;
    for (int p = 0; p < draws::kPositions; ++p)
        valueCounts.push_back(series.valueCount(p));
    EXPECT_NEAR(table.pTable, tableChance(least, valueCounts), 1e-15) << what;
}

TEST(OmissionTable, CellsEqualTheReferenceOnRealAndRandomHistories) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    for (Era era : {Era::Old, Era::Today}) {
        const EraSeries series = eraSeries(*real, era);
        ASSERT_GT(series.draws(), 500);
        expectTableMatchesReference(series, std::string("real ") + eraKey(era));
    }
    // Small ranges make values that never come, come once or come in every draw.
    qxc::testing::RandomDrawsShape shape;
    shape.firstPeriod = 2021001;
    for (int digits : {1, 2, 10})
        for (int lasts : {1, 3, 15}) {
            shape.digitRange = digits;
            shape.lastRange = lasts;
            // The seed depends only on the two ranges, and each of the nine pairs gets its own,
            // from 12 to 125.
            for (int count : {1, 2, 5, 60})
                expectTableMatchesReference(
                    eraSeries(qxc::testing::randomDraws(count, 11u * digits + lasts, shape), Era::Today),
                    "random " + std::to_string(digits) + "/" + std::to_string(lasts) + "/" + std::to_string(count));
        }
}

TEST(OmissionTable, KeepsTheErasApartAndNamesTheNewestLongestRun) {
    // Five draws of today's game, position 1: 3 . . 3 . → value 3 has runs 0, 2, 1; value 0 is
    // absent throughout; the last position holds 14 once, which the old game cannot hold.
    const DrawHistory history = {
        {"2020098", "000000", "09"}, // the old game: not in today's table
        {"2020099", "000000", "09"}, {"2020100", "311111", "14"}, {"2020101", "111111", "01"},
        {"2020102", "211111", "01"}, {"2020103", "311111", "01"}, {"2020104", "111111", "01"},
    };
    const OmissionTable today = omissionTable(history, Era::Today);
    ASSERT_EQ(today.draws, 5);
    ASSERT_EQ(today.cells.size(), 6u * 10 + 15);
    // Cells lie by position, then value. The six front positions have ten values each, so a cell's
    // index is (position − 1) · 10 + value, even for the last position, which starts at 60.
    const OmissionCell& three = today.cells[3];
    EXPECT_EQ(three.count, 2);
    EXPECT_EQ(three.current, 1);
    EXPECT_EQ(three.longest, 2);
    EXPECT_EQ(three.from, "2020101");
    EXPECT_EQ(three.to, "2020102");
    EXPECT_EQ(three.lastGap, 2);
    EXPECT_NEAR(three.meanGap, 1.0, 1e-12);
    // Position 1 holds 0 in both old draws, yet the absence must start at 2020100: an appearance
    // in the other era neither counts nor ends a run.
    const OmissionCell& zero = today.cells[0];
    EXPECT_EQ(zero.count, 0);
    EXPECT_EQ(zero.current, 5);
    EXPECT_EQ(zero.from, "2020100");
    EXPECT_EQ(zero.to, "2020104");
    EXPECT_EQ(zero.lastGap, -1);
    const OmissionCell& one = today.cells[10 + 1]; // position 2 holds 1 in every draw
    EXPECT_EQ(one.longest, 0);
    EXPECT_TRUE(one.from.empty());
    const OmissionCell& lastFourteen = today.cells[60 + 14];
    EXPECT_EQ(lastFourteen.lastGap, 0); // came once, in the first draw: the empty run before it
    EXPECT_EQ(lastFourteen.current, 4);
    const OmissionTable old = omissionTable(history, Era::Old);
    EXPECT_EQ(old.draws, 2);
    EXPECT_EQ(old.cells.size(), 7u * 10);
}

TEST(OmissionTable, RunChartCountsTheCompleteRunsBesideTheGeometricLaw) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    const EraSeries series = eraSeries(*real, Era::Today);
    for (int position : {1, 7})
        for (int value : {0, 9}) {
            const RunChart chart = runChart(series, position, value);
            const std::vector<int> runs = omissionRuns(series, position, value);
            // A value that came c times has c + 1 runs. Three or more ensure at least one complete
            // run and keep the subtraction of 2 below from going negative.
            ASSERT_GE(runs.size(), 3u);
            EXPECT_EQ(chart.completeRuns, static_cast<int>(runs.size()) - 2);
            EXPECT_EQ(chart.leading, runs.front());
            EXPECT_EQ(chart.current, runs.back());
            ASSERT_LE(chart.bins.size(), 20u);
            int observed = 0;
            double expected = 0;
            std::map<int, int> byLength;
            // Leaves out the first and last runs: no appearance opens the one, and none has yet
            // closed the other, so their full lengths are unknown.
            for (std::size_t r = 1; r + 1 < runs.size(); ++r)
                ++byLength[runs[r]];
            for (const RunBin& bin : chart.bins) {
                observed += bin.observed;
                expected += bin.expected;
                int inBin = 0;
                // The last bin is open upwards and takes every longer run, whatever its own upper
                // end. It is recognised by address, which works only because the loop binds bins
                // by reference.
                for (const auto& [length, count] : byLength)
                    if (length >= bin.first && (length <= bin.last || &bin == &chart.bins.back()))
                        inBin += count;
                EXPECT_EQ(bin.observed, inBin);
            }
            EXPECT_EQ(observed, chart.completeRuns);
            // The expected counts add up to all complete runs only if the last bin also holds the
            // whole tail of the geometric law.
            EXPECT_NEAR(expected, chart.completeRuns, 1e-9);
        }
}

} // namespace
} // namespace qxc::fairness
