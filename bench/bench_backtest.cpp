// The walk-forward backtest and the wanted-index check over the 100 newest draws of
// the shipped history: the largest ticket (nothing chosen, the panel hidden:
// 15,000,000 numbers a target), typical tickets (a ticket made once; one made again
// for every target because 出号再现 reads the newest draw; with tolerance), and the
// statistics run behind every target of the check; the exact spread of chance of one
// ticket. Peak RSS is the process's high-water mark, so the largest ticket runs first.

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "core/backtest/backtest.h"
#include "core/backtest/calibration.h"
#include "core/backtest/chancedistribution.h"
#include "core/backtest/chancespread.h"
#include "core/draws/historyfile.h"
#include "core/tickets/chosenitems.h"

using namespace qxc;

using qxc::bench::markedRow;
using qxc::bench::peakResidentMegabytes;
using qxc::bench::shippedHistory;

namespace {

void backtest100(benchmark::State& state, std::vector<stats::StatRow> rows, int tolerance) {
    backtest::BacktestRequest request;
    request.rows = std::move(rows);
    request.tolerance = tolerance;
    request.draws = 100;
    for (auto _ : state) {
        const auto outcomes = backtest::runBacktest(shippedHistory(), request);
        if (outcomes.size() != 100)
            state.SkipWithError("not 100 targets");
        state.counters["numbers_per_target"] = outcomes.empty() ? 0 : static_cast<double>(outcomes.front().bets);
        benchmark::DoNotOptimize(backtest::summarize(outcomes).won);
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_Backtest100_WholeGame(benchmark::State& state) { backtest100(state, {}, 0); }

// About 60,000 numbers, made once for all targets.
void BM_Backtest100_Typical(benchmark::State& state) {
    backtest100(state,
                {markedRow("位码", "13-24-*-*-*-*"), markedRow("大小分布○○●●●●", "○○大大小小"),
                 markedRow("末杀3码", "00 01 02 ")},
                0);
}

// About 90,000 numbers made again for every target: 出号再现 reads the newest draw.
void BM_Backtest100_TypicalReadingTheNewestDraw(benchmark::State& state) {
    backtest100(state,
                {markedRow("出号再现1位", "●○○○○○"), markedRow("奇偶分布○●●●○○", "○奇偶奇○○"),
                 markedRow("末杀4码", "00 01 02 03 ")},
                0);
}

// Tolerance 1 over four items, made again for every target (about 70,000 numbers).
void BM_Backtest100_TypicalWithTolerance(benchmark::State& state) {
    backtest100(state,
                {markedRow("出号再现1位", "○○○○○●"), markedRow("位码", "01-23-45-*-*-*"),
                 markedRow("和除10●●○○○○", "3"), markedRow("末杀5码", "00 01 02 03 04 ")},
                1);
}

// The same with tolerance 1 over a wide ticket (about 260,000 numbers).
void BM_Backtest100_WideWithTolerance(benchmark::State& state) {
    backtest100(state,
                {markedRow("出号再现1位", "○○○○○●"), markedRow("位码", "0123-4567-*-*-*-*"),
                 markedRow("和除10●●○○○○", "3"), markedRow("末杀5码", "00 01 02 03 04 ")},
                1);
}

// A plan with a pick rule: before each of the 100 targets the statistics run on the
// draws before it picks the 3 rows of the highest 欲出概率 among 大小分布 and 和除
// beside one fixed item, and the ticket is made anew.
void BM_Backtest100_PlanWithPickRule(benchmark::State& state) {
    backtest::BacktestRequest request;
    request.rows = {markedRow("末杀3码", "00 01 02 ")};
    request.pick.count = 3;
    request.pick.forms = {"大小分布", "和除"};
    request.pick.window = 1;
    std::mt19937_64 random(1);
    request.groupings = stats::drawRandomGroupings(random);
    request.draws = 100;
    for (auto _ : state) {
        const auto outcomes = backtest::runBacktest(shippedHistory(), request);
        if (outcomes.size() != 100)
            state.SkipWithError("not 100 targets");
        benchmark::DoNotOptimize(backtest::summarize(outcomes).won);
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// The exact variance of one ticket's winnings on a random draw, apart from the
// backtest: the whole game (15,000,000 numbers), a ticket of about 100,000 numbers and
// the same with tolerance (several sets of last values).
void varianceOf(benchmark::State& state, const std::vector<stats::StatRow>& rows, int tolerance) {
    const auto ticket = tickets::generateNumbers(tickets::ticketCandidates(false, draws::PanelSelection::everything()),
                                                 tickets::chosenItems(rows, "000000"), tolerance);
    for (auto _ : state)
        benchmark::DoNotOptimize(backtest::fixedPrizeVariance(ticket));
    state.counters["numbers"] = static_cast<double>(ticket.size());
}

void BM_Variance_WholeGame(benchmark::State& state) { varianceOf(state, {}, 0); }

void BM_Variance_100k(benchmark::State& state) {
    varianceOf(state, {markedRow("位码", "13579-24-*-*-*-*"), markedRow("大小分布○○●●●●", "○○大大小小")}, 0);
}

void BM_Variance_100kWithTolerance(benchmark::State& state) {
    varianceOf(state,
               {markedRow("位码", "01-23-45-67-*-*"), markedRow("和除10●●○○○○", "3"),
                markedRow("末杀5码", "00 01 02 03 04 "), markedRow("末杀2码", "00 05 ")},
               1);
}

// Chance's exact distribution over 100 targets of one fixed ticket: the distribution on
// one draw over all 15,000,000 draws, then the 100-fold convolution, its points and the
// tail at the expected total. Tickets from the whole game down to a few thousand
// numbers, of few atoms (positions restricted) and of many (sums, runs, tolerance).
void exactChance100(benchmark::State& state, const std::vector<stats::StatRow>& rows, int tolerance) {
    const auto ticket = tickets::generateNumbers(tickets::ticketCandidates(false, draws::PanelSelection::everything()),
                                                 tickets::chosenItems(rows, "000000"), tolerance);
    for (auto _ : state) {
        auto d = std::make_shared<const backtest::DrawDistribution>(backtest::drawDistribution(ticket));
        const std::vector<std::shared_ptr<const backtest::DrawDistribution>> targets(100, d);
        const auto won = static_cast<std::uint64_t>(100 * d->mean() * backtest::kPrizeUnit);
        // Where no exact way fits, the simulation's time is measured (exact = 0).
        const backtest::ChanceOfTotal chance = backtest::chanceOfTotal(targets, won);
        state.counters["exact"] = chance.exact ? 1 : 0;
        state.counters["atoms"] = static_cast<double>(d->values.size());
        benchmark::DoNotOptimize(chance.atLeast);
    }
    state.counters["numbers"] = static_cast<double>(ticket.size());
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_ExactChance100_WholeGame(benchmark::State& state) { exactChance100(state, {}, 0); }
void BM_ExactChance100_HalfTheGame(benchmark::State& state) {
    exactChance100(state, {markedRow("位码", "01234-*-*-*-*-*")}, 0);
}
void BM_ExactChance100_ThreePositionsHalved(benchmark::State& state) {
    exactChance100(state, {markedRow("大小分布●●●○○○", "大小大○○○")}, 0);
}
void BM_ExactChance100_SumAndKill(benchmark::State& state) {
    exactChance100(state, {markedRow("和除10●●○○○○", "3"), markedRow("末杀3码", "00 01 02 ")}, 0);
}
void BM_ExactChance100_Run(benchmark::State& state) { exactChance100(state, {markedRow("特征连码2码", "12")}, 0); }
void BM_ExactChance100_Typical(benchmark::State& state) {
    exactChance100(state,
                   {markedRow("位码", "13-24-*-*-*-*"), markedRow("大小分布○○●●●●", "○○大大小小"),
                    markedRow("末杀3码", "00 01 02 ")},
                   0);
}
void BM_ExactChance100_WideWithTolerance(benchmark::State& state) {
    exactChance100(state,
                   {markedRow("位码", "0123-4567-*-*-*-*"), markedRow("和除10●●○○○○", "3"),
                    markedRow("末杀5码", "00 01 02 03 04 "), markedRow("末杀1码", "05 ")},
                   2);
}
void BM_ExactChance100_Small(benchmark::State& state) {
    exactChance100(state, {markedRow("位码", "1-2-3-*-*-*"), markedRow("末杀5码", "00 01 02 03 04 ")}, 0);
}

// A ticket that changes every target (出号再现 reads the draw before it): 100
// distributions, one for each ticket, and the convolution of all of them.
void BM_ExactChance100_ChangingTicket(benchmark::State& state) {
    const draws::DrawHistory& history = shippedHistory();
    std::vector<tickets::GeneratedNumbers> ticketsOf;
    for (std::size_t i = history.size() - 100; i < history.size(); ++i)
        ticketsOf.push_back(tickets::generateNumbers(
            tickets::ticketCandidates(false, draws::PanelSelection::everything()),
            tickets::chosenItems({markedRow("出号再现1位", "●○○○○○"), markedRow("奇偶分布○●●●○○", "○奇偶奇○○"),
                                  markedRow("末杀4码", "00 01 02 03 ")},
                                 history[i - 1].digits),
            0));
    for (auto _ : state) {
        std::vector<std::shared_ptr<const backtest::DrawDistribution>> targets;
        double mean = 0;
        for (const auto& ticket : ticketsOf) {
            targets.push_back(std::make_shared<const backtest::DrawDistribution>(backtest::drawDistribution(ticket)));
            mean += targets.back()->mean();
        }
        const backtest::ChanceOfTotal chance =
            backtest::chanceOfTotal(targets, static_cast<std::uint64_t>(mean * backtest::kPrizeUnit));
        state.counters["exact"] = chance.exact ? 1 : 0;
        benchmark::DoNotOptimize(chance.atLeast);
    }
    state.counters["numbers_per_target"] = static_cast<double>(ticketsOf.front().size());
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_Calibration100(benchmark::State& state) {
    stats::RandomGroupings groupings;
    std::mt19937_64 random(1);
    groupings = stats::drawRandomGroupings(random);
    for (auto _ : state) {
        const backtest::Calibration calibration(shippedHistory(), 1, groupings, 100);
        std::vector<backtest::CalibrationTarget> targets;
        for (std::size_t i = 0; i < calibration.targets().count; ++i)
            targets.push_back(calibration.run(i));
        if (targets.size() != 100)
            state.SkipWithError("not 100 targets");
        const auto groups = backtest::summarizeCalibration(targets);
        state.counters["rows"] = static_cast<double>(groups[backtest::All].total.rows);
        benchmark::DoNotOptimize(groups[backtest::All].z);
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK(BM_Backtest100_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Backtest100_Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_TypicalReadingTheNewestDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_TypicalWithTolerance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_WideWithTolerance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest100_PlanWithPickRule)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Variance_WholeGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Variance_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Variance_100kWithTolerance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_WholeGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_HalfTheGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_ThreePositionsHalved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_SumAndKill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_WideWithTolerance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactChance100_ChangingTicket)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Calibration100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
