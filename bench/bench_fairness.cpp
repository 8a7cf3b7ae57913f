// The history's health over the shipped history: the positional omission table of
// each era (with its chances), the alarm check that follows new draws, and the
// fairness tests of both eras with 10,000 Monte Carlo replicates each (CPU time: the
// run is on one thread).

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "core/fairness/drawalarm.h"
#include "core/fairness/fairnesstests.h"
#include "core/fairness/omissiontable.h"

using namespace qxc;

using qxc::bench::shippedHistory;

namespace {

void BM_OmissionTable(benchmark::State& state) {
    const auto era = state.range(0) == 0 ? draws::Era::Today : draws::Era::Old;
    for (auto _ : state) {
        const fairness::OmissionTable table = fairness::omissionTable(shippedHistory(), era);
        benchmark::DoNotOptimize(table.pTable);
    }
}
BENCHMARK(BM_OmissionTable)->Arg(0)->Arg(1)->ArgNames({"old"})->Unit(benchmark::kMillisecond);

void BM_DrawAlarm(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fairness::drawAlarms(shippedHistory()).size());
}
BENCHMARK(BM_DrawAlarm)->Unit(benchmark::kMillisecond);

void BM_FairnessTests(benchmark::State& state) {
    fairness::FairnessOptions options;
    options.replicates = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto report = fairness::runFairnessTests(shippedHistory(), options);
        if (!report || report->tests.size() != 114)
            state.SkipWithError("not 114 tests");
        benchmark::DoNotOptimize(report->raw05);
    }
}
BENCHMARK(BM_FairnessTests)->Arg(10000)->ArgNames({"replicates"})->Unit(benchmark::kSecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
