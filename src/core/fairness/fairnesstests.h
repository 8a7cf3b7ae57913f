#pragma once
// The fairness tests (随机性检验) of the draw history: for each era and each position,
// whether its values behave as fair, independent draws would. Every test gives a
// p-value: the chance under fair draws of a result at least as far from what fairness
// expects. The p-values of all tests together are adjusted by Holm's method, so that
// picking the smallest of many does not pass for a finding.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/fairness/eraseries.h"

namespace qxc::fairness {

enum class TestKind : unsigned char { Chi2, Gaps, Longest, Runs, Serial, Repeat, Pair };
inline constexpr int kTestKinds = 7;
const char* testKey(TestKind kind);  // "chi2", "gaps", …, as the command line prints it
const char* testName(TestKind kind); // "频数检验", …

// --- The statistics, each over one position's values in one era, m values --------

// Pearson's chi-square of the counts of the m values against N/m each (m − 1 df).
double uniformityStatistic(const std::vector<int>& values, int m);

// The complete omission runs of all values pooled (draws between two consecutive draws
// with the same value), against the geometric law P(k) = (1 − 1/m)^k / m: Pearson's
// chi-square over bins k = 0..t and "t + 1 or more", t grown from 0 while the next
// single bin's expected count and the expected count beyond it are both at least 5.
struct GapTally {
    int gaps = 0;              // complete runs
    std::vector<int> byLength; // runs of each length; the last entry holds every longer one
};
GapTally gapTally(const std::vector<int>& values, int m);
int gapBinsTop(int gaps, int m, int mostTop); // t, at most mostTop
double gapStatistic(const GapTally& tally, int m);

// The longest omission run of any value (leading and current runs included).
int longestOmission(const std::vector<int>& values, int m);

// The Wald–Wolfowitz runs test of big (value ≥ bigFrom) against small: the normal
// deviate of the number of runs (0 when all values are on one side).
int bigFrom(int m); // 5 for ten values, 7 for today's fifteen last numbers
double runsDeviate(const std::vector<int>& values, int bigFrom);

// Pearson's chi-square of the m² ordered pairs (value of a draw, value of the next)
// against (N − 1)/m² each.
double serialStatistic(const std::vector<int>& values, int m);

// How often a value equals the previous draw's: Binomial(N − 1, 1/m) under fairness.
int repeatCount(const std::vector<int>& values);

// Pearson's chi-square of the 100 (digit at one front position, digit at another) pairs
// of the same draws against N/100 each (99 df).
double pairStatistic(const std::vector<int>& first, const std::vector<int>& second);

// --- The whole set -------------------------------------------------------------

struct TestResult {
    TestKind kind = TestKind::Chi2;
    draws::Era era = draws::Era::Today;
    int position = 1;     // 1..7; the first position of a pair
    int second = 0;       // the second position of a pair, 0 otherwise
    double statistic = 0; // a chi-square, a run length, a normal deviate or a count
    double p = 1;
    double holm = 1;
    bool monteCarlo = false;
};
// "3", or "16" for the pair of positions 1 and 6.
std::string whereText(const TestResult& test);

struct FairnessOptions {
    int replicates = 10000; // R fair sequences for each Monte Carlo p
    std::uint64_t seed = 1; // the generator's seed: the same seed gives the same p-values
};

struct FairnessReport {
    std::vector<TestResult> tests; // era by era (old first), test by test, position by position
    int raw05 = 0;                 // tests with p < 0.05
    int holm05 = 0;                // tests with Holm's adjusted p < 0.05
    std::vector<draws::Era> eras;  // the eras tested (an era needs two draws at least)
};

// A Monte Carlo p: (1 + the replicates at least as extreme) / (1 + R).
double monteCarloP(int extreme, int replicates);

// The Monte Carlo p-values of the gaps, longest and serial statistics of values (m
// values), each against the same R fair sequences of the same length drawn from a
// generator seeded with seed. tick(replicates done) is called every few replicates;
// when it returns false the work stops and gives nullopt.
struct MonteCarloP {
    double gaps = 1, longest = 1, serial = 1;
};
std::optional<MonteCarloP> monteCarloPValues(const std::vector<int>& values, int m, int replicates, std::uint64_t seed,
                                             const std::function<bool(int)>& tick = {});

// Runs every test over history. progress(done, total) is called from time to time
// (on the caller's thread); when cancel becomes true the run stops and gives nullopt.
std::optional<FairnessReport> runFairnessTests(const draws::DrawHistory& history, const FairnessOptions& options,
                                               const std::function<void(std::size_t, std::size_t)>& progress = {},
                                               const std::atomic<bool>* cancel = nullptr);

// --- What the window says -----------------------------------------------------------

// One plain-Chinese line on what a test checks and what its result says.
std::string testExplanation(const TestResult& test);
// The verdict over the report: how many raw p-values lie below 0.05 against the number
// chance alone gives, and whether any stays below 0.05 after Holm's adjustment.
std::string fairnessVerdict(const FairnessReport& report);

} // namespace qxc::fairness
