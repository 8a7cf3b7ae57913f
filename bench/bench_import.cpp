// Import of a draw file: reading and planning a file of N draws against a history
// of the same years (every draw present, so nothing is written), and a CSV of the
// whole real history, newest first with dates, onto an empty history.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/draws/drawimport.h"
#include "core/draws/game.h"
#include "core/draws/historyfile.h"
#include "core/shell/textfile.h"
#include "support/buildpaths.h"

using namespace qxc;
using namespace qxc::draws;

namespace {

// count draws, 150 a year from 2005, as "PERIOD DIGITS LAST" lines.
std::string plainFile(int count, DrawHistory* history) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%04d%03d %06d %02d\n", 2005 + i / 150, i % 150 + 1,
                      static_cast<int>((i * 7919) % kFrontNumbers), i % kLastValues);
        text += line;
        if (history)
            history->push_back({std::string(line, kPeriodChars), std::string(line + kPeriodChars + 1, kFrontPositions),
                                std::string(line + kPeriodChars + 1 + kFrontPositions + 1, kLastChars)});
    }
    return text;
}

void BM_PlanImport(benchmark::State& state) {
    DrawHistory history;
    const std::string text = plainFile(int(state.range(0)), &history);
    for (auto _ : state) {
        const ImportPlan plan = planImport(parseImportFile(text), history);
        benchmark::DoNotOptimize(plan.present);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlanImport)->Arg(3500)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseRealHistoryCsv(benchmark::State& state) {
    const auto bytes = shell::readFileBytes(qxc::testing::fixturePath("qxc_history.txt"));
    if (!bytes) {
        state.SkipWithError("the real history is not available");
        return;
    }
    const ImportFile plain = parseImportFile(*bytes);
    std::string csv = "期号,开奖日期,号码,末位\r\n";
    for (auto it = plain.draws.rbegin(); it != plain.draws.rend(); ++it) {
        csv += it->draw.period + ",2020-01-01,\"";
        for (std::size_t k = 0; k < kFrontPositions; ++k)
            csv += std::string(k ? "," : "") + it->draw.digits[k];
        csv += "\"," + it->draw.last + "\r\n";
    }
    for (auto _ : state) {
        const ImportPlan plan = planImport(parseImportFile(csv), {});
        benchmark::DoNotOptimize(plan.append.size());
    }
}
BENCHMARK(BM_ParseRealHistoryCsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
