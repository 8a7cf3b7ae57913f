// End-to-end runs of qxc-cli on damaged or shared data: a bad line of the history
// file, an unreadable saved state, two programs at once, leftovers of killed writes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "core/draws/historyfile.h"
#include "core/shell/datalock.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/stats/statisticsrun.h"
#include "core/views/analysisstate.h"
#include "support/buildpaths.h"
#include "support/clirun.h"

namespace fs = std::filesystem;
using namespace qxc;

namespace {

// Starts qxc-cli with arguments, stdout and stderr to files; returns its pid.
pid_t start(const std::vector<std::string>& arguments, const fs::path& out, const fs::path& err) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string program = qxc::testing::cliProgram();
        argv.push_back(program.data());
        std::vector<std::string> copy = arguments;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string bytes(const fs::path& path) { return shell::readFileBytes(path.string()).value_or(""); }

// Another program holding the data lock: a child that takes it, tells the test, and
// on release() runs whileHeld (its exit code is the child's) before letting it go.
class LockHolder {
public:
    LockHolder(
        const fs::path& dir, const std::function<bool()>& whileHeld = [] { return true; }) {
        if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const shell::DataLock lock{shell::AppDir(dir.string())};
            char c = lock.held() ? 'y' : 'n';
            (void)!::write(m_ready[1], &c, 1);
            (void)!::read(m_release[0], &c, 1);
            ::_exit(whileHeld() ? 0 : 1);
        }
        char c = 0;
        m_held = m_pid > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 'y';
    }
    ~LockHolder() {
        if (m_pid > 0 && !m_released)
            release(); // a test that stopped early never leaves the child waiting
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            if (fd >= 0)
                ::close(fd);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }
    // Lets the child go on; its exit code.
    int release() {
        m_released = true;
        const char c = 'r';
        (void)!::write(m_release[1], &c, 1);
        return finish(m_pid);
    }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_held = false;
    bool m_released = false;
};

class IntegrityCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qxc-cli-integrity-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data" / "CPdata");
        fs::create_directories(m_dir / "data" / "qxc");
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), "[h]\r\n2005=1234560401234503\r\n"));
        ASSERT_TRUE(shell::writeFileAtomic(path("data/SheZhi.ini"), "[system]\r\nuser=a\r\n"));
        views::AnalysisState state{"c", "s", {}, {}};
        stats::StatRow marked;
        marked[stats::Mark] = "√";
        marked[stats::Form] = "位码";
        marked[stats::Item] = "0-0-0-0-0-0";
        state.rows = {marked};
        ASSERT_TRUE(views::writeAnalysisState(path("data/qxc/data"), state));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    int cli(std::vector<std::string> arguments, int index = 0) const {
        arguments.push_back("--appdir");
        arguments.push_back(m_dir.string());
        return finish(start(arguments, out(index), err(index)));
    }
    fs::path out(int index) const { return m_dir / ("out" + std::to_string(index)); }
    fs::path err(int index) const { return m_dir / ("err" + std::to_string(index)); }

    fs::path m_dir;
};

} // namespace

// One stray byte after the 2005 line: every command that reads the history names the
// line and stops, instead of building on shifted draws.
TEST_F(IntegrityCli, BadHistoryLineIsToldAndNotBuiltOn) {
    const std::string damaged = "[h]\r\n2005=1234560401234503 \r\n";
    ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), damaged));
    const std::string state = bytes(path("data/qxc/data"));
    ASSERT_TRUE(shell::writeFileAtomic(path("draws.txt"), "2005003 111111 01\n"));
    for (const std::vector<std::string>& command : {std::vector<std::string>{"stat"},
                                                    {"verify"},
                                                    {"ticket", "--full"},
                                                    {"form", "位码"},
                                                    {"import", path("draws.txt")},
                                                    {"backtest"},
                                                    {"calibrate"}}) {
        EXPECT_EQ(cli(command), 6) << command[0];
        EXPECT_EQ(bytes(err(0)).rfind("开奖数据文件第2行有误：", 0), 0u) << command[0] << ": " << bytes(err(0));
        EXPECT_EQ(bytes(out(0)), "") << command[0];
    }
    EXPECT_EQ(bytes(path("data/CPdata/qxcdata.h")), damaged);
    EXPECT_EQ(bytes(path("data/qxc/data")), state);
    EXPECT_FALSE(fs::exists(path("data/qxc/all")));
}

// A state that cannot be read is moved to data.bak, with a message, before the
// ticket command writes a new one.
TEST_F(IntegrityCli, UnreadableStateIsKeptAsBak) {
    const std::string damaged("c\r\ns\0\0\0", 7);
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/data"), damaged));
    EXPECT_EQ(cli({"verify"}), 3); // and then there is nothing to verify
    EXPECT_EQ(bytes(err(0)).rfind(std::string(views::kUnreadableStateKeptMessage) + "\n", 0), 0u) << bytes(err(0));
    EXPECT_EQ(bytes(path("data/qxc/data.bak")), damaged);
    EXPECT_FALSE(fs::exists(path("data/qxc/data")));

    // An LF state is read as it is: its ticket list is kept.
    ASSERT_TRUE(
        shell::writeFileAtomic(path("data/qxc/data"), shell::utf8ToGbk("c\ns\n旧\n√|位码|0-0-0-0-0-0||||||\n")));
    ASSERT_EQ(cli({"ticket", "--full"}), 0) << bytes(err(0));
    const auto state = views::readAnalysisState(path("data/qxc/data"));
    ASSERT_TRUE(state);
    ASSERT_EQ(state->ticketNames.size(), 2u);
    EXPECT_EQ(state->ticketNames[0], "旧");
}

// Two ticket commands at once, many times: every ticket gets its own name and file,
// and the list holds every one of them.
TEST_F(IntegrityCli, TwoTicketCommandsAtOnceLoseNothing) {
    constexpr int kTrials = 40;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::vector<std::string> args = {"ticket", "--full", "--appdir", m_dir.string()};
        const pid_t first = start(args, out(1), err(1));
        const pid_t second = start(args, out(2), err(2));
        ASSERT_EQ(finish(first), 0) << bytes(err(1));
        ASSERT_EQ(finish(second), 0) << bytes(err(2));
        const std::string name1 = bytes(out(1)).substr(0, bytes(out(1)).find('\n'));
        const std::string name2 = bytes(out(2)).substr(0, bytes(out(2)).find('\n'));
        ASSERT_NE(name1, name2) << "trial " << trial;
    }
    const auto state = views::readAnalysisState(path("data/qxc/data"));
    ASSERT_TRUE(state);
    const std::set<std::string> names(state->ticketNames.begin(), state->ticketNames.end());
    EXPECT_EQ(state->ticketNames.size(), 2u * kTrials);
    EXPECT_EQ(names.size(), 2u * kTrials);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "data" / "qxc"))
        if (entry.path().extension() == ".t") {
            ++files;
            EXPECT_TRUE(names.count(entry.path().stem().string())) << entry.path();
        }
    EXPECT_EQ(files, 2u * kTrials);
}

// While another program holds the lock, the ticket command waits, then says the data
// is in use and writes nothing.
TEST_F(IntegrityCli, HeldLockMakesTheTicketCommandSayTheDataIsInUse) {
    const std::string state = bytes(path("data/qxc/data"));
    LockHolder holder(m_dir);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(cli({"ticket", "--full"}), 7);
    EXPECT_EQ(bytes(err(0)), std::string(shell::kDataInUseMessage) + "\n");
    EXPECT_EQ(bytes(path("data/qxc/data")), state);
    holder.release();
    EXPECT_EQ(cli({"ticket", "--full"}), 0) << bytes(err(0));
}

// The temporary files that killed writes left behind are removed at the next start;
// everything else stays.
TEST_F(IntegrityCli, LeftoversOfKilledWritesAreRemovedAtTheNextStart) {
    const std::vector<std::string> leftovers = {"data/qxc/.data.Ab12Cd",
                                                "data/qxc/.sz.ini.x0X0x0",
                                                "data/qxc/.2026001期完全投注单-1.t.abcdef",
                                                "data/.SheZhi.ini.ZZZZZZ",
                                                "data/CPdata/.qxcdata.h.123456",
                                                "temp.txt",
                                                ".temp.txt.Ab12Cd",
                                                "data/qxc/.冷号.plan.Qw3rTy",
                                                "music/.2.wav.u7Yh6T",
                                                "data/CPdata/.ball1.jpg.Zx9Cv8",
                                                "temp.sig"};
    const std::vector<std::string> others = {"data/qxc/.notes.Ab12Cd",
                                             "data/qxc/.data.Ab12C",
                                             "data/qxc/data.Ab12Cd",
                                             "data/.qxcdata.h.123456",
                                             "music.Ab12Cd",
                                             ".data.Ab12Cd",
                                             "temp.ini",
                                             "data/temp.txt",
                                             "data/.temp.txt.Ab12Cd",
                                             "music/.notes.txt.Ab12Cd",
                                             "music/2.wav.Ab12Cd",
                                             "data/qxc/.plan.Ab12Cd",
                                             "data/CPdata/.notes.Ab12Cd",
                                             "data/temp.sig"};
    fs::create_directories(m_dir / "music");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& name : leftovers) {
        ASSERT_TRUE(shell::writeFileAtomic(path(name), "x"));
        fs::last_write_time(path(name), old);
    }
    for (const auto& name : others) {
        ASSERT_TRUE(shell::writeFileAtomic(path(name), "x"));
        fs::last_write_time(path(name), old);
    }
    // A leftover's name that is a link, and a fresh one that a write may still be making.
    fs::create_symlink(path("data/qxc/data"), path("data/qxc/.all.aaaaaa"));
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/.all.bbbbbb"), "x"));
    ASSERT_TRUE(shell::writeFileAtomic(path(".temp.txt.cccccc"), "x")); // a download going on now

    EXPECT_EQ(cli({"verify"}), 0) << bytes(err(0));
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(path(name))) << name;
    for (const auto& name : others)
        EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_TRUE(fs::is_symlink(path("data/qxc/.all.aaaaaa")));
    EXPECT_TRUE(fs::exists(path("data/qxc/.all.bbbbbb")));
    EXPECT_TRUE(fs::exists(path(".temp.txt.cccccc")));
}

// An import while another program holds the data lock waits for it, then plans
// against the history as that program left it: the draw it appended meanwhile is
// found present, the rest appended after it, nothing lost or written twice.
TEST_F(IntegrityCli, ImportWaitsForTheLockAndBuildsOnWhatItFinds) {
    ASSERT_TRUE(shell::writeFileAtomic(path("draws.txt"), "2005003 333333 03\n2005004 444444 04\n"));
    // The other program appends 2005003 while it holds the lock.
    LockHolder holder(m_dir, [this] {
        return shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), "[h]\r\n2005=123456040123450333333303\r\n").ok();
    });
    ASSERT_TRUE(holder.held());
    const pid_t import = start({"import", path("draws.txt"), "--appdir", m_dir.string()}, out(0), err(0));
    ::usleep(500'000);
    // Still waiting: the history is as it was.
    EXPECT_EQ(bytes(path("data/CPdata/qxcdata.h")), "[h]\r\n2005=1234560401234503\r\n");
    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(finish(import), 0) << bytes(err(0));
    EXPECT_EQ(bytes(out(0)), "2005004\n");
    EXPECT_EQ(bytes(path("data/CPdata/qxcdata.h")), "[h]\r\n2005=12345604012345033333330344444404\r\n");
}

// A ticket file that a killed command left unlisted is picked up by the next ticket
// command, as the window picks it up at its start.
TEST_F(IntegrityCli, UnlistedTicketFilesAreListedByTheNextTicket) {
    ASSERT_EQ(cli({"ticket", "--full"}), 0) << bytes(err(0));
    const std::string first = bytes(out(0)).substr(0, bytes(out(0)).find('\n'));
    // As a kill between the file and the list leaves it.
    ASSERT_TRUE(views::writeTicketNames(path("data/qxc/data"), {}));
    ASSERT_EQ(cli({"ticket", "--full"}), 0) << bytes(err(0));
    const std::string second = bytes(out(0)).substr(0, bytes(out(0)).find('\n'));
    const auto state = views::readAnalysisState(path("data/qxc/data"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->ticketNames, (std::vector<std::string>{first, second}));
    EXPECT_EQ(state->rows.size(), 1u); // the marked row stays
}

// A link at the lock file's name is never followed: no file appears where it points,
// and the lock file is a plain file of the program's folder.
TEST_F(IntegrityCli, LockFileLinkIsNotFollowed) {
    const fs::path outside = m_dir.parent_path() / ("qxc-lock-target-" + std::to_string(::getpid()));
    fs::remove(outside);
    fs::create_symlink(outside, path("data/qxc/qxc.lock"));
    EXPECT_EQ(cli({"ticket", "--full"}), 0) << bytes(err(0));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("data/qxc/qxc.lock"))));
    fs::remove(outside);
}

// A saved state with LF line ends keeps its texts and rows when a ticket is listed.
TEST_F(IntegrityCli, TicketKeepsAStateSavedWithLfLineEnds) {
    const std::string state = shell::utf8ToGbk("截止\n显示\n旧\n√|位码|0-0-0-0-0-0||||||\n|位码|1-1-1-1-1-1||||||\n");
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/data"), state));
    ASSERT_EQ(cli({"ticket", "--full"}), 0) << bytes(err(0));
    const std::string name = bytes(out(0)).substr(0, bytes(out(0)).find('\n'));
    EXPECT_EQ(bytes(path("data/qxc/data")),
              shell::utf8ToGbk("截止\n显示\n旧|" + name + "\n√|位码|0-0-0-0-0-0||||||\n|位码|1-1-1-1-1-1||||||\n"));
    EXPECT_FALSE(fs::exists(path("data/qxc/data.bak")));
}

namespace {

// "2005NNN DDDDDD 0L" lines for the periods from..to of 2005 (the old game: a last digit).
std::string drawLines(int from, int to) {
    std::string lines;
    for (int p = from; p <= to; ++p) {
        const std::string sequence = std::to_string(1000 + p).substr(1);
        const std::string digits = std::to_string(1000000 + (p * 7919) % 1000000).substr(1);
        lines += "2005" + sequence + " " + digits + " 0" + std::to_string(p % 10) + "\n";
    }
    return lines;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    return result;
}

} // namespace

// Two imports at once in a folder without data/qxc (an import makes only data/CPdata):
// the lock's folder is made, so the second import waits, finds what the first
// appended, and every period either reports as appended is in the history once.
TEST_F(IntegrityCli, ConcurrentImportsWithoutTheLockFolderLoseNothing) {
    ASSERT_TRUE(shell::writeFileAtomic(path("short.txt"), drawLines(3, 20)));
    ASSERT_TRUE(shell::writeFileAtomic(path("long.txt"), drawLines(3, 60)));
    for (int trial = 0; trial < 20; ++trial) {
        fs::remove_all(m_dir / "data" / "qxc");
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), "[h]\r\n2005=1234560401234503\r\n"));
        const pid_t first = start({"import", path("long.txt"), "--appdir", m_dir.string()}, out(1), err(1));
        const pid_t second = start({"import", path("short.txt"), "--appdir", m_dir.string()}, out(2), err(2));
        ASSERT_EQ(finish(first), 0) << bytes(err(1));
        ASSERT_EQ(finish(second), 0) << bytes(err(2));
        std::vector<std::string> reported = lines(bytes(out(1)));
        for (std::string& period : lines(bytes(out(2))))
            reported.push_back(std::move(period));
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(std::adjacent_find(reported.begin(), reported.end()), reported.end()) << "trial " << trial;
        const draws::HistoryRead read = draws::readHistoryFile(path("data/CPdata/qxcdata.h"));
        ASSERT_TRUE(read.ok()) << read.message();
        ASSERT_EQ(read.draws.size(), 60u) << "trial " << trial;
        EXPECT_EQ(reported.size(), 58u) << "trial " << trial;
        EXPECT_EQ(read.draws.back().period, "2005060");
    }
}

// A lock that cannot be taken (a folder at the lock file's name) is a refusal, as a
// lock held elsewhere is: nothing is appended, no ticket is made.
TEST_F(IntegrityCli, LockThatCannotBeTakenRefusesAsBusy) {
    fs::create_directory(path("data/qxc/qxc.lock"));
    ASSERT_TRUE(shell::writeFileAtomic(path("draws.txt"), drawLines(3, 5)));
    const std::string history = bytes(path("data/CPdata/qxcdata.h"));
    const std::string state = bytes(path("data/qxc/data"));
    EXPECT_EQ(cli({"import", path("draws.txt")}), 7);
    EXPECT_NE(bytes(err(0)).find(shell::kDataInUseMessage), std::string::npos) << bytes(err(0));
    EXPECT_EQ(bytes(out(0)), "");
    EXPECT_EQ(cli({"ticket", "--full"}), 7);
    EXPECT_EQ(bytes(path("data/CPdata/qxcdata.h")), history);
    EXPECT_EQ(bytes(path("data/qxc/data")), state);
    for (const auto& entry : fs::directory_iterator(m_dir / "data" / "qxc"))
        EXPECT_NE(entry.path().extension(), ".t") << entry.path();
}

// A history file with text but without its section (the header line lost, a saved
// error page, NUL bytes) is damaged for every command, named, and never built on.
TEST_F(IntegrityCli, HistoryWithoutItsSectionStopsEveryCommand) {
    ASSERT_TRUE(shell::writeFileAtomic(path("draws.txt"), drawLines(3, 5)));
    const std::string state = bytes(path("data/qxc/data"));
    for (const std::string& damaged :
         {std::string("2005=1234560401234503\r\n"), std::string("<html><body><h1>404 Not Found</h1></body></html>\r\n"),
          std::string(100000, '\0')}) {
        ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"), damaged));
        for (const std::vector<std::string>& command : {std::vector<std::string>{"stat"},
                                                        {"verify"},
                                                        {"ticket", "--full"},
                                                        {"form", "位码"},
                                                        {"import", path("draws.txt")},
                                                        {"backtest"},
                                                        {"calibrate"}}) {
            EXPECT_EQ(cli(command), 6) << command[0];
            EXPECT_NE(bytes(err(0)).find(path("data/CPdata/qxcdata.h")), std::string::npos)
                << command[0] << ": " << bytes(err(0));
            EXPECT_EQ(bytes(out(0)), "") << command[0];
        }
        EXPECT_EQ(bytes(path("data/CPdata/qxcdata.h")), damaged);
    }
    EXPECT_EQ(bytes(path("data/qxc/data")), state);
    EXPECT_FALSE(fs::exists(path("data/qxc/all")));
}

// Settings saved by an editor with LF, or converted to CR LF twice (CR CR LF): every
// key is read as written, so stat keeps the stored groupings (nothing appended) and
// runs with t3, and makes the same result file as from the CR LF original.
TEST_F(IntegrityCli, SettingsAreReadWithAnyLineEnds) {
    ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"),
                                       "[h]\r\n2005=12345604012345030000000599999906\r\n2006=5555550712121208\r\n"));
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/sz.ini"), "[s]\r\nresults_host=example.org\r\nt3=3\r\n"));
    ASSERT_EQ(cli({"stat"}), 0) << bytes(err(0));
    const std::string crLf = bytes(path("data/qxc/sz.ini"));
    const std::string result = bytes(path("data/qxc/all"));
    ASSERT_NE(crLf.find(shell::utf8ToGbk("随10=")), std::string::npos);
    ASSERT_EQ(cli({"stat", "--window", "1"}), 0) << bytes(err(0));
    ASSERT_NE(bytes(path("data/qxc/all")), result) << "the window must show in the result";

    const auto replaced = [&crLf](std::string_view end) {
        std::string text;
        for (std::size_t at = 0, next; at < crLf.size(); at = next + 2) {
            next = crLf.find("\r\n", at);
            text += crLf.substr(at, next - at);
            text += end;
        }
        return text;
    };
    for (const std::string end : {"\n", "\r\r\n", "\r"}) {
        const std::string settings = replaced(end);
        ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/sz.ini"), settings));
        ASSERT_EQ(cli({"stat"}), 0) << bytes(err(0));
        EXPECT_EQ(bytes(path("data/qxc/sz.ini")), settings) << "no grouping made anew";
        EXPECT_EQ(bytes(path("data/qxc/all")), result) << "t3 and the groupings read";
    }
}

// Two first runs of stat at once (no groupings stored yet): both run on the groupings
// that the settings file keeps, so the result file matches them.
TEST_F(IntegrityCli, TwoFirstRunStatsAgreeWithTheStoredGroupings) {
    ASSERT_TRUE(shell::writeFileAtomic(path("data/CPdata/qxcdata.h"),
                                       "[h]\r\n2005=12345604012345030000000599999906\r\n2006=5555550712121208\r\n"));
    for (int trial = 0; trial < 30; ++trial) {
        ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/sz.ini"), "[s]\r\nt3=2\r\n"));
        const pid_t first = start({"stat", "--appdir", m_dir.string()}, out(1), err(1));
        const pid_t second = start({"stat", "--appdir", m_dir.string()}, out(2), err(2));
        ASSERT_EQ(finish(first), 0) << bytes(err(1));
        ASSERT_EQ(finish(second), 0) << bytes(err(2));
        const std::string settings = bytes(path("data/qxc/sz.ini"));
        const std::string result = bytes(path("data/qxc/all"));
        ASSERT_EQ(cli({"stat"}), 0) << bytes(err(0));
        ASSERT_EQ(bytes(path("data/qxc/sz.ini")), settings);
        ASSERT_TRUE(bytes(path("data/qxc/all")) == result)
            << "trial " << trial << ": the result file is not the run of the stored groupings";
    }
}

// A FIFO at a file's name hangs no command: each is refused at once, naming the file.
TEST_F(IntegrityCli, FifosHangNothing) {
    const auto cliWithin = [this](const std::string& arguments) {
        return qxc::testing::runCliCommand("timeout 30 " + qxc::testing::cliProgram(),
                                           arguments + " --appdir '" + m_dir.string() + "'");
    };
    ASSERT_EQ(::mkfifo(path("data/qxc/sz.ini").c_str(), 0600), 0);
    auto outcome = cliWithin("ticket --full");
    EXPECT_EQ(outcome.exitCode, 6) << outcome.out;
    EXPECT_NE(outcome.out.find(path("data/qxc/sz.ini")), std::string::npos) << outcome.out;
    fs::remove(path("data/qxc/sz.ini"));

    ASSERT_EQ(::mkfifo(path("data/qxc/p.plan").c_str(), 0600), 0);
    for (const std::string command : {"plan show p", "backtest --plan p"}) {
        outcome = cliWithin(command);
        EXPECT_EQ(outcome.exitCode, 3) << command << ": " << outcome.out;
        EXPECT_NE(outcome.out.find(path("data/qxc/p.plan")), std::string::npos) << outcome.out;
    }

    ASSERT_EQ(::mkfifo(path("draws.fifo").c_str(), 0600), 0);
    outcome = cliWithin("import '" + path("draws.fifo") + "'");
    EXPECT_EQ(outcome.exitCode, 2) << outcome.out;

    fs::remove(path("data/CPdata/qxcdata.h"));
    ASSERT_EQ(::mkfifo(path("data/CPdata/qxcdata.h").c_str(), 0600), 0);
    outcome = cliWithin("verify");
    EXPECT_EQ(outcome.exitCode, 6) << outcome.out;
}

// Files far beyond any real one are refused before they are read, naming the file,
// and never written over: settings of 2 MB, an import of 65 MB, a history of 17 MB.
TEST_F(IntegrityCli, FilesBeyondTheirCapsAreRefused) {
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/sz.ini"), "[s]\r\nt3=1\r\n"));
    fs::resize_file(path("data/qxc/sz.ini"), 2u << 20);
    EXPECT_EQ(cli({"stat"}), 6);
    EXPECT_NE(bytes(err(0)).find(path("data/qxc/sz.ini")), std::string::npos) << bytes(err(0));
    EXPECT_EQ(fs::file_size(path("data/qxc/sz.ini")), 2u << 20);
    EXPECT_FALSE(fs::exists(path("data/qxc/all")));
    fs::remove(path("data/qxc/sz.ini"));

    const std::string history = bytes(path("data/CPdata/qxcdata.h"));
    ASSERT_TRUE(shell::writeFileAtomic(path("draws.txt"), drawLines(3, 5)));
    fs::resize_file(path("draws.txt"), 65u << 20);
    EXPECT_EQ(cli({"import", path("draws.txt")}), 2);
    EXPECT_NE(bytes(err(0)).find(path("draws.txt")), std::string::npos) << bytes(err(0));
    EXPECT_EQ(bytes(path("data/CPdata/qxcdata.h")), history);

    // The result file behind "★全部形态": 65 MB is no run's.
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/all"), "|位码|1-2-3-4-5-6|1|2|3|4|5|6\r\n"));
    fs::resize_file(path("data/qxc/all"), 65u << 20);
    EXPECT_EQ(cli({"form", std::string(stats::kAllFormsEntry)}), 6);
    EXPECT_NE(bytes(err(0)).find(path("data/qxc/all")), std::string::npos) << bytes(err(0));
    EXPECT_EQ(bytes(out(0)), "");
    EXPECT_EQ(fs::file_size(path("data/qxc/all")), 65u << 20);

    fs::resize_file(path("data/CPdata/qxcdata.h"), 17u << 20);
    EXPECT_EQ(cli({"verify"}), 6);
    EXPECT_NE(bytes(err(0)).find(path("data/CPdata/qxcdata.h")), std::string::npos) << bytes(err(0));
}

// A marked row whose form no test recognises does not narrow the ticket: it is named,
// never dropped without a word.
TEST_F(IntegrityCli, TicketNamesTheMarkedFormsItIgnores) {
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/data"),
                                     "★统计截止期号：2026133\r\n▲当前显示项目：全部形态 共2条\r\n\r\n"
                                     "√|不存在的形态|xyz|1|2|3|4|5|6\r\n"
                                     "√|位码|1-2-3-4-5-67|1|2|3|4|5|6\r\n"));
    ASSERT_EQ(cli({"ticket", "--random", "1", "--seed", "1"}), 0) << bytes(err(0));
    EXPECT_NE(bytes(err(0)).find("不存在的形态"), std::string::npos) << bytes(err(0));
}

// verify never counts a row of an unrecognised form as a hit: it says how many there
// were and names their form.
TEST_F(IntegrityCli, VerifyCountsUnrecognisedRowsAsNoHits) {
    ASSERT_TRUE(shell::writeTextFile(path("data/qxc/data"),
                                     "★统计截止期号：2026133\r\n▲当前显示项目：全部形态 共2条\r\n\r\n"
                                     "√|不存在的形态|xyz|1|2|3|4|5|6\r\n"
                                     "√|不存在的形态|abc|1|2|3|4|5|6\r\n"));
    ASSERT_EQ(cli({"verify"}), 0) << bytes(err(0));
    EXPECT_NE(
        bytes(out(0)).find("当前共有2个组合，命中0个！\n其中2个组合的形态无法识别，未参与验证：“不存在的形态”。\n"),
        std::string::npos)
        << bytes(out(0));
    EXPECT_EQ(bytes(out(0)).find("xyz"), std::string::npos) << bytes(out(0));
    EXPECT_NE(bytes(err(0)).find("不存在的形态"), std::string::npos) << bytes(err(0));
}

// A plan whose item its form does not take is refused with its line, never run as
// some other item or as every number.
TEST_F(IntegrityCli, PlanWithADamagedItemIsRefused) {
    ASSERT_TRUE(shell::writeFileAtomic(path("data/qxc/p.plan"), "[plan]\r\nname=p\r\nitem=位码\t1-2-3-4-5-67111\r\n"));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"backtest", "--plan", "p"}, {"plan", "show", "p"}}) {
        EXPECT_EQ(cli(command), 3) << command[0];
        EXPECT_NE(bytes(err(0)).find("第3行有误"), std::string::npos) << bytes(err(0));
        EXPECT_EQ(bytes(out(0)), "") << command[0];
    }
}

// A data folder that is a link is not written through: the command stops, naming it,
// and nothing appears where the link points.
TEST_F(IntegrityCli, LinkedDataFolderIsNotWrittenThrough) {
    const fs::path outside = m_dir.parent_path() / ("qxc-linked-qxc-" + std::to_string(::getpid()));
    fs::remove_all(outside);
    fs::rename(m_dir / "data" / "qxc", outside);
    fs::create_directory_symlink(outside, m_dir / "data" / "qxc");
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(outside))
        files.insert(entry.path().filename().string());
    for (const std::vector<std::string>& command : {std::vector<std::string>{"ticket", "--full"}, {"stat"}}) {
        EXPECT_EQ(cli(command), 4) << command[0];
        EXPECT_NE(bytes(err(0)).find(path("data/qxc")), std::string::npos) << bytes(err(0));
    }
    std::set<std::string> after;
    for (const auto& entry : fs::directory_iterator(outside))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(after, files);
    fs::remove(m_dir / "data" / "qxc");
    fs::remove_all(outside);
}

// verify without a saved state has nothing to verify: it says so instead of counting
// the empty row of the grid as a hit.
TEST_F(IntegrityCli, VerifyWithoutASavedStateSaysSo) {
    fs::remove(path("data/qxc/data"));
    EXPECT_EQ(cli({"verify"}), 3);
    EXPECT_EQ(bytes(out(0)), "");
    EXPECT_NE(bytes(err(0)).find("没有保存的统计结果"), std::string::npos) << bytes(err(0));
}
