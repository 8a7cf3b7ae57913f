// Times the statistics run (all 3,657 forms) on the shipped history and on a
// generated history of 10,000 draws, for windows N = 1, 5 and 10.
//   build/bin/bench_statistics [--benchmark_filter=...]
// The counter peak_rss_MB is the process's peak resident memory so far.

#include <benchmark/benchmark.h>

#include <random>

#include "benchsupport.h"
#include "core/draws/game.h"
#include "core/draws/historyfile.h"
#include "core/shell/textutil.h"
#include "core/stats/statisticsrun.h"

using qxc::bench::peakResidentMegabytes;
using qxc::bench::shippedHistory;

namespace {

using qxc::draws::DrawHistory;

// Built at the first call and then shared by every window. The fixed seed gives the same 10,000
// draws in each process, so timings from separate runs can be compared.
const DrawHistory& generatedHistory() {
    static const DrawHistory history = [] {
        std::mt19937 rng(20261215);
        DrawHistory draws;
        for (int i = 0; i < 10000; ++i) {
            qxc::draws::DrawRecord record;
            // 150 draws a year, the number within the year padded to three digits: i = 0 gives
            // 1990001, i = 150 gives 1991001 and the last, i = 9999, gives 2056100. The periods
            // therefore rise without duplicates, oldest draw first.
            record.period = std::to_string(1990 + i / 150) + qxc::shell::zeroPadded(i % 150 + 1, 3);
            for (int p = 0; p < qxc::draws::kFrontPositions; ++p)
                record.digits += static_cast<char>('0' + rng() % qxc::draws::kDigitValues);
            record.last =
                qxc::shell::zeroPadded(rng() % qxc::draws::kLastValues, static_cast<int>(qxc::draws::kLastChars));
            draws.push_back(record);
        }
        return draws;
    }();
    return history;
}

// One fixed set of groupings serves both histories and every window, so the cases differ by
// history and window alone.
const qxc::stats::RandomGroupings& groupings() {
    static const auto value = [] {
        std::mt19937_64 rng(7);
        return qxc::stats::drawRandomGroupings(rng);
    }();
    return value;
}

void runOn(benchmark::State& state, const DrawHistory& history) {
    // Returns before the timing loop, so an empty history is reported as an error and not as a
    // very fast run.
    if (history.empty()) {
        state.SkipWithError("no history");
        return;
    }
    const int window = static_cast<int>(state.range(0));
    std::size_t rows = 0;
    for (auto _ : state) {
        auto result = qxc::stats::runStatistics(history, window, groupings());
        // Kept outside the loop because the result dies with each iteration; the counter shows the
        // last run's rows.
        rows = result.rows.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["draws"] = static_cast<double>(history.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_StatisticsRun_Shipped(benchmark::State& state) { runOn(state, shippedHistory()); }
void BM_StatisticsRun_Generated10000(benchmark::State& state) { runOn(state, generatedHistory()); }

} // namespace

BENCHMARK(BM_StatisticsRun_Shipped)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsRun_Generated10000)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
