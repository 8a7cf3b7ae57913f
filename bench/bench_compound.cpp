// 复式 splits: the time to split tickets of 1,000,000 and of every 15,000,000 numbers,
// read from their files as the CLI and the window do; and, for a table of tickets
// (each family's full ticket, with and without 容错, random ones), the bets of the
// plain trees, of the best split and the lower bound, printed before the timings.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "benchsupport.h"
#include "core/tickets/compound.h"
#include "core/tickets/ticketgeneration.h"

namespace fs = std::filesystem;
using namespace qxc;
using namespace qxc::tickets;
using qxc::bench::markedRow;
using qxc::bench::peakResidentMegabytes;

namespace {

// Builds the full ticket of the given items over the whole game, with the panel hidden. The fixed
// digits stand for the draw before the target, which items such as 出号再现 read, so the table's
// tickets stay the same from run to run. With no rows nothing is filtered out and the set holds
// all 15,000,000 numbers.
NumberSet generatedSet(const std::vector<stats::StatRow>& rows, int tolerance) {
    const GeneratedNumbers generated = generateNumbers(ticketCandidates(false, draws::PanelSelection::everything()),
                                                       chosenItems(rows, "351168"), tolerance);
    NumberSet set;
    for (std::size_t i = 0; i < generated.size(); ++i)
        set.add(generated.at(i));
    return set;
}

// Draws until the set holds count different numbers; a repeated draw leaves the size unchanged and
// is simply drawn again. For 1,000,000 out of 1,000,000 bodies × 15 last values that takes about
// 1,035,000 draws. The count must not exceed 15,000,000, or the loop cannot end. The caller's
// fixed seed makes the set repeatable.
NumberSet randomSet(std::uint64_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::uint32_t> body(0, 999'999);
    std::uniform_int_distribution<int> last(0, 14);
    NumberSet set;
    while (set.size() < count)
        set.add({body(random), static_cast<std::uint8_t>(last(random))});
    return set;
}

struct Case {
    const char* name;
    std::vector<stats::StatRow> rows;
    // Cases that leave this out must match every item.
    int tolerance = 0;
};

// The last two cases hold the same four items and differ only in tolerance, so their rows show
// what a wider tolerance does to the split.
std::vector<Case> cases() {
    return {
        {"位码 13-35", {markedRow("位码", "13-35-*-*-*-*")}},
        {"大小分布 小小大", {markedRow("大小分布●●●○○○", "小小大○○○")}},
        {"特征连码 35", {markedRow("特征连码2", "35")}},
        {"出号再现", {markedRow("出号再现1位", "○○○○○●")}},
        {"奇偶分布 奇奇奇", {markedRow("奇偶分布●●●○○○", "奇奇奇○○○")}},
        {"和除10 余6", {markedRow("和除10●●○○○○", "6")}},
        {"除2和 1", {markedRow("除2和●●○○○○", "1")}},
        {"二码跨度 2", {markedRow("二码跨度●●○○○○", "2")}},
        {"不定位 15", {markedRow("不定位2码出0-0", "15")}},
        {"重号1码 3", {markedRow("重号1码", "3")}},
        {"三重 5", {markedRow("三重", "5")}},
        {"极限遗漏", {markedRow("极限遗漏2位1码●●○○○○", "1-1-*-*-*-*")}},
        {"质合分布 合合", {markedRow("质合分布●●○○○○", "合合○○○○")}},
        {"位码+大小+末杀13",
         {markedRow("位码", "13-24-*-*-*-*"), markedRow("大小分布○○●●●●", "○○大大小小"),
          markedRow("末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")}},
        {"四项 容错1",
         {markedRow("位码", "13-35-*-*-*-*"), markedRow("大小分布●●●○○○", "小小大○○○"), markedRow("末杀2码", "03 07 "),
          markedRow("和除10●●○○○○", "6")},
         1},
        {"四项 容错2",
         {markedRow("位码", "13-35-*-*-*-*"), markedRow("大小分布●●●○○○", "小小大○○○"), markedRow("末杀2码", "03 07 "),
          markedRow("和除10●●○○○○", "6")},
         2},
    };
}

void printTable() {
    std::printf("%-22s %10s %10s %10s %10s %10s\n", "ticket", "numbers", "tree1..7", "treeLast", "best", "bound");
    auto row = [](const char* name, const NumberSet& set) {
        // The split comes first because the lower bound is worked out from the set together with
        // this split.
        const auto best = splitIntoBets(set, CompoundMethod::Best);
        std::printf("%-22s %10llu %10llu %10llu %10zu %10llu\n", name, static_cast<unsigned long long>(set.size()),
                    static_cast<unsigned long long>(treeBetCount(set, kFrontFirstOrder)),
                    static_cast<unsigned long long>(treeBetCount(set, kLastFirstOrder)), best.size(),
                    static_cast<unsigned long long>(betLowerBound(set, best)));
    };
    for (const Case& c : cases())
        row(c.name, generatedSet(c.rows, c.tolerance));
    // The size doubles as the seed, so each random ticket is its own repeatable sample.
    for (std::uint64_t n : {100ull, 2'000ull, 25'000ull})
        row(("random " + std::to_string(n)).c_str(), randomSet(n, n));
    // Pushes the table out before the long timings start, even when stdout is a pipe or a file and
    // therefore fully buffered.
    std::fflush(stdout);
}

// The caller has already built the set, so the loop times the split alone. The peak memory covers
// the whole process so far, including the table and the benchmarks run earlier.
void splitSet(benchmark::State& state, const NumberSet& set) {
    std::size_t bets = 0;
    for (auto _ : state)
        bets = splitIntoBets(set).size();
    state.counters["bets"] = static_cast<double>(bets);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// From the file, as qxc-cli compound does it: read line by line, then split.
void splitFile(benchmark::State& state, const NumberSet& set) {
    // The process id keeps two runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qxc-bench-compound-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "t.t").string();
    std::vector<TicketNumber> numbers;
    // Flattens the set into a vector, since the ticket writer asks for its numbers by index. Bit l
    // of a body's mask stands for last value l: a mask of binary 101 yields the body with 00 and
    // with 02.
    for (std::uint32_t body = 0; body < 1'000'000; ++body)
        for (int l = 0; l < 15; ++l)
            if (set.lastsOf(body) >> l & 1u)
                numbers.push_back({body, static_cast<std::uint8_t>(l)});
    TicketHeader header;
    header.period = "2026129";
    header.count = numbers.size();
    if (!writeTicketFile(path, header, [&](std::size_t i) { return numbers[i]; })) {
        state.SkipWithError("the ticket file could not be written");
        // This early return skips the clean-up at the end, so the directory is removed here too.
        fs::remove_all(dir);
        return;
    }
    numbers = {};
    std::size_t bets = 0;
    for (auto _ : state) {
        // A new reader and a new input each time, so that every iteration reads the file from its
        // start and splits only what it has just read.
        TicketFileReader reader(path);
        CompoundInput input;
        // Lines arrive in batches; those that carry no number, such as header lines, are passed
        // over.
        reader.readLines([&](std::span<const TicketLine> lines) {
            for (const TicketLine& line : lines)
                if (line.number)
                    input.addLine(*line.number);
        });
        bets = splitIntoBets(input.numbers).size();
    }
    state.counters["bets"] = static_cast<double>(bets);
    state.counters["numbers"] = static_cast<double>(set.size());
    fs::remove_all(dir);
}

void BM_FileEveryNumber(benchmark::State& state) { splitFile(state, generatedSet({}, 0)); }
void BM_FileRandomMillion(benchmark::State& state) { splitFile(state, randomSet(1'000'000, 7)); }
// 和除10 keeps a tenth of the bodies, 100,000, and 末杀5码 leaves 10 of the 15 last values: 100,000 ×
// 10 = 1,000,000.
void BM_FileFilteredMillion(benchmark::State& state) {
    // A million numbers from two items.
    splitFile(state, generatedSet({markedRow("和除10●●●●●●", "6"), markedRow("末杀5码", "00 01 02 03 04 ")}, 0));
}

void BM_SplitEveryNumber(benchmark::State& state) { splitSet(state, generatedSet({}, 0)); }
// Same size and seed as BM_FileRandomMillion, so the gap between the two timings is the cost of
// reading the file.
void BM_SplitRandomMillion(benchmark::State& state) { splitSet(state, randomSet(1'000'000, 7)); }
void BM_SplitFilteredMillion(benchmark::State& state) {
    // About a million numbers from three items.
    splitSet(state, generatedSet({markedRow("和除10●●●●●●", "6"), markedRow("大小分布●●○○○○", "小大○○○○")}, 0));
}

} // namespace

// Fixed iteration counts spare the library's trial runs, each of which would call the function
// again and rebuild its set.
BENCHMARK(BM_SplitEveryNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplitFilteredMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplitRandomMillion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FileEveryNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileFilteredMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileRandomMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

// Written out instead of BENCHMARK_MAIN so that the table comes first; it is printed whatever
// filter the command line gives.
int main(int argc, char** argv) {
    printTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
