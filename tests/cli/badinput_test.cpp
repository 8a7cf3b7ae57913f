// Bad command lines: every unreadable --item and every number argument out of its
// range is refused before anything is written, with a message naming it and exit 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/views/analysisstate.h"
#include "support/buildpaths.h"
#include "support/casename.h"
#include "support/clirun.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

// Every file under root with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Folders go into the map as well as files, so a refused command that only made an empty
    // folder still changes the snapshot. A file that can't be read is entered as "?" and does not
    // stop the walk.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files[entry.path().string()] =
            entry.is_regular_file() ? shell::readFileBytes(entry.path().string()).value_or("?") : "<folder>";
    return files;
}

// One refused command line. The arguments are put into the shell command as they stand, so the
// quotes in an entry such as '00 01 ' reach the shell and keep the spaces inside one argument.
struct BadLine {
    const char* arguments; // after the command's name; the AppDir is added
    const char* named;     // what the message must name
};

// The fixture holds nothing itself. It only ties the table below to the test body, which builds a
// new AppDir for each row.
class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsRefusedBeforeAnythingIsWritten) {
    // The stderr file goes into a second folder. Written into the AppDir, it would show up in the
    // later snapshot and fail the comparison for each row.
    const qxc::testing::TempDir appDir, errDir;
    const fs::path root(appDir.path());
    fs::create_directories(root / "data" / "CPdata");
    fs::create_directories(root / "data" / "qxc");
    // A readable history is in place, so a refusal can't come from missing draws. Each draw takes
    // eight characters, six digits and a two-digit last number: the 2020 line holds two draws and
    // the 40 characters of 2021 hold five, which makes 2021005 the newest and agrees with the
    // cutoff text below.
    ASSERT_TRUE(
        shell::writeFileAtomic((root / "data/CPdata/qxcdata.h").string(),
                               "[h]\r\n2020=1234560401234503\r\n2021=9876540055555511777777129999990100000000\r\n"));
    // A saved analysis with one marked row is there to be lost: a command that cleared or rewrote
    // it before checking its arguments would change the bytes under data/qxc.
    views::AnalysisState state;
    state.cutoffText = "★统计截止期号：2021005";
    state.shownText = "▲当前显示项目：全部形态 共1条";
    stats::StatRow marked;
    marked[stats::Mark] = "√";
    marked[stats::Form] = "三重";
    marked[stats::Item] = "5";
    state.rows = {marked};
    ASSERT_TRUE(views::writeAnalysisState((root / "data/qxc/data").string(), state));
    // Taken after the last setup write and before the run, so a difference can only come from the
    // command.
    const auto before = snapshot(root);

    const std::string err = errDir.file("err");
    // --appdir follows the row's own arguments. For "ticket --random" the word after the option is
    // therefore --appdir, and the missing number has to be noticed although another word follows.
    const auto outcome = qxc::testing::runCliCommand(
        qxc::testing::cliProgram(), std::string(GetParam().arguments) + " --appdir '" + appDir.path() + "'",
        "2>" + err);
    const std::string message = shell::readFileBytes(err).value_or("");
    EXPECT_EQ(outcome.exitCode, 2) << GetParam().arguments << "\n" << message;
    // Only a piece of the message is compared, so its wording may change as long as the offending
    // argument or form is still named.
    EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
    // Stderr is redirected to a file, so this shows that the refusal leaves stdout empty for a
    // caller that reads results from it.
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(snapshot(root), before) << GetParam().arguments;
}

// Each row becomes a test of its own. Limits are tried just outside the range, such as 10001 for a
// tolerance that ends at 10000 and 0 for a count that starts at 1. The row with 三重 5 puts a good
// item before the bad one, so checking only the first --item would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(
        // Items whose form is unknown, or whose text the form does not accept.
        BadLine{"ticket --full --item 没有这种形态 1", "没有这种形态"},
        BadLine{"ticket --full --item 位码111111 abc", "位码111111"},
        BadLine{"ticket --full --item 末杀3码 zz", "末杀3码"},
        BadLine{"ticket --full --item 大小分布●●●○○○ xyz", "大小分布"},
        BadLine{"ticket --full --item 三重 5 --item 和除17●●○●○○ 40", "和除17"},
        BadLine{"ticket --random 5 --item 末杀3码 '00 01 '", "末杀3码"},
        BadLine{"backtest --item 没有这种形态 1", "没有这种形态"},
        BadLine{"backtest --item 位码111111 abc", "位码111111"},
        // Number arguments: not whole, negative, trailing text, out of range, missing.
        BadLine{"ticket --full --tolerance abc", "--tolerance 须为0至10000之间的整数"},
        BadLine{"ticket --full --tolerance -1", "--tolerance"}, BadLine{"ticket --full --tolerance 7x", "--tolerance"},
        BadLine{"ticket --full --tolerance 10001", "--tolerance"}, BadLine{"ticket --random 0", "--random"},
        BadLine{"ticket --random 1.5", "--random"}, BadLine{"ticket --random 15000001", "--random 须为1至15000000"},
        BadLine{"ticket --random", "--random"}, BadLine{"ticket --random 5 --seed -3", "--seed"},
        BadLine{"ticket --random 5 --seed abc", "--seed"}, BadLine{"ticket --full --tolerance ''", "--tolerance"},
        BadLine{"backtest --draws 0", "--draws 须为1至100000之间的整数"}, BadLine{"backtest --draws 100001", "--draws"},
        BadLine{"backtest --draws 7x", "--draws"}, BadLine{"backtest --tolerance -1", "--tolerance"},
        BadLine{"calibrate --draws abc", "--draws"}, BadLine{"calibrate --window 0", "--window 须为1至100000"},
        BadLine{"calibrate --window +3", "--window"}, BadLine{"form --window abc 重号1码", "--window"},
        BadLine{"form --window 2.5 重号1码", "--window"}, BadLine{"form --code 12 位码", "--code"},
        BadLine{"form --code 0***** 位码", "--code"}, BadLine{"stat --window 7x", "--window"},
        // Arguments that exclude each other, names that lead out of the data folder,
        // and arguments a command does not take: each named.
        BadLine{"ticket --full --random 5", "--random"}, BadLine{"ticket --random 5 --full", "--full"},
        BadLine{"check ../../etc/passwd", "../../etc/passwd"}, BadLine{"check --bogus", "--bogus"},
        BadLine{"backtest --plan ../x", "../x"}, BadLine{"verify extra", "extra"}, BadLine{"plan list extra", "extra"},
        BadLine{"plan frobnicate", "frobnicate"}, BadLine{"plan show", "plan name"}, BadLine{"plan show a b", "b"},
        BadLine{"plan save p --item 位码 1-2-3-4-5-67111", "1-2-3-4-5-67111"}),
    [](const ::testing::TestParamInfo<BadLine>& param) {
        // gtest wants unique names made of letters, digits and underscores, so the raw arguments
        // can't serve as names. The row's index is passed along with them to tell the rows apart.
        return qxc::testing::caseName(param.index, param.param.arguments);
    });

} // namespace
