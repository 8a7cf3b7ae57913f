// The walk-forward backtest and the wanted-index check over the 100 newest draws of
// the shipped history: the largest ticket (nothing chosen, the panel hidden:
// 15,000,000 numbers a target), typical tickets (a ticket made once; one made again
// for every target because 出号再现 reads the newest draw; with tolerance), and the
// statistics run behind every target of the check. Peak RSS is the process's
// high-water mark, so the largest ticket runs first.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "core/backtest/backtest.h"
#include "core/backtest/calibration.h"
#include "core/draws/historyfile.h"

using namespace qxc;

namespace {

const draws::DrawHistory& shippedHistory() {
    static const draws::DrawHistory history = draws::loadHistory(QXC_SOURCE_DIR "/data/CPdata/qxcdata.h");
    return history;
}

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

stats::StatRow chosen(std::string form, std::string item) {
    stats::StatRow r;
    r[stats::Mark] = "√";
    r[stats::Form] = std::move(form);
    r[stats::Item] = std::move(item);
    return r;
}

void backtest100(benchmark::State& state, std::vector<stats::StatRow> rows, int tolerance) {
    backtest::BacktestRequest request;
    request.rows = std::move(rows);
    request.tolerance = tolerance;
    request.draws = 100;
    for (auto _ : state) {
        const auto outcomes = backtest::runBacktest(shippedHistory(), request);
        if (outcomes.size() != 100) state.SkipWithError("not 100 targets");
        state.counters["numbers_per_target"] = outcomes.empty() ? 0 : static_cast<double>(outcomes.front().bets);
        benchmark::DoNotOptimize(backtest::summarize(outcomes).won);
    }
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}

void BM_Backtest100_WholeGame(benchmark::State& state) { backtest100(state, {}, 0); }

// About 60,000 numbers, made once for all targets.
void BM_Backtest100_Typical(benchmark::State& state) {
    backtest100(state,
                {chosen("位码", "13-24-*-*-*-*"), chosen("大小分布○○●●●●", "○○大大小小"),
                 chosen("末杀3码", "00 01 02 ")},
                0);
}

// About 90,000 numbers made again for every target: 出号再现 reads the newest draw.
void BM_Backtest100_TypicalReadingTheNewestDraw(benchmark::State& state) {
    backtest100(state, {chosen("出号再现1位", "●○○○○○"), chosen("奇偶分布○●●●○○", "○奇偶奇○○"), chosen("末杀4码", "00 01 02 03 ")},
                0);
}

// Tolerance 1 over four items, made again for every target (about 70,000 numbers).
void BM_Backtest100_TypicalWithTolerance(benchmark::State& state) {
    backtest100(state,
                {chosen("出号再现1位", "○○○○○●"), chosen("位码", "01-23-45-*-*-*"), chosen("和除10●●○○○○", "3"),
                 chosen("末杀5码", "00 01 02 03 04 ")},
                1);
}

// The same with tolerance 1 over a wide ticket (about 260,000 numbers).
void BM_Backtest100_WideWithTolerance(benchmark::State& state) {
    backtest100(state,
                {chosen("出号再现1位", "○○○○○●"), chosen("位码", "0123-4567-*-*-*-*"), chosen("和除10●●○○○○", "3"),
                 chosen("末杀5码", "00 01 02 03 04 ")},
                1);
}

void BM_Calibration100(benchmark::State& state) {
    stats::RandomGroupings groupings;
    std::mt19937_64 random(1);
    groupings = stats::drawRandomGroupings(random);
    for (auto _ : state) {
        const backtest::Calibration calibration(shippedHistory(), 1, groupings, 100);
        std::vector<backtest::CalibrationTarget> targets;
        for (std::size_t i = 0; i < calibration.targets().count; ++i) targets.push_back(calibration.run(i));
        if (targets.size() != 100) state.SkipWithError("not 100 targets");
        const auto groups = backtest::summarizeCalibration(targets);
        state.counters["rows"] = static_cast<double>(groups[backtest::All].total.rows);
        benchmark::DoNotOptimize(groups[backtest::All].z);
    }
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}

} // namespace

BENCHMARK(BM_Backtest100_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Backtest100_Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_TypicalReadingTheNewestDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_TypicalWithTolerance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_WideWithTolerance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calibration100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
