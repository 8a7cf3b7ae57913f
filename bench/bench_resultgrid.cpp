// Times the result grid's header sort over the million items of a position-code
// view (位码999999 on the shipped history, about half the draws hitting each item),
// one benchmark per column, and the selection commands over the same grid.
//   build/bin/bench_resultgrid [--benchmark_filter=BM_ResultGrid_Sort/7]
// Every iteration sorts a fresh copy of the grid as the view left it. The counter
// peak_rss_MB is the process's peak resident memory so far: run one column alone
// (with /usr/bin/time -v for the whole process) to see its own.

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "core/draws/historyfile.h"
#include "core/stats/formview.h"
#include "core/views/resultgrid.h"

using qxc::bench::peakResidentMegabytes;
using qxc::bench::shippedHistory;

namespace {

using namespace qxc;

const stats::FormView& millionItemView() {
    static const stats::FormView view = [] {
        stats::FormViewInput input;
        input.history = &shippedHistory();
        input.window = 5;
        return stats::computeFormView(stats::dispatchForm("位码999999"), input);
    }();
    return view;
}

// Sorting by column range(0), descending as the first click does.
void BM_ResultGrid_Sort(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    state.SetLabel(std::string(views::resultHeaderText(column)));
    for (auto _ : state) {
        state.PauseTiming();
        views::ResultGrid grid;
        grid.setFormView(millionItemView());
        state.ResumeTiming();
        grid.sortByHeader(column);
        benchmark::DoNotOptimize(grid.cellText(0, column));
    }
    state.counters["rows"] = static_cast<double>(millionItemView().rowCount());
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// A second sort by the legend on a grid already sorted by it (ascending this time).
void BM_ResultGrid_SortTwice(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        views::ResultGrid grid;
        grid.setFormView(millionItemView());
        grid.sortByHeader(stats::Legend);
        state.ResumeTiming();
        grid.sortByHeader(stats::Legend);
        benchmark::DoNotOptimize(grid.cellText(0, stats::Legend));
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// 全选, 反选 and 清除未选 (half the rows marked) on the million items.
void BM_ResultGrid_Selection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        views::ResultGrid grid;
        grid.setFormView(millionItemView());
        state.ResumeTiming();
        grid.selectAll();
        grid.invertSelection();
        for (int row = 1; row <= 1000000; row += 2)
            grid.toggleMark(row);
        benchmark::DoNotOptimize(grid.clearUnselected());
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK(BM_ResultGrid_Sort)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResultGrid_SortTwice)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResultGrid_Selection)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
