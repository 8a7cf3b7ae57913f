// End-to-end runs of qxc-cli omission and fairness, and the alarm for a faulty draw
// that import prints, on temporary AppDirs.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <unistd.h>

#include "core/fairness/omissiontable.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "support/buildpaths.h"
#include "support/clirun.h"
#include "support/historytext.h"
#include "support/realdraws.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

// Gives each test an AppDir of its own and runs the program on it. After a run, stdout is in the
// returned Run and stderr is read through err().
class FairnessCli : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "data" / "CPdata");
        fs::create_directories(m_dir / "data" / "qxc");
    }

    // The conversion to file text can fail, so ok() is asserted before value() is taken. An ASSERT
    // returns only from this helper, which therefore returns void.
    void writeHistory(const draws::DrawHistory& history) {
        const auto text = qxc::testing::historyFileText(history);
        ASSERT_TRUE(text.ok());
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), text.value()));
    }
    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    // Reads the stderr file of the latest cli() call. Each call overwrites it, so err() must be
    // asked before the next run. A file that can't be read counts as empty text.
    std::string err() const { return shell::readFileBytes((m_dir / "err").string()).value_or(""); }

    // What one run gave: out is the untouched stdout for exact comparisons, lines the same text
    // cut into cells.
    struct Run {
        int exitCode = -1;
        std::vector<std::vector<std::string>> lines; // stdout split on tabs
        std::string out;
    };
    // --appdir is appended after the arguments. For "omission --era" the next word is thus
    // --appdir, and the missing era has to be noticed all the same.
    Run cli(const std::string& arguments) const {
        Run result;
        const auto run = qxc::testing::runCliCommand(
            qxc::testing::cliProgram(), arguments + " --appdir " + m_dir.string(), "2>" + (m_dir / "err").string());
        result.exitCode = run.exitCode;
        result.out = run.out;
        result.lines = qxc::testing::tabbedLines(run.out);
        return result;
    }

    // Declared before m_dir, which takes its path when it is initialized.
    qxc::testing::TempDir m_temp;
    fs::path m_dir = m_temp.path();
};

TEST_F(FairnessCli, OmissionPrintsEveryCellPositionAndTheTable) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    writeHistory(*real);
    for (const draws::Era era : {draws::Era::Today, draws::Era::Old}) {
        // Today's era is asked for without any option, so this also shows that it is the default.
        const Run run = cli(era == draws::Era::Today ? "omission" : "omission --era old");
        ASSERT_EQ(run.exitCode, 0) << err();
        const fairness::OmissionTable table = fairness::omissionTable(*real, era);
        // One cell for each value at each position. Today the first six positions have ten values
        // and the last has fifteen, 6 * 10 + 15 = 75; the old game had ten everywhere, 7 * 10 =
        // 70.
        const std::size_t cells = era == draws::Era::Today ? 75 : 70;
        // After the cells come seven POSITION lines and one TABLE line: 83 lines for today, 78 for
        // the old game. The ASSERT guards the indexing below.
        ASSERT_EQ(run.lines.size(), cells + 7 + 1);
        const std::regex period("[0-9]{7}|-"), twoDecimals("[0-9]+\\.[0-9]{2}"), sixDecimals("[01]\\.[0-9]{6}");
        for (std::size_t i = 0; i < cells; ++i) {
            const auto& f = run.lines[i];
            ASSERT_EQ(f.size(), 12u) << run.out;
            // Line i is compared with cell i, so the order of the printed cells is checked as
            // well.
            const fairness::OmissionCell& cell = table.cells[i];
            EXPECT_EQ(f[0], "CELL");
            EXPECT_EQ(f[1], std::to_string(cell.position));
            EXPECT_EQ(f[2], std::to_string(cell.value));
            EXPECT_EQ(f[3], std::to_string(cell.count));
            // For this column and for f[9] only the form with two decimals is checked, not the
            // value.
            EXPECT_TRUE(std::regex_match(f[4], twoDecimals)) << f[4];
            EXPECT_EQ(f[5], std::to_string(cell.current));
            EXPECT_EQ(f[6], std::to_string(cell.longest));
            EXPECT_TRUE(std::regex_match(f[7], period) && std::regex_match(f[8], period)) << f[7] << " " << f[8];
            // Compared as text. Periods all have seven digits, so text order is their order in
            // time, and "-" sorts before any digit.
            EXPECT_LE(f[7], f[8]);
            EXPECT_TRUE(std::regex_match(f[9], twoDecimals)) << f[9];
            // A negative lastGap means that there is no such gap, and it is printed as "-".
            EXPECT_EQ(f[10], cell.lastGap < 0 ? "-" : std::to_string(cell.lastGap));
            EXPECT_TRUE(std::regex_match(f[11], sixDecimals)) << f[11];
            // The text has six decimals, so rounding can move it from the exact value by at most
            // half a unit of the sixth place, 5e-7.
            EXPECT_NEAR(std::stod(f[11]), cell.pCurrent, 5e-7);
        }
        for (int p = 0; p < 7; ++p) {
            // The POSITION lines follow directly after the cells; positions are printed from 1 and
            // stored from 0.
            const auto& f = run.lines[cells + static_cast<std::size_t>(p)];
            ASSERT_EQ(f.size(), 4u);
            EXPECT_EQ(f[0], "POSITION");
            EXPECT_EQ(f[1], std::to_string(p + 1));
            EXPECT_EQ(f[2], std::to_string(table.positions[static_cast<std::size_t>(p)].longestCurrent));
            EXPECT_NEAR(std::stod(f[3]), table.positions[static_cast<std::size_t>(p)].pAny, 5e-7);
        }
        ASSERT_EQ(run.lines.back().size(), 2u);
        EXPECT_EQ(run.lines.back()[0], "TABLE");
        EXPECT_NEAR(std::stod(run.lines.back()[1]), table.pTable, 5e-7);
    }
}

TEST_F(FairnessCli, FairnessPrintsEveryTestAndTheSummaryTheSameForTheSameSeed) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    writeHistory(*real);
    const Run run = cli("fairness --replicates 300 --seed 9");
    ASSERT_EQ(run.exitCode, 0) << err();
    // 114 tests and the summary. The count fits six kinds of test at seven positions plus 15 pairs
    // among the first six positions, 57 for each of the two eras.
    ASSERT_EQ(run.lines.size(), 115u);
    const std::regex test("chi2|gaps|longest|runs|serial|repeat|pair"), era("old|today"), where("[1-7]|[1-6][1-6]"),
        number("-?[0-9]+(\\.[0-9]{4})?"), p("[01]\\.[0-9]{4}");
    int raw05 = 0, holm05 = 0;
    for (std::size_t i = 0; i < 114; ++i) {
        const auto& f = run.lines[i];
        ASSERT_EQ(f.size(), 6u) << i;
        EXPECT_TRUE(std::regex_match(f[0], test)) << f[0];
        EXPECT_TRUE(std::regex_match(f[1], era)) << f[1];
        EXPECT_TRUE(std::regex_match(f[2], where)) << f[2];
        // A pair names two positions, as in 12, and the other tests name one. The pattern for
        // where alone would accept either for any test.
        EXPECT_EQ(f[2].size(), f[0] == "pair" ? 2u : 1u);
        EXPECT_TRUE(std::regex_match(f[3], number)) << f[3];
        EXPECT_TRUE(std::regex_match(f[4], p) && std::regex_match(f[5], p)) << f[4] << " " << f[5];
        // The second p-value is the first one corrected for the number of tests, which can only
        // raise it. Both are rounded the same way, so the order also holds in the printed text.
        EXPECT_GE(std::stod(f[5]), std::stod(f[4]));
        raw05 += std::stod(f[4]) < 0.05 ? 1 : 0;
        holm05 += std::stod(f[5]) < 0.05 ? 1 : 0;
    }
    // SUMMARY counts the p-values themselves, not their rounded text: check within one.
    const auto& summary = run.lines.back();
    ASSERT_EQ(summary.size(), 4u);
    EXPECT_EQ(summary[0], "SUMMARY");
    EXPECT_EQ(summary[1], "114");
    // A p-value of 0.04996 is below 0.05 and counts in SUMMARY, but it is printed as 0.0500 and
    // not counted in raw05.
    EXPECT_NEAR(std::stoi(summary[2]), raw05, 1);
    EXPECT_NEAR(std::stoi(summary[3]), holm05, 1);
    // The seed alone must fix the random part, so the whole output is compared. Seed 10 has to
    // give other text, or the seed would have no effect.
    EXPECT_EQ(cli("fairness --replicates 300 --seed 9").out, run.out);
    EXPECT_NE(cli("fairness --replicates 300 --seed 10").out, run.out);
}

TEST_F(FairnessCli, BadArgumentsAreRefusedByName) {
    const struct {
        const char* arguments;
        const char* named;
    } cases[] = {
        {"omission --era new", "--era new"},
        {"omission --era", "--era"},
        {"omission extra", "extra"},
        {"fairness --replicates 0", "--replicates"},
        {"fairness --replicates 12x", "--replicates"},
        {"fairness --seed -1", "--seed"},
        {"fairness --fast", "--fast"},
    };
    // Both draws belong to today's game. The history is therefore usable while the bad arguments
    // are tried, and it has no draw of the old era for the last check.
    writeHistory(qxc::testing::plainDraws("2021001 123456 07\n2021002 654321 14\n"));
    for (const auto& c : cases) {
        const Run run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
        EXPECT_NE(err().find(c.named), std::string::npos) << c.arguments << ": " << err();
    }
    // An era without draws is said, not printed as a table of zeros.
    EXPECT_EQ(cli("omission --era old").exitCode, 3);
    // Reads the stderr of the run just above, which ended with 3 and not with the 2 of a bad
    // argument: the command line was fine, only the draws are lacking.
    EXPECT_NE(err().find("没有"), std::string::npos) << err();
}

// Three hundred fair draws of today's game (150 a year), then an import whose newest
// draw repeats the one before: the draws stay, stderr tells, the exit code is import's.
TEST_F(FairnessCli, ImportTellsOfAFaultyDrawAndKeepsIt) {
    // A fixed seed makes the draws the same each time. The standard fixes the numbers mt19937
    // gives, and plain remainders are used below because the results of the library's
    // distributions may differ between implementations.
    std::mt19937 random(21);
    std::string lines;
    // Declared outside the loop so that the newest draw is still at hand afterwards, to be
    // repeated.
    draws::DrawRecord previous;
    for (int i = 0; i < 300; ++i) {
        // 150 draws a year: i = 149 gives 2021150, i = 150 gives 2022001 and the last, i = 299,
        // gives 2022150.
        previous.period = std::to_string(2021 + i / 150) + shell::zeroPadded(i % 150 + 1, 3);
        // The record is reused and the digits are appended one by one, so those of the draw before
        // must go first.
        previous.digits.clear();
        for (int p = 0; p < 6; ++p)
            previous.digits += static_cast<char>('0' + random() % 10);
        previous.last = shell::zeroPadded(random() % 15, 2);
        lines += previous.period + " " + previous.digits + " " + previous.last + "\n";
    }
    const std::string fair = path("fair.txt"), repeated = path("repeated.txt");
    ASSERT_TRUE(shell::writeFileAtomic(fair, lines));
    // The same seven numbers under the next period, 2023001. It opens a new year without
    // --year-ended, which is accepted after the 150 draws of 2022.
    ASSERT_TRUE(shell::writeFileAtomic(repeated, "2023001 " + previous.digits + " " + previous.last + "\n"));

    Run run = cli("import " + fair);
    EXPECT_EQ(run.exitCode, 0) << err();
    // Three hundred ordinary draws must not raise the alarm; without this check, an alarm that is
    // always printed would pass the test.
    EXPECT_EQ(err().find("开奖数据异常提示"), std::string::npos) << err();
    run = cli("import " + repeated);
    EXPECT_EQ(run.exitCode, 0) << err();
    // The suspicious draw is printed as stored. The alarm is only a notice and neither refuses the
    // draw nor changes the exit code.
    EXPECT_EQ(run.out, "2023001\n");
    EXPECT_NE(err().find("开奖数据异常提示：第2023001期与上一期七个位置完全相同"), std::string::npos) << err();
}

} // namespace
