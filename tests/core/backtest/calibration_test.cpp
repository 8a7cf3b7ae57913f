// The check of the wanted index against verification's own reading of each run, and
// the z of the rank groups from its definition.

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/backtest/calibration.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/verification.h"
#include "support/randomdraws.h"
#include "support/statrows.h"

using namespace qxc;
using namespace qxc::backtest;
using qxc::testing::randomDraws;
using qxc::testing::seededGroupings;

namespace {

// Tallies fill the groups by position from index 0 and the others keep their default, so a single
// tally sets TOP10 alone. There is no bounds check: pass at most RankGroupCount of them.
CalibrationTarget withGroups(std::vector<GroupTally> tallies) {
    CalibrationTarget target;
    for (std::size_t g = 0; g < tallies.size(); ++g)
        target.groups[g] = tallies[g];
    return target;
}

} // namespace

// Rebuilds by hand what run(i) returns: statistics on the draws before the target, verification of
// those rows against it, then rows, hits and summed chances per rank group. Both sides must use
// the same window and grouping seed, or they would rank different rows.
TEST(Calibration, EachTargetAsVerificationOfTheRunOnItsHistoryCounts) {
    const draws::DrawHistory history = randomDraws(40, 3, {.firstPeriod = 2020080});
    for (int window : {1, 3}) {
        const Calibration calibration(history, window, seededGroupings(11), 4);
        ASSERT_EQ(calibration.targets().count, 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            // The targets are the newest four draws, oldest first: of 40 draws, i = 0 is index 36
            // and i = 3 is index 39.
            const std::size_t index = history.size() - 4 + i;
            // The end iterator is exclusive, so the target stays out of the statistics; with it
            // in, the ranking would already know the result it is tested on.
            const draws::DrawHistory before(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(index));
            const auto rows = stats::runStatistics(before, window, seededGroupings(11)).rows;
            // Verification tests rows against the newest draw of the history it is given.
            draws::DrawHistory upToTarget = before;
            upToTarget.push_back(history[index]);
            const auto verified = tickets::verifyRows(rows, upToTarget);
            ASSERT_TRUE(verified);

            // Ranks by 欲出概率, descending, run order on ties.
            std::vector<std::pair<long long, std::size_t>> keyed;
            // The index is negated so that an ascending sort puts the largest first, and the row
            // number as second member settles ties: (-9, 4), (-7, 2), (-7, 5).
            for (std::size_t r = 0; r < rows.size(); ++r)
                keyed.emplace_back(-std::stoll(rows[r][stats::WantedIndex]), r);
            std::sort(keyed.begin(), keyed.end());
            std::array<GroupTally, RankGroupCount> expected{};
            for (std::size_t rank = 1; rank <= keyed.size(); ++rank) {
                const std::size_t r = keyed[rank - 1].second;
                // Spelled out instead of calling rankGroupOf, so the expectation does not depend
                // on that function.
                const int group = rank <= 10 ? Top10 : rank <= 100 ? Top100 : rank <= 500 ? Top500 : Rest;
                const double p = std::stod(rows[r][stats::BetsNeeded]) / 15e6;
                // A row counts twice, in its own group and in All, so All equals the sum of the
                // four rank groups.
                for (int g : {group, static_cast<int>(All)}) {
                    ++expected[static_cast<std::size_t>(g)].rows;
                    // Hits stand in run order, so they are looked up by r, not by rank.
                    expected[static_cast<std::size_t>(g)].hits += verified->hits[r];
                    expected[static_cast<std::size_t>(g)].expected += p;
                }
            }
            const CalibrationTarget target = calibration.run(i);
            EXPECT_EQ(target.period, history[index].period);
            // More than 500 rows means rank 501 exists, so no group passes merely by comparing
            // zeros.
            EXPECT_GT(target.groups[All].rows, 500u);
            for (std::size_t g = 0; g < RankGroupCount; ++g) {
                EXPECT_EQ(target.groups[g].rows, expected[g].rows) << window << " " << i << " " << g;
                EXPECT_EQ(target.groups[g].hits, expected[g].hits) << window << " " << i << " " << g;
                // Counts must match exactly, but a sum of doubles may differ in its last bits when
                // added in another order.
                EXPECT_NEAR(target.groups[g].expected, expected[g].expected, 1e-9) << window << " " << i << " " << g;
            }
        }
    }
}

// z is the mean of d = hits − expected over the targets, divided by s / √n, with n − 1 in s. One
// target or equal d leave no spread to divide by, and z is then 0.
TEST(Calibration, ZAcrossTargets) {
    const struct {
        const char* what;
        std::vector<CalibrationTarget> targets;
        double z; // of TOP10
    } cases[] = {
        // d = 1, 2, 3: mean 2, s = 1, z = 2 / (1 / √3)
        {"three targets",
         {withGroups({{10, 1, 0}}), withGroups({{10, 3, 1}}), withGroups({{10, 4, 1}})},
         2 * std::sqrt(3.0)},
        {"one target", {withGroups({{10, 4, 0.5}})}, 0},
        {"d that do not vary", {withGroups({{10, 2, 1}}), withGroups({{10, 3, 2}})}, 0},
        // d = 0 (no row), −0.5, 1.5: mean 1/3
        {"a target without a row in the group",
         {withGroups({{0, 0, 0}}), withGroups({{10, 0, 0.5}}), withGroups({{10, 2, 0.5}})},
         (1.0 / 3) / (std::sqrt(((1.0 / 9) + (25.0 / 36) + (49.0 / 36)) / 2) / std::sqrt(3.0))},
    };
    // In the last case the empty target still counts in n: s = 1.041 and z = 0.333 / 0.601 =
    // 0.555. Left out, the other two would give z = 0.5.
    for (const auto& c : cases) {
        const auto summary = summarizeCalibration(c.targets);
        EXPECT_NEAR(summary[Top10].z, c.z, 1e-9) << c.what;
        EXPECT_EQ(summary[Top100].z, 0) << c.what; // no rows at all: every d is 0
    }
    // The total pools the targets: rows 10 + 10 + 10, hits 1 + 3 + 4, expected 0 + 1 + 1.
    const auto totals = summarizeCalibration(cases[0].targets);
    EXPECT_EQ(totals[Top10].total.rows, 30u);
    EXPECT_EQ(totals[Top10].total.hits, 8u);
    EXPECT_NEAR(totals[Top10].total.expected, 2.0, 1e-12);
}

// Ranks start at 1 and an upper edge belongs to its group, so both sides of 10, 100 and 500 are
// tried.
TEST(Calibration, RankGroups) {
    const struct {
        std::size_t rank;
        RankGroup group;
    } cases[] = {{1, Top10},    {10, Top10},   {11, Top100}, {100, Top100},
                 {101, Top500}, {500, Top500}, {501, Rest},  {3657, Rest}};
    for (const auto& c : cases)
        EXPECT_EQ(rankGroupOf(c.rank), c.group) << c.rank;
}

TEST(Calibration, StudentPointsAsTheTablesGiveThem) {
    // Two-sided 1 % points of Student's t.
    const struct {
        long long dof;
        double point;
    } cases[] = {{1, 63.6567}, {2, 9.9248}, {5, 4.0321}, {19, 2.8609}, {29, 2.7564}, {99, 2.6264}, {1000, 2.5808}};
    for (const auto& c : cases) {
        // The points are rounded to four decimals, hence the tolerance; feeding them back into the
        // tail checks that the two functions are inverses.
        EXPECT_NEAR(studentTwoSidedPoint(0.01, c.dof), c.point, 5e-4) << c.dof;
        EXPECT_NEAR(studentTwoSidedTail(c.point, c.dof), 0.01, 1e-5) << c.dof;
    }
    EXPECT_NEAR(studentTwoSidedTail(2.0, 10), 0.07339, 1e-5);
    // With this many degrees of freedom t is practically normal, whose two-sided 5 % point is
    // 1.959964.
    EXPECT_NEAR(studentTwoSidedTail(1.959964, 100000000), 0.05, 1e-6);
    EXPECT_NEAR(studentTwoSidedTail(0, 7), 1.0, 1e-12);
}

TEST(Calibration, AVerdictOnlyFromEnoughTargetsAndBeyondTheSharedPoint) {
    const struct {
        const char* what;
        std::size_t targets;
        std::array<double, RankGroupCount> z;
        std::vector<RankGroup> unlike;
        std::vector<std::string> words; // in the sentence
        long long tries = 1;
    } cases[] = {
        {"19 targets: no verdict however large z", 19, {9, -9, 0, 0, 0}, {}, {"检验期数太少（少于20期），不作判断"}},
        {"20 targets, z inside 2.86", 20, {2.8, -2.5, 2.1, 0, -2.0}, {}, {"没有一组显著多于或少于随机", "2.86"}},
        {"20 targets, TOP100 above, REST below",
         20,
         {0.5, 2.9, 0, -3.2, 1},
         {Top100, Rest},
         {"排名11至100的组合命中显著多于随机（z = 2.90）；排名500以后的组合命中显著少于随机（z = -3.20）"}},
        {"100 targets: 2.63 suffices", 100, {2.7, 0, 0, 0, 0}, {Top10}, {"排名前10的组合命中显著多于随机"}},
        // Three tries share the 5 %: the point of 0.01 / 3 at 99 degrees is 3.01.
        {"100 targets, three tries: 2.7 no longer suffices",
         100,
         {2.7, 0, 0, 0, 0},
         {},
         {"没有一组显著多于或少于随机", "|z|超过3.01才算显著", "已试过3种统计次数与检验期数，共15组检验"},
         3},
        {"100 targets, three tries, 3.2", 100, {3.2, 0, 0, 0, 0}, {Top10}, {"排名前10的组合命中显著多于随机"}, 3},
    };
    for (const auto& c : cases) {
        std::array<GroupSummary, RankGroupCount> groups{};
        for (std::size_t g = 0; g < RankGroupCount; ++g)
            groups[g].z = c.z[g];
        // The vectors compare in order, so the groups must come back by index, Top100 before Rest.
        EXPECT_EQ(groupsUnlikeChance(groups, c.targets, c.tries), c.unlike) << c.what;
        const std::string sentence = calibrationSentence(groups, c.targets, c.tries);
        EXPECT_NE(sentence.find(calibrationVerdict(groups, c.targets, c.tries)), std::string::npos) << c.what;
        // A z inside the point does not prove a group equal to chance, so the sentence must not
        // claim it.
        EXPECT_EQ(sentence.find("并不比随机更多"), std::string::npos) << c.what;
        for (const auto& words : c.words)
            EXPECT_NE(sentence.find(words), std::string::npos) << c.what << ": " << sentence;
        // Checked both ways: the refusal must appear at 19 targets and be absent from 20 on.
        EXPECT_EQ(sentence.find("不作判断") != std::string::npos, c.targets < 20) << c.what;
    }
}

// A body holding the run at several places counts once: "00" fits at 5 places with 10,000 bodies
// each, yet 45,739 hold it, not 50,000. "12", which cannot overlap itself, gives 49,401.
TEST(Calibration, ARunsChanceIsItsShareOfTheBodies) {
    // Counted over all 1,000,000 bodies by the hit rule itself.
    for (const char* run : {"00", "000", "12", "121", "11", "09", "999", "5"}) {
        std::uint64_t holding = 0;
        char digits[8];
        for (int body = 0; body < 1'000'000; ++body) {
            // The padding to six digits matters: body 12 is 000012 and does hold "00".
            std::snprintf(digits, sizeof digits, "%06d", body);
            holding += std::string_view(digits, 6).find(run) != std::string_view::npos;
        }
        EXPECT_EQ(bodiesHoldingRun(run), holding) << run;
    }
    EXPECT_EQ(bodiesHoldingRun("00"), 45'739u);
    EXPECT_EQ(bodiesHoldingRun("000"), 3'700u);
    // A string search would find an empty run in any body, but the function answers 0, as for a
    // run with a non-digit.
    EXPECT_EQ(bodiesHoldingRun(""), 0u);
    EXPECT_EQ(bodiesHoldingRun("1a"), 0u);

    // The check takes that share, not the row's 所需注数.
    const stats::StatRow row =
        qxc::testing::statRow({.form = "特征连码2码", .item = "00", .wanted = "5", .bets = "750000"});
    const draws::DrawRecord target{"2026001", "123456", "07"};
    const CalibrationTarget checked = checkRows({row}, target, nullptr);
    // This is 45,739 / 1,000,000; the row's 750,000 / 15,000,000 would give 0.05.
    EXPECT_NEAR(checked.groups[All].expected, 0.045739, 1e-12);
    EXPECT_EQ(checked.groups[All].hits, 0u);
}

TEST(Calibration, BandOfEachGroup) {
    // d = hits − expected per target: 1 − 0.2, 0 − 0.2, 2 − 0.2, 0 − 0.2: s = 0.9574,
    // the total's standard error s × √4.
    std::vector<CalibrationTarget> targets(4);
    const std::size_t hits[] = {1, 0, 2, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        targets[i].groups[Top10] = {10, hits[i], 0.2};
        targets[i].groups[All] = {10, hits[i], 0.2};
    }
    const auto groups = summarizeCalibration(targets);
    // Sum of squares minus n × mean², over n − 1: the mean is 2.2 / 4 = 0.55, so s² = 2.75 / 3 =
    // 0.9167.
    const double s = std::sqrt((0.8 * 0.8 + 0.2 * 0.2 + 1.8 * 1.8 + 0.2 * 0.2 - 4 * 0.55 * 0.55) / 3);
    EXPECT_NEAR(groups[Top10].standardError, s * 2, 1e-12);
    EXPECT_EQ(groups[Top100].standardError, 0);
    // The mean over s / √4 equals the total over its own standard error: 2.2 / 1.915 = 1.149.
    EXPECT_NEAR(groups[Top10].z, 0.55 / (s / 2), 1e-12);
}
