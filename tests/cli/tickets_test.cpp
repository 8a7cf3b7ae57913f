// End-to-end runs of qxc-cli ticket, check and verify on a temporary AppDir.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "core/shell/elapsed.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/views/analysisstate.h"
#include "support/buildpaths.h"
#include "support/clirun.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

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
        state.cutoffText = "★统计截止期号：2006005";
        state.shownText = "▲当前显示项目：全部形态 共3条";
        state.ticketNames = {"旧投注单"};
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
    EXPECT_EQ(state->ticketNames, (std::vector<std::string>{"旧投注单", std::string(lines[0])}));
    EXPECT_EQ(state->rows.size(), 3u);

    // The same numbers for the drawn period 2006005 (000000+00): both win 二等奖.
    fs::copy_file(path("data/qxc/" + lines[0] + ".t"), path("data/qxc/2006005期完全投注单-1.t"));
    const auto checked = cli("check 2006005期完全投注单-1");
    EXPECT_EQ(checked.exitCode, 0) << err();
    EXPECT_EQ(checked.out, "000000+13喜中二等奖\n000000+14喜中二等奖\n"
                           "恭喜恭喜，当前投注单“2006005期完全投注单-1”命中大奖！\n"
                           "一等奖0注，二等奖2注，三等奖0注，四等奖0注，五等奖0注，六等奖0注，共中奖0元（一等奖、二等奖"
                           "为浮动奖金，未计入此数）\n");

    const auto notDrawn = cli("check " + lines[0]);
    EXPECT_EQ(notDrawn.exitCode, 4);
    EXPECT_EQ(notDrawn.out, year + "001期还没有开奖！\n");
}

TEST_F(TicketCli, RandomTicketsAndTheirMessages) {
    auto made = cli("ticket --random 5 --seed 3");
    ASSERT_EQ(made.exitCode, 0) << err();
    EXPECT_TRUE(made.out.starts_with(std::to_string(shell::localNow().year) + "001期随机投注单-1\n")) << made.out;
    EXPECT_EQ(err(), "根据你指定的号码进行组号，总共只有2注。\n");

    made = cli("ticket --random 0");
    EXPECT_EQ(made.exitCode, 2);
    EXPECT_EQ(err(), "qxc-cli ticket: --random 须为1至15000000之间的整数（收到“0”）\n");
    EXPECT_EQ(views::readAnalysisState(path("data/qxc/data"))->ticketNames.size(), 2u);
}

TEST_F(TicketCli, VerifyPrintsTheMessageAndTheRowsThatHit) {
    const auto verified = cli("verify");
    ASSERT_EQ(verified.exitCode, 0) << err();
    EXPECT_EQ(verified.out, "第2006005期开奖号码：000000+00\n当前共有3个组合，命中1个！\n√|位码|0-0-0-0-0-0||||||\n");
}

TEST_F(TicketCli, CraftedNamesOpenNothing) {
    std::ofstream(m_dir / "data" / "outside.t") << "123456+07\r\n";
    for (const char* name : {"../outside", "..\\outside", "/etc/passwd"}) {
        const auto checked = cli(std::string("check '") + name + "'");
        EXPECT_EQ(checked.exitCode, 3) << name;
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
    fs::create_symlink(path("data/qxc/2006005期完全投注单-1.t"), path("data/qxc/2006005期完全投注单-2.t"));
    std::ofstream(path("data/qxc/2006005期完全投注单-3.t")).close();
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
    EXPECT_TRUE(text.ends_with("============================\r\n123456+13\r\n123456+14\r\n123457+13\r\n123457+14\r\n"))
        << text;
    EXPECT_EQ(text.find("0-0-0-0-0-0"), std::string::npos); // the marked row of the state is not used
    const std::string after = shell::readFileBytes(path("data/qxc/data")).value();
    const std::string oldList = shell::utf8ToGbk("旧投注单");
    EXPECT_EQ(after, std::string(before).insert(before.find(oldList) + oldList.size(), "|" + shell::utf8ToGbk(name)));

    EXPECT_EQ(cli("ticket --full --item 位码").exitCode, 2);
}
