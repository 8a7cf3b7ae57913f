// Times the pattern-form view on the shipped history for its heaviest forms: the
// computation of every item (with a progress callback, as the window passes one),
// and separately the making of every row's texts for a whole form.
//   build/bin/bench_formview [--benchmark_filter=...]
// The counter peak_rss_MB is the process's peak resident memory so far (run one
// benchmark alone with --benchmark_filter to see its own).

#include <benchmark/benchmark.h>

#include <random>

#include <unistd.h>

#include "benchsupport.h"
#include "core/draws/historyfile.h"
#include "core/stats/formview.h"
#include "core/tickets/verification.h"
#include "core/views/analysisstate.h"

using qxc::bench::peakResidentMegabytes;
using qxc::bench::shippedHistory;

namespace {

using qxc::draws::DrawHistory;
using namespace qxc::stats;

const RandomGroupings& groupings() {
    static const auto value = [] {
        std::mt19937_64 rng(7);
        return drawRandomGroupings(rng);
    }();
    return value;
}

const char* const kForms[] = {
    "极限遗漏2位5码●●○○○○", // 63,504 items
    "位码123456",           // 10^6 items, few hits
    "位码999999",           // 10^6 items, about half the draws hit each
    "粘连遗漏5位4码●●●●●○", // 16,807 items
    "和除50●●●●●●",         // 50 items
    "特征连码3",            // 1,000 items
    "末杀7码",              // 6,435 items
};

FormViewInput input(int window) {
    FormViewInput in;
    in.history = &shippedHistory();
    in.window = window;
    in.groupings = groupings();
    return in;
}

void BM_FormView_Compute(benchmark::State& state) {
    const char* form = kForms[state.range(0)];
    state.SetLabel(form);
    const FormDispatch dispatch = dispatchForm(form);
    const FormViewInput in = input(static_cast<int>(state.range(1)));
    std::size_t progressed = 0;
    const FormViewProgress progress = [&](std::size_t done, std::size_t) { progressed = done; };
    std::size_t rows = 0;
    for (auto _ : state) {
        FormView view = computeFormView(dispatch, in, progress);
        rows = view.rowCount();
        benchmark::DoNotOptimize(view);
    }
    state.counters["draws"] = static_cast<double>(shippedHistory().size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    benchmark::DoNotOptimize(progressed);
}

// Computing and then making the texts of every row, as the command line prints them.
void BM_FormView_AllRowTexts(benchmark::State& state) {
    const char* form = kForms[state.range(0)];
    state.SetLabel(form);
    const FormDispatch dispatch = dispatchForm(form);
    const FormViewInput in = input(5);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const FormView view = computeFormView(dispatch, in);
        bytes = 0;
        for (std::size_t i = 0; i < view.rowCount(); ++i)
            bytes += view.row(i)[Legend].size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["legend_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// What the window does with every row of a shown form view of a million items
// without holding them as StatRows, making the rows one at a time: verification
// against the newest draw, and writing the saved state at exit (whose rows stop at
// the size the next start reads).
const FormView& millionItemView() {
    static const FormView view = computeFormView(dispatchForm("位码999999"), input(5));
    return view;
}

void BM_FormView_Verify(benchmark::State& state) {
    const FormView& view = millionItemView();
    // As the grid hands them: the form and item texts only.
    const StatRowSource rows{view.rowCount(), [&view](std::size_t i) {
                                 StatRow row;
                                 row[Form] = view.formText(i);
                                 row[Item] = view.itemText(i);
                                 return row;
                             }};
    for (auto _ : state) {
        const auto verification = qxc::tickets::verifyRows(rows, shippedHistory());
        benchmark::DoNotOptimize(verification);
    }
    state.counters["rows"] = static_cast<double>(rows.count);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_FormView_SaveState(benchmark::State& state) {
    const FormView& view = millionItemView();
    const StatRowSource rows{view.rowCount(), [&view](std::size_t i) { return view.row(i); }};
    const std::string path = "/tmp/bench_formview_state_" + std::to_string(::getpid());
    qxc::views::AnalysisState header;
    header.cutoffText = "★统计截止期号：";
    header.shownText = "▲当前显示项目：位码999999 共1000000条";
    for (auto _ : state) {
        if (!qxc::views::writeAnalysisState(path, header, rows))
            state.SkipWithError("cannot write the state file");
    }
    ::unlink(path.c_str());
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK(BM_FormView_Compute)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormView_AllRowTexts)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormView_Verify)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FormView_SaveState)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
