#pragma once
// The end of an online upgrade, the updater's work (qxc-update): wait until the
// program has exited, check the new executable that it unpacked next to itself
// against the SHA-256 the verified release manifest names for it, put exactly the
// bytes checked in the program's place, and start it. The old executable is kept
// until the new one has started and is put back when it does not start; the
// program's file exists at every moment (a hard link keeps the old one, one
// rename(2) brings the new one).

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
    std::string folder;         // AppDir, ending with "/": the new program's working directory
    std::string program;        // AppDir + the executable's name: replaced, then started
    std::string newProgram;     // AppDir + newProgramFileName(name): what the upgrade unpacked
    std::string backup;         // AppDir + name + ".old": the old executable until the new one runs
    std::string newProgramHash; // AppDir + newProgramHashFileName(name): its SHA-256, from the manifest
};
inline constexpr std::string_view kBackupSuffix = ".old";
ProgramFiles programFiles(const shell::AppDir& appDir, std::string_view executableName);

// Why the new executable cannot be used (missing, a symbolic link or not a regular
// file, another hard link to it, empty: NotFound when missing, Refused otherwise);
// nullopt when it can.
std::optional<Error> newProgramProblem(const std::string& newProgramPath);

// The SHA-256 in the file the window leaves beside the new program (64 lower-case
// hex digits and an optional line end), read without following a link; an error
// when it is missing, a link, not a regular file, or holds anything else.
Result<std::string> readNewProgramHash(const std::string& hashPath);

// The SHA-256 of the file at path, read without following a link; an error when it
// cannot be read or is not a regular file.
Result<std::string> fileSha256(const std::string& path);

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

// What replaceProgram did. Its failure says what went wrong, by its code:
//  NotFound   the new executable is missing: nothing changed;
//  Malformed  it is a link, empty, not a regular file or has other names: nothing changed;
//  Refused    it is not the one the manifest names: nothing changed;
//  Unwritable the old one could not be kept or the new one not put in place: nothing changed;
//  Failed     the new program did not start: the old one is back in place, or, as the
//             message then says, left under the backup name.
struct Replacement {
    std::optional<Error> failure;
    std::string warning; // on success: empty, or why the backup could not be removed
    bool ok() const { return !failure; }
    const std::string& message() const { return failure ? failure->message : warning; }
};

// Replaces files.program by files.newProgram when that is the file whose SHA-256 is
// expectedSha256 (64 lower-case hex digits), and starts it with start:
//  1. opens the new executable without following a link and refuses it when it is
//     not a regular file with one name and some bytes;
//  2. copies it from that open descriptor into a fresh file of its own in the folder
//     (created exclusively, so no one else holds it), hashing the bytes as they are
//     copied, and refuses it (removing the copy) unless the hash is expectedSha256:
//     what is put in place is exactly what was checked, however the new file's
//     name or contents change meanwhile;
//  3. gives the copy the new file's permissions plus execute permission for whoever
//     may read it;
//  4. keeps the old executable as files.backup (a hard link; a copy where the file
//     system has none), replacing a backup left by an earlier attempt;
//  5. renames the checked copy over the program (atomic: the program's file never
//     goes missing) and starts it in files.folder;
//  6. started: removes the backup, the new executable and its hash file. Not
//     started: renames the backup over the program and removes the failed new
//     executable; without an old executable to keep, the checked copy goes and the
//     new executable stays where it was.
// Waiting for the old program to exit is the caller's business (waitForProgramExit).
Replacement replaceProgram(const ProgramFiles& files, std::string_view expectedSha256, const ProgramStarter& start);

} // namespace qxc::upgrade
