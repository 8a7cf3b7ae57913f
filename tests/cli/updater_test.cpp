// End-to-end runs of the real qxc-update, copied into a temporary AppDir next to a
// small program and the new one that "the upgrade unpacked" with the SHA-256 the
// release manifest names for it. Waits are generous limits for slow machines, not
// speed assertions.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../support/spawn.h"
#include "core/shell/sha256.h"
#include "core/upgrade/programreplacement.h"
#include "core/upgrade/upgrade.h"
#include "support/buildpaths.h"
#include "support/tempdir.h"

// Runs the built updater as a child process and judges it by its exit code, its output and the
// files left in the folder. The installed and new programs are mostly small shell scripts that
// write a marker file beside themselves, so the markers show which of them was started. Exit code
// 0 means the program was replaced, 1 that the new one was refused or could not start, and 2 that
// the arguments were wrong. Where a program must be running, a copy of /bin/sleep stands in, and
// its pid stays in m_running until the test has reaped it.
extern char** environ;

namespace fs = std::filesystem;
using qxc::testing::spawn;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kProgramName = QXC_PROGRAM_NAME;
// An upper bound for each wait; the polling loops return as soon as their condition holds.
constexpr auto kGenerousLimit = 20s;

const std::string kOldProgram = "#!/bin/sh\necho old > \"$(dirname \"$0\")/old-started\"\n";
// Writes its working directory into the marker "started" in its own folder.
const std::string kNewProgram = "#!/bin/sh\npwd -P > \"$(dirname \"$0\")/started.tmp\"\n"
                                "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n";

// A file that cannot be opened reads as an empty string, so a comparison with expected contents
// fails instead of throwing.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeProgram(const fs::path& path, const std::string& bytes, fs::perms perms = fs::perms(0755)) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the mode changes and before anyone executes the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::permissions(path, perms);
}

// The exit code of pid once it has ended; nullopt while it still runs.
std::optional<int> exitCodeIfEnded(pid_t pid) {
    int status = 0;
    // waitpid gives 0 while the child runs and -1 if there is no such child, and both end up as
    // nullopt. A pid whose code was returned has been reaped, so it must not be asked about again.
    if (::waitpid(pid, &status, WNOHANG) != pid)
        return std::nullopt;
    // Follows the shell's convention for signals: a child ended by SIGKILL (9) yields 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int waitForExit(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto code = exitCodeIfEnded(pid))
            return *code;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    // Reaps the killed updater so that it cannot go on working in a folder that TearDown removes.
    // The -1 returned below matches no exit code the tests expect.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the updater did not end";
    return -1;
}

// Existence is enough to read the marker afterwards: the new program writes started.tmp and
// renames it, so started appears with its contents complete.
bool appears(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path))
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::canonical(m_temp.path());
        fs::copy_file(qxc::testing::updaterProgram(), updater());
        fs::permissions(updater(), fs::perms(0755));
    }
    void TearDown() override { endRunningProgram(); }

    // The old program running from the program's place: a copy of sleep, for a minute
    // unless ended. Its bytes; m_running is its process (not above 0 when it did not start).
    std::string startRunningProgram() {
        fs::copy_file("/bin/sleep", program());
        m_running = spawn(program().string(), {"60"});
        return readAll(program());
    }
    void endRunningProgram() {
        if (m_running <= 0)
            return;
        ::kill(m_running, SIGKILL);
        int status = 0;
        ::waitpid(m_running, &status, 0);
        m_running = -1;
    }

    std::string updater() const { return (m_dir / qxc::upgrade::kUpdaterFileName).string(); }
    fs::path program() const { return m_dir / kProgramName; }
    fs::path newProgram() const { return m_dir / qxc::upgrade::newProgramFileName(kProgramName); }
    fs::path backup() const { return m_dir / (std::string(kProgramName) + std::string(qxc::upgrade::kBackupSuffix)); }
    fs::path newProgramHash() const { return m_dir / qxc::upgrade::newProgramHashFileName(kProgramName); }
    // The hash file the upgrade leaves beside the new program, naming released.
    void release(const std::string& released) {
        std::ofstream(newProgramHash(), std::ios::binary | std::ios::trunc)
            << qxc::upgrade::newProgramHashText(qxc::shell::sha256Hex(released));
    }
    // The new program as the upgrade leaves it: its bytes and the manifest's hash.
    void writeNewProgram(const std::string& bytes, fs::perms perms = fs::perms(0755)) {
        writeProgram(newProgram(), bytes, perms);
        release(bytes);
    }
    // The updater's output, outside AppDir.
    fs::path log() {
        if (!m_logFolder)
            m_logFolder.emplace();
        return fs::path(m_logFolder->path()) / "output";
    }

    qxc::testing::TempDir m_temp;
    std::optional<qxc::testing::TempDir> m_logFolder;
    fs::path m_dir;
    pid_t m_running = -1; // the old program, while it runs
};

TEST_F(UpdaterTest, WithoutArgumentsReplacesTheProgramInItsOwnFolderAndStartsIt) {
    writeProgram(program(), kOldProgram);
    // Mode 0644 lacks the execute bit, so the program can only start if the updater sets it.
    writeNewProgram(kNewProgram, fs::perms(0644));

    const pid_t pid = spawn(updater(), {}, log());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid), 0) << readAll(log());

    // The started program runs on its own and may write its marker after the updater has ended,
    // hence a second wait.
    ASSERT_TRUE(appears(m_dir / "started")) << readAll(log());
    EXPECT_EQ(readAll(m_dir / "started"), m_dir.string() + "\n") << "started in AppDir";
    EXPECT_EQ(readAll(program()), kNewProgram);
    EXPECT_FALSE(fs::exists(newProgram()));
    EXPECT_FALSE(fs::exists(newProgramHash()));
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_FALSE(fs::exists(m_dir / "old-started"));
}

// Only the program the release names is installed: another file, a link to the
// right one, or no hash at all leave everything as it was and start nothing.
TEST_F(UpdaterTest, RefusesANewProgramThatIsNotTheReleasedOne) {
    // Writes the same marker as the released program, so the check below would notice if it were
    // started.
    const std::string older = "#!/bin/sh\necho older > \"$(dirname \"$0\")/started\"\n";
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"an older program",
         [&] {
             writeProgram(newProgram(), older);
             release(kNewProgram);
         }},
        {"no hash",
         [&] {
             writeProgram(newProgram(), kNewProgram);
             // The case before left a hash that fits exactly these bytes; if it stayed, this case
             // would be a valid upgrade.
             fs::remove(newProgramHash());
         }},
        {"a hash that is no hash",
         [&] {
             writeProgram(newProgram(), kNewProgram);
             // The program's bytes are the released ones, so only the malformed hash text can
             // cause the refusal.
             std::ofstream(newProgramHash(), std::ios::trunc) << "latest\n";
         }},
        {"a link to the released program",
         [&] {
             // The target's bytes and the hash agree, which leaves the link itself as the reason
             // to refuse.
             writeProgram(m_dir / "elsewhere", kNewProgram);
             fs::create_symlink(m_dir / "elsewhere", newProgram());
             release(kNewProgram);
         }},
    };
    for (const auto& c : cases) {
        writeProgram(program(), kOldProgram);
        // Clears what the previous case left; create_symlink would throw if the name were still
        // taken.
        fs::remove(newProgram());
        c.prepare();
        EXPECT_EQ(waitForExit(spawn(updater(), {}, log())), 1) << c.what;
        EXPECT_EQ(readAll(program()), kOldProgram) << c.what;
        EXPECT_FALSE(fs::exists(backup())) << c.what;
        EXPECT_FALSE(fs::exists(m_dir / "started")) << c.what;
    }
}

// The new program is checked again on the bytes that are put in place: one swapped
// while the updater waits for the program to exit is refused.
TEST_F(UpdaterTest, RefusesANewProgramSwappedWhileItWaits) {
    const std::string sleepBytes = startRunningProgram();
    ASSERT_GT(m_running, 0);
    writeNewProgram(kNewProgram);

    const pid_t pid = spawn(updater(), {}, log());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(exitCodeIfEnded(pid).has_value()) << readAll(log());
    writeProgram(m_dir / "swap", "#!/bin/sh\necho swapped > \"$(dirname \"$0\")/started\"\n");
    fs::rename(m_dir / "swap", newProgram());

    endRunningProgram();

    EXPECT_EQ(waitForExit(pid), 1) << readAll(log());
    EXPECT_NE(readAll(log()).find("SHA-256"), std::string::npos) << readAll(log());
    EXPECT_EQ(readAll(program()), sleepBytes);
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_FALSE(fs::exists(m_dir / "started"));
}

TEST_F(UpdaterTest, WaitsUntilTheRunningProgramHasExited) {
    const std::string sleepBytes = startRunningProgram();
    ASSERT_GT(m_running, 0);
    writeNewProgram(kNewProgram);

    const pid_t pid = spawn(updater(), {}, log());
    ASSERT_GT(pid, 0);
    // While the program runs, the updater waits and changes nothing.
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(exitCodeIfEnded(pid).has_value()) << readAll(log());
    EXPECT_EQ(readAll(program()), sleepBytes);
    EXPECT_TRUE(fs::exists(newProgram()));
    EXPECT_FALSE(fs::exists(m_dir / "started"));

    endRunningProgram();

    EXPECT_EQ(waitForExit(pid), 0) << readAll(log());
    ASSERT_TRUE(appears(m_dir / "started")) << readAll(log());
    EXPECT_EQ(readAll(program()), kNewProgram);
    EXPECT_FALSE(fs::exists(newProgram()));
    EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(UpdaterTest, RefusesWithoutANewProgramAndChangesNothing) {
    writeProgram(program(), kOldProgram);
    // --appdir names the folder explicitly; the updater itself may live elsewhere.
    const pid_t pid = spawn(updater(), {"--appdir", m_dir.string()}, log());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid), 1);
    EXPECT_NE(readAll(log()).find(newProgram().string()), std::string::npos) << readAll(log());
    EXPECT_EQ(readAll(program()), kOldProgram);
    EXPECT_FALSE(fs::exists(backup()));

    // The hash file is written for these same empty bytes, so the refusal cannot come from a
    // mismatch.
    writeNewProgram("");
    EXPECT_EQ(waitForExit(spawn(updater(), {}, log())), 1);
    EXPECT_EQ(readAll(program()), kOldProgram);
    EXPECT_FALSE(fs::exists(m_dir / "old-started"));
}

TEST_F(UpdaterTest, PutsTheOldProgramBackWhenTheNewOneCannotStart) {
    writeProgram(program(), kOldProgram);
    // The hash matches, so this passes the check and is put in place. With neither a #! line nor a
    // binary format, it then fails to start.
    writeNewProgram("this is no program\n");

    const pid_t pid = spawn(updater(), {}, log());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid), 1);
    EXPECT_NE(readAll(log()).find("back in place"), std::string::npos) << readAll(log());
    EXPECT_EQ(readAll(program()), kOldProgram);
    // The program that is put back must be runnable as well, not just have its old bytes.
    EXPECT_EQ(fs::status(program()).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(UpdaterTest, RejectsUnknownArguments) {
    writeProgram(program(), kOldProgram);
    writeNewProgram(kNewProgram);
    // Everything for a valid upgrade is in place, so the unknown option alone stops it, before any
    // file changes.
    EXPECT_EQ(waitForExit(spawn(updater(), {"--pid", "1"}, log())), 2);
    EXPECT_EQ(readAll(program()), kOldProgram);
    EXPECT_TRUE(fs::exists(newProgram()));
}

} // namespace
