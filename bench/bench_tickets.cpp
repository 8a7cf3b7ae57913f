// Ticket generation, reading and the prize check (whole, and line by line as the CLI
// and the window's 兑奖 do it): the largest ticket (every number,
// nothing chosen, the panel hidden) and a typical one of a few thousand numbers; and a
// damaged one of 64 MB without a line break, opened, shown (every line's text and
// colours, as the view makes them) and checked.
// Peak RSS is the process's high-water mark, so the 64 MB file runs first, then the
// full ticket.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "benchsupport.h"
#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketgeneration.h"

namespace fs = std::filesystem;
using namespace qxc;
using namespace qxc::tickets;

using qxc::bench::markedRow;
using qxc::bench::peakResidentMegabytes;

namespace {

// The process id in the name keeps two runs at the same time out of each other's files. The
// folders are created at the first call, and every benchmark here builds its AppDir on this path.
const fs::path& benchDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qxc-bench-tickets-" + std::to_string(::getpid()));
        fs::create_directories(d / "data" / "qxc");
        return d;
    }();
    return dir;
}

struct Cleanup {
    ~Cleanup() { fs::remove_all(benchDir()); }
} cleanup;

// The single draw serves both sides: tickets are made from this history and later checked against
// it.
const draws::DrawHistory kHistory = {{"2026128", "751168", "14"}};

// User and clock are fixed, so the requests of one benchmark differ in nothing from one iteration
// to the next.
TicketRequest request(std::vector<stats::StatRow> rows) {
    TicketRequest r;
    r.kind = TicketKind::Full;
    r.rows = std::move(rows);
    r.history = kHistory;
    r.user = "测试";
    r.now = shell::LocalTime{2026, 11, 9, 12, 0, 0, 0};
    return r;
}

std::vector<stats::StatRow> typicalRows() {
    return {markedRow("位码", "13-24-*-*-*-*"), markedRow("大小分布○○●●●●", "○○大大小小"),
            markedRow("末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")};
}

// Names of the newest tickets, handed from the making benchmarks to the opening ones; empty until
// the maker has run in this process.
std::string g_fullName, g_typicalName;

// Leaves exactly one ticket behind for the benchmarks that open it: each iteration writes a new
// file, deletes the one before and stores the new name through the reference.
void makeOne(benchmark::State& state, const std::vector<stats::StatRow>& rows, std::string& name) {
    const shell::AppDir dir(benchDir().string());
    for (auto _ : state) {
        const auto outcome = makeTicket(dir, request(rows));
        if (outcome.status != TicketOutcome::Status::Written)
            state.SkipWithError("ticket not written");
        state.counters["numbers"] = static_cast<double>(outcome.count);
        state.PauseTiming();
        // Empty only before the first ticket. The old file is deleted after the new one is
        // written, so this relies on the two having different names. The deletion is kept out of
        // the timing.
        if (!name.empty())
            fs::remove(*ticketPath(dir, name));
        name = outcome.name;
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_FullTicketNothingChosen(benchmark::State& state) { makeOne(state, {}, g_fullName); }
void BM_TypicalTicket(benchmark::State& state) { makeOne(state, typicalRows(), g_typicalName); }

// Needs the ticket that makeOne left under this name, so a filter that selects an opening
// benchmark must select its maker too. Loading is timed in both modes, the prize check only when
// check is true.
void openAndCheck(benchmark::State& state, const std::string& name, bool check) {
    const shell::AppDir dir(benchDir().string());
    for (auto _ : state) {
        auto ticket = loadTicket(dir, name);
        if (!ticket) {
            state.SkipWithError("no ticket");
            break;
        }
        if (check) {
            const auto result = checkTicket(*ticket, "2026128期完全投注单-1", kHistory, "");
            state.counters["winners"] = static_cast<double>(result.winners);
            benchmark::DoNotOptimize(result.sum);
        } else {
            state.counters["numbers"] = static_cast<double>(ticket->numberCount());
        }
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// 64 MB of "123456+07" with no line break.
std::string oneLineTicket() {
    const shell::AppDir dir(benchDir().string());
    const std::string name = "2026128期完全投注单-64";
    std::ofstream file(*ticketPath(dir, name), std::ios::binary);
    std::string block;
    // 65,536 numbers of 9 characters make a block of 589,824 bytes.
    for (int i = 0; i < (1 << 16); ++i)
        block += "123456+07";
    // Whole blocks are written until 64 MiB is reached: 113 blocks fall short, so 114 go out,
    // 67,239,936 bytes in all.
    for (std::size_t written = 0; written < (64u << 20); written += block.size())
        file << block;
    return name;
}

void BM_ShowAndCheckOneLineTicket64MB(benchmark::State& state) {
    const shell::AppDir dir(benchDir().string());
    // The file is written before the loop, so its making is not timed.
    const std::string name = oneLineTicket();
    for (auto _ : state) {
        auto ticket = loadTicket(dir, name);
        if (!ticket) {
            state.SkipWithError("no ticket");
            break;
        }
        std::size_t shown = 0;
        // Adding up the sizes makes every line's text and colours really get built, first as the
        // plain view and, after the check, as the checked view.
        for (std::size_t i = 0; i < ticket->lineCount(); ++i)
            shown += ticket->line(i).size() + viewLineColours(*ticket, i).size();
        const auto result = checkTicket(*ticket, "2026128期完全投注单-64", kHistory, "");
        for (std::size_t i = 0; i < ticket->lineCount(); ++i)
            shown += checkedLineText(*ticket, result, i).size() + checkedLineColours(*ticket, result, i).size();
        benchmark::DoNotOptimize(shown);
        state.counters["lines"] = static_cast<double>(ticket->lineCount());
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    // Reached after a failed load as well, since that only breaks out of the loop.
    fs::remove(*ticketPath(dir, name));
}

// The enumeration alone with items that test the whole body (重号, 和除, 不定位, 二码跨度,
// 特征连码) beside a per-position one: every body the positions allow is tested, so
// the loop over the items' body tests is what is timed. Range 0 is the tolerance.
void BM_GenerateWithBodyTests(benchmark::State& state) {
    const std::vector<stats::StatRow> rows = {
        markedRow("重号1码", "7"),        markedRow("和除17●●○●○○", "5"), markedRow("不定位4码出1-1", "0123"),
        markedRow("二码跨度○●○○●○", "3"), markedRow("特征连码2", "12"),   markedRow("奇偶分布●●●○○○", "奇偶奇○○○")};
    const ChosenItems chosen = chosenItems(rows, kHistory.back().digits);
    const TicketCandidates candidates = ticketCandidates(false, draws::PanelSelection::everything());
    const int tolerance = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const GeneratedNumbers numbers = generateNumbers(candidates, chosen, tolerance);
        state.counters["numbers"] = static_cast<double>(numbers.size());
        benchmark::DoNotOptimize(numbers.bodies.data());
    }
}

// The CLI's check: the file read line by line, each winning line made as it prints it.
void lineByLineCheck(benchmark::State& state, const std::string& name) {
    const shell::AppDir dir(benchDir().string());
    for (auto _ : state) {
        TicketFileReader reader(*ticketPath(dir, name));
        PrizeCheck check = startCheck("2026128期完全投注单-1", kHistory);
        std::string out;
        std::size_t printed = 0;
        reader.readLines([&](std::span<const TicketLine> lines) {
            for (const TicketLine& line : lines) {
                if (!line.number)
                    continue;
                const PrizeTier tier = check.judge(*line.number);
                if (tier == PrizeTier::None)
                    continue;
                countWinner(check, tier);
                out += line.gbk;
                out += prizeLabel(tier, check.era);
                out += '\n';
            }
            printed += out.size();
            out.clear();
        });
        finishCheck(check, "2026128期完全投注单-1", "");
        state.counters["winners"] = static_cast<double>(check.winners);
        benchmark::DoNotOptimize(printed);
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// The window's check of the ticket it shows: the file read line by line against the
// lines in memory (the memory is the shown ticket's, already there).
void checkAgainstShown(benchmark::State& state, const std::string& name) {
    const shell::AppDir dir(benchDir().string());
    const auto shown = loadTicket(dir, name);
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        TicketFileReader reader(*ticketPath(dir, name));
        PrizeCheck check = startCheck("2026128期完全投注单-1", kHistory);
        bool same = true;
        reader.readLines([&](std::span<const TicketLine> lines) {
            for (const TicketLine& line : lines) {
                same = same && line.body == (line.index >= shown->bodyStart()) && shown->sameLine(line.index, line.gbk);
                if (line.number)
                    countWinner(check, check.judge(*line.number));
            }
        });
        finishCheck(check, "2026128期完全投注单-1", "");
        if (!same)
            state.SkipWithError("the file differs from the shown ticket");
        state.counters["winners"] = static_cast<double>(check.winners);
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["added_MB"] = peakResidentMegabytes() - before;
}

void BM_CheckFullTicketLineByLine(benchmark::State& state) { lineByLineCheck(state, g_fullName); }
void BM_CheckShownFullTicket(benchmark::State& state) { checkAgainstShown(state, g_fullName); }

void BM_OpenFullTicket(benchmark::State& state) { openAndCheck(state, g_fullName, false); }
void BM_OpenAndCheckFullTicket(benchmark::State& state) { openAndCheck(state, g_fullName, true); }
void BM_OpenAndCheckTypicalTicket(benchmark::State& state) { openAndCheck(state, g_typicalName, true); }

} // namespace

BENCHMARK(BM_ShowAndCheckOneLineTicket64MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullTicketNothingChosen)->Unit(benchmark::kMillisecond)->Iterations(3);
// Before anything holds a whole ticket: the peak memory is the line-by-line check's.
BENCHMARK(BM_CheckFullTicketLineByLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenFullTicket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAndCheckFullTicket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckShownFullTicket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypicalTicket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateWithBodyTests)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndCheckTypicalTicket)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
