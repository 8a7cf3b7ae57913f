/*
 * Exercises the swap of an installed program for a downloaded one, with real files in temporary
 * folders and, in the later tests, real processes. The ReplaceProgram fixture passes
 * replaceProgram a starter that only records its calls, so the state of the folder can be
 * inspected at the moment of starting and a failed start can be simulated. Around it stand tests
 * of the steps next to the swap: reading the stored hash, judging the new file, waiting for the
 * old process to end, finding a running program and starting one detached. The last test joins
 * replaceProgram to the real startDetached.
 */
#include "core/upgrade/programreplacement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "../../support/spawn.h"
#include "core/shell/sha256.h"
#include "core/upgrade/upgrade.h"
#include "support/tempdir.h"

extern char** environ;

namespace qxc::upgrade {
namespace {

using namespace std::chrono_literals;
using qxc::testing::readBytes;
using qxc::testing::spawn;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

// Reads the permission bits with lstat, so a symbolic link is not followed. A path that cannot be
// read gives 0, which none of the expected modes equals.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// Because lstat looks at the name itself, a symbolic link counts as existing even when its target
// is gone.
bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The explicit chmod makes the mode exact whatever the umask is. A failed ASSERT leaves only this
// helper, not the calling test, though the test is still marked as failed.
void writeFile(const std::string& path, std::string_view bytes, mode_t mode) {
    writeBytes(path, bytes);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Waits for pid to end (it must end by itself within 20 s); its exit code, or -1.
int reap(pid_t pid) {
    int status = 0;
    // 2000 rounds of 10 ms make up the 20 s.
    for (int i = 0; i < 2000; ++i) {
        // With WNOHANG the call returns 0 while the child still runs, its pid once it has ended
        // and been collected, and -1 on an error, for instance when pid is not a child of this
        // process.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // The child has been killed and collected by now, so a hanging program fails the test without
    // staying behind.
    ADD_FAILURE() << "process " << pid << " did not end within 20 s";
    return -1;
}

// The blocking wait is needed: callers ask isProgramRunning directly afterwards and expect the
// process to be gone. SIGKILL cannot be caught, so the wait does not depend on the program's
// cooperation.
void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Waits (generously, not a speed assertion) until path exists.
bool appears(const std::string& path) {
    for (int i = 0; i < 2000; ++i) {
        if (exists(path))
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// An AppDir with an old and a new program, and a starter that records its calls.
class ReplaceProgram : public ::testing::Test {
protected:
    ReplaceProgram() : m_files(programFiles(shell::AppDir(m_dir.path()), "qxc")) {}

    // The starter captures failure by value, since the parameter is gone by the time the starter
    // runs, and the fixture by pointer, so it must not outlive the test. With a failure text it
    // returns that as an error; otherwise it returns a made-up pid, for which no process exists.
    ProgramStarter recordingStarter(std::optional<std::string> failure = std::nullopt) {
        return [this, failure](const std::string& program, const std::string& folder) -> Result<pid_t> {
            m_calls.push_back({program, folder});
            // What the folder looks like while the new program starts.
            m_programWhileStarting = readBytes(m_files.program);
            // Both snapshots are taken before the failure is returned, so they are filled in for
            // failed starts too.
            m_backupWhileStarting = readBytes(m_files.backup);
            if (failure)
                return Error{*failure};
            return pid_t{12345};
        };
    }

    // The SHA-256 of the new program as it is now (the manifest's, in these tests).
    std::string newProgramHash() const { return shell::sha256Hex(readBytes(m_files.newProgram)); }

    // Files of the folder other than the program, its new file, its hash and its
    // backup: a replacement leaves none behind.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            const std::string path = entry.path().string();
            // "target" is left out as well because the link cases create it themselves as the file
            // their links lead to.
            if (path != m_files.program && path != m_files.newProgram && path != m_files.backup &&
                path != m_files.newProgramHash && path != m_dir.file("target"))
                stray.push_back(path);
        }
        return stray;
    }

    // Must stay declared before m_files: members are initialised in declaration order, and the
    // constructor builds m_files from the path of m_dir.
    TempDir m_dir;
    ProgramFiles m_files;
    std::vector<std::pair<std::string, std::string>> m_calls;
    std::string m_programWhileStarting;
    std::string m_backupWhileStarting;
};

TEST(ProgramFiles, AreTheProgramItsNewFileAndItsBackupInAppDir) {
    // The folder is given without a closing slash and comes back with one, so file names can be
    // appended directly.
    const auto files = programFiles(shell::AppDir("/opt/七星彩"), "qxc");
    EXPECT_EQ(files.folder, "/opt/七星彩/");
    EXPECT_EQ(files.program, "/opt/七星彩/qxc");
    EXPECT_EQ(files.newProgram, "/opt/七星彩/" + newProgramFileName("qxc"));
    EXPECT_EQ(files.backup, "/opt/七星彩/qxc.old");
    EXPECT_EQ(files.newProgramHash, "/opt/七星彩/" + newProgramHashFileName("qxc"));
}

TEST(NewProgramHash, IsSixtyFourHexDigitsInARegularFile) {
    TempDir dir;
    const std::string hash = shell::sha256Hex("new");
    // The large text consists of the valid digit 'a' alone, so it is the length that makes it
    // unusable. A single line end after the hash is accepted, but nothing before it.
    const struct {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"as the window writes it", newProgramHashText(hash), true},
        {"no line end", hash, true},
        {"CR LF", hash + "\r\n", true},
        {"empty", "", false},
        {"upper case", std::string(64, 'A'), false},
        {"two hashes", hash + "\n" + hash + "\n", false},
        {"blank before", " " + hash, false},
        {"large", std::string(100000, 'a'), false},
    };
    for (const auto& c : cases) {
        writeBytes(dir.file("h"), c.text);
        const auto read = readNewProgramHash(dir.file("h"));
        EXPECT_EQ(read.ok(), c.ok) << c.what;
        if (read.ok()) {
            EXPECT_EQ(read.value(), hash) << c.what;
        }
    }
    EXPECT_FALSE(readNewProgramHash(dir.file("missing")).ok());
    // The last case left the large text in this file. A good hash is written again so that the
    // refusal below is due to the link and not to what it leads to.
    writeBytes(dir.file("h"), hash);
    std::filesystem::create_symlink(dir.file("h"), dir.file("link"));
    EXPECT_FALSE(readNewProgramHash(dir.file("link")).ok());
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readNewProgramHash(dir.file("fifo")).ok()); // and does not wait for a writer
}

// A value returned by newProgramProblem describes what is wrong; an empty optional means the file
// can be used.
TEST(NewProgramProblem, OnlyANonEmptyRegularFileWithOneNameIsUsable) {
    TempDir dir;
    EXPECT_TRUE(newProgramProblem(dir.file("missing")).has_value());
    writeBytes(dir.file("empty"), "");
    EXPECT_TRUE(newProgramProblem(dir.file("empty")).has_value());
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_TRUE(newProgramProblem(dir.file("folder")).has_value());
    writeBytes(dir.file("program"), "#!/bin/sh\n");
    EXPECT_FALSE(newProgramProblem(dir.file("program")).has_value());
    std::filesystem::create_symlink(dir.file("program"), dir.file("link"));
    EXPECT_TRUE(newProgramProblem(dir.file("link")).has_value());
    // This comes last because a hard link raises the link count of the file itself to 2, after
    // which "program" would no longer have just one name.
    std::filesystem::create_hard_link(dir.file("program"), dir.file("hard"));
    EXPECT_TRUE(newProgramProblem(dir.file("hard")).has_value());
}

TEST_F(ReplaceProgram, PutsTheNewProgramInPlaceAndStartsItInAppDir) {
    writeFile(m_files.program, "old", 0755);
    writeFile(m_files.newProgram, "new", 0644);

    // The hash is computed from the new file before the call starts, while the file is still under
    // its own name.
    const auto replacement = replaceProgram(m_files, newProgramHash(), recordingStarter());

    ASSERT_TRUE(replacement.ok()) << replacement.message();
    EXPECT_EQ(replacement.message(), "");
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].first, m_files.program);
    EXPECT_EQ(m_calls[0].second, m_files.folder);
    // The old program was kept until the new one had started.
    EXPECT_EQ(m_programWhileStarting, "new");
    EXPECT_EQ(m_backupWhileStarting, "old");

    EXPECT_EQ(readBytes(m_files.program), "new");
    // The new file arrived as 0644, so the execute bits were added on the way.
    EXPECT_EQ(modeOf(m_files.program), 0755u);
    EXPECT_FALSE(exists(m_files.newProgram));
    EXPECT_FALSE(exists(m_files.backup));
}

TEST_F(ReplaceProgram, ReplacesABackupLeftByAnEarlierAttempt) {
    writeFile(m_files.program, "old", 0755);
    writeFile(m_files.newProgram, "new", 0700);
    // Content that differs from "old" shows which file the backup holds when the new program
    // starts.
    writeFile(m_files.backup, "older", 0755);

    const auto replacement = replaceProgram(m_files, newProgramHash(), recordingStarter());

    ASSERT_TRUE(replacement.ok()) << replacement.message();
    EXPECT_EQ(m_backupWhileStarting, "old");
    EXPECT_EQ(readBytes(m_files.program), "new");
    // The old program had 0755 and the new file 0700, so the installed mode follows the new file
    // and not the one it replaces.
    EXPECT_EQ(modeOf(m_files.program), 0700u);
    EXPECT_FALSE(exists(m_files.backup));
}

TEST_F(ReplaceProgram, RefusesAMissingEmptyOrIrregularNewProgramAndChangesNothing) {
    writeFile(m_files.program, "old", 0755);
    // No new file exists to compute a hash from, so a fixed, well-formed one is passed. The same
    // hash serves the two cases below, which fail on the kind of file before its content could
    // matter.
    const auto missing = replaceProgram(m_files, shell::sha256Hex("new"), recordingStarter());
    EXPECT_EQ(missing.failure.value().code, ErrorCode::NotFound);
    EXPECT_NE(missing.message().find(m_files.newProgram), std::string::npos) << missing.message();

    writeFile(m_files.newProgram, "", 0755);
    EXPECT_EQ(replaceProgram(m_files, shell::sha256Hex("new"), recordingStarter()).failure.value().code,
              ErrorCode::Malformed);
    EXPECT_TRUE(exists(m_files.newProgram));

    // The empty file was left in place by the refusal and has to go before a folder can take its
    // name.
    std::filesystem::remove(m_files.newProgram);
    std::filesystem::create_directory(m_files.newProgram);
    EXPECT_EQ(replaceProgram(m_files, shell::sha256Hex("new"), recordingStarter()).failure.value().code,
              ErrorCode::Malformed);

    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(readBytes(m_files.program), "old");
    EXPECT_EQ(modeOf(m_files.program), 0755u);
    EXPECT_FALSE(exists(m_files.backup));
}

// Only the file the release names is installed; anything else leaves the folder as
// it was, and the program is not started.
TEST_F(ReplaceProgram, RefusesAnythingButTheFileTheReleaseNames) {
    const std::string released = "#!/bin/sh\n# the released program\n";
    const std::string hash = shell::sha256Hex(released);
    // Each prepare function sets up the new file only when its round runs, since all cases share
    // the same paths in one folder.
    const struct {
        const char* what;
        std::function<void()> prepare;
        ErrorCode failure;
    } cases[] = {
        {"another file", [&] { writeFile(m_files.newProgram, "#!/bin/sh\n# an older program\n", 0755); },
         ErrorCode::Refused},
        {"a symbolic link to the released file",
         [&] {
             // The content matches the expected hash, so only the way the name leads to the file
             // can cause the refusal. That is why the code is Malformed here but Refused for a
             // regular file with other content.
             writeFile(m_dir.file("target"), released, 0755);
             std::filesystem::create_symlink(m_dir.file("target"), m_files.newProgram);
         },
         ErrorCode::Malformed},
        {"a second name of the released file",
         [&] {
             writeFile(m_dir.file("target"), released, 0755);
             std::filesystem::create_hard_link(m_dir.file("target"), m_files.newProgram);
         },
         ErrorCode::Malformed},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(m_files.newProgram.c_str(), 0600), 0); }, ErrorCode::Malformed},
    };
    for (const auto& c : cases) {
        writeFile(m_files.program, "old", 0755);
        // In the first round there is nothing to remove, which std::filesystem::remove reports by
        // its return value without throwing. For a symbolic link it removes the link and not the
        // target, hence the separate removal of "target".
        std::filesystem::remove(m_files.newProgram);
        std::filesystem::remove(m_dir.file("target"));
        c.prepare();

        const auto replacement = replaceProgram(m_files, hash, recordingStarter());

        EXPECT_EQ(replacement.failure.value().code, c.failure) << c.what << ": " << replacement.message();
        // m_calls is not cleared between rounds, so an empty list also covers the rounds before.
        EXPECT_TRUE(m_calls.empty()) << c.what;
        EXPECT_EQ(readBytes(m_files.program), "old") << c.what;
        EXPECT_FALSE(exists(m_files.backup)) << c.what;
        // The refused file stays where it was; the refusal does not tidy it away.
        EXPECT_TRUE(exists(m_files.newProgram)) << c.what;
        EXPECT_EQ(strayFiles(), std::vector<std::string>{}) << c.what;
    }
    // Without a hash to check against, nothing is even opened.
    std::filesystem::remove(m_files.newProgram);
    // This file is exactly the released one, so the two refusals below depend on the hash argument
    // alone: once empty, once 64 characters long but in upper case.
    writeFile(m_files.newProgram, released, 0755);
    EXPECT_EQ(replaceProgram(m_files, "", recordingStarter()).failure.value().code, ErrorCode::Refused);
    EXPECT_EQ(replaceProgram(m_files, std::string(64, 'A'), recordingStarter()).failure.value().code,
              ErrorCode::Refused);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(readBytes(m_files.program), "old");
}

// The program put in place is a copy of the bytes checked, made from the descriptor
// they were read from: the new file's own inode never becomes the program.
TEST_F(ReplaceProgram, InstallsACopyOfTheCheckedBytesAndRemovesTheRest) {
    writeFile(m_files.program, "old", 0755);
    writeFile(m_files.newProgram, "new", 0644);
    // Puts the hash file beside the new program so that its removal can be checked. The hash that
    // counts is still the one passed as an argument.
    writeBytes(m_files.newProgramHash, newProgramHashText(newProgramHash()));
    struct stat before {};
    // The inode number has to be noted before the call, because the new file is gone afterwards.
    ASSERT_EQ(::lstat(m_files.newProgram.c_str(), &before), 0);

    const auto replacement = replaceProgram(m_files, newProgramHash(), recordingStarter());

    ASSERT_TRUE(replacement.ok()) << replacement.message();
    struct stat after {};
    ASSERT_EQ(::lstat(m_files.program.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(m_files.program), "new");
    EXPECT_FALSE(exists(m_files.newProgram));
    EXPECT_FALSE(exists(m_files.newProgramHash));
    EXPECT_EQ(strayFiles(), std::vector<std::string>{});
}

TEST_F(ReplaceProgram, PutsTheOldProgramBackWhenTheNewOneDoesNotStart) {
    // 0750 differs from the usual 0755, so the check below shows that the old file's own mode
    // survives the round trip.
    writeFile(m_files.program, "old", 0750);
    writeFile(m_files.newProgram, "new", 0644);

    const auto replacement = replaceProgram(m_files, newProgramHash(), recordingStarter("Exec format error"));

    EXPECT_EQ(replacement.failure.value().code, ErrorCode::Failed);
    EXPECT_NE(replacement.message().find("Exec format error"), std::string::npos) << replacement.message();
    EXPECT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(readBytes(m_files.program), "old");
    EXPECT_EQ(modeOf(m_files.program), 0750u);
    EXPECT_FALSE(exists(m_files.backup));
    // With an old program to go back to, the new file that failed is dropped rather than kept for
    // another try.
    EXPECT_FALSE(exists(m_files.newProgram));
}

TEST_F(ReplaceProgram, WithoutAnOldProgramAFailedNewOneGoesBackToItsOwnName) {
    writeFile(m_files.newProgram, "new", 0644);
    // There is no backup to restore, so the undo is to give the file its former name back. Nothing
    // is left under the program's name.
    EXPECT_EQ(replaceProgram(m_files, newProgramHash(), recordingStarter("No such file")).failure.value().code,
              ErrorCode::Failed);
    EXPECT_FALSE(exists(m_files.program));
    EXPECT_EQ(readBytes(m_files.newProgram), "new");

    // The second attempt uses the file the first one put back, and its hash is computed afresh
    // from that file.
    const auto replacement = replaceProgram(m_files, newProgramHash(), recordingStarter());
    ASSERT_TRUE(replacement.ok()) << replacement.message();
    EXPECT_EQ(readBytes(m_files.program), "new");
    EXPECT_FALSE(exists(m_files.newProgram));
    EXPECT_FALSE(exists(m_files.backup));
}

TEST(WaitForProgramExit, ReturnsOnceTheProgramIsGone) {
    int asked = 0;
    // The callback answers whether the program still runs. It says yes on calls 1, 2 and 3 and no
    // on call 4, so exactly four questions are asked.
    EXPECT_TRUE(waitForProgramExit([&] { return ++asked < 4; }, 10s, 1ms));
    EXPECT_EQ(asked, 4);

    asked = 0;
    // The comma expression counts the call and then answers false. A program that is already gone
    // costs one question.
    EXPECT_TRUE(waitForProgramExit([&] { return ++asked, false; }, 10s, 1ms));
    EXPECT_EQ(asked, 1);
}

TEST(WaitForProgramExit, GivesUpWhenTheProgramNeverExits) {
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    // Only lower bounds are checked, at least 200 ms and at least two questions, so a slow machine
    // cannot make the test fail.
    EXPECT_FALSE(waitForProgramExit([&] { return ++asked, true; }, 200ms, 20ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_GE(asked, 2);
}

TEST(IsProgramRunning, SeesAProcessByItsExecutableUntilItEnds) {
    TempDir dir;
    const std::string program = dir.file("qxc");
    // A copy of a real binary is used because /proc names the executable file of a process; for a
    // script that would be the interpreter.
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::copy_file("/bin/sleep", dir.file("other"));
    // The file being there is not enough: no process runs it yet.
    EXPECT_FALSE(isProgramRunning(program));

    // The argument makes sleep end after 30 s, so a test that stops early does not leave the
    // process running for long.
    const pid_t pid = spawn(program, {"30"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(isProgramRunning(program));
    // Another spelling of the same path is recognised too, so the comparison cannot be one of
    // plain text.
    EXPECT_TRUE(isProgramRunning(dir.path() + "/./qxc"));
    EXPECT_FALSE(isProgramRunning(dir.file("other")));
    EXPECT_FALSE(isProgramRunning(dir.file("missing")));

    // Replaced while it runs (/proc shows "... (deleted)"): still the program running.
    std::filesystem::rename(dir.file("other"), program);
    // The rename gave the name to a different file, while the process keeps the one it was started
    // from.
    EXPECT_TRUE(isProgramRunning(program));

    killAndReap(pid);
    EXPECT_FALSE(isProgramRunning(program));
}

TEST(IsProgramRunning, SeesTheProgramThroughASymbolicLinkToItsFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_directory_symlink(dir.file("real"), dir.file("link"));
    std::filesystem::copy_file("/bin/sleep", dir.file("real/qxc"));
    // The process is started by way of the link, but the kernel reports its executable with links
    // resolved. Both spellings must therefore lead to the same answer.
    const pid_t pid = spawn(dir.file("link/qxc"), {"30"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(isProgramRunning(dir.file("real/qxc")));
    EXPECT_TRUE(isProgramRunning(dir.file("link/qxc")));
    killAndReap(pid);
    EXPECT_FALSE(isProgramRunning(dir.file("link/qxc")));
}

TEST(StartDetached, StartsInItsOwnSessionAndFolderWithNothingInherited) {
    TempDir dir;
    // A descriptor the caller did not mark close-on-exec.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are checked separately as standard streams, so the descriptor under test must
    // lie above them. The assertion also catches a failed open, which gives -1.
    ASSERT_GE(leaked, 3);
    const std::string program = dir.file("report.sh");
    // The script looks in /proc/$$ rather than /proc/self, since inside $(...) readlink is a
    // separate process whose output is a pipe. Field 6 of stat is the session id; splitting at
    // blanks works because the script's name contains none. The report is written under a
    // temporary name and then renamed, so appears() cannot see a half-written one. Its relative
    // path makes the report land in the starting folder.
    writeFile(
        program,
        "#!/bin/sh\n"
        "in=$(readlink /proc/$$/fd/0)\n"
        "out=$(readlink /proc/$$/fd/1)\n"
        "err=$(readlink /proc/$$/fd/2)\n"
        "if [ -e /proc/$$/fd/" +
            std::to_string(leaked) +
            " ]; then leak=yes; else leak=no; fi\n"
            "sid=$(cut -d' ' -f6 /proc/$$/stat)\n"
            "printf '%s\\n' \"$(pwd -P)\" \"$in\" \"$out\" \"$err\" \"$leak\" \"$sid\" \"$$\" \"$#\" > report.tmp\n"
            "mv report.tmp report\n",
        0755);

    // The extra descriptor must still be open during this call, or the leak check would prove
    // nothing; it is closed only afterwards.
    const auto started = startDetached(program, dir.path());
    ::close(leaked);
    ASSERT_TRUE(started.ok()) << started.error();
    // waitpid works only on children of the caller, so the pid returned must be that of a direct
    // child. The comparison with $$ below shows that it is the program itself.
    EXPECT_EQ(reap(started.value()), 0);
    ASSERT_TRUE(appears(dir.file("report")));

    // pwd -P prints the path with symbolic links resolved, so the expected folder is resolved in
    // the same way.
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const std::string pid = std::to_string(started.value());
    std::vector<std::string> lines;
    std::istringstream report(readBytes(dir.file("report")));
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    // One line for each of the eight values the script prints; the indexes below rely on that
    // order.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], folder);
    EXPECT_EQ(lines[1], "/dev/null");
    EXPECT_EQ(lines[2], "/dev/null");
    EXPECT_EQ(lines[3], "/dev/null");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    EXPECT_EQ(lines[4], "no"); // closed (posix_spawn_file_actions_addclosefrom_np)
#endif
    EXPECT_EQ(lines[5], pid) << "the session leader";
    EXPECT_EQ(lines[6], pid);
    EXPECT_EQ(lines[7], "0") << "no arguments";
}

TEST(StartDetached, ReportsAProgramThatCannotBeExecuted) {
    TempDir dir;
    EXPECT_FALSE(startDetached(dir.file("missing"), dir.path()).ok());
    // The file is executable but has neither a known binary format nor a #! line. It must be
    // reported as an error and not be run by a shell instead.
    writeFile(dir.file("text"), "not a program\n", 0755);
    const auto notAProgram = startDetached(dir.file("text"), dir.path());
    ASSERT_FALSE(notAProgram.ok());
    EXPECT_NE(notAProgram.error().find(dir.file("text")), std::string::npos) << notAProgram.error();
    // The content would do as a script, but the execute permission is missing.
    writeFile(dir.file("script"), "#!/bin/sh\n", 0644);
    EXPECT_FALSE(startDetached(dir.file("script"), dir.path()).ok());
    // This program could be started, so the missing folder is what makes the call fail.
    writeFile(dir.file("good"), "#!/bin/sh\n", 0755);
    EXPECT_FALSE(startDetached(dir.file("good"), dir.file("no-such-folder")).ok());
}

TEST(ReplaceProgramAndStart, RestoresTheOldProgramWhenTheNewOneCannotBeExecuted) {
    TempDir dir;
    const auto files = programFiles(shell::AppDir(dir.path()), "qxc");
    writeFile(files.program, "#!/bin/sh\necho old > \"$(dirname \"$0\")/old\"\n", 0755);
    writeFile(files.newProgram, "not a program at all\n", 0644);

    // The hash fits the bogus file, so the check of the bytes passes and the failure comes from
    // the start itself. That gives Failed, where a wrong hash would give Refused.
    const auto replacement = replaceProgram(files, shell::sha256Hex(readBytes(files.newProgram)), startDetached);

    EXPECT_EQ(replacement.failure.value().code, ErrorCode::Failed) << replacement.message();
    EXPECT_EQ(readBytes(files.program), "#!/bin/sh\necho old > \"$(dirname \"$0\")/old\"\n");
    EXPECT_FALSE(exists(files.backup));
    EXPECT_FALSE(exists(files.newProgram));
}

} // namespace
} // namespace qxc::upgrade
