// End-to-end runs of qxc-cli on temporary AppDirs.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "core/draws/historyfile.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "support/buildpaths.h"
#include "support/clirun.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

using qxc::testing::CliOutcome;

// qxc-cli's stdout and stderr together.
CliOutcome runCli(const std::string& arguments) {
    // No redirection is passed here. Tests that must tell the two streams apart call runCliCommand
    // themselves and send stderr to a file.
    return qxc::testing::runCliCommand(qxc::testing::cliProgram(), arguments);
}

// Each test gets its own temporary AppDir, so files written by one test are never seen by another.
class CliTest : public ::testing::Test {
protected:
    // Only the folder for the history is made. data/qxc is left out on purpose of the first stat
    // test, where the command has to create it; tests that put files there beforehand make it
    // themselves.
    void SetUp() override { fs::create_directories(m_dir / "data" / "CPdata"); }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    std::string appDir() const { return "--appdir " + m_dir.string(); }

    // Three years of draws in the history file.
    void writeHistory() {
        // A draw is eight characters, six digits and a two-digit last number. The 2005 line holds
        // two draws and the 2006 line five, so the newest is 2006005 and the next one an import
        // may append is 2006006. ASSERT_TRUE returns from the function it stands in, which is why
        // this helper returns void.
        ASSERT_TRUE(shell::writeFileAtomic(
            path("data/CPdata/qxcdata.h"),
            "[h]\r\n2005=1234560401234503\r\n2006=9876540055555501777777029999990100000000\r\n"));
    }

    // Must be declared before m_dir, whose initializer reads its path: members are initialized in
    // the order of their declaration.
    qxc::testing::TempDir m_temp;
    fs::path m_dir = m_temp.path();
};

} // namespace

TEST_F(CliTest, StatWritesTheResultFileAndTheStatusTexts) {
    writeHistory();
    const auto outcome = runCli("stat " + appDir() + " --window 2");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.out;

    const auto lines = shell::split(outcome.out, "\n");
    // An ASSERT and not an EXPECT, because the checks below index the first three lines.
    ASSERT_GE(lines.size(), 3u);
    // 2006005 is the fifth and last draw on the 2006 line of writeHistory.
    EXPECT_EQ(lines[0], "★统计截止期号：2006005");
    EXPECT_TRUE(lines[1].starts_with("▲当前显示项目：全部形态 共")) << lines[1];
    // Only the start of the line is compared, since the seconds differ from run to run.
    EXPECT_TRUE(lines[2].starts_with("■统计用时：0 小时 0 分 ")) << lines[2];

    // The groupings were missing, so the run made them first.
    const std::string settings = path("data/qxc/sz.ini");
    // The ten groupings are stored under the keys 随1 to 随10. Nothing wrote them before the run, so
    // valid values here must come from the command.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(stats::isValidGrouping(shell::ReadIniValue("s", "随" + std::to_string(n), settings))) << n;

    // The file holds exactly the run's rows, GBK with CR LF.
    const auto bytes = shell::readFileBytes(path("data/qxc/all"));
    ASSERT_TRUE(bytes);
    // The first line break must be followed at once by a bar: no blank line comes after the first
    // row, and the second row begins with an empty mark cell.
    EXPECT_EQ(bytes->find("\r\n|"), bytes->find("\r\n"));
    // The expected rows are computed in this process from the same history and window. The
    // groupings are random, so they are read back from the settings the command wrote; drawing new
    // ones here would give other rows.
    const auto history = draws::loadHistory(path("data/CPdata/qxcdata.h"));
    const auto expected = stats::runStatistics(history, 2, stats::readRandomGroupings(settings)).rows;
    // The whole file is compared byte for byte, which covers encoding, line ends and row order
    // together.
    EXPECT_EQ(*bytes, shell::utf8ToGbk(stats::resultFileText(expected)));
    EXPECT_EQ(lines[1], stats::shownAllFormsText(expected.size()));
    // Reads the file through the function that lists its forms, so the file is also shown to be
    // usable by its reader.
    EXPECT_EQ(stats::resultFileForms(path("data/qxc/all")).front(), "重号1码");
}

TEST_F(CliTest, StatTakesTheWindowFromTheSettings) {
    writeHistory();
    // The settings file is written before the first command runs, so its folder has to be made
    // here.
    fs::create_directories(m_dir / "data" / "qxc");
    ASSERT_TRUE(shell::WriteIniValue("s", "t3", "3", path("data/qxc/sz.ini")));
    // No --window is given, which leaves the t3 written above as the source of the window.
    ASSERT_EQ(runCli("stat " + appDir()).exitCode, 0);
    const auto history = draws::loadHistory(path("data/CPdata/qxcdata.h"));
    // Read only after the run, because the run is what draws and stores the groupings.
    const auto groupings = stats::readRandomGroupings(path("data/qxc/sz.ini"));
    // The result file is parsed back into rows and compared with a direct run of window 3. A
    // command that ignored t3 and used another window would differ here.
    EXPECT_EQ(stats::readResultFile(path("data/qxc/all")), stats::runStatistics(history, 3, groupings).rows);
}

TEST_F(CliTest, StatRefusesAZeroWindowAndAnEmptyHistoryWithoutTouchingTheResult) {
    writeHistory();
    fs::create_directories(m_dir / "data" / "qxc");
    // A recognizable old result. It has to survive the seven refused runs below and is compared
    // once at the end.
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/all"), "|old|row|1|2|3|4|5|00001\r\n"));
    // On the command line a window that is not a whole number from 1 is a bad argument;
    // in the settings it reads as the settings frame reads it.
    for (const char* window : {"0", "abc", "-2"}) {
        // A bad --window is caught as an argument: exit code 2 and a message that gives the
        // allowed range.
        const auto outcome = runCli("stat " + appDir() + " --window " + window);
        EXPECT_EQ(outcome.exitCode, 2) << window;
        EXPECT_NE(outcome.out.find("--window 须为1至100000之间的整数"), std::string::npos) << outcome.out;
    }
    for (const char* window : {"0", "abc", "-2"}) {
        // The same three texts now come from the settings. They are not treated as bad arguments:
        // each ends in the zero-window message, including abc and -2.
        ASSERT_TRUE(shell::WriteIniValue("s", "t3", window, path("data/qxc/sz.ini")));
        const auto outcome = runCli("stat " + appDir());
        EXPECT_NE(outcome.exitCode, 0) << window;
        EXPECT_NE(outcome.out.find(stats::kZeroWindowMessage), std::string::npos) << outcome.out;
    }
    // A usable window is put back first, so the next refusal can only be due to the empty history.
    ASSERT_TRUE(shell::WriteIniValue("s", "t3", "1", path("data/qxc/sz.ini")));
    // A history with its section header but no year line: the file exists and can be read, yet
    // holds no draw.
    ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), "[h]\r\n"));
    const auto outcome = runCli("stat " + appDir());
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.out.find(stats::kEmptyHistoryMessage), std::string::npos) << outcome.out;
    // One comparison covers the refusals above, since a write by any of them would have replaced
    // the old row.
    EXPECT_EQ(*shell::readFileBytes(path("data/qxc/all")), "|old|row|1|2|3|4|5|00001\r\n");
}

TEST_F(CliTest, ImportBuildsTheHistoryFileFromFirstCompleteYear) {
    // The 2004 lines begin at draw 101, so that year can't be stored from its first draw and is
    // left out. 2005 starts at 001: its two draws become 12345604 and 00000000, joined on one
    // line. 2006001 is the draw that must wait.
    ASSERT_TRUE(shell::writeFileAtomic(
        path("plain.txt"),
        "2004101 855851 01\n2004102 417693 06\n2005001 123456 04\n2005002 000000 00\n2006001 999999 09\n"));
    // 2005 ends at its second draw: 2006 begins only with the player's word.
    const auto early = runCli("import " + appDir() + " " + path("plain.txt"));
    // Exit code 8 marks an import that held back a new year. The 2005 draws are stored all the
    // same, as the file comparison below shows.
    EXPECT_EQ(early.exitCode, 8) << early.out;
    EXPECT_NE(early.out.find("2005年似乎还缺约"), std::string::npos) << early.out;
    EXPECT_NE(early.out.find("--year-ended"), std::string::npos) << early.out;
    EXPECT_EQ(*shell::readFileBytes(path("data/CPdata/qxcdata.h")), "[h]\r\n2005=1234560400000000\r\n");
    // The same file again, now with --year-ended. The 2005 draws are already present and are not
    // added twice; only 2006001 is new, stored as 99999909.
    const auto outcome = runCli("import " + appDir() + " --year-ended " + path("plain.txt"));
    ASSERT_EQ(outcome.exitCode, 0) << outcome.out;
    EXPECT_EQ(*shell::readFileBytes(path("data/CPdata/qxcdata.h")),
              "[h]\r\n2005=1234560400000000\r\n2006=99999909\r\n");

    // The x among the digits makes the line unreadable. The import must fail and leave the history
    // from the step before byte for byte.
    ASSERT_TRUE(shell::writeFileAtomic(path("bad.txt"), "2005001 12x456 14\n"));
    EXPECT_NE(runCli("import " + appDir() + " " + path("bad.txt")).exitCode, 0);
    EXPECT_EQ(*shell::readFileBytes(path("data/CPdata/qxcdata.h")),
              "[h]\r\n2005=1234560400000000\r\n2006=99999909\r\n");
}

// Import onto a history ending at 2006005: what is printed, what is written, the exit code.
TEST_F(CliTest, ImportAppendsInOrderAndReportsWhatItRefuses) {
    // The 2006 line ends with its fifth draw, so 2006006 is the only draw that can be appended
    // without a gap.
    const std::string before = "[h]\r\n2005=1234560401234503\r\n2006=9876540055555501777777029999990100000000\r\n";
    // Each case starts from the same history and differs only in the file imported. In the gap
    // case 2006006 is stored, 2006008 is refused because draw 7 is missing, and 2006009 is refused
    // with it. In the first case the lines come newest first, yet 2006006 is still appended.
    const struct {
        const char* name;
        std::string file;
        int exitCode;
        // The periods that were newly stored, in order. A draw already present is not printed, so
        // the case where all are equal expects no output.
        std::vector<std::string> printed;  // stdout lines
        std::vector<std::string> reported; // pieces of stderr
        // The whole value of the year's key. A new draw adds eight characters at its end: 222222
        // with last number 2 becomes 22222202.
        std::string line2006;              // the 2006 line afterwards
        // Empty in all cases, as none of them may begin 2007 without --year-ended.
        std::string line2007;
    } cases[] = {
        {"new draws, newest first, with a header: 2007 waits while 2006 seems to lack draws",
         "期号,号码,末位\n2007001,1,1,1,1,1,1,1\n2006006,222222,2\n",
         8,
         {"2006006"},
         {"第1行：不含开奖号码，已跳过（“期号,号码,末位”）", "第2行 2007001期：新一年的数据没有导入",
          "2006年似乎还缺约", "--year-ended"},
         "9876540055555501777777029999990100000000"
         "22222202",
         ""},
        {"all present and equal",
         "2006005 000000 00\n2005001 123456 04\n",
         0,
         {},
         {},
         "9876540055555501777777029999990100000000",
         ""},
        {"a differing draw is reported, never overwritten",
         "2006005 000000 01\n2006006 222222 02\n",
         1,
         {"2006006"},
         {"第1行 2006005期：与历史数据不一致"},
         "9876540055555501777777029999990100000000"
         "22222202",
         ""},
        {"nothing after a gap",
         "2006006 222222 02\n2006008 333333 03\n2006009 444444 04\n",
         1,
         {"2006006"},
         {"第2行 2006008期：前面缺期", "第3行 2006009期：前面缺期", "2006年缺少第7期"},
         "9876540055555501777777029999990100000000"
         "22222202",
         ""},
        {"malformed line and a last number above 14",
         "2006006 22a222 02\n06007 333333 15\n",
         1,
         {},
         {"第1行 2006006期：格式不对", "第2行 2006007期：末位号码不对"},
         "9876540055555501777777029999990100000000",
         ""},
        {"a last number above 9 before 2020100",
         "2006006 222222 12\n",
         1,
         {},
         {"第1行 2006006期：末位号码不对（末位号码12大于9，2020100期以前为旧玩法）"},
         "9876540055555501777777029999990100000000",
         ""},
    };
    for (const auto& c : cases) {
        // The history is written anew for each case; otherwise a draw stored by one case would
        // already be present in the next.
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), before));
        ASSERT_TRUE(shell::writeFileAtomic(path("draws.csv"), c.file));
        const std::string errors = path("errors.txt");
        // stdout through the pipe, stderr into a file.
        const CliOutcome outcome = qxc::testing::runCliCommand(
            qxc::testing::cliProgram(), "import " + appDir() + " " + path("draws.csv"), "2>" + errors);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << "\n" << outcome.out;
        // Stdout must match exactly, order included, so a script can read the stored periods from
        // it, one per line.
        std::string expected;
        for (const std::string& period : c.printed)
            expected += period + "\n";
        EXPECT_EQ(outcome.out, expected) << c.name;
        const std::string stderrText = shell::readFileBytes(errors).value_or("");
        // Each piece may stand anywhere in stderr. Neither the order of the messages nor the rest
        // of their wording is fixed.
        for (const std::string& piece : c.reported)
            EXPECT_NE(stderrText.find(piece), std::string::npos) << c.name << ": " << piece << "\n" << stderrText;
        // With nothing to report, stderr must be entirely empty, so an unexpected warning fails
        // the case.
        if (c.reported.empty()) {
            EXPECT_EQ(stderrText, "") << c.name;
        }
        EXPECT_EQ(shell::ReadIniValue("h", "2006", path("data/CPdata/qxcdata.h")), c.line2006) << c.name;
        EXPECT_EQ(shell::ReadIniValue("h", "2007", path("data/CPdata/qxcdata.h")), c.line2007) << c.name;
    }

    // With the player's word that 2006 is over, the new year begins.
    ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), before));
    // The file of the first case, which ended with code 8 when run without --year-ended.
    ASSERT_TRUE(shell::writeFileAtomic(path("draws.csv"), cases[0].file));
    const auto ended = runCli("import " + appDir() + " --year-ended " + path("draws.csv"));
    EXPECT_EQ(ended.exitCode, 0) << ended.out;
    // The eight fields of the line are the period and seven numbers. Six of them become the digits
    // 111111 and the last is padded to 01.
    EXPECT_EQ(shell::ReadIniValue("h", "2007", path("data/CPdata/qxcdata.h")), "11111101");

    // A file it cannot read: 2, and the history stays.
    ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), before));
    // nothing-here.txt is never created in this AppDir. Code 2 sets an unreadable file apart from
    // a readable one with refused lines, which gives 1.
    const auto missing = runCli("import " + appDir() + " " + path("nothing-here.txt"));
    EXPECT_EQ(missing.exitCode, 2) << missing.out;
    EXPECT_EQ(*shell::readFileBytes(path("data/CPdata/qxcdata.h")), before);
}

TEST_F(CliTest, ShippedHistoryRunsEndToEnd) {
    // Taken from the source tree, so this test also fails when the history kept there becomes
    // unreadable.
    const fs::path shipped = fs::path(qxc::testing::sourcePath("data/CPdata/qxcdata.h"));
    ASSERT_TRUE(fs::exists(shipped));
    fs::copy_file(shipped, m_dir / "data" / "CPdata" / "qxcdata.h", fs::copy_options::overwrite_existing);
    const auto outcome = runCli("stat " + appDir() + " --window 1");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.out;
    const auto history = draws::loadHistory(path("data/CPdata/qxcdata.h"));
    // A lower bound and not an exact count, so the shipped history can grow without a change here.
    // As an ASSERT it also keeps front() and back() below from being called on an empty history.
    ASSERT_GT(history.size(), 3000u);
    EXPECT_EQ(history.front().period, "2005001");
    // The cutoff line has to name the newest draw as loadHistory sees it, whatever that draw
    // currently is.
    EXPECT_NE(outcome.out.find("★统计截止期号：" + history.back().period), std::string::npos);
    EXPECT_GT(stats::readResultFile(path("data/qxc/all")).size(), 1500u);
}

// A file without any draw is not an import that went well: the command says so and
// exits 1; lines without a draw beside draws are named.
TEST_F(CliTest, ImportOfAFileWithoutADrawSaysSo) {
    writeHistory();
    // Kept to compare after each case: a file without draws must leave the history untouched.
    const std::string before = *shell::readFileBytes(path("data/CPdata/qxcdata.h"));
    const struct {
        const char* what;
        // A std::string and not a C string, because one case consists of NUL bytes and a C string
        // would end at the first of them.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a saved 404 page", "<html><head><title>404 Not Found</title></head><body>404 Not Found</body></html>\r\n"},
        {"NUL bytes", std::string(65536, '\0')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(shell::writeFileAtomic(path("in.txt"), c.bytes));
        const auto outcome = runCli("import " + appDir() + " " + path("in.txt"));
        // Code 1, though the file was read without trouble; a file that can't be opened gives 2.
        EXPECT_EQ(outcome.exitCode, 1) << c.what;
        EXPECT_NE(outcome.out.find("文件中没有找到开奖数据"), std::string::npos) << c.what << "\n" << outcome.out;
        EXPECT_EQ(*shell::readFileBytes(path("data/CPdata/qxcdata.h")), before) << c.what;
    }
    // The second line is 2006006, the draw right after the stored 2006005, so it can be appended.
    // The skipped first line is reported but does not spoil the exit code.
    ASSERT_TRUE(shell::writeFileAtomic(path("in.txt"), "abc,def\r\n2006006 123456 07\r\n"));
    const auto outcome = runCli("import " + appDir() + " " + path("in.txt"));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("第1行：不含开奖号码，已跳过（“abc,def”）"), std::string::npos) << outcome.out;
}

// An installed copy keeps its files in the user's folder and merges the shipped draws
// into it, but only for a command that goes ahead: a refused one makes and changes
// nothing there.
TEST_F(CliTest, ARefusedCommandOfAnInstalledCopyChangesNothing) {
    // Builds an installed copy inside the temporary folder: the program, the shipped data beside
    // it and an empty qxc.packaged. The program is copied so that these files lie next to the one
    // that runs.
    const fs::path program = m_dir / "lib";
    fs::create_directories(program);
    fs::copy_file(qxc::testing::cliProgram(), program / "qxc-cli");
    fs::copy(fs::path(qxc::testing::sourcePath("data")), program / "data", fs::copy_options::recursive);
    ASSERT_TRUE(shell::writeFileAtomic((program / "qxc.packaged").string(), ""));
    const fs::path home = m_dir / "home";
    const fs::path user = home / "share" / "qxc";
    // HOME and XDG_DATA_HOME point into the temporary folder, so the run can't touch the real
    // user's files. With XDG_DATA_HOME at home/share, the user folder becomes home/share/qxc. No
    // --appdir is given, as it would name the folder directly.
    const std::string cli = "env HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "share").string() + " " +
                            (program / "qxc-cli").string();
    // The refusals differ in kind: an unknown command, an unknown option, a missing file name, a
    // number out of range and a surplus argument. Each must be noticed before the user folder is
    // set up.
    for (const char* refused : {"frobnicate", "ticket --bogus", "import", "stat --window 0", "verify extra"}) {
        const auto outcome = qxc::testing::runCliCommand(cli, refused);
        EXPECT_NE(outcome.exitCode, 0) << refused;
        // The folder itself must be absent, not merely empty, since nothing above has created it.
        EXPECT_FALSE(fs::exists(user)) << refused << "\n" << outcome.out;
    }

    // A user's history behind the shipped one gets the shipped draws at the next command that goes ahead.
    fs::create_directories(user / "data" / "CPdata");
    // A history of a single draw, far behind the shipped one, so a merge is plainly visible.
    ASSERT_TRUE(shell::writeFileAtomic((user / "data/CPdata/qxcdata.h").string(), "[h]\r\n2005=11455404\r\n"));
    // The refused command runs first and must leave that single draw as it is. In the other order
    // the merge would already have happened and this check would show nothing.
    qxc::testing::runCliCommand(cli, "ticket --bogus");
    EXPECT_EQ(*shell::readFileBytes((user / "data/CPdata/qxcdata.h").string()), "[h]\r\n2005=11455404\r\n");
    // verify is accepted and so brings the merge. Its exit code is not looked at, only what
    // happened to the user's history.
    qxc::testing::runCliCommand(cli, "verify");
    // Equal sizes mean that the missing draws were added and that the draw already there was not
    // counted twice.
    EXPECT_EQ(draws::loadHistory((user / "data/CPdata/qxcdata.h").string()).size(),
              draws::loadHistory((program / "data/CPdata/qxcdata.h").string()).size());
}
