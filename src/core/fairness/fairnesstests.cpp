/*
 * Measures how far each position's values stray from fair, independent draws and turns the
 * distances into p-values and Chinese text. runFairnessTests splits the history by era and
 * computes the statistics. Chi-square, normal and binomial tails give some p-values directly,
 * while the gaps, longest and serial ones are ranked among simulated sequences. Holm's adjustment
 * needs the complete list, so it runs last, over both eras together. The text functions then read
 * only the finished results.
 */
#include "core/fairness/fairnesstests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/fairness/distributions.h"

namespace qxc::fairness {

namespace {

// Gap lengths are tallied one by one up to this length, longer ones together: the
// binning never reaches it (it would need about 5 / (14/15)^1024 runs).
constexpr int kGapTallyLength = 1024;

// All cells share one expected count, so the division can wait until after the sum: counts {3, 1}
// against 2 give (1 + 1) / 2 = 1. An empty sequence has expected 0 and yields 0 instead of a
// division by zero.
double pearson(const int* counts, int cells, double expected) {
    if (expected <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < cells; ++i) {
        const double d = counts[i] - expected;
        sum += d * d;
    }
    return sum / expected;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

const char* testKey(TestKind kind) {
    // Indexed by the enum's value, so the entries must stay in the order of TestKind; the same
    // holds for the names in testName.
    static constexpr const char* keys[] = {"chi2", "gaps", "longest", "runs", "serial", "repeat", "pair"};
    return keys[static_cast<int>(kind)];
}

const char* testName(TestKind kind) {
    static constexpr const char* names[] = {"频数检验",     "遗漏分布检验", "最大遗漏检验", "大小游程检验",
                                            "相邻两期检验", "重号检验",     "两位组合检验"};
    return names[static_cast<int>(kind)];
}

// Values index the counts directly, so each must lie in 0..m − 1. The other tallies here rely on
// the same range.
double uniformityStatistic(const std::vector<int>& values, int m) {
    std::vector<int> counts(static_cast<std::size_t>(m));
    for (int v : values)
        ++counts[static_cast<std::size_t>(v)];
    return pearson(counts.data(), m, static_cast<double>(values.size()) / m);
}

GapTally gapTally(const std::vector<int>& values, int m) {
    GapTally tally;
    tally.byLength.assign(kGapTallyLength + 1, 0);
    // −1 marks a value not seen yet. Its first appearance only records the index, because the run
    // before it has no known start and is not complete.
    std::vector<int> last(static_cast<std::size_t>(m), -1);
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        int& seen = last[static_cast<std::size_t>(values[static_cast<std::size_t>(i)])];
        if (seen >= 0) {
            // The run is the number of draws strictly between: {3, 5, 3, 3} gives one run of
            // length 1 and one of length 0. Runs of kGapTallyLength or more share the last entry.
            ++tally.byLength[static_cast<std::size_t>(std::min(i - seen - 1, kGapTallyLength))];
            ++tally.gaps;
        }
        seen = i;
    }
    return tally;
}

int gapBinsTop(int gaps, int m, int mostTop) {
    const double q = 1.0 - 1.0 / m;
    int t = 0;
    // Tests bin t + 1 and the tail behind it before accepting that bin. With 100 gaps and m = 10,
    // bin 6 still expects 100 · 0.9^6 / 10 ≈ 5.3 but bin 7 only 4.8, so t is 6.
    while (t < mostTop && gaps * std::pow(q, t + 1) / m >= 5.0 && gaps * std::pow(q, t + 2) >= 5.0)
        ++t;
    return t;
}

double gapStatistic(const GapTally& tally, int m) {
    if (tally.gaps == 0)
        return 0.0;
    // Size 1025 gives 1023, the last entry that holds a single length; the shared entry after it
    // must not be used as a bin of its own.
    const int top = static_cast<int>(tally.byLength.size()) - 2;
    const int t = gapBinsTop(tally.gaps, m, top);
    const double q = 1.0 - 1.0 / m;
    double sum = 0.0, share = 1.0 / m; // share: P(K = k)
    int inBins = 0;
    for (int k = 0; k <= t; ++k, share *= q) {
        const double expected = tally.gaps * share;
        const double d = tally.byLength[static_cast<std::size_t>(k)] - expected;
        sum += d * d / expected;
        inBins += tally.byLength[static_cast<std::size_t>(k)];
    }
    // The tail is everything above t: the geometric law leaves q^(t + 1) of the runs there, and
    // the observed count is what the single bins did not take.
    const double beyond = tally.gaps * std::pow(q, t + 1);
    const double d = (tally.gaps - inBins) - beyond;
    return sum + d * d / beyond;
}

int longestOmission(const std::vector<int>& values, int m) {
    const int n = static_cast<int>(values.size());
    std::vector<int> last(static_cast<std::size_t>(m), -1);
    int longest = 0;
    for (int i = 0; i < n; ++i) {
        int& seen = last[static_cast<std::size_t>(values[static_cast<std::size_t>(i)])];
        // Starting from −1, a value first drawn at index i contributes a leading run of i.
        longest = std::max(longest, i - seen - 1);
        seen = i;
    }
    // Adds the runs still open at the end. A value that never came up still has seen = −1 and
    // counts n, the whole sequence.
    for (int seen : last)
        longest = std::max(longest, n - 1 - seen);
    return longest;
}

// Fifteen values split into seven small (0..6) and eight big (7..14), ten values into five and
// five. runsDeviate works with the actual counts, so the halves need not be equal.
int bigFrom(int m) { return m == draws::kLastValues ? 7 : 5; }

double runsDeviate(const std::vector<int>& values, int from) {
    const double n = static_cast<double>(values.size());
    double big = 0;
    int runs = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool isBig = values[i] >= from;
        big += isBig ? 1 : 0;
        // The first value always opens a run; after that only a change of side does.
        if (i == 0 || isBig != (values[i - 1] >= from))
            ++runs;
    }
    const double small = n - big;
    if (big == 0 || small == 0 || n < 2)
        return 0.0;
    // Small, big, small, big has 4 runs against a mean of 1 + 2·2·2/4 = 3 and a variance of 2/3,
    // so the deviate is about 1.22. Fewer runs than expected make it negative.
    const double mean = 1.0 + 2.0 * big * small / n;
    const double variance = 2.0 * big * small * (2.0 * big * small - n) / (n * n * (n - 1.0));
    // One big and one small value give variance 0, and the deviate is then set to 0 as for a
    // one-sided sequence.
    return variance > 0 ? (runs - mean) / std::sqrt(variance) : 0.0;
}

double serialStatistic(const std::vector<int>& values, int m) {
    if (values.size() < 2)
        return 0.0;
    std::vector<int> counts(static_cast<std::size_t>(m * m));
    // A pair becomes one index, earlier value first: 3 followed by 7 with m = 10 is cell 37. N
    // values give N − 1 overlapping pairs.
    for (std::size_t i = 1; i < values.size(); ++i)
        ++counts[static_cast<std::size_t>(values[i - 1] * m + values[i])];
    return pearson(counts.data(), m * m, static_cast<double>(values.size() - 1) / (m * m));
}

int repeatCount(const std::vector<int>& values) {
    int repeats = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        repeats += values[i] == values[i - 1] ? 1 : 0;
    return repeats;
}

double pairStatistic(const std::vector<int>& first, const std::vector<int>& second) {
    constexpr int cells = draws::kDigitValues * draws::kDigitValues;
    std::array<int, cells> counts{};
    // Index i must mean the same draw in both vectors, as it does for two positions of one
    // EraSeries.
    const std::size_t n = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < n; ++i)
        ++counts[static_cast<std::size_t>(first[i] * draws::kDigitValues + second[i])];
    return pearson(counts.data(), cells, static_cast<double>(n) / cells);
}

std::string whereText(const TestResult& test) {
    return test.second > 0 ? std::to_string(test.position) + std::to_string(test.second)
                           : std::to_string(test.position);
}

// The added 1 counts the observed sequence itself, so p is never 0: with R = 10000 the smallest is
// 1/10001. Too small an R could therefore keep even the most extreme result from surviving Holm's
// factor. With R = 0 and nothing extreme, p is 1.
double monteCarloP(int extreme, int replicates) { return (1.0 + extreme) / (1.0 + std::max(0, replicates)); }

namespace {

// The three Monte Carlo statistics of one fair sequence, computed in one pass.
struct Simulated {
    double gaps = 0;
    int longest = 0;
    double serial = 0;
};

// Draws fair sequences one after another from a single generator and reuses its buffers between
// them. next() repeats in one loop the rules of gapTally, longestOmission and serialStatistic; a
// change to any of these must be made here too, or the observed value would be compared with a
// different statistic.
class FairSequences {
public:
    FairSequences(int length, int m, std::uint64_t seed)
        : m_length(length), m_m(m), m_generator(seed), m_last(static_cast<std::size_t>(m)),
          m_pairs(static_cast<std::size_t>(m * m)) {
        m_tally.byLength.assign(kGapTallyLength + 1, 0);
    }

    Simulated next() {
        // The buffers still hold the previous sequence and are cleared here, but the generator
        // runs on, so each call gives new draws.
        std::fill(m_last.begin(), m_last.end(), -1);
        std::fill(m_pairs.begin(), m_pairs.end(), 0);
        std::fill(m_tally.byLength.begin(), m_tally.byLength.end(), 0);
        m_tally.gaps = 0;
        Simulated result;
        int previous = -1;
        for (int i = 0; i < m_length; ++i) {
            const int v = m_generator.below(m_m);
            int& seen = m_last[static_cast<std::size_t>(v)];
            const int run = i - seen - 1;
            result.longest = std::max(result.longest, run);
            if (seen >= 0) {
                ++m_tally.byLength[static_cast<std::size_t>(std::min(run, kGapTallyLength))];
                ++m_tally.gaps;
            }
            seen = i;
            if (previous >= 0)
                ++m_pairs[static_cast<std::size_t>(previous * m_m + v)];
            previous = v;
        }
        for (int seen : m_last)
            result.longest = std::max(result.longest, m_length - 1 - seen);
        // The bins are chosen anew from this sequence's own number of gaps, just as they were for
        // the observed one.
        result.gaps = gapStatistic(m_tally, m_m);
        result.serial =
            m_length < 2 ? 0.0 : pearson(m_pairs.data(), m_m * m_m, static_cast<double>(m_length - 1) / (m_m * m_m));
        return result;
    }

private:
    int m_length, m_m;
    Generator m_generator;
    std::vector<int> m_last;
    std::vector<int> m_pairs;
    GapTally m_tally;
};

// At least as extreme, with room for the rounding of a chi-square summed in another order.
bool atLeast(double simulated, double observed) { return simulated >= observed - 1e-9 * std::max(1.0, observed); }

// Gives each era and position its own seed: positions 0..6 map to offsets 0..6 for the old era and
// 16..22 for today's, so the two ranges cannot meet. The product wraps modulo 2^64, which is well
// defined for unsigned values.
std::uint64_t streamSeed(std::uint64_t seed, draws::Era era, int position) {
    return seed * 0x9E3779B97F4A7C15ull + (era == draws::Era::Old ? 0 : 16) + static_cast<std::uint64_t>(position);
}

} // namespace

std::optional<MonteCarloP> monteCarloPValues(const std::vector<int>& values, int m, int replicates, std::uint64_t seed,
                                             const std::function<bool(int)>& tick) {
    constexpr int kTickEvery = 50;
    const double gaps = gapStatistic(gapTally(values, m), m);
    const int longest = longestOmission(values, m);
    const double serial = serialStatistic(values, m);
    int gapsExtreme = 0, longestExtreme = 0, serialExtreme = 0;
    FairSequences fair(static_cast<int>(values.size()), m, seed);
    for (int r = 0; r < replicates; ++r) {
        // Asked before replicates 0, 50, 100 and so on, so a stop takes effect within 50
        // replicates; with no replicates tick is not called at all.
        if (r % kTickEvery == 0 && tick && !tick(r))
            return std::nullopt;
        const Simulated simulated = fair.next();
        gapsExtreme += atLeast(simulated.gaps, gaps) ? 1 : 0;
        // Run lengths are whole numbers, so this comparison needs no slack.
        longestExtreme += simulated.longest >= longest ? 1 : 0;
        serialExtreme += atLeast(simulated.serial, serial) ? 1 : 0;
    }
    return MonteCarloP{monteCarloP(gapsExtreme, replicates), monteCarloP(longestExtreme, replicates),
                       monteCarloP(serialExtreme, replicates)};
}

std::optional<FairnessReport> runFairnessTests(const draws::DrawHistory& history, const FairnessOptions& options,
                                               const std::function<void(std::size_t, std::size_t)>& progress,
                                               const std::atomic<bool>* cancel) {
    FairnessReport report;
    std::vector<EraSeries> eras;
    for (draws::Era era : {draws::Era::Old, draws::Era::Today}) {
        EraSeries series = eraSeries(history, era);
        // The serial and repeat tests need a pair of consecutive draws. An era with fewer than two
        // draws is left out of both the report and the progress total.
        if (series.draws() >= 2) {
            report.eras.push_back(era);
            eras.push_back(std::move(series));
        }
    }
    const int replicates = std::max(0, options.replicates);
    // Progress counts simulated sequences only; the tests with a direct formula add nothing to it.
    const std::size_t total = eras.size() * draws::kPositions * static_cast<std::size_t>(replicates);
    std::size_t done = 0;

    for (const EraSeries& series : eras) {
        const int n = series.draws();
        // Filled position by position but reported test by test, so the results wait here. The
        // size and the loops over k need Pair to stay the last TestKind, since pairs are not tied
        // to one position.
        std::array<std::array<TestResult, kTestKinds - 1>, draws::kPositions> byPosition{};
        for (int p = 0; p < draws::kPositions; ++p) {
            const std::vector<int>& values = series.values[static_cast<std::size_t>(p)];
            const int m = series.valueCount(p);
            auto& results = byPosition[static_cast<std::size_t>(p)];
            for (int k = 0; k < kTestKinds - 1; ++k) {
                results[static_cast<std::size_t>(k)].kind = static_cast<TestKind>(k);
                results[static_cast<std::size_t>(k)].era = series.era;
                results[static_cast<std::size_t>(k)].position = p + 1;
            }
            TestResult& chi2 = results[static_cast<int>(TestKind::Chi2)];
            chi2.statistic = uniformityStatistic(values, m);
            chi2.p = chiSquareUpperTail(chi2.statistic, m - 1);
            TestResult& runs = results[static_cast<int>(TestKind::Runs)];
            runs.statistic = runsDeviate(values, bigFrom(m));
            runs.p = normalTwoSided(runs.statistic);
            TestResult& repeat = results[static_cast<int>(TestKind::Repeat)];
            repeat.statistic = repeatCount(values);
            // n draws give n − 1 comparisons with the previous draw, each equal with chance 1/m.
            repeat.p = binomialTwoSided(n - 1, 1.0 / m, static_cast<int>(repeat.statistic));

            TestResult& gaps = results[static_cast<int>(TestKind::Gaps)];
            TestResult& longest = results[static_cast<int>(TestKind::Longest)];
            TestResult& serial = results[static_cast<int>(TestKind::Serial)];
            gaps.statistic = gapStatistic(gapTally(values, m), m);
            longest.statistic = longestOmission(values, m);
            serial.statistic = serialStatistic(values, m);
            gaps.monteCarlo = longest.monteCarlo = serial.monteCarlo = true;
            // The callback counts from 0 for each position, so the work of earlier positions is
            // added as a base.
            const std::size_t before = done;
            const auto simulated = monteCarloPValues(values, m, replicates, streamSeed(options.seed, series.era, p),
                                                     [&](int replicatesDone) {
                                                         done = before + static_cast<std::size_t>(replicatesDone);
                                                         if (progress)
                                                             progress(done, total);
                                                         // progress is called before the flag is read, so a
                                                         // cancelled run still reports once more.
                                                         return !(cancel && cancel->load(std::memory_order_relaxed));
                                                     });
            if (!simulated)
                return std::nullopt;
            // The last tick comes before the final replicates (at 9950 of 10000), so the count is
            // completed here.
            done = before + static_cast<std::size_t>(replicates);
            gaps.p = simulated->gaps;
            longest.p = simulated->longest;
            serial.p = simulated->serial;
        }
        for (int k = 0; k < kTestKinds - 1; ++k)
            for (int p = 0; p < draws::kPositions; ++p)
                report.tests.push_back(byPosition[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)]);
        // Only q > p is visited, so each unordered pair of front positions is tested once: 15
        // pairs for six positions.
        for (int p = 0; p < draws::kFrontPositions; ++p)
            for (int q = p + 1; q < draws::kFrontPositions; ++q) {
                TestResult pair;
                pair.kind = TestKind::Pair;
                pair.era = series.era;
                pair.position = p + 1;
                pair.second = q + 1;
                pair.statistic = pairStatistic(series.values[static_cast<std::size_t>(p)],
                                               series.values[static_cast<std::size_t>(q)]);
                pair.p = chiSquareUpperTail(pair.statistic, draws::kDigitValues * draws::kDigitValues - 1);
                report.tests.push_back(pair);
            }
    }
    // Also reached when no era qualified; total is then 0, and the callback must not divide by it.
    if (progress)
        progress(total, total);

    std::vector<double> raw;
    for (const TestResult& test : report.tests)
        raw.push_back(test.p);
    // Both eras' tests form one family: with both present that is 2 · (6 · 7 + 15) = 114, so the
    // smallest p is multiplied by 114. adjusted keeps the order of report.tests, which lets the
    // loop below match them by index.
    const std::vector<double> adjusted = holmAdjusted(raw);
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        report.tests[i].holm = adjusted[i];
        report.raw05 += report.tests[i].p < 0.05 ? 1 : 0;
        report.holm05 += adjusted[i] < 0.05 ? 1 : 0;
    }
    return report;
}

namespace {

std::string placeText(const TestResult& test) {
    if (test.second > 0)
        return "第" + std::to_string(test.position) + "位与第" + std::to_string(test.second) + "位";
    return test.position == draws::kPositions ? std::string("第7位（末位）")
                                              : "第" + std::to_string(test.position) + "位";
}

std::string whatItChecks(const TestResult& test) {
    const std::string place = placeText(test);
    switch (test.kind) {
    case TestKind::Chi2:
        return place + "各号码出现的次数与机会均等时应有的次数相比";
    case TestKind::Gaps:
        return place + "各号码两次出现之间相隔的期数，与公平开奖下相隔期数的规律相比";
    case TestKind::Longest:
        // The statistic is a whole number stored as double, hence no decimals.
        return place + "最长的一次遗漏为" + fixed(test.statistic, 0) + "期，公平开奖下出现这么长或更长遗漏的机会";
    case TestKind::Runs:
        return place + "大小号连续出现的段数，与大小随机交替时应有的段数相比";
    case TestKind::Serial:
        return place + "相邻两期号码的先后搭配次数，与每种搭配机会均等时相比";
    case TestKind::Repeat:
        return place + "与上一期同位号码相同共" + fixed(test.statistic, 0) + "次，与公平开奖下应有的次数相比";
    case TestKind::Pair:
        return place + "同一期两位数字的100种搭配次数，与机会均等时相比";
    }
    return place;
}

} // namespace

std::string testExplanation(const TestResult& test) {
    std::string text = whatItChecks(test) + "：p值" + fixed(test.p, 4);
    // The adjusted p is never below the raw one, so these three cases cover everything. They use
    // the unrounded values: a p of 0.04996 is printed as 0.0500 yet counts as below 0.05.
    if (test.p >= 0.05)
        text += "，在公平开奖的正常波动之内。";
    else if (test.holm >= 0.05)
        text += "，单看偏小，但在这么多项检验中出现几个这样的p值是常见的，经Holm校正后不显著。";
    else
        text += "，经Holm校正后仍小于0.05，这一项与公平开奖不符，值得留意。";
    return text;
}

std::string fairnessVerdict(const FairnessReport& report) {
    const std::size_t tests = report.tests.size();
    // The expected number is 0.05 per test: 114 tests give 5.7. The counts are read from the
    // report, so it must come from a completed run.
    std::string text = "共" + std::to_string(tests) + "项检验，其中" + std::to_string(report.raw05) +
                       "项的p值小于0.05；即使开奖完全公平，平均也会有约" + fixed(0.05 * static_cast<double>(tests), 1) +
                       "项这样。";
    if (report.holm05 == 0)
        text += "经Holm校正后没有一项小于0.05：没有证据表明开奖不公平（检验只能发现偏差，不能证明绝对公平）。";
    else
        text += "经Holm校正后仍有" + std::to_string(report.holm05) + "项小于0.05：这些项与公平开奖不符，值得留意。";
    return text;
}

} // namespace qxc::fairness
