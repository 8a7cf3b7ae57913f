// End-to-end runs of qxc-cli ticket, check and verify on a temporary AppDir.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "core/draws/historyfile.h"
#include "core/shell/elapsed.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/formview.h"
#include "core/tickets/verification.h"
#include "core/views/analysisstate.h"
#include "support/buildpaths.h"
#include "support/clirun.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

// Runs the built qxc-cli as a child process against a throwaway AppDir and checks its exit code,
// stdout, stderr and the files it leaves behind. The fixture fills that AppDir before each test
// with a draw history, a user name and a saved analysis state, and the expected ticket texts
// follow from these. Each run through the fixture sends stderr to the same file, so err() gives
// the messages of the latest run only. Tests of check either let the program write a ticket first
// or place a file in data/qxc by hand.
struct CliRun {
    int exitCode = -1;
    std::string out;
};

// stdout only; stderr goes to the file err.
CliRun run(const std::string& arguments, const fs::path& err) {
    const qxc::testing::CliOutcome outcome =
        qxc::testing::runCliCommand(qxc::testing::cliProgram(), arguments, "2>" + err.string());
    CliRun result;
    result.exitCode = outcome.exitCode;
    result.out = outcome.out;
    return result;
}

// Sets three columns and leaves the others empty; they reappear as the bare separators at the end
// of the line verify prints.
stats::StatRow row(std::string mark, std::string form, std::string item) {
    stats::StatRow r;
    r[stats::Mark] = std::move(mark);
    r[stats::Form] = std::move(form);
    r[stats::Item] = std::move(item);
    return r;
}

class TicketCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // directory.
        m_dir = fs::temp_directory_path() / ("qxc-cli-tickets-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data" / "CPdata");
        fs::create_directories(m_dir / "data" / "qxc");
        // Newest draw 2006005: 000000+00.
        ASSERT_TRUE(shell::writeFileAtomic(
            path("data/CPdata/qxcdata.h"),
            "[h]\r\n2005=1234560401234503\r\n2006=9876540055555501777777029999990100000000\r\n"));
        ASSERT_TRUE(shell::WriteIniValue("system", "user", "张三", path("data/SheZhi.ini")));
        views::AnalysisState state;
        // The 2006 line above has 40 digits at eight a draw, so five draws, which makes 2006005
        // the newest period.
        state.cutoffText = "★统计截止期号：2006005";
        state.shownText = "▲当前显示项目：全部形态 共3条";
        state.ticketNames = {"旧投注单"};
        // Two rows carry the mark, and the unmarked one must not reach the ticket. The six zeros
        // fix one number and excluding 00 to 12 leaves 13 and 14, so the marked rows give 1 × 2 =
        // 2 bets.
        state.rows = {row("√", "位码", "0-0-0-0-0-0"), row("", "三重", "5"),
                      row("√", "末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")};
        ASSERT_TRUE(views::writeAnalysisState(path("data/qxc/data"), state));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    CliRun cli(const std::string& arguments) const {
        return run(arguments + " --appdir " + m_dir.string(), m_dir / "err");
    }
    std::string err() const { return shell::readFileBytes((m_dir / "err").string()).value_or(""); }

    fs::path m_dir;
};

} // namespace

TEST_F(TicketCli, FullTicketIsWrittenListedAndChecked) {
    const auto made = cli("ticket --full");
    ASSERT_EQ(made.exitCode, 0) << err();
    const auto lines = shell::split(made.out, "\n");
    const std::string year = std::to_string(shell::localNow().year);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], year + "001期完全投注单-1"); // the newest draw is of an earlier year
    EXPECT_TRUE(lines[1].starts_with("■组号用时：")) << lines[1];

    const std::string text = shell::ReadTextFile(path("data/qxc/" + lines[0] + ".t"));
    EXPECT_NE(text.find("组号条件：位码--0-0-0-0-0-0\r\n附加条件：末位杀码00 01 02 03 04 05 06 07 08 09 10 11 12 \r\n"
                        "投注金额：2注×2元/注=4元\r\n投单制作：张三\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("============================\r\n000000+13\r\n000000+14\r\n")) << text;
    EXPECT_EQ(text.find("组号条件：号码"), std::string::npos); // c1 missing: the panel is hidden

    const auto state = views::readAnalysisState(path("data/qxc/data"));
    ASSERT_TRUE(state);
    // The new name follows the one the fixture saved, so the list is extended rather than
    // replaced.
    EXPECT_EQ(state->ticketNames, (std::vector<std::string>{"旧投注单", std::string(lines[0])}));
    EXPECT_EQ(state->rows.size(), 3u);

    // The same numbers for the drawn period 2006005 (000000+00): both win 二等奖.
    fs::copy_file(path("data/qxc/" + lines[0] + ".t"), path("data/qxc/2006005期完全投注单-1.t"));
    // The copy has the same contents as the ticket checked below, so it is the period in the file
    // name that decides which draw applies.
    const auto checked = cli("check 2006005期完全投注单-1");
    EXPECT_EQ(checked.exitCode, 0) << err();
    // Both lines match all six digits, but 13 and 14 differ from the drawn 00, hence second prize.
    // Its amount is floating, so the total stays 0.
    EXPECT_EQ(checked.out, "000000+13喜中二等奖\n000000+14喜中二等奖\n"
                           "恭喜恭喜，当前投注单“2006005期完全投注单-1”命中大奖！\n"
                           "一等奖0注，二等奖2注，三等奖0注，四等奖0注，五等奖0注，六等奖0注，共中奖0元（一等奖、二等奖"
                           "为浮动奖金，未计入此数）\n");

    const auto notDrawn = cli("check " + lines[0]);
    EXPECT_EQ(notDrawn.exitCode, 4);
    EXPECT_EQ(notDrawn.out, year + "001期还没有开奖！\n");
}

TEST_F(TicketCli, RandomTicketsAndTheirMessages) {
    // Five are asked for but the marked rows allow only two. That is a notice on stderr, not a
    // failure: the ticket is still made.
    auto made = cli("ticket --random 5 --seed 3");
    ASSERT_EQ(made.exitCode, 0) << err();
    EXPECT_TRUE(made.out.starts_with(std::to_string(shell::localNow().year) + "001期随机投注单-1\n")) << made.out;
    EXPECT_EQ(err(), "根据你指定的号码进行组号，总共只有2注。\n");

    made = cli("ticket --random 0");
    EXPECT_EQ(made.exitCode, 2);
    EXPECT_EQ(err(), "qxc-cli ticket: --random 须为1至15000000之间的整数（收到“0”）\n");
    // One name from the fixture and one from the first run: the refused run added none.
    EXPECT_EQ(views::readAnalysisState(path("data/qxc/data"))->ticketNames.size(), 2u);
}

TEST_F(TicketCli, VerifyPrintsTheMessageAndTheRowsThatHit) {
    const auto verified = cli("verify");
    ASSERT_EQ(verified.exitCode, 0) << err();
    // Only the six zeros hit 000000+00: the triple 5 does not occur, and the drawn 00 is among the
    // excluded last numbers.
    EXPECT_EQ(verified.out, "第2006005期开奖号码：000000+00\n当前共有3个组合，命中1个！\n√|位码|0-0-0-0-0-0||||||\n");
}

TEST_F(TicketCli, CraftedNamesOpenNothing) {
    std::ofstream(m_dir / "data" / "outside.t") << "123456+07\r\n";
    for (const char* name : {"../outside", "..\\outside", "/etc/passwd"}) {
        const auto checked = cli(std::string("check '") + name + "'");
        EXPECT_EQ(checked.exitCode, 2) << name; // not a ticket's name: a bad argument
        EXPECT_TRUE(checked.out.empty()) << name;
    }
    EXPECT_TRUE(fs::exists(m_dir / "data" / "outside.t"));
}

// check's exit codes: 0 checked, 3 no file (a link counts as none), 4 not drawn yet,
// 5 a file larger than any ticket, refused unread.
TEST_F(TicketCli, CheckExitCodes) {
    const std::string ticket = "中国体育彩票七星彩投注单\r\n============================\r\n000000+00\r\n";
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/2006005期完全投注单-1.t"), ticket));
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/2006006期完全投注单-1.t"), ticket));
    // The link's target is a ticket that checks with exit code 0, so code 3 can only come from its
    // being a link.
    fs::create_symlink(path("data/qxc/2006005期完全投注单-1.t"), path("data/qxc/2006005期完全投注单-2.t"));
    std::ofstream(path("data/qxc/2006005期完全投注单-3.t")).close();
    // Grows the empty file to one byte over 256 MiB without the test having to write that much
    // data.
    fs::resize_file(path("data/qxc/2006005期完全投注单-3.t"), (256LL << 20) + 1);
    const struct {
        const char* name;
        int exitCode;
    } cases[] = {{"2006005期完全投注单-1", 0},
                 {"2006005期完全投注单-2", 3},
                 {"2006005期完全投注单-9", 3},
                 {"2006006期完全投注单-1", 4},
                 {"2006005期完全投注单-3", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(cli(std::string("check ") + c.name).exitCode, c.exitCode) << c.name;
    // The message comes from the last run of the loop, so the oversized file must stay the last
    // case.
    EXPECT_EQ(err(), "投注单文件过大，无法打开：2006005期完全投注单-3\n");
}

// --item gives the chosen items directly; the marked rows of the saved state are then
// not used, and the state keeps every byte but its list.
TEST_F(TicketCli, ItemsGivenOnTheCommandLine) {
    const std::string before = shell::readFileBytes(path("data/qxc/data")).value();
    const auto made =
        cli("ticket --full --item 位码 1-2-3-4-5-67 --item 末杀13码 '00 01 02 03 04 05 06 07 08 09 10 11 12 '");
    ASSERT_EQ(made.exitCode, 0) << err();
    const std::string name = shell::split(made.out, "\n")[0];
    const std::string text = shell::ReadTextFile(path("data/qxc/" + name + ".t"));
    // The sixth position allows 6 and 7, and the last number 13 and 14, which makes 2 × 2 = 4
    // lines.
    EXPECT_TRUE(text.ends_with("============================\r\n123456+13\r\n123456+14\r\n123457+13\r\n123457+14\r\n"))
        << text;
    EXPECT_EQ(text.find("0-0-0-0-0-0"), std::string::npos); // the marked row of the state is not used
    const std::string after = shell::readFileBytes(path("data/qxc/data")).value();
    const std::string oldList = shell::utf8ToGbk("旧投注单");
    // The file holds GBK, so both names are converted before the search. The expected bytes are
    // the old ones with a separator and the new name inserted right behind the old name.
    EXPECT_EQ(after, std::string(before).insert(before.find(oldList) + oldList.size(), "|" + shell::utf8ToGbk(name)));

    // --item takes two values; with the second one absent the command is refused as a usage error.
    EXPECT_EQ(cli("ticket --full --item 位码").exitCode, 2);
}

// A state of more rows than are read holds marks the command cannot see: no ticket,
// verification or backtest is made from the rest, and the reason names the cap; the
// state keeps every byte. Items given on the command line still make a ticket.
TEST_F(TicketCli, StateRowsNotAllReadMakeNothingFromTheRest) {
    std::string text = shell::utf8ToGbk("★统计截止期号：2006005\r\n▲当前显示项目：位码 共1000001条\r\n旧投注单\r\n");
    for (std::size_t i = 0; i <= views::kMaxAnalysisStateRows; ++i)
        text += i % 400'000 == 0 ? shell::utf8ToGbk("√|三重|5||||||\r\n") : "||||||||\r\n";
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/data"), text));
    for (const char* command : {"ticket --full", "ticket --random 5", "verify", "backtest --draws 2"}) {
        const auto refused = cli(command);
        EXPECT_EQ(refused.exitCode, 8) << command;
        EXPECT_TRUE(refused.out.empty()) << command << refused.out;
        EXPECT_NE(err().find("多于程序能读入的1000000行"), std::string::npos) << command << err();
    }
    EXPECT_NE(err().find("qxc-cli backtest: "), std::string::npos) << err();
    EXPECT_EQ(shell::readFileBytes(path("data/qxc/data")), text);
    EXPECT_FALSE(fs::exists(path("data/qxc/data.bak")));
    for (const auto& entry : fs::directory_iterator(m_dir / "data" / "qxc"))
        EXPECT_NE(entry.path().extension(), ".t") << entry.path();

    const auto given = cli("ticket --full --item 三重 5");
    ASSERT_EQ(given.exitCode, 0) << err();
    // (The fixture's draws are older than any backtest target: refused for that alone.)
    EXPECT_EQ(cli("backtest --draws 2 --item 三重 5").exitCode, 3) << err();
    EXPECT_EQ(err().find("1000000行"), std::string::npos) << err();
    EXPECT_EQ(views::readTicketNames(path("data/qxc/data")).size(), 2u);
}

// A large form view saved as what makes it gives a ticket its marked items and
// verification every item, made again over the history.
TEST_F(TicketCli, SavedFormViewGivesItsMarksAndRows) {
    const draws::DrawHistory history = draws::loadHistory(path("data/CPdata/qxcdata.h"));
    stats::FormViewInput input;
    input.history = &history;
    input.window = 1;
    views::ResultGrid grid;
    grid.setFormView(stats::computeFormView(stats::dispatchForm("位码55555*"), input));
    grid.sortByHeader(stats::Occurrences);
    grid.toggleMark(1);
    grid.toggleMark(7);
    const views::AnalysisState header{
        "★统计截止期号：2006005", "▲当前显示项目：位码55555* 共100000条", {"旧投注单"}, {}};
    ASSERT_TRUE(views::writeAnalysisState(path("data/qxc/data"), header, grid));
    ASSERT_TRUE(views::readAnalysisState(path("data/qxc/data"))->formView);

    auto numbersOf = [this](const CliRun& made) {
        const std::string text = shell::ReadTextFile(path("data/qxc/" + shell::split(made.out, "\n")[0] + ".t"));
        return text.substr(text.find("============================"));
    };
    const auto fromState = cli("ticket --full --seed 1");
    ASSERT_EQ(fromState.exitCode, 0) << err();
    std::string items;
    for (const stats::StatRow& row : grid.markedRows())
        items += " --item '" + row[stats::Form] + "' '" + row[stats::Item] + "'";
    const auto fromItems = cli("ticket --full --seed 1" + items);
    ASSERT_EQ(fromItems.exitCode, 0) << err();
    EXPECT_EQ(numbersOf(fromState), numbersOf(fromItems));
    EXPECT_GT(numbersOf(fromState).size(), 40u);

    const auto verified = cli("verify");
    ASSERT_EQ(verified.exitCode, 0) << err();
    const auto expected = tickets::verifyRows(grid.formsAndItems(), history);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(verified.out.starts_with(expected->message + "\n")) << verified.out;
    EXPECT_NE(expected->message.find("100000个组合"), std::string::npos) << expected->message;
}

// Only a line as the writer writes it is a number: a winning number inside a line of
// text is no number and is told, and a rule line after numbers starts the body anew,
// as the window shows it.
TEST_F(TicketCli, CheckJudgesNumberLinesOnlyAndStartsTheBodyAtTheLastRule) {
    const std::string ticket = "中国体育彩票七星彩投注单\r\n============================\r\n000000+00\r\n"
                               "====\r\n第一注：000001+00\r\n\r\n000000+00";
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/2006005期完全投注单-1.t"), ticket));
    const auto checked = cli("check 2006005期完全投注单-1");
    EXPECT_EQ(checked.exitCode, 0) << err();
    EXPECT_EQ(checked.out, "000000+00喜中一等奖\n"
                           "恭喜恭喜，当前投注单“2006005期完全投注单-1”命中大奖！\n"
                           "一等奖1注，二等奖0注，三等奖0注，四等奖0注，五等奖0注，六等奖0注，共中奖0元（一等奖、二等奖"
                           "为浮动奖金，未计入此数）\n");
    EXPECT_EQ(err(), "qxc-cli check: 有1行不是投注号码，未参与兑奖：第5行“第一注：000001+00”。\n");
}

// Damaged tickets against the draw 000000+00: a line that is not exactly a number
// never wins and is told (how many, the first three named); a file without a number
// and without a head is no ticket; a name without a period is refused.
TEST_F(TicketCli, CheckTellsLinesThatAreNoNumbers) {
    const std::string head = "中国体育彩票七星彩投注单\r\n============================\r\n";
    const std::string none = "一等奖0注，二等奖0注，三等奖0注，四等奖0注，五等奖0注，六等奖0注，共中奖0元\n";
    const struct {
        const char* what;
        std::string name, bytes;
        int exit;
        std::string out, err;
    } cases[] = {
        {"a digit too many", "2006005期完全投注单-1", head + "0000000+00\r\n", 0, none,
         "qxc-cli check: 有1行不是投注号码，未参与兑奖：第3行“0000000+00”。\n"},
        {"out of the game, a word, a blank, more than are named", "2006005期完全投注单-1",
         head + "999999+99\r\nabc\r\n\r\n000000+00 \r\n\x01\x02\r\n123456+07\r\n", 0, none,
         "qxc-cli check: 有4行不是投注号码，未参与兑奖：第3行“999999+99”、第4行“abc”、第6行“000000+00 ”等。\n"},
        {"a head without numbers", "2006005期完全投注单-1", head, 0, none, ""},
        {"garbage only", "2006005期完全投注单-1", "abc\r\n999999+99\r\n", 6, "",
         "qxc-cli check: "
         "“2006005期完全投注单-1”不是投注单：文件中既没有投注单的表头，也没有一行投注号码，无法兑奖！\n"},
        {"an empty file of a period not drawn", "2099001期完全投注单-1", "", 6, "",
         "qxc-cli check: "
         "“2099001期完全投注单-1”不是投注单：文件中既没有投注单的表头，也没有一行投注号码，无法兑奖！\n"},
        {"a period not drawn", "2099001期完全投注单-1", head + "000000+00\r\n", 4, "2099001期还没有开奖！\n", ""},
        {"a name without a period", "x1", head + "000000+00\r\n", 2, "",
         "qxc-cli check: 投注单“x1”的名称读不出期号（名称须以7位数字的期号开头），无法兑奖！\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(shell::writeTextFile(path("data/qxc/" + c.name + ".t"), c.bytes)) << c.what;
        const auto checked = cli("check " + c.name);
        EXPECT_EQ(checked.exitCode, c.exit) << c.what;
        EXPECT_EQ(checked.out, c.out) << c.what;
        EXPECT_EQ(err(), c.err) << c.what;
    }
}

// compound: the bets of a ticket, tab-separated, with the total; the exit codes of
// check. ticket --compound makes a full ticket of one bet, refusing a bad one with the
// position named.
TEST_F(TicketCli, CompoundSplitsATicketAndMakesOne) {
    auto made = cli("ticket --compound '0123-5-79-2-468-1-03 07'");
    ASSERT_EQ(made.exitCode, 0) << err();
    const std::string name = shell::split(made.out, "\n")[0];
    const std::string text = shell::ReadTextFile(path("data/qxc/" + name + ".t"));
    EXPECT_NE(text.find("组号条件：号码0123-5-79-2-468-1+03 07 \r\n投注金额：48注×2元/注=96元\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("位码--0-0-0-0-0-0"), std::string::npos); // the marked rows play no part
    EXPECT_EQ(views::readAnalysisState(path("data/qxc/data"))->ticketNames.back(), name);

    auto split = cli("compound " + name);
    EXPECT_EQ(split.exitCode, 0) << err();
    EXPECT_EQ(split.out, "1\t0123\t5\t79\t2\t468\t1\t03 07\t48\nTOTAL\t1\t48\t96\n");

    // Three numbers in two bets, one line repeated, one out of the game, two that are
    // no number lines.
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/t.t"), "====\r\n123456+07\r\n123457+07\r\n923450+03\r\n"
                                                           "123456+07\r\n111111+15\r\n1111111+07\r\nabc\r\n"));
    split = cli("compound t");
    EXPECT_EQ(split.exitCode, 0) << err();
    EXPECT_EQ(split.out, "1\t1\t2\t3\t4\t5\t67\t07\t2\n2\t9\t2\t3\t4\t5\t0\t03\t1\nTOTAL\t2\t3\t6\n");
    EXPECT_EQ(err(), "有1行号码与前面重复，只计一次。有1行号码的末位不在00至14之间，不能投注，未计入复式。"
                     "有2行不是投注号码，未计入复式。\n");

    std::ofstream(path("data/qxc/huge.t")).close();
    fs::resize_file(path("data/qxc/huge.t"), (256LL << 20) + 1);
    EXPECT_EQ(cli("compound huge").exitCode, 5);
    EXPECT_EQ(cli("compound missing").exitCode, 3);
    EXPECT_EQ(cli("compound '../data/qxc/t'").exitCode, 3);

    const std::size_t listed = views::readAnalysisState(path("data/qxc/data"))->ticketNames.size();
    const struct {
        const char* arguments;
        const char* message;
    } refused[] = {
        {"ticket --compound '0123-5-79-2-468-1-03 15'", "末位只能填00至14的两位数"},
        {"ticket --compound '0123-5-7a-2-468-1-03'", "第3位只能填0至9的数字"},
        {"ticket --compound '0123-5'", "第3位缺少"},
        {"ticket --compound '0-0-0-0-0-0-00' --full", "--compound is the whole ticket"},
        {"ticket --compound", "--compound takes the bet"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(cli(c.arguments).exitCode, 2) << c.arguments;
        EXPECT_NE(err().find(c.message), std::string::npos) << c.arguments << ": " << err();
    }
    EXPECT_EQ(views::readAnalysisState(path("data/qxc/data"))->ticketNames.size(), listed);
}
