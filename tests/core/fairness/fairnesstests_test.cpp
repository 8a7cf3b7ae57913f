// The fairness tests: each statistic against a computation of its definition, the
// Monte Carlo p-values against exact counts over every sequence of a small case, the
// asymptotic ones against simulation, and the whole set on the real history.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <set>

#include "core/fairness/distributions.h"
#include "core/fairness/fairnesstests.h"
#include "support/randomdraws.h"
#include "support/realdraws.h"

namespace qxc::fairness {
namespace {

using draws::Era;

std::vector<int> fairValues(int n, int m, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int> values(static_cast<std::size_t>(n));
    for (int& v : values)
        v = static_cast<int>(random() % static_cast<unsigned>(m));
    return values;
}

TEST(FairnessStatistics, EqualTheirDefinitionsOnSmallSequences) {
    // 0 0 1 2 0 1 of three values: counts 3 2 1 against 2 each: (1 + 0 + 1) / 2.
    const std::vector<int> values = {0, 0, 1, 2, 0, 1};
    EXPECT_NEAR(uniformityStatistic(values, 3), 1.0, 1e-12);
    EXPECT_EQ(repeatCount(values), 1);
    // Runs: value 0 at 0, 1, 4 → 1 before the second 0 is 0, then 2; value 1 at 2, 5 → 2;
    // value 2 once; longest: value 2 absent 0..2 (3) and after it 2 (4, 5): 3.
    EXPECT_EQ(longestOmission(values, 3), 3);
    EXPECT_EQ(longestOmission({}, 4), 0);
    EXPECT_EQ(longestOmission({1, 1}, 3), 2); // values that never came are absent throughout
    const GapTally tally = gapTally(values, 3);
    EXPECT_EQ(tally.gaps, 3);
    EXPECT_EQ(tally.byLength[0], 1);
    EXPECT_EQ(tally.byLength[2], 2);
    // Serial pairs of 3 values: 00 01 12 20 01 — 01 twice, 00 12 20 once, 4 others none, 5/9 each.
    const double e = 5.0 / 9;
    EXPECT_NEAR(serialStatistic(values, 3), ((2 - e) * (2 - e) + 3 * (1 - e) * (1 - e) + 5 * e * e) / e, 1e-12);
    // Pairs: digits (1,1) in both draws, the 99 others never: ((2 − 0.02)² + 99 · 0.02²) / 0.02.
    EXPECT_NEAR(pairStatistic({1, 1}, {1, 1}), ((2 - 0.02) * (2 - 0.02) + 99 * 0.0004) / 0.02, 1e-9);
    EXPECT_EQ(bigFrom(10), 5);
    EXPECT_EQ(bigFrom(15), 7);
}

// Over every arrangement of big and small values of a length, the runs deviate has
// mean 0 and variance 1: the mean and variance it divides by are exact.
TEST(FairnessStatistics, RunsDeviateIsStandardOverEveryArrangement) {
    constexpr int n = 12;
    for (int big = 1; big < n; ++big) {
        double sum = 0, squares = 0, count = 0;
        for (unsigned mask = 0; mask < (1u << n); ++mask) {
            if (__builtin_popcount(mask) != big)
                continue;
            std::vector<int> values;
            for (int i = 0; i < n; ++i)
                values.push_back(mask >> i & 1u ? 9 : 0);
            const double z = runsDeviate(values, 5);
            sum += z;
            squares += z * z;
            ++count;
        }
        EXPECT_NEAR(sum / count, 0, 1e-9) << big;
        if (big > 1 && big < n - 1) {
            EXPECT_NEAR(squares / count, 1, 1e-9) << big;
        }
    }
    EXPECT_EQ(runsDeviate({9, 9, 9}, 5), 0.0); // all on one side: no evidence either way
}

TEST(FairnessStatistics, GapBinsStopWhereTheNextBinOrTheTailExpectsFewerThanFive) {
    for (int m : {10, 15})
        for (int gaps : {0, 10, 49, 50, 100, 1000, 3000}) {
            const int t = gapBinsTop(gaps, m, 1000);
            const double q = 1 - 1.0 / m;
            auto single = [&](int k) { return gaps * std::pow(q, k) / m; };
            auto beyond = [&](int k) { return gaps * std::pow(q, k); }; // k or more
            for (int k = 1; k <= t; ++k) {
                EXPECT_GE(single(k), 5.0) << "m=" << m << " gaps=" << gaps;
                EXPECT_GE(beyond(k + 1), 5.0) << "m=" << m << " gaps=" << gaps;
            }
            EXPECT_TRUE(single(t + 1) < 5.0 || beyond(t + 2) < 5.0) << "m=" << m << " gaps=" << gaps;
        }
    // 100 runs of ten values: bins 0..6 (10·0.9^6 = 5.3, 10·0.9^7 = 4.8).
    EXPECT_EQ(gapBinsTop(100, 10, 1000), 6);
}

TEST(FairnessStatistics, GapStatisticIsPearsonOverTheBins) {
    const std::vector<int> values = fairValues(400, 10, 3);
    const GapTally tally = gapTally(values, 10);
    std::vector<int> runs; // every complete run, by a scan back from each draw
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i; j-- > 0;)
            if (values[j] == values[i]) {
                runs.push_back(static_cast<int>(i - j - 1));
                break;
            }
    ASSERT_EQ(tally.gaps, static_cast<int>(runs.size()));
    const int t = gapBinsTop(tally.gaps, 10, 1000);
    double expected = 0;
    for (int k = 0; k <= t + 1; ++k) {
        const bool tail = k == t + 1;
        const double e = tail ? runs.size() * std::pow(0.9, t + 1) : runs.size() * std::pow(0.9, k) * 0.1;
        const auto observed = std::count_if(runs.begin(), runs.end(), [&](int r) { return tail ? r >= k : r == k; });
        expected += (observed - e) * (observed - e) / e;
    }
    EXPECT_NEAR(gapStatistic(tally, 10), expected, 1e-9);
}

// Every sequence of eight draws of three values gives the exact distribution of the
// three simulated statistics; the Monte Carlo p-values of a few observed sequences lie
// within four standard errors of the exact tail.
TEST(MonteCarloP, AgreesWithTheExactTailOverEverySequence) {
    constexpr int m = 3, n = 8, replicates = 20000;
    std::vector<double> gaps, serial;
    std::vector<int> longest;
    std::vector<int> values(n, 0);
    for (int code = 0; code < 6561; ++code) {
        for (int i = 0, c = code; i < n; ++i, c /= m)
            values[static_cast<std::size_t>(i)] = c % m;
        gaps.push_back(gapStatistic(gapTally(values, m), m));
        longest.push_back(longestOmission(values, m));
        serial.push_back(serialStatistic(values, m));
    }
    auto exactTail = [](const auto& all, double observed) {
        return static_cast<double>(std::count_if(
                   all.begin(), all.end(), [&](double s) { return s >= observed - 1e-9 * std::max(1.0, observed); })) /
               all.size();
    };
    const std::vector<std::vector<int>> observed = {
        {0, 1, 2, 0, 1, 2, 0, 1}, {0, 0, 0, 0, 1, 1, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 1}, {0, 1, 1, 0, 2, 0, 2, 1}};
    for (std::size_t c = 0; c < observed.size(); ++c) {
        const auto p = monteCarloPValues(observed[c], m, replicates, 100 + c);
        ASSERT_TRUE(p);
        const struct {
            double got, exact;
            const char* name;
        } checks[] = {
            {p->gaps, exactTail(gaps, gapStatistic(gapTally(observed[c], m), m)), "gaps"},
            {p->longest, exactTail(longest, longestOmission(observed[c], m)), "longest"},
            {p->serial, exactTail(serial, serialStatistic(observed[c], m)), "serial"},
        };
        for (const auto& check : checks) {
            const double error = std::sqrt(check.exact * (1 - check.exact) / replicates) + 1.0 / replicates;
            EXPECT_NEAR(check.got, check.exact, 4 * error) << check.name << " of sequence " << c;
        }
    }
    EXPECT_DOUBLE_EQ(monteCarloP(0, 9999), 1.0 / 10000);
    EXPECT_DOUBLE_EQ(monteCarloP(9999, 9999), 1.0);
}

// On fair histories, each test's p falls below 0.05 about one time in twenty (the
// exact repeat test and the Monte Carlo ones at most that often, up to chance).
TEST(FairnessTests, RejectAboutOneFairHistoryInTwenty) {
    constexpr int histories = 300;
    std::vector<int> rejected(kTestKinds), tests(kTestKinds);
    qxc::testing::RandomDrawsShape shape;
    shape.firstPeriod = 2021001;
    for (int h = 0; h < histories; ++h) {
        const auto report = runFairnessTests(qxc::testing::randomDraws(300, 1000u + h, shape), {199, 7u + h});
        ASSERT_TRUE(report);
        ASSERT_EQ(report->tests.size(), 57u);
        for (const TestResult& test : report->tests) {
            ++tests[static_cast<int>(test.kind)];
            rejected[static_cast<int>(test.kind)] += test.p < 0.05 ? 1 : 0;
        }
    }
    for (int k = 0; k < kTestKinds; ++k) {
        const double share = static_cast<double>(rejected[k]) / tests[k];
        const double error = std::sqrt(0.05 * 0.95 / tests[k]);
        // The positions of a fair history are independent, and so are the histories: the
        // count is binomial (the pairs share positions, which widens it a little).
        EXPECT_NEAR(share, 0.05, 4 * error)
            << testKey(static_cast<TestKind>(k)) << ": " << rejected[k] << " of " << tests[k];
    }
}

TEST(FairnessTests, RealHistoryGivesEveryTestOfBothErasWithHolm) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    const auto report = runFairnessTests(*real, {500, 3});
    ASSERT_TRUE(report);
    ASSERT_EQ(report->tests.size(), 114u);
    std::set<std::string> keys;
    std::vector<double> raw;
    int raw05 = 0;
    for (const TestResult& test : report->tests) {
        keys.insert(std::string(testKey(test.kind)) + eraKey(test.era) + whereText(test));
        EXPECT_GT(test.p, 0.0);
        EXPECT_LE(test.p, 1.0);
        EXPECT_GE(test.holm, test.p);
        EXPECT_EQ(test.monteCarlo,
                  test.kind == TestKind::Gaps || test.kind == TestKind::Longest || test.kind == TestKind::Serial);
        raw.push_back(test.p);
        raw05 += test.p < 0.05 ? 1 : 0;
        if (test.kind == TestKind::Chi2) {
            const EraSeries series = eraSeries(*real, test.era);
            const int m = series.valueCount(test.position - 1);
            EXPECT_NEAR(test.p, chiSquareUpperTail(test.statistic, m - 1), 1e-15);
        }
    }
    EXPECT_EQ(keys.size(), 114u) << "each test of each era and place once";
    EXPECT_EQ(report->raw05, raw05);
    const std::vector<double> holm = holmAdjusted(raw);
    int holm05 = 0;
    for (std::size_t i = 0; i < holm.size(); ++i) {
        EXPECT_DOUBLE_EQ(report->tests[i].holm, holm[i]);
        holm05 += holm[i] < 0.05 ? 1 : 0;
    }
    EXPECT_EQ(report->holm05, holm05);
    EXPECT_EQ(report->holm05, 0) << "the real draws show nothing beyond chance";

    // The same seed gives the same p-values; another seed moves only the Monte Carlo ones.
    const auto again = runFairnessTests(*real, {500, 3});
    const auto other = runFairnessTests(*real, {500, 4});
    ASSERT_TRUE(again && other);
    int moved = 0;
    for (std::size_t i = 0; i < report->tests.size(); ++i) {
        EXPECT_EQ(again->tests[i].p, report->tests[i].p);
        if (!report->tests[i].monteCarlo) {
            EXPECT_EQ(other->tests[i].p, report->tests[i].p);
        }
        moved += other->tests[i].p != report->tests[i].p ? 1 : 0;
    }
    EXPECT_GT(moved, 10);
    EXPECT_NE(fairnessVerdict(*report).find("没有证据表明开奖不公平"), std::string::npos);
}

TEST(FairnessTests, ReportProgressAndStopWhenCancelled) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    std::atomic<bool> cancel{false};
    std::size_t lastDone = 0, lastTotal = 0, calls = 0;
    const auto stopped = runFairnessTests(
        *real, {1000, 1},
        [&](std::size_t done, std::size_t total) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
            if (++calls == 20)
                cancel = true;
        },
        &cancel);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(lastTotal, 2u * 7 * 1000);
    EXPECT_LT(lastDone, lastTotal);

    // An era with fewer than two draws is left out: today's alone gives its 57 tests.
    const auto today = runFairnessTests(qxc::testing::drawsBetween(*real, "2020099", "2099999"), {10, 1});
    ASSERT_TRUE(today);
    EXPECT_EQ(today->tests.size(), 57u);
    ASSERT_EQ(today->eras.size(), 1u);
    EXPECT_EQ(today->eras.front(), Era::Today);
}

} // namespace
} // namespace qxc::fairness
