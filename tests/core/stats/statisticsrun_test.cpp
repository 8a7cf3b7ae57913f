/*
 * Compares runStatistics with a slow second computation of the same rows, then pins with literal
 * values the rules a comparison cannot show. Histories and groupings come from seeds, so a failure
 * repeats. The reference goes through the catalogue form by form, scores the candidate items,
 * keeps the best and writes a row from its hits over the whole history. It takes the catalogue,
 * item texts, bets and omissionStats from the library, so the tests further down check the tie
 * rule, window text and legends on their own.
 */
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "core/shell/textutil.h"
#include "core/stats/catalogue.h"
#include "core/stats/formmatch.h"
#include "core/stats/omission.h"
#include "core/stats/statisticsrun.h"
#include "support/randomdraws.h"

using namespace qxc::stats;
using qxc::draws::DrawHistory;
using qxc::draws::DrawRecord;
using qxc::testing::randomDraws;
using qxc::testing::seededGroupings;

namespace {

// The selection done literally: every candidate's item text read back by the
// text matcher, every draw scanned from the newest towards the oldest.
std::vector<StatRow> referenceRun(const DrawHistory& history, int window, const RandomGroupings& groupings) {
    // Draws are counted from 1 for the oldest to D for the newest, so draw r lies at history[r -
    // 1] and the draw before it at history[r - 2]. Draw 1 has none, and the matcher gets a null
    // pointer there.
    const int D = static_cast<int>(history.size());
    std::vector<StatRow> rows;
    std::unordered_set<std::string> sumLegends;
    auto previousOf = [&](int r) { return r >= 2 ? &history[static_cast<std::size_t>(r - 2)] : nullptr; };

    for (const auto& form : catalogueForms()) {
        if (form.family == Family::Grouping && !groupingUsable(form.grouping, groupings))
            continue;
        const auto orders = groupingOrders(form.grouping, groupings);
        const auto recognized = recognizeForm(form.text);
        // ASSERT_TRUE cannot be used here, since it returns void and this function returns rows;
        // the failure is recorded and the form is left out.
        EXPECT_TRUE(recognized) << form.text;
        if (!recognized)
            continue;
        const bool sum = form.family == Family::SumModulo || form.family == Family::ResidueSum;
        // For these families a candidate with fewer than window hits scores D - window + 1 however
        // few it has; elsewhere it scores its misses. With D = 40, window 3 and one hit, that is
        // 38 against 39.
        const bool shortFromN = form.family == Family::RunInNumber || form.family == Family::PositionSpan ||
                                form.family == Family::OddEven || form.family == Family::BigSmall ||
                                form.family == Family::PrimeComposite;
        const auto sums = sumCandidates(form);
        // Draw 1 has no predecessor to repeat from, so the scoring scan of this family ends at
        // draw 2. The hit string below still covers draw 1.
        const int lowest = form.family == Family::RepeatFromPrevious ? 2 : 1;

        long long bestScore = 0;
        int bestCurrent = 0;
        long long bestIndex = -1;
        const std::size_t count = candidateCount(form);
        for (std::size_t i = 0; i < count; ++i) {
            const ItemMatcher matcher(*recognized, itemText(form, i, orders));
            // current stays D when the item never hits, the longest omission possible.
            int hits = 0, current = D;
            long long score = 0;
            bool full = false;
            for (int r = D; r >= lowest; --r) {
                if (!matcher.matches(history[static_cast<std::size_t>(r - 1)], previousOf(r)))
                    continue;
                ++hits;
                if (hits == 1)
                    current = D - r;
                // The score is the number of misses between the newest draw and the window-th hit.
                // With D = 10, window 2 and hits at draws 9 and 4, it is 10 - 4 - 2 + 1 = 5: draws
                // 10, 8, 7, 6 and 5.
                if (hits == window) {
                    score = D - r - window + 1;
                    full = true;
                    break;
                }
            }
            if (!full)
                score = shortFromN ? D - window + 1 : D - hits;
            // The integer division comes before the comparison, so candidates whose weighted
            // scores differ only in the fraction tie and are decided by current omission.
            if (sum)
                score = score * sums.entries[i] / 20000;
            // Both comparisons are strict, so among equal candidates the one with the lowest index
            // stays. A candidate with score 0 and current omission 0 never replaces the start
            // values.
            if (score > bestScore || (score == bestScore && current > bestCurrent)) {
                bestScore = score;
                bestCurrent = current;
                bestIndex = static_cast<long long>(i);
            }
            // Only an item without any hit scores D, and its current omission is D as well, so no
            // later candidate could replace it. Stopping here saves time and changes no result.
            if (form.family == Family::UnplacedDigits && bestScore >= D)
                break;
        }
        if ((form.family == Family::UnplacedDigits || form.family == Family::Grouping) && bestScore == 0)
            continue;
        // No candidate may have beaten the zero start, for instance when a window longer than the
        // history makes D - window + 1 negative. The first candidate then fills the row.
        const std::size_t chosen = bestIndex < 0 ? 0 : static_cast<std::size_t>(bestIndex);
        const std::string item = itemText(form, chosen, orders);
        const ItemMatcher matcher(*recognized, item);
        // Oldest draw first, and over the whole history: the scan above stopped at the window-th
        // hit, but occurrences and legend need all of them.
        std::string hitString;
        for (int r = 1; r <= D; ++r)
            hitString += matcher.matches(history[static_cast<std::size_t>(r - 1)], previousOf(r)) ? '1' : '0';
        const auto stats = omissionStats(hitString);
        const long long bets = betsNeeded(form, chosen);
        StatRow row;
        row[Form] = form.text;
        row[Item] = item;
        // The product is formed before the division, so only the final quotient loses its
        // fraction.
        row[WantedIndex] = std::to_string(sum ? 15 * bestScore : bestScore * bets / divisor(form.family));
        row[BetsNeeded] = std::to_string(bets);
        row[Occurrences] = std::to_string(stats.occurrences);
        row[CurrentOmission] = std::to_string(stats.currentOmission);
        row[Legend] = stats.legend;
        // The set is shared by both sum families, so a form is dropped when any earlier sum row
        // had its legend. The test for zero occurrences comes first and keeps the legends of
        // hitless forms out of the set.
        if (sum && (stats.occurrences == 0 || !sumLegends.insert(stats.legend).second))
            continue;
        rows.push_back(row);
    }
    // Keys are given after the dropping, so they have no gaps, and they count down: three rows get
    // 00003, 00002, 00001.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i][OrderKey] = qxc::shell::zeroPadded(static_cast<long long>(rows.size() - i), 5);
    return rows;
}

// The rows are compared before the sizes, so that a missing row is reported by the place where the
// lists part and not merely as a different count.
void expectSameRows(const std::vector<StatRow>& fast, const std::vector<StatRow>& reference) {
    const std::size_t n = std::min(fast.size(), reference.size());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(statRowLine(fast[i]), statRowLine(reference[i])) << "first difference at row " << i;
    ASSERT_EQ(fast.size(), reference.size());
}

} // namespace

struct RunCase {
    const char* name;
    int draws;
    unsigned seed;
    int digitRange;
    int lastRange;
    int window;
};

class StatisticsRunAgainstReference : public ::testing::TestWithParam<RunCase> {};

TEST_P(StatisticsRunAgainstReference, SameRows) {
    const auto& c = GetParam();
    const auto history = randomDraws(c.draws, c.seed, {.digitRange = c.digitRange, .lastRange = c.lastRange});
    auto groupings = seededGroupings(c.seed);
    groupings[4] = "0123456789-damaged"; // its forms give no rows in either
    const auto fast = runStatistics(history, c.window, groupings);
    expectSameRows(fast.rows, referenceRun(history, c.window, groupings));
}

// The lengths matter for hits kept in 64-bit words: 40 draws fit in one, 64 fill one exactly, 130
// and 150 reach into a third. In the last case no item can collect 20 hits in 12 draws, so all
// scores come from the rule for short counts.
INSTANTIATE_TEST_SUITE_P(RandomHistories, StatisticsRunAgainstReference,
                         ::testing::Values(RunCase{"OneDraw", 1, 1, 10, 15, 1},
                                           RunCase{"Uniform40Window1", 40, 2, 10, 15, 1},
                                           RunCase{"Uniform64Window3", 64, 3, 10, 15, 3},
                                           RunCase{"Uniform150Window5", 150, 4, 10, 15, 5},
                                           RunCase{"NarrowDigits130Window2", 130, 5, 3, 3, 2},
                                           RunCase{"WindowBeyondHistory", 12, 6, 10, 15, 20}),
                         [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

TEST(StatisticsRun, DamagedCharactersGiveTheSameRowsAsTheReference) {
    auto history = randomDraws(90, 7);
    history[89].digits[2] = 'x';
    // Six bytes, as a sound draw has, but three of them form one UTF-8 character. The literal is
    // split because a following 3 would be read as part of the hex escape.
    history[80].digits = "12\xE4\xB8\x80"
                         "3";
    history[70].last = "1a";
    // Two digits, but one above 14, the highest last number.
    history[60].last = "15";
    history[50].digits = "123";
    const auto groupings = seededGroupings(7);
    expectSameRows(runStatistics(history, 2, groupings).rows, referenceRun(history, 2, groupings));
}

TEST(StatisticsRun, FirstOfTiedCandidatesWins) {
    // 三重 over three draws, window 1: 0 hits the newest draw, 1 and 2 the middle
    // one, 7 the oldest; 3 is the first digit that never hits (score D = 3).
    const DrawHistory history = {{"2020001", "777000", "01"}, {"2020002", "111222", "02"}, {"2020003", "000000", "03"}};
    const auto rows = runStatistics(history, 1, seededGroupings(1)).rows;
    auto it = std::find_if(rows.begin(), rows.end(), [](const StatRow& row) { return row[Form] == "三重"; });
    ASSERT_NE(it, rows.end());
    // The part after the last bar is the order key, which depends on the number of rows, so it is
    // cut off. 15850 six-digit bodies hold at least three 3s, times 15 last numbers makes 237750
    // bets; the index is 3 * 237750 divided by the form's divisor, without its fraction.
    EXPECT_EQ(statRowLine(*it).substr(0, statRowLine(*it).rfind('|')), "|三重|3|71|237750|0|3|3");
}

TEST(StatisticsRun, RowRulesOrderKeysAndProgress) {
    const auto history = randomDraws(400, 11);
    std::vector<int> progress;
    const auto rows = runStatistics(history, 2, seededGroupings(11), [&](int v) { progress.push_back(v); }).rows;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()[OrderKey], qxc::shell::zeroPadded(static_cast<long long>(rows.size()), 5));
    EXPECT_EQ(rows.back()[OrderKey], "00001");

    // With two positions the sum is at most 18: 和除19..50 over one pair choose the
    // same residue with the same hits, so at most one of them has a row.
    for (const auto& mask : {"●●○○○○", "○○○○●●", "●○○○○●"}) {
        int high = 0;
        // 和除 takes six bytes in UTF-8, so the divisor starts at byte 6. The prefix test must come
        // first, since std::stoi throws on text without a number.
        for (const auto& row : rows)
            if (row[Form].rfind("和除", 0) == 0 && row[Form].find(mask) != std::string::npos &&
                std::stoi(row[Form].substr(6, 2)) >= 19)
                ++high;
        EXPECT_LE(high, 1) << mask;
    }
    std::unordered_set<std::string> legends;
    for (const auto& row : rows)
        if (row[Form].rfind("和除", 0) == 0 || row[Form].rfind("除", 0) == 0) {
            EXPECT_TRUE(legends.insert(row[Legend]).second) << "legend twice: " << row[Form];
            EXPECT_NE(row[Occurrences], "0");
        }

    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 1; i < progress.size(); ++i)
        ASSERT_GE(progress[i], progress[i - 1]);
    EXPECT_LE(progress.back(), kRunProgressMaximum);
    // An inequality, because a form can be worked through and still give no row.
    EXPECT_GE(progress.size(), rows.size());
}

// referenceRun has no early exit for these inputs, so the rule is pinned here and not by
// comparison.
TEST(StatisticsRun, EmptyHistoryOrWindowBelowOneGivesNoRows) {
    EXPECT_TRUE(runStatistics({}, 1, seededGroupings(1)).rows.empty());
    EXPECT_TRUE(runStatistics(randomDraws(10, 1), 0, seededGroupings(1)).rows.empty());
    EXPECT_TRUE(runStatistics(randomDraws(10, 1), -3, seededGroupings(1)).rows.empty());
}

TEST(WindowFromText, LeadingNumberRoundedHalfToEven) {
    // Text after the number is ignored and text without one gives 0. A negative number comes
    // through unchanged; runStatistics answers it with no rows.
    const std::pair<const char*, int> cases[] = {{"1", 1},   {"10", 10}, {"", 0},    {"abc", 0}, {"0", 0},
                                                 {"2.5", 2}, {"3.5", 4}, {"7次", 7}, {"-3", -3}};
    for (const auto& [text, window] : cases)
        EXPECT_EQ(windowFromText(text), window) << text;
}

TEST(OmissionStats, RunsAndLegend) {
    // Stars are hits and numbers the misses between them: two, then four, then two still running,
    // which is the current omission. A run of no misses writes nothing, hence ★★1★ for 1101.
    const auto stats = omissionStats("0010000100");
    EXPECT_EQ(stats.occurrences, 2);
    EXPECT_EQ(stats.currentOmission, 2);
    EXPECT_EQ(stats.legend, "2★4★2");
    EXPECT_EQ(omissionStats("0001").legend, "3★");
    EXPECT_EQ(omissionStats("0001").currentOmission, 0);
    EXPECT_EQ(omissionStats("1101").legend, "★★1★");
    EXPECT_EQ(omissionStats("0000000").legend, "7");
    EXPECT_EQ(omissionStats("0000000").occurrences, 0);
    EXPECT_EQ(omissionStats("").legend, "");

    // From the hit bitset, as the run derives them, the same statistics; histories
    // of up to three words, so that hits cross word boundaries.
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        // 0 to 189 draws. Zero is wanted too: bits is then empty and there is no word to read.
        const int draws = static_cast<int>(rng() % 190);
        std::string hits;
        std::vector<Word> bits(static_cast<std::size_t>((draws + 63) / 64), 0);
        // Every third round hits in about half the draws and gives many neighbouring hits; the
        // others hit in about one of nine and give long gaps.
        for (int r = 1; r <= draws; ++r)
            hits += (rng() % (round % 3 == 0 ? 2 : 9) == 0) ? '1' : '0';
        // The two forms run in opposite directions: bit 0 is the newest draw, which is the last
        // character of the string.
        for (int age = 0; age < draws; ++age)
            if (hits[static_cast<std::size_t>(draws - 1 - age)] == '1')
                setBit(bits.data(), age);
        const auto expected = omissionStats(hits);
        const auto fromBits = omissionSummary(bits.data(), draws);
        ASSERT_EQ(fromBits.legend, expected.legend) << hits;
        ASSERT_EQ(fromBits.occurrences, expected.occurrences);
        ASSERT_EQ(fromBits.currentOmission, expected.currentOmission);
    }
}
