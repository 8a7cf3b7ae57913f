/*
 * Puts a newly unpacked executable in the program's place and undoes the swap when it does not
 * start. programFiles builds the paths, and replaceProgram works through them in a fixed order:
 * copy and hash, compare, keep the old file, rename, start, clean up. Copying and hashing are one
 * pass over one open descriptor, so the bytes compared are the bytes installed. The low-level
 * helpers hand back errno values, texts or nullopt, which the public functions turn into an Error
 * with a code. Nothing is remembered between calls except the files in the folder, and
 * replaceProgram does not ask whether the old program still runs, so callers use
 * waitForProgramExit with isProgramRunning first.
 */
#include "core/upgrade/programreplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/shell/sha256.h"
#include "core/upgrade/upgrade.h"

// POSIX leaves it to the program to declare this. startDetached passes it on, so the new program
// gets the caller's environment.
extern char** environ;

namespace qxc::upgrade {

namespace {

std::string errorText(int error) { return std::strerror(error); }

// The canonical form of path (symbolic links, "." and ".." resolved); nullopt when
// it does not exist.
std::optional<std::string> canonicalPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it has to go back through
    // free, not delete.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

// The path that /proc/<pid>/exe shows for a process started from path: the file's
// canonical path, or, when the file is gone (deleted or renamed away since), its
// folder's canonical path and its name.
std::string executableIdentity(const std::string& path) {
    if (auto resolved = canonicalPath(path))
        return *resolved;
    const std::size_t slash = path.rfind('/');
    // "qxc" gives ".", "/qxc" gives "/", and "/opt/q/qxc" gives "/opt/q".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The root already is the slash, so it is replaced by an empty string; otherwise "/qxc" would
    // become "//qxc" and match no link target.
    if (auto resolvedFolder = canonicalPath(folder))
        return (*resolvedFolder == "/" ? std::string() : *resolvedFolder) + "/" + name;
    return path;
}

// The target of a symbolic link, however long; nullopt when it cannot be read.
std::optional<std::string> linkTarget(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        // readlink cuts a long target silently and adds no terminator. A length equal to the
        // buffer may therefore be a cut one: 256 bytes in a buffer of 256 are read again with 512.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Tells the process folders of /proc from its other entries, such as "self" or "meminfo". The
// empty name is refused first because the loop would let it through.
bool isProcessId(const char* name) {
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// Flushes a folder's entries (a rename in it) to the disk; best effort.
void syncFolder(const std::string& folder) {
    // fsync needs a descriptor, and a folder can only be opened for reading.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// mode with execute permission added for everyone who may read.
mode_t executableMode(mode_t mode) {
    // Drops the file type and the set-user-ID, set-group-ID and sticky bits, so the installed file
    // never gets them from the unpacked one. For example, 0640 becomes 0750 and 0600 becomes 0700.
    mode &= 0777;
    if ((mode & S_IRUSR) != 0)
        mode |= S_IXUSR;
    if ((mode & S_IRGRP) != 0)
        mode |= S_IXGRP;
    if ((mode & S_IROTH) != 0)
        mode |= S_IXOTH;
    return mode;
}

// Opens path for reading: never through a symbolic link (ELOOP), and without
// blocking when it is a FIFO (fstat then tells what it is).
int openNoFollow(const std::string& path) {
    // Folders and devices open as well, so callers check S_ISREG on the descriptor before they
    // read from it.
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Owns one descriptor and closes it at the end of the scope. A negative value is allowed and means
// that the open failed; errno must then be read before any other call can change it. Copying is
// ruled out because two owners would close the same number twice.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Reads in to its end, handing every piece to take. Zero, or the errno of a failure.
int readAll(int in, const std::function<int(std::string_view)>& take) {
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = take(std::string_view(buffer.data(), static_cast<std::size_t>(got))); error != 0)
            return error;
    }
}

// Writes all of bytes to out. Zero, or the errno of a failure.
int writeAll(int out, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(out, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        // write may accept fewer bytes than it was given, so only those taken are dropped and the
        // loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

// Copies from to a new file to (which must not exist), with from's permissions,
// flushed to the disk. Empty on success (else why not, and to does not exist).
std::string copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errorText(errno);
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    // O_EXCL makes an existing file an error instead of overwriting it, and so the unlink further
    // down only removes a file created here.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    int error = readAll(in, [out](std::string_view bytes) { return writeAll(out, bytes); });
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    // close can be the first call to report a failed write, so its result counts too. It stands
    // first in the condition so that it runs in any case, while an earlier error is the one that
    // is kept.
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0) {
        ::unlink(to.c_str());
        return errorText(error);
    }
    return {};
}

// Keeps the program's file under the backup name, replacing an older backup.
// Empty on success, else why not (and no backup exists).
std::string keepBackup(const std::string& program, const std::string& backup) {
    // The old name must be gone first, because both link and copyFile refuse an existing target.
    // ENOENT is the usual case, with no backup left over.
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        return "cannot remove the old backup " + backup + ": " + errorText(error);
    }
    // Both names now lead to the same file. The later rename over the program only redirects that
    // name, and the old contents live on under the backup name.
    if (::link(program.c_str(), backup.c_str()) == 0)
        return {};
    // No hard links here (some file systems): a copy keeps it as well.
    const std::string copyError = copyFile(program, backup);
    if (!copyError.empty())
        return "cannot keep " + program + " as " + backup + ": " + copyError;
    return {};
}

// posix_spawn's attributes and file actions, released however the start ends.
class SpawnSetup {
public:
    SpawnSetup() {
        // Each init can fail on its own, so each has its flag: the destructor may destroy only
        // what was initialised.
        m_attributesReady = ::posix_spawnattr_init(&m_attributes) == 0;
        m_actionsReady = ::posix_spawn_file_actions_init(&m_actions) == 0;
    }
    ~SpawnSetup() {
        if (m_actionsReady)
            ::posix_spawn_file_actions_destroy(&m_actions);
        if (m_attributesReady)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Zero, or the first error of setting it up.
    int prepare(const std::string& workingDirectory) {
        // The codes of the two init calls are not stored, so either failure is reported as ENOMEM.
        if (!m_attributesReady || !m_actionsReady)
            return ENOMEM;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // A blocked or ignored signal stays so across an exec. The empty mask and the full set of
        // defaults keep the caller's signal settings out of the new program, and the new session
        // detaches it from the caller's terminal.
        const auto flags = static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        int error = ::posix_spawnattr_setflags(&m_attributes, flags);
        if (error == 0)
            error = ::posix_spawnattr_setsigmask(&m_attributes, &none);
        if (error == 0)
            error = ::posix_spawnattr_setsigdefault(&m_attributes, &all);
        // File actions run in the child in the order they are added. Descriptor 0 has to be open
        // before it is duplicated to 1 and 2, and it is opened for reading and writing because it
        // serves all three.
        if (error == 0)
            error = ::posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDWR, 0);
        if (error == 0)
            error = ::posix_spawn_file_actions_adddup2(&m_actions, 0, 1);
        if (error == 0)
            error = ::posix_spawn_file_actions_adddup2(&m_actions, 0, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Needs glibc 2.34. Elsewhere close-on-exec alone keeps descriptors out of the child,
        // which is why every open in this code sets O_CLOEXEC.
        if (error == 0)
            error = ::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
#endif
        // Happens in the child only, so the caller's own working directory stays as it is.
        if (error == 0)
            error = ::posix_spawn_file_actions_addchdir_np(&m_actions, workingDirectory.c_str());
        return error;
    }

    const posix_spawnattr_t* attributes() const { return &m_attributes; }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }

private:
    posix_spawnattr_t m_attributes{};
    posix_spawn_file_actions_t m_actions{};
    bool m_attributesReady = false;
    bool m_actionsReady = false;
};

} // namespace

ProgramFiles programFiles(const shell::AppDir& appDir, std::string_view executableName) {
    const std::string name(executableName);
    // The values fill ProgramFiles by position: folder, program, newProgram, backup,
    // newProgramHash. All but the first are strings of the same folder, so a changed order would
    // still compile and mix up the files.
    return {appDir.root(), appDir.path(name), appDir.path(newProgramFileName(name)),
            appDir.path(name + std::string(kBackupSuffix)), appDir.path(newProgramHashFileName(name))};
}

std::optional<Error> newProgramProblem(const std::string& newProgramPath) {
    struct stat status {};
    // lstat looks at the link itself, so a symbolic link fails the S_ISREG test below. This is an
    // early answer by name; copyChecked repeats the tests on the descriptor it copies from.
    if (::lstat(newProgramPath.c_str(), &status) != 0) {
        const int error = errno;
        return Error{"the new program " + newProgramPath + " is missing (" + errorText(error) + ")",
                     ErrorCode::NotFound};
    }
    if (!S_ISREG(status.st_mode))
        return Error{"the new program " + newProgramPath + " is not a regular file", ErrorCode::Malformed};
    // With a second name, the same contents could be changed through another path.
    if (status.st_nlink != 1)
        return Error{"the new program " + newProgramPath + " has other names (hard links)", ErrorCode::Malformed};
    if (status.st_size == 0)
        return Error{"the new program " + newProgramPath + " is empty", ErrorCode::Malformed};
    return std::nullopt;
}

Result<std::string> readNewProgramHash(const std::string& hashPath) {
    // 64 digits and CR LF make 66 bytes, well within this limit.
    constexpr off_t kMaxBytes = 128;
    const Descriptor in(openNoFollow(hashPath));
    if (in.fd < 0) {
        const int error = errno;
        return Error{"cannot read the new program's SHA-256 from " + hashPath + ": " + errorText(error),
                     ErrorCode::Unreadable};
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxBytes)
        return Error{hashPath + " is not a small regular file", ErrorCode::Refused};
    std::string text;
    // The size from fstat can be out of date by the time of the read, so the limit is applied
    // again to what arrives: the 129th byte ends the reading with EFBIG.
    const int error = readAll(in.fd, [&text](std::string_view bytes) {
        text += bytes;
        return text.size() > static_cast<std::size_t>(kMaxBytes) ? EFBIG : 0;
    });
    if (error != 0)
        return Error{"cannot read " + hashPath + ": " + errorText(error), ErrorCode::Unreadable};
    std::string_view hash = text;
    // LF goes before CR, so that CR LF is removed whole. Just one line end is taken off; anything
    // further stays in the text that isSha256Hex judges.
    if (hash.ends_with("\n"))
        hash.remove_suffix(1);
    if (hash.ends_with("\r"))
        hash.remove_suffix(1);
    if (!shell::isSha256Hex(hash))
        return Error{hashPath + " does not hold a SHA-256 (64 lower-case hex digits)", ErrorCode::Malformed};
    return std::string(hash);
}

Result<std::string> fileSha256(const std::string& path) {
    const Descriptor in(openNoFollow(path));
    if (in.fd < 0) {
        const int error = errno;
        return Error{"cannot open " + path + (error == ELOOP ? ": it is a symbolic link" : ": " + errorText(error)),
                     ErrorCode::Unreadable};
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Error{path + " is not a regular file", ErrorCode::Refused};
    shell::Sha256 digest;
    // The file is hashed piece by piece, so its size does not matter for memory.
    if (const int error = readAll(in.fd,
                                  [&digest](std::string_view bytes) {
                                      digest.add(bytes);
                                      return 0;
                                  });
        error != 0)
        return Error{"cannot read " + path + ": " + errorText(error), ErrorCode::Unreadable};
    return digest.hex();
}

bool isProgramRunning(const std::string& executablePath) {
    // Linux adds this to the exe link once the file's name has been removed or replaced. A process
    // started before a replacement then shows "/opt/q/qxc (deleted)".
    constexpr std::string_view kDeletedSuffix = " (deleted)";
    const std::string identity = executableIdentity(executablePath);
    const std::unique_ptr<DIR, FolderCloser> proc(::opendir("/proc"));
    if (!proc)
        return false;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!isProcessId(entry->d_name))
            continue;
        const auto executable = linkTarget("/proc/" + std::string(entry->d_name) + "/exe");
        if (!executable)
            continue;
        std::string_view shown = *executable;
        // The full text is compared first, so a program whose real name ends in " (deleted)" is
        // found too.
        if (shown == identity)
            return true;
        if (shown.ends_with(kDeletedSuffix)) {
            shown.remove_suffix(kDeletedSuffix.size());
            if (shown == identity)
                return true;
        }
    }
    return false;
}

bool waitForProgramExit(const std::function<bool()>& isRunning, std::chrono::milliseconds limit,
                        std::chrono::milliseconds poll) {
    // The steady clock is not moved by changes of the system time, which could otherwise stretch
    // or cut the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (!isRunning())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Sleeping no longer than the time left puts a last question at the deadline. With a limit
        // of 200 ms and a poll of 150 ms, isRunning is asked at about 0, 150 and 200 ms. A limit
        // of zero still asks once.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(poll, deadline - now));
    }
}

Result<pid_t> startDetached(const std::string& program, const std::string& workingDirectory) {
    // The working directory is entered before the exec: a relative path would be
    // looked up from there.
    std::error_code ignored;
    const std::string absoluteProgram = std::filesystem::absolute(program, ignored).string();
    SpawnSetup setup;
    if (const int error = setup.prepare(workingDirectory); error != 0)
        return Error{"cannot prepare to start " + absoluteProgram + ": " + errorText(error), ErrorCode::Failed};
    // posix_spawn takes argv as pointers to non-const char, hence a copy of its own, which has to
    // outlive the call. The null pointer ends the list.
    std::string argument0 = absoluteProgram;
    std::array<char*, 2> arguments{argument0.data(), nullptr};
    pid_t pid = -1;
    // The error is the return value; errno is not used for it.
    const int error =
        ::posix_spawn(&pid, absoluteProgram.c_str(), setup.actions(), setup.attributes(), arguments.data(), environ);
    // ENOENT can also stand for a missing working directory, since the change of folder is part of
    // the start; the message names both paths.
    if (error != 0)
        return Error{"cannot start " + absoluteProgram + " in " + workingDirectory + ": " + errorText(error),
                     error == ENOENT ? ErrorCode::NotFound : ErrorCode::Failed};
    return pid;
}

namespace {

// The new executable copied from a descriptor opened on it into a fresh file of the
// folder, and the SHA-256 of the bytes copied.
struct CheckedCopy {
    std::string path;   // the fresh file; empty when none was made
    std::string sha256; // of exactly the bytes in it
};

// Opens the new executable without following a link, checks what it is on the open
// descriptor, and copies it into a fresh file with the new executable's permissions
// and execute permission (executableMode), hashing as it copies. On failure nothing
// is left behind.
Result<CheckedCopy> copyChecked(const ProgramFiles& files) {
    // Everything below uses this one descriptor. Another file renamed to this name in the meantime
    // changes neither what is checked nor what is copied.
    const Descriptor in(openNoFollow(files.newProgram));
    if (in.fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return Error{"the new program " + files.newProgram + " is a symbolic link", ErrorCode::Malformed};
        return Error{"the new program " + files.newProgram + " is missing (" + errorText(error) + ")",
                     ErrorCode::NotFound};
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Error{"the new program " + files.newProgram + " is not a regular file", ErrorCode::Malformed};
    if (status.st_nlink != 1)
        return Error{"the new program " + files.newProgram + " has other names (hard links)", ErrorCode::Malformed};
    if (status.st_size == 0)
        return Error{"the new program " + files.newProgram + " is empty", ErrorCode::Malformed};
    const mode_t mode = executableMode(status.st_mode);

    const std::size_t slash = files.newProgram.rfind('/');
    const std::string name = slash == std::string::npos ? files.newProgram : files.newProgram.substr(slash + 1);
    // For "/opt/q/new" this gives "/opt/q/.new.XXXXXX". The copy lies in the program's folder
    // because rename works only within one file system. folder must end with "/".
    std::string pattern = files.folder + "." + name + ".XXXXXX";
    // mkostemp overwrites the X's in place, so from here on pattern holds the real name of the
    // file.
    const Descriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.fd < 0) {
        const int error = errno;
        return Error{"cannot create a file in " + files.folder + ": " + errorText(error), ErrorCode::Unwritable};
    }
    shell::Sha256 digest;
    int error = readAll(in.fd, [&digest, &out](std::string_view bytes) {
        digest.add(bytes);
        return writeAll(out.fd, bytes);
    });
    // mkostemp creates the file with 0600. fchmod sets the mode exactly, without the umask.
    if (error == 0 && ::fchmod(out.fd, mode) != 0)
        error = errno;
    // The contents must reach the disk before the rename does, or a crash could leave the
    // program's name on an incomplete file.
    if (error == 0 && ::fsync(out.fd) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(pattern.c_str());
        return Error{"cannot copy " + files.newProgram + " to " + pattern + ": " + errorText(error),
                     ErrorCode::Unwritable};
    }
    // The caller now owns the file and has to rename or unlink it. Returning also closes the
    // writing descriptor, which must happen before the start: Linux refuses to execute a file that
    // is open for writing (ETXTBSY).
    return CheckedCopy{pattern, digest.hex()};
}

} // namespace

Replacement replaceProgram(const ProgramFiles& files, std::string_view expectedSha256, const ProgramStarter& start) {
    const auto failed = [](std::string message, ErrorCode code) {
        return Replacement{Error{std::move(message), code}, {}};
    };
    // Comes before any file is touched, so a missing or misshapen hash can never let a file
    // through.
    if (!shell::isSha256Hex(expectedSha256))
        return failed("no SHA-256 to check the new program " + files.newProgram + " against", ErrorCode::Refused);
    const auto copy = copyChecked(files);
    if (!copy)
        return {copy.failure(), {}};
    const std::string& checked = copy.value().path;
    // A comparison of texts, so both sides have to be in the same lower-case form.
    if (copy.value().sha256 != expectedSha256) {
        ::unlink(checked.c_str());
        return failed("the new program " + files.newProgram + " has SHA-256 " + copy.value().sha256 + ", not the " +
                          std::string(expectedSha256) + " of the release",
                      ErrorCode::Refused);
    }
    struct stat status {};
    // Without an old executable there is nothing to back up, and undoing the swap then means
    // deleting the new file instead of renaming the backup.
    const bool hadProgram = ::lstat(files.program.c_str(), &status) == 0;
    if (hadProgram) {
        if (const std::string error = keepBackup(files.program, files.backup); !error.empty()) {
            ::unlink(checked.c_str());
            return failed(error, ErrorCode::Unwritable);
        }
    }
    // Replaces the name in one step. From here the program's name leads to the new file, and only
    // the backup name still leads to the old one.
    if (::rename(checked.c_str(), files.program.c_str()) != 0) {
        const int error = errno;
        ::unlink(checked.c_str());
        // The old executable is still in its place, so the backup is just a spare name for it and
        // can go.
        if (hadProgram)
            ::unlink(files.backup.c_str());
        return failed("cannot rename " + checked + " to " + files.program + ": " + errorText(error),
                      ErrorCode::Unwritable);
    }
    syncFolder(files.folder);

    // Success means that the process was started; how it fares afterwards is not watched. Of a
    // failure only the text is used, and its code becomes Failed in each branch below.
    const auto started = start(files.program, files.folder);
    if (!started) {
        // files.newProgram and its hash file are left alone here, so the replacement can be tried
        // again with them.
        if (!hadProgram) {
            ::unlink(files.program.c_str());
            syncFolder(files.folder);
            return failed(started.error(), ErrorCode::Failed);
        }
        // The rename uses up the backup name, so no separate removal follows. If it fails, the
        // function returns before the unlinks, and the backup and the unpacked files all stay.
        if (::rename(files.backup.c_str(), files.program.c_str()) != 0) {
            const int error = errno;
            return failed(started.error() + "; cannot put the old program back (" + errorText(error) +
                              "), it is kept as " + files.backup,
                          ErrorCode::Failed);
        }
        ::unlink(files.newProgram.c_str());
        ::unlink(files.newProgramHash.c_str());
        syncFolder(files.folder);
        return failed(started.error() + "; the old program is back in place", ErrorCode::Failed);
    }
    ::unlink(files.newProgram.c_str());
    ::unlink(files.newProgramHash.c_str());
    // Reached with the new program already running, so a backup that stays behind is only a
    // warning and ok() remains true.
    if (hadProgram && ::unlink(files.backup.c_str()) != 0) {
        const int error = errno;
        return {std::nullopt,
                "the new program runs, but the backup " + files.backup + " cannot be removed: " + errorText(error)};
    }
    return {};
}

} // namespace qxc::upgrade
