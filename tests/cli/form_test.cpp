// End-to-end runs of qxc-cli form on temporary AppDirs.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "core/draws/historyfile.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/formview.h"
#include "core/stats/randomgroupings.h"
#include "support/buildpaths.h"
#include "support/clirun.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

// One run with its two streams kept apart, since the tests compare stdout exactly and search
// stderr for messages.
struct FormOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each test compares the command's output with the rows the view computes in this process, on the
// same history, groupings and window.
class FormCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "data" / "CPdata");
        fs::create_directories(m_dir / "data" / "qxc");
        // Two years of random draws.
        std::mt19937 rng(5);
        // Each year becomes one line of 150 draws at eight characters, so the history holds 300
        // draws in all.
        std::string text = "[h]\r\n";
        for (const char* year : {"2019", "2020"}) {
            text += std::string(year) + "=";
            for (int i = 0; i < 150; ++i) {
                for (int p = 0; p < 6; ++p)
                    text += static_cast<char>('0' + rng() % 10);
                // Before 2020100 the last position ran 00..09.
                const bool oldGame = std::string(year) == "2019" || i + 1 < 100;
                // The last number is first drawn from 0 to 14 and reduced to one digit for the old
                // game: 12 becomes 02 there and stays 12 later. The change falls at i + 1 = 100,
                // so 2020099 is the last draw of the old kind.
                text += shell::zeroPadded(static_cast<long long>(rng() % 15 % (oldGame ? 10 : 15)), 2);
            }
            text += "\r\n";
        }
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), text));
        std::mt19937_64 groupingRng(9);
        m_groupings = stats::drawRandomGroupings(groupingRng);
        // The groupings are written before any run, so the command and expected() work with the
        // same ones. Grouping n is stored under 随n and sits at index n - 1.
        for (int n = 1; n <= 10; ++n)
            ASSERT_TRUE(shell::WriteIniValue("s", "随" + std::to_string(n),
                                             m_groupings[static_cast<std::size_t>(n - 1)], settings()));
    }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    std::string settings() const { return path("data/qxc/sz.ini"); }

    // The caller's arguments come last and go through the shell, so a form name with stars,
    // brackets or spaces must be quoted by the caller. stderr.txt is overwritten by each run and
    // read at once.
    FormOutcome run(const std::string& arguments) const {
        FormOutcome outcome;
        const std::string errPath = path("stderr.txt");
        const qxc::testing::CliOutcome run = qxc::testing::runCliCommand(
            qxc::testing::cliProgram(), "form --appdir '" + m_dir.string() + "' " + arguments, "2>'" + errPath + "'");
        outcome.exitCode = run.exitCode;
        outcome.out = run.out;
        outcome.err = shell::readFileBytes(errPath).value_or("");
        return outcome;
    }

    // The lines the view gives for a form, as the command prints them.
    std::string expected(const std::string& form, int window, const std::string& code = {}) const {
        // The input keeps only a pointer to this history, so it must stay alive until the rows are
        // computed.
        const auto history = draws::loadHistory(path("data/CPdata/qxcdata.h"));
        stats::FormViewInput input;
        input.history = &history;
        input.window = window;
        input.groupings = m_groupings;
        // Needed for ★全部形态, whose rows come from the result file and not from the history.
        input.resultFilePath = path("data/qxc/all");
        std::string lines;
        for (const auto& row : stats::computeFormView(stats::dispatchForm(form, code), input).rows())
            lines += stats::statRowLine(row) + "\n";
        return lines;
    }

    qxc::testing::TempDir m_temp;
    fs::path m_dir = m_temp.path();
    stats::RandomGroupings m_groupings;
};

} // namespace

TEST_F(FormCommandTest, PrintsTheViewsRowsForEveryKindOfForm) {
    for (const std::string form :
         {"重号2码", "出号再现1位", "极限遗漏2位2码●○○○○●", "末杀2码", "和除29●●○○○○", "除3和●●○○○○", "大小分布●○●○●○",
          "随机2分组3码出1-2", "隔5分组4码出0-0", "位码*2**3*"}) {
        const FormOutcome outcome = run("--window 3 '" + form + "'");
        ASSERT_EQ(outcome.exitCode, 0) << form << ": " << outcome.err;
        EXPECT_EQ(outcome.out, expected(form, 3)) << form;
        // Without this, a form for which both sides gave nothing would pass the comparison above.
        EXPECT_FALSE(outcome.out.empty()) << form;
    }
    // 和除 over two positions: a row for every residue, nine cells each.
    const auto lines = shell::split(run("--window 2 和除29●●○○○○").out, "\n");
    // 29 rows, one for each residue from 0 to 28, and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(shell::split(lines[28], "|").size(), 9u);
    // Two digits add up to at most 18, so the residue 28 never occurs: no hits, and an omission of
    // all 300 draws of the history.
    EXPECT_TRUE(lines[28].starts_with("|和除29●●○○○○|28|0|0|0|300|300|")) << lines[28];
}

TEST_F(FormCommandTest, WindowFromTheSettingsAndACodeGivenApart) {
    // The runs below give no --window, so the 4 has to come from the settings.
    ASSERT_TRUE(shell::WriteIniValue("s", "t3", "4", settings()));
    EXPECT_EQ(run("三重").out, expected("三重", 4));
    EXPECT_EQ(run("--code 1***** 位码").out, expected("位码", 4, "1*****"));
    const auto lines = shell::split(run("--code 1***** 位码").out, "\n");
    // Ten rows, one for each digit at the single marked position, and the empty piece after the
    // last line break. The 1 in the code only marks the position; the rows start at digit 0.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_TRUE(lines[0].starts_with("|位码|0-*-*-*-*-*|")) << lines[0];
}

TEST_F(FormCommandTest, AllFormsPrintsTheResultFile) {
    EXPECT_EQ(run("'★全部形态'").out, "||||||||\n"); // no result file: one empty row
    // The second row has only two cells. It is printed filled up to nine, and the CR LF of the
    // file becomes a plain line feed.
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/all"), "|三重|3|71|237750|0|3|3|00002\r\n√|短行\r\n"));
    EXPECT_EQ(run("'★全部形态'").out, "|三重|3|71|237750|0|3|3|00002\n√|短行|||||||\n");
}

TEST_F(FormCommandTest, RefusesWhatTheViewCannotShow) {
    // As an argument a bad window ends with 2 and names the allowed range.
    for (const char* window : {"0", "abc", "-1"}) {
        const FormOutcome outcome = run(std::string("--window ") + window + " 三重");
        EXPECT_EQ(outcome.exitCode, 2) << window;
        EXPECT_NE(outcome.err.find("--window 须为1至100000之间的整数"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    for (const char* window : {"0", "abc", "-1"}) {
        // From the settings the same texts end with 3 and the view's own message, so a caller can
        // tell a bad command line from a bad setting.
        ASSERT_TRUE(shell::WriteIniValue("s", "t3", window, settings()));
        const FormOutcome outcome = run("三重");
        EXPECT_EQ(outcome.exitCode, 3) << window;
        EXPECT_NE(outcome.err.find(stats::kFormViewZeroWindowMessage), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // A usable window again, so the refusals that follow are due to the form or its grouping.
    ASSERT_TRUE(shell::WriteIniValue("s", "t3", "1", settings()));
    EXPECT_EQ(run("什么也不是").exitCode, 4);
    EXPECT_EQ(run("''").exitCode, 4);
    // The second group is cut short, which makes grouping 3 invalid. The form asked for next uses
    // just this one, and it is refused with a code of its own and no rows.
    ASSERT_TRUE(shell::WriteIniValue("s", "随3", "0123456789-0123", settings()));
    const FormOutcome damaged = run("随机3分组3码出1-2");
    EXPECT_EQ(damaged.exitCode, 5);
    EXPECT_EQ(damaged.out, "");
    // No form at all is a bad command line, 2, while the empty name '' above is a form that is not
    // known, 4.
    EXPECT_EQ(run("").exitCode, 2);
    EXPECT_EQ(run("三重 重号1码").exitCode, 2);
    // A family with nothing to list is an empty, successful answer.
    const FormOutcome none = run("除1和●●○○○○");
    // Success with empty output, so a caller must not take missing rows for a failure.
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
}
