// End-to-end runs of qxc-cli backtest and calibrate on a temporary AppDir.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/wait.h>

#include "core/backtest/backtest.h"
#include "core/backtest/chancedistribution.h"
#include "core/backtest/pickrule.h"
#include "core/draws/historyfile.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/views/analysisstate.h"
#include "support/bruteticket.h"
#include "support/buildpaths.h"
#include "support/clirun.h"
#include "support/historytext.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;
namespace brute = qxc::testing;

namespace {

// Result of one program run as the tests read it. The first index of lines picks an output line
// and the second a tab-separated column, so assertions such as lines[4][15] depend on the column
// order of the output.
struct TabbedRun {
    int exitCode = -1;
    std::vector<std::vector<std::string>> lines; // stdout, split on tabs
};

// Fixture that gives each test its own AppDir with a draw history and a saved grid. A test may
// first change those files, then calls cli(), which runs the real program against the directory,
// and compares the split output with values worked out from m_history, by the brute-force helpers
// or by the core. State passes to the program through files and arguments, so whatever a run
// should see must be written before cli() is called.
class BacktestCli : public ::testing::Test {
protected:
    // The directories come first because the history and the grid are written into them. The grid
    // holds two marked rows and one unmarked; a backtest or ticket without --item takes its
    // conditions from the marked ones.
    void SetUp() override {
        fs::create_directories(m_dir / "data" / "CPdata");
        fs::create_directories(m_dir / "data" / "qxc");
        writeHistory(2020001, 110); // 2020001 .. 2020110
        views::AnalysisState state;
        state.rows = {brute::markedRow("位码", "0123-*-*-*-*-*"), brute::markedRow("末杀2码", "00 01 ")};
        state.rows.push_back(state.rows[0]);
        state.rows.back()[stats::Mark].clear(); // an unmarked row is no item
        state.rows.back()[stats::Item] = "9-*-*-*-*-*";
        ASSERT_TRUE(views::writeAnalysisState(path("data/qxc/data"), state));
    }

    // Replaces both m_history and the history file, so the expected values and the program's input
    // stay the same draws. The generator has a fixed seed, which makes the history identical on
    // each run. A failed ASSERT here leaves just this helper, not the test that called it.
    void writeHistory(long long first, int count) {
        std::mt19937 random(5);
        m_history.clear();
        for (int i = 0; i < count; ++i) {
            std::string digits;
            for (int p = 0; p < 6; ++p)
                digits += static_cast<char>('0' + random() % 10);
            // Before 2020100 the last position ran 00..09.
            const unsigned lastValues = first + i < 2020100 ? 10 : 15;
            // The remainder by 15 is folded once more by lastValues: 12 stays 12 from 2020100 on
            // but becomes 2 before it. One random number is used either way, so the digits of
            // later draws don't depend on the limit.
            m_history.push_back({std::to_string(first + i), digits, shell::zeroPadded(random() % 15 % lastValues, 2)});
        }
        const auto text = qxc::testing::historyFileText(m_history);
        ASSERT_TRUE(text.ok());
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), text.value()));
    }

    // The number panel shown with the balls 0, 1, 3, 5 at every position and the last
    // values 00, 01, 04, 08, so that tickets stay small enough to build number by number.
    views::PanelSelection showSmallPanel() const {
        // These checks are EXPECT and not ASSERT because the method returns a value, and a fatal
        // assertion can only be used in a function returning void.
        EXPECT_TRUE(shell::WriteIniValue("s", "c1", "1", path("data/qxc/sz.ini")));
        std::string hqxz(75, '0');
        // The string is a row of flags: ten for each of the six positions, then fifteen for the
        // last values. Digit 5 at the third position is flag 2 * 10 + 5 = 25, and last value 08 is
        // flag 68.
        for (int p = 0; p < 6; ++p)
            for (int d : {0, 1, 3, 5})
                hqxz[static_cast<std::size_t>(p * 10 + d)] = '1';
        for (int v : {0, 1, 4, 8})
            hqxz[static_cast<std::size_t>(60 + v)] = '1';
        EXPECT_TRUE(shell::WriteIniValue("s", "hqxz", hqxz, path("data/qxc/sz.ini")));
        // The same selection as written to the file, for the brute-force side. Changing the balls
        // in one place without the other makes the expected tickets differ from the program's.
        return brute::panelOf("0135", {0, 1, 4, 8});
    }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    // Text the latest cli() call wrote to stderr. The next call overwrites the file, so check it
    // before running again. An unreadable file gives an empty string.
    std::string err() const { return shell::readFileBytes((m_dir / "err").string()).value_or(""); }

    // The arguments are shell text: items with spaces or asterisks need quotes, as in
    // '0123-*-*-*-*-*', to arrive as one unexpanded argument. The AppDir is appended here, so
    // callers leave it out.
    TabbedRun cli(const std::string& arguments) const {
        TabbedRun result;
        const qxc::testing::CliOutcome run = qxc::testing::runCliCommand(
            qxc::testing::cliProgram(), arguments + " --appdir " + m_dir.string(), "2>" + (m_dir / "err").string());
        result.exitCode = run.exitCode;
        result.lines = qxc::testing::tabbedLines(run.out);
        return result;
    }

    // Must stay declared before m_dir: members are initialised in declaration order, and m_dir
    // takes its path from this one.
    qxc::testing::TempDir m_temp;
    fs::path m_dir = m_temp.path();
    // The draws as last written by writeHistory, oldest first, so back() is the newest and the
    // final N entries are the targets of a run over N draws.
    draws::DrawHistory m_history;
};

// The line a target gives: PERIOD DRAW BETS T1..T6 WON.
std::vector<std::string> targetLine(const draws::DrawRecord& target, const std::vector<tickets::TicketNumber>& ticket) {
    // The score comes from checking the brute-force ticket against the draw, independently of the
    // program's own counting. Together with the six tiers the line has ten columns, WON being
    // column 9.
    const auto score = brute::bruteScore(ticket, target);
    std::vector<std::string> line{target.period, target.digits + "+" + target.last, std::to_string(ticket.size())};
    for (auto count : score.tiers)
        line.push_back(std::to_string(count));
    line.push_back(std::to_string(score.won));
    return line;
}

} // namespace

// Compares the program's tickets and totals with ones built number by number, once with the saved
// grid and once with items and a tolerance from the command line.
TEST_F(BacktestCli, OneLinePerTargetThenTheTotal) {
    // The panel shown with a few balls, so that the tickets stay small enough to build
    // number by number here.
    const views::PanelSelection panel = showSmallPanel();

    // The expected target count is part of each case. The default of 30 draws would begin at
    // 2020081, but only 2020100 to 2020110 can be targets, which leaves 11.
    const struct {
        std::string arguments;
        std::vector<stats::StatRow> items;
        int tolerance;
        std::size_t targets;
    } cases[] = {
        // The marked rows of the saved grid, the default of 30 draws.
        {"backtest", {brute::markedRow("位码", "0123-*-*-*-*-*"), brute::markedRow("末杀2码", "00 01 ")}, 0, 11},
        // --item replaces them; the tolerance.
        {"backtest --draws 4 --tolerance 1 --item 出号再现1位 ○○○○○● --item 奇偶分布●●○○○○ 奇奇○○○○",
         {brute::markedRow("出号再现1位", "○○○○○●"), brute::markedRow("奇偶分布●●○○○○", "奇奇○○○○")},
         1,
         4},
    };
    for (const auto& c : cases) {
        const TabbedRun run = cli(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << c.arguments << err();
        // The three lines beyond the targets are TOTAL, CHANCE and EMPTY. This is fatal because
        // the code below indexes into the lines.
        ASSERT_EQ(run.lines.size(), c.targets + 3) << c.arguments;
        // 30 draws reach before 2020100: the run says so and starts there.
        EXPECT_EQ(err().find("2020100期以前的开奖规则不同，回测从2020100期开始") != std::string::npos, c.targets == 11);
        std::uint64_t bets = 0, won = 0;
        for (std::size_t i = 0; i < c.targets; ++i) {
            // With 110 draws and 11 targets the first index is 99, which is period 2020100.
            const std::size_t index = m_history.size() - c.targets + i;
            // The ticket is built from the draw before the target, never from the target itself.
            // For the first of the 11 targets that is 2020099, so a draw before the limit may
            // still serve as the previous one.
            const auto ticket = brute::bruteTicket(c.items, panel, c.tolerance, m_history[index - 1]);
            EXPECT_EQ(run.lines[i], targetLine(m_history[index], ticket)) << c.arguments;
            bets += ticket.size();
            won += brute::bruteScore(ticket, m_history[index]).won;
        }
        // Columns 0 to 9 are the label, the number of targets, the bets, the six tiers and WON.
        // Then come twice the bets, the expected winnings, their standard deviation, the low and
        // high points and the chance of at least WON.
        const auto& total = run.lines[c.targets];
        ASSERT_EQ(total.size(), 16u);
        EXPECT_EQ(total[0], "TOTAL");
        EXPECT_EQ(total[1], std::to_string(c.targets));
        EXPECT_EQ(total[2], std::to_string(bets));
        EXPECT_EQ(total[9], std::to_string(won));
        EXPECT_EQ(total[10], std::to_string(2 * bets));
        char expected[32];
        // The whole game of 15,000,000 numbers wins 8,036,550, so a bet is worth 0.53577 on
        // average; 10,000 bets would give 5357.70.
        std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(bets) * 8036550.0 / 15e6);
        EXPECT_EQ(total[11], expected);
        // The spread of chance, as the core computes it for the same tickets.
        backtest::BacktestRequest request;
        request.rows = c.items;
        request.panelShown = true;
        request.panel = panel;
        request.tolerance = c.tolerance;
        // Asks for the actual number of targets, 11 and not the default 30, so the core covers the
        // same draws as the brute-force loop.
        request.draws = static_cast<long long>(c.targets);
        const backtest::BacktestSummary summary = backtest::summarize(backtest::runBacktest(m_history, request));
        const double sd = summary.sd();
        // Guards the comparison that follows: a spread of zero on both sides would also match as
        // text.
        EXPECT_GT(sd, 1);
        std::snprintf(expected, sizeof expected, "%.2f", sd);
        EXPECT_EQ(total[12], expected);
        // Chance's 2.5 % and 97.5 % points and the chance of at least WON, for the
        // tickets made number by number here (without tolerance every body holds the
        // same last values).
        if (c.tolerance == 0) {
            std::vector<std::shared_ptr<const backtest::DrawDistribution>> distributions;
            for (std::size_t i = 0; i < c.targets; ++i) {
                const std::size_t index = m_history.size() - c.targets + i;
                const auto ticket = brute::bruteTicket(c.items, panel, 0, m_history[index - 1]);
                tickets::GeneratedNumbers numbers;
                // Turns the flat ticket back into bodies times last values. It relies on numbers
                // of one body standing together: A04, A08, B04, B08 gives bodies A and B, and last
                // values 04 and 08 collected while A is the sole body.
                for (const auto& n : ticket) {
                    if (numbers.bodies.empty() || numbers.bodies.back() != n.body)
                        numbers.bodies.push_back(n.body);
                    if (numbers.bodies.size() == 1)
                        numbers.lasts.push_back(n.last);
                }
                // Confirms that the ticket really is a full product. If bodies had different last
                // values, the sizes would generally disagree and the distribution would describe
                // another ticket.
                ASSERT_EQ(numbers.size(), ticket.size());
                distributions.push_back(
                    std::make_shared<const backtest::DrawDistribution>(backtest::drawDistribution(numbers)));
            }
            const backtest::ChanceOfTotal chance = backtest::chanceOfTotal(distributions, won);
            EXPECT_EQ(total[13], std::to_string(chance.low)) << c.arguments;
            EXPECT_EQ(total[14], std::to_string(chance.high)) << c.arguments;
            std::snprintf(expected, sizeof expected, "%.6f", chance.atLeast);
            EXPECT_EQ(total[15], expected) << c.arguments;
        }
        EXPECT_EQ(run.lines[c.targets + 1], (std::vector<std::string>{"CHANCE", "exact"}));
        EXPECT_EQ(run.lines[c.targets + 2], (std::vector<std::string>{"EMPTY", "0"}));
    }
}

// With no usable condition and no panel file written, the ticket is the whole game, whose result
// is known exactly.
TEST_F(BacktestCli, TheWholeGameAndAnUnrecognisedItem) {
    // Given on the command line, an unrecognised form is refused; marked in the saved
    // grid, it is reported and ignored.
    const TabbedRun refused = cli("backtest --draws 2 --item 不是形态 1");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(err().find("不是形态"), std::string::npos);
    EXPECT_TRUE(refused.lines.empty());
    // Overwrites the grid from SetUp, so the unrecognised row is the only marked one. Once it is
    // ignored, nothing narrows the ticket.
    views::AnalysisState state;
    state.rows = {brute::markedRow("不是形态", "1")};
    ASSERT_TRUE(views::writeAnalysisState(path("data/qxc/data"), state));
    const TabbedRun run = cli("backtest --draws 2");
    ASSERT_EQ(run.exitCode, 0) << err();
    EXPECT_NE(err().find("不是形态"), std::string::npos);
    // The two targets are 2020109 and 2020110, so the range isn't cut and the notice about earlier
    // draws must not appear.
    EXPECT_EQ(err().find("2020100期以前"), std::string::npos);
    ASSERT_EQ(run.lines.size(), 5u);
    // Bets, the six tier counts and the winnings of a ticket holding all 1,000,000 bodies with all
    // 15 last values. The comparison skips the first two columns, period and draw, which vary.
    const std::vector<std::string> table{"15000000", "1", "14", "54", "1971", "31590", "1188270", "8036550"};
    EXPECT_EQ(std::vector<std::string>(run.lines[0].begin() + 2, run.lines[0].end()), table);
    // Two targets double each figure of the table. Holding every number leaves nothing to chance:
    // the deviation is 0.00, both points equal the winnings, and reaching them is certain.
    EXPECT_EQ(run.lines[2], (std::vector<std::string>{"TOTAL", "2", "30000000", "2", "28", "108", "3942", "63180",
                                                      "2376540", "16073100", "60000000", "16073100.00", "0.00",
                                                      "16073100", "16073100", "1.000000"}));
    EXPECT_EQ(run.lines[3], (std::vector<std::string>{"CHANCE", "exact"}));
    EXPECT_EQ(run.lines[4], (std::vector<std::string>{"EMPTY", "0"}));
}

// Checks the report on single items against counts taken straight from the draws, without building
// any ticket.
TEST_F(BacktestCli, ItemLinesAfterTheTotal) {
    const TabbedRun run = cli("backtest --draws 5 --items --item 位码 '0123-*-*-*-*-*' --item 末杀2码 \"00 01 \"");
    ASSERT_EQ(run.exitCode, 0) << err();
    // Five targets, the three closing lines, one ITEM line for each of the two items, and three
    // FAILS lines for zero, one or two failed items.
    ASSERT_EQ(run.lines.size(), 5u + 3 + 2 + 3);
    EXPECT_EQ(run.lines[5][0], "TOTAL");
    std::size_t held[2] = {0, 0}, failureDraws[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        const draws::DrawRecord& target = m_history[m_history.size() - 5 + i];
        // The first item allows 0 to 3 at the first position and leaves the others open, so the
        // first digit decides it.
        const bool first = target.digits[0] <= '3';
        const bool second = target.last != "00" && target.last != "01";
        held[0] += first;
        held[1] += second;
        // The number of failed items is the index. A draw starting with 7 and ending in 00 fails
        // both and counts in failureDraws[2]; one starting with 2 and ending in 09 counts in
        // failureDraws[0].
        ++failureDraws[!first + !second];
    }
    // The last column is the count expected by chance: four of ten digits over five draws give 5 *
    // 4 / 10 = 2.000.
    EXPECT_EQ(run.lines[8],
              (std::vector<std::string>{"ITEM", "位码 0123-*-*-*-*-*", "5", std::to_string(held[0]), "2.000"}));
    // Two of the fifteen last values are excluded, so chance gives 5 * 13 / 15 = 4.333.
    EXPECT_EQ(run.lines[9],
              (std::vector<std::string>{"ITEM", "末杀2码 00 01 ", "5", std::to_string(held[1]), "4.333"}));
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(run.lines[10 + n],
                  (std::vector<std::string>{"FAILS", std::to_string(n), std::to_string(failureDraws[n])}));
    // Without --items the output ends with the TOTAL, CHANCE and EMPTY lines.
    EXPECT_EQ(cli("backtest --draws 5 --item 位码 '0123-*-*-*-*-*'").lines.size(), 8u);
    // The same item given twice counts once.
    EXPECT_EQ(cli("backtest --draws 5 --items --item 位码 '0123-*-*-*-*-*' --item 末杀2码 \"00 01 \" --item 位码 "
                  "'0123-*-*-*-*-*'")
                  .lines,
              run.lines);
}

// Repeats the picking with the core's statistics and ranking, then checks that the program took
// the rows in the same order.
TEST_F(BacktestCli, PickedItemsFollowEachTarget) {
    const TabbedRun run = cli("backtest --draws 3 --window 2 --pick 2 --pick-form 大小分布 --pick-form 和除");
    ASSERT_EQ(run.exitCode, 0) << err();
    // With picking, a target takes two lines: its result at 2 * i and its PICKED line at 2 * i +
    // 1. TOTAL therefore stands at index 6.
    ASSERT_EQ(run.lines.size(), 3u * 2 + 3);
    backtest::PickRule rule;
    rule.count = 2;
    rule.forms = {"大小分布", "和除"};
    const stats::RandomGroupings groupings = stats::readRandomGroupings(path("data/qxc/sz.ini"));
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t index = m_history.size() - 3 + i;
        // Ends just before the target, so the draw being tested can't influence the ranking that
        // picks its items.
        const draws::DrawHistory before(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(index));
        const auto ranked = backtest::rankedRows(stats::runStatistics(before, 2, groupings).rows, rule);
        const auto& line = run.lines[2 * i + 1];
        ASSERT_EQ(line.size(), 3u);
        EXPECT_EQ(line[0], "PICKED");
        EXPECT_EQ(line[1], m_history[index].period);
        // The rows in rank order, each passed over marked "-", until two are taken.
        const auto entries = shell::split(line[2], "|");
        std::size_t taken = 0;
        // Keeps ranked[e] in range in the loop below.
        ASSERT_LE(entries.size(), ranked.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            // An entry passed over carries a leading "-", which is cut off before comparing. For
            // "-A|B|C" the entries must match the first three ranked rows, while taken ends at 2.
            const bool passed = entries[e].starts_with("-");
            taken += !passed;
            EXPECT_EQ(passed ? entries[e].substr(1) : entries[e],
                      ranked[e][stats::Form] + " " + ranked[e][stats::Item]);
        }
        EXPECT_EQ(taken, 2u);
        EXPECT_EQ(run.lines[2 * i][0], m_history[index].period);
    }
    EXPECT_EQ(run.lines[6][0], "TOTAL");
}

// Covers the correction for several tries, refused values for --tried and --seed, and tickets that
// contain no number.
TEST_F(BacktestCli, TriesSeedAndEmptyTickets) {
    const std::string items = "backtest --draws 4 --item 位码 '0123-*-*-*-*-*'";
    const TabbedRun once = cli(items);
    ASSERT_EQ(once.exitCode, 0) << err();
    // The TOTAL line follows the four targets, and its last column is the chance of winning at
    // least as much.
    const double p = std::stod(once.lines[4][15]);
    const TabbedRun tried = cli(items + " --tried 20");
    ASSERT_EQ(tried.lines.size(), once.lines.size() + 1);
    ASSERT_EQ(tried.lines.back().size(), 3u);
    EXPECT_EQ(tried.lines.back()[0], "TRIED");
    EXPECT_EQ(tried.lines.back()[1], "20");
    // The chance that at least one of 20 independent tries does as well. A p of 0.1 would become 1
    // - 0.9^20, about 0.878.
    EXPECT_NEAR(std::stod(tried.lines.back()[2]), 1 - std::pow(1 - p, 20), 1e-6);
    for (const char* bad : {" --tried 0", " --tried 10001", " --tried x", " --tried", " --seed -1"}) {
        EXPECT_EQ(cli(items + bad).exitCode, 2) << bad;
        // The message must name the option at fault. Six characters after the leading space give
        // "--trie" or "--seed", enough to tell the two apart.
        EXPECT_NE(err().find(std::string(bad).substr(1, 6)), std::string::npos) << bad << err();
    }
    EXPECT_EQ(cli(items + " --seed 5").lines, once.lines); // exact: the seed changes nothing

    // Items that contradict each other: every ticket empty, counted.
    const TabbedRun empty = cli("backtest --draws 3 --item 位码 '1-*-*-*-*-*' --item 位码 '2-*-*-*-*-*'");
    ASSERT_EQ(empty.exitCode, 0) << err();
    ASSERT_EQ(empty.lines.size(), 6u);
    EXPECT_EQ(empty.lines[5], (std::vector<std::string>{"EMPTY", "3"}));
    // Empty tickets win nothing, and winning at least 0 is certain, so the chance is 1 and not an
    // error or a blank.
    EXPECT_EQ(empty.lines[3][15], "1.000000");
}

// Follows plans through their life in order: the steps share one AppDir, so the later listings and
// failures depend on what was saved and deleted before.
TEST_F(BacktestCli, PlansSavedListedShownRunAndDeleted) {
    ASSERT_EQ(cli("plan save 冷号 --item 位码 '0123-*-*-*-*-*' --pick 2 --pick-form 大小分布 --tolerance 1 --window 2")
                  .exitCode,
              0)
        << err();
    // Read as raw bytes, because the plan file is in GBK with CRLF line ends; the expected text is
    // converted before searching.
    const std::string file = shell::readFileBytes(path("data/qxc/冷号.plan")).value_or("");
    EXPECT_NE(file.find(shell::utf8ToGbk("item=位码\t0123-*-*-*-*-*\r\n")), std::string::npos);
    ASSERT_EQ(cli("plan save 全部 --pick 1").exitCode, 0) << err(); // the marked rows of the saved grid
    EXPECT_EQ(cli("plan list").lines, (std::vector<std::vector<std::string>>{{"全部"}, {"冷号"}}));
    const TabbedRun shown = cli("plan show 冷号");
    ASSERT_EQ(shown.exitCode, 0);
    // An item line contains a tab between form and value, so it arrives as two fields, while
    // settings such as pick=2 are one.
    auto hasLine = [&shown](const std::vector<std::string>& line) {
        return std::find(shown.lines.begin(), shown.lines.end(), line) != shown.lines.end();
    };
    EXPECT_TRUE(hasLine({"pick=2"}));
    EXPECT_TRUE(hasLine({"tolerance=1"}));
    EXPECT_TRUE(hasLine({"window=2"}));
    EXPECT_TRUE(hasLine({"pick_form=大小分布"}));
    EXPECT_TRUE(hasLine({"item=位码", "0123-*-*-*-*-*"}));
    const TabbedRun saved = cli("plan show 全部");
    EXPECT_TRUE(std::find(saved.lines.begin(), saved.lines.end(), std::vector<std::string>{"item=末杀2码", "00 01 "}) !=
                saved.lines.end());

    // The plan runs as its parts given one by one; a part given beside it replaces its own.
    const TabbedRun byPlan = cli("backtest --draws 3 --plan 冷号");
    ASSERT_EQ(byPlan.exitCode, 0) << err();
    EXPECT_EQ(byPlan.lines, cli("backtest --draws 3 --item 位码 '0123-*-*-*-*-*' --pick 2 --pick-form 大小分布 "
                                "--tolerance 1 --window 2")
                                .lines);
    const TabbedRun onePick = cli("backtest --draws 3 --plan 冷号 --pick 1");
    // Three targets with a PICKED line each, plus the three closing lines. Without picking there
    // would be six, so the plan's other picking settings still apply.
    ASSERT_EQ(onePick.lines.size(), 9u);
    const auto entries = shell::split(onePick.lines[1][2], "|");
    // Entries without the leading "-" are the ones taken; exactly one shows that --pick 1 overrode
    // the plan's 2.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return !e.starts_with("-"); }),
              1);

    EXPECT_EQ(cli("plan delete 冷号").exitCode, 0);
    // Deleting again gives 3 because the plan is gone. Showing it or running it must fail in the
    // same way.
    EXPECT_EQ(cli("plan delete 冷号").exitCode, 3);
    EXPECT_EQ(cli("plan show 冷号").exitCode, 3);
    EXPECT_EQ(cli("backtest --plan 冷号").exitCode, 3);
    EXPECT_NE(err().find("没有名为“冷号”的方案"), std::string::npos);
    EXPECT_EQ(cli("plan list").lines, (std::vector<std::vector<std::string>>{{"全部"}}));

    // A damaged plan is named with its line, and nothing runs.
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/坏.plan"), "[plan]\r\npick=x\r\n"));
    // The value x isn't a number and stands on the second line of the file, which the message must
    // point to.
    EXPECT_EQ(cli("backtest --plan 坏").exitCode, 3);
    EXPECT_NE(err().find("方案“坏”第2行有误"), std::string::npos) << err();
}

// Separates the two failure codes: 2 for a command line that is refused, 3 for a well-formed
// command whose plan or usable draws aren't there.
TEST_F(BacktestCli, ExitCodes) {
    // Some rows fail through a missing partner and not a bad value: 大小分布 is accepted as a pick
    // form elsewhere, but --pick-form without --pick is refused.
    const struct {
        std::string arguments;
        int exitCode;
    } cases[] = {
        {"backtest --draws 0", 2},
        {"backtest --draws x", 2},
        {"backtest --tolerance -1", 2},
        {"backtest --item 位码", 2},
        {"backtest --what", 2},
        {"calibrate --window 0", 2},
        {"calibrate --draws -3", 2},
        {"calibrate --item 位码 1", 2},
        {"backtest --pick 0", 2},
        {"backtest --pick 1 --pick-form 不是形态", 2},
        {"backtest --pick 1 --pick-bets 5-1", 2},
        {"backtest --pick-form 大小分布", 2},
        {"backtest --window 0 --pick 1", 2},
        {"backtest --plan", 2},
        {"plan save", 2},
        {"plan save ../x", 2},
        {"plan save a --draws 3", 2},
        {"plan show 没有", 3},
        {"plan frobnicate", 2},
        {"plan", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli(c.arguments).exitCode, c.exitCode) << c.arguments;

    // Must follow the loop, since it replaces the history with 2019001 to 2019050. No target is
    // left from 2020100 on, so both commands give 3.
    writeHistory(2019001, 50); // the old game only
    EXPECT_EQ(cli("backtest").exitCode, 3);
    EXPECT_NE(err().find("2020100期以前"), std::string::npos);
    EXPECT_EQ(cli("calibrate --draws 5").exitCode, 3);
}

// Checks that calibrate's lines agree with one another: the sums over targets, the sums over rank
// groups and the ALL line must match.
TEST_F(BacktestCli, CalibrateLinesAndGroups) {
    const TabbedRun run = cli("calibrate --draws 3 --window 2");
    ASSERT_EQ(run.exitCode, 0) << err();
    // Three target lines, five group lines and the verdict.
    ASSERT_EQ(run.lines.size(), 9u);
    // The window's verdict: three targets are too few for one.
    EXPECT_EQ(run.lines[8], (std::vector<std::string>{"VERDICT", "检验期数太少（少于20期），不作判断。"}));
    std::size_t rows = 0, hits = 0;
    double expected = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(run.lines[i].size(), 4u);
        EXPECT_EQ(run.lines[i][0], m_history[m_history.size() - 3 + i].period);
        // After the period come the number of rows, the hits and the hits expected by chance.
        rows += std::stoul(run.lines[i][1]);
        hits += std::stoul(run.lines[i][2]);
        expected += std::stod(run.lines[i][3]);
        // Counts from the decimal point to the end, the point included: "12.345" gives 6 - 2 = 4.
        EXPECT_EQ(run.lines[i][3].size() - run.lines[i][3].find('.'), 4u); // three decimals
    }
    const char* names[] = {"TOP10", "TOP100", "TOP500", "REST", "ALL"};
    std::size_t groupRows = 0, groupHits = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        const auto& line = run.lines[3 + g];
        ASSERT_EQ(line.size(), 5u);
        EXPECT_EQ(line[0], names[g]);
        EXPECT_EQ(line[4].size() - line[4].find('.'), 3u); // two decimals
        // ALL is left out of the sum because it already contains the four rank groups; adding it
        // would count each row twice.
        if (g < 4) {
            groupRows += std::stoul(line[1]);
            groupHits += std::stoul(line[2]);
        }
    }
    EXPECT_EQ(std::stoul(run.lines[3][1]), 30u); // ten rows of each target
    EXPECT_EQ(groupRows, rows);
    EXPECT_EQ(groupHits, hits);
    EXPECT_EQ(run.lines[7][1], std::to_string(rows));
    EXPECT_EQ(run.lines[7][2], std::to_string(hits));
    // The target values are rounded to three decimals, so three of them may be off by 0.0015
    // together; the margin allows for that.
    EXPECT_NEAR(std::stod(run.lines[7][3]), expected, 0.002);

    // The tries are taken (the words with enough targets are the core's).
    const TabbedRun tried = cli("calibrate --draws 3 --window 2 --tried 4");
    ASSERT_EQ(tried.exitCode, 0) << err();
    EXPECT_EQ(tried.lines.back()[0], "VERDICT");
    EXPECT_EQ(cli("calibrate --draws 20 --tried 0").exitCode, 2);
}

// Checks that the ticket command applies the tolerance to the saved grid and records it in the
// ticket file.
TEST_F(BacktestCli, TicketTakesTheTolerance) {
    // The marked rows: 位码 0123 at position 1 and 末杀 00 01. With tolerance 1 a number
    // may fail either of them but not both: 4096 × 4 numbers less the 1024 × 2 whose
    // first digit is 5 and last position 00 or 01.
    const views::PanelSelection panel = showSmallPanel();
    const TabbedRun run = cli("ticket --full --tolerance 1");
    ASSERT_EQ(run.exitCode, 0) << err();
    ASSERT_FALSE(run.lines.empty());
    // The first output field names the ticket, and its file is found under that name in data/qxc.
    const std::string name = run.lines[0][0];
    const std::string text = shell::readFileBytes(path("data/qxc/" + name + ".t")).value_or("");
    EXPECT_NE(text.find(shell::utf8ToGbk("附加条件：末位杀码00 01 \r\n容错：1\r\n")), std::string::npos);
    // A new ticket is for the draw after the newest one, so the last draw of the history serves as
    // the previous draw.
    const auto expected =
        brute::bruteTicket({brute::markedRow("位码", "0123-*-*-*-*-*"), brute::markedRow("末杀2码", "00 01 ")}, panel,
                           1, m_history.back());
    // Checks the brute-force helper against plain arithmetic before it is used to judge the
    // program: 4^6 = 4096 bodies with 4 last values make 16384, less 2048 leaves 14336.
    EXPECT_EQ(expected.size(), 4096u * 4 - 1024 * 2);
    EXPECT_NE(text.find(shell::utf8ToGbk("投注金额：" + std::to_string(expected.size()) + "注")), std::string::npos);
}
