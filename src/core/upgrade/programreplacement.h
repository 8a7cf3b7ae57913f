#pragma once
// The end of an online upgrade, the updater's work (qxc-update): wait until the
// program has exited, put the new executable that it unpacked next to itself in
// its place, and start it. The old executable is kept until the new one has
// started and is put back when it does not start; the program's file exists at
// every moment (a hard link keeps the old one, one rename(2) brings the new one).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/appdir.h"
#include "core/shell/result.h"

namespace qxc::upgrade {

// The files of one replacement, all in the program's folder.
struct ProgramFiles {
    std::string folder;     // AppDir, ending with "/": the new program's working directory
    std::string program;    // AppDir + the executable's name: replaced, then started
    std::string newProgram; // AppDir + newProgramFileName(name): what the upgrade unpacked
    std::string backup;     // AppDir + name + ".old": the old executable until the new one runs
};
inline constexpr std::string_view kBackupSuffix = ".old";
ProgramFiles programFiles(const shell::AppDir& appDir, std::string_view executableName);

// Why the new executable cannot be used (missing, not a regular file, empty);
// nullopt when it can.
std::optional<std::string> newProgramProblem(const std::string& newProgramPath);

// Whether a process runs the executable at executablePath (Linux: a /proc/<pid>/exe
// that resolves to the same path, also when that file has been replaced or deleted
// since the process started). Processes that cannot be read (another user's, gone
// meanwhile, zombies) do not count; so, without /proc, nothing is seen running.
bool isProgramRunning(const std::string& executablePath);

// Asks isRunning at once and then after every poll interval until it says no or
// limit has passed. True when the program was seen not running within the limit.
bool waitForProgramExit(const std::function<bool()>& isRunning, std::chrono::milliseconds limit,
                        std::chrono::milliseconds poll);
inline constexpr std::chrono::milliseconds kExitWaitLimit{60'000};
inline constexpr std::chrono::milliseconds kExitPollInterval{150};

// Starts program with no arguments in workingDirectory, detached from the caller:
// a session of its own, stdin, stdout and stderr on /dev/null, no blocked or
// ignored signals, no other inherited descriptors. The process id, or why it could
// not be started (posix_spawn reports a failed exec). The caller need not wait for
// it: once the caller exits, it belongs to init.
Result<pid_t> startDetached(const std::string& program, const std::string& workingDirectory);

// How replaceProgram starts the new program; startDetached, or a fake in tests.
using ProgramStarter = std::function<Result<pid_t>(const std::string& program, const std::string& workingDirectory)>;

enum class ReplacementFailure {
    None,
    NoNewProgram, // the new executable is missing, empty or not a regular file: nothing changed
    NotReplaced,  // the old one could not be kept or the new one not renamed: nothing changed
    StartFailed,  // the new program did not start: the old one is back in place
    NotRestored,  // the new program did not start, and the old one is left under the backup name
};

struct Replacement {
    ReplacementFailure failure = ReplacementFailure::None;
    // What went wrong; on success, empty or a warning (the backup could not be removed).
    std::string message;
    bool ok() const { return failure == ReplacementFailure::None; }
};

// Replaces files.program by files.newProgram and starts it with start:
//  1. refuses a new executable that newProgramProblem finds fault with;
//  2. gives the new file execute permission (for whoever may read it);
//  3. keeps the old executable as files.backup (a hard link; a copy where the file
//     system has none), replacing a backup left by an earlier attempt;
//  4. renames the new file over the program (atomic: the program's file never goes
//     missing) and starts it in files.folder;
//  5. started: removes the backup. Not started: renames the backup over the program,
//     and the failed new executable is gone. Without an old executable to keep, a
//     new one that does not start goes back to its own name.
// Waiting for the old program to exit is the caller's business (waitForProgramExit).
Replacement replaceProgram(const ProgramFiles& files, const ProgramStarter& start);

} // namespace qxc::upgrade
