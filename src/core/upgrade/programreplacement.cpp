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

#include "core/upgrade/upgrade.h"

extern char** environ;

namespace qxc::upgrade {

namespace {

std::string errorText(int error)
{
    return std::strerror(error);
}

// The canonical form of path (symbolic links, "." and ".." resolved); nullopt when
// it does not exist.
std::optional<std::string> canonicalPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

// The path that /proc/<pid>/exe shows for a process started from path: the file's
// canonical path, or, when the file is gone (deleted or renamed away since), its
// folder's canonical path and its name.
std::string executableIdentity(const std::string& path)
{
    if (auto resolved = canonicalPath(path))
        return *resolved;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto resolvedFolder = canonicalPath(folder))
        return (*resolvedFolder == "/" ? std::string() : *resolvedFolder) + "/" + name;
    return path;
}

// The target of a symbolic link, however long; nullopt when it cannot be read.
std::optional<std::string> linkTarget(const std::string& path)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

bool isProcessId(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// Flushes a folder's entries (a rename in it) to the disk; best effort.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Adds execute permission for everyone who may read the file. Empty on success,
// else why not.
std::string makeExecutable(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errorText(errno);
    mode_t mode = status.st_mode & 07777;
    if ((mode & S_IRUSR) != 0)
        mode |= S_IXUSR;
    if ((mode & S_IRGRP) != 0)
        mode |= S_IXGRP;
    if ((mode & S_IROTH) != 0)
        mode |= S_IXOTH;
    if (mode == (status.st_mode & 07777))
        return {};
    if (::chmod(path.c_str(), mode) != 0)
        return errorText(errno);
    return {};
}

// Copies from to a new file to (which must not exist), with from's permissions,
// flushed to the disk. Empty on success (else why not, and to does not exist).
std::string copyFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errorText(errno);
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    int error = 0;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                error = errno;
                break;
            }
            done += put;
        }
        if (error != 0)
            break;
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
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
std::string keepBackup(const std::string& program, const std::string& backup)
{
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        return "cannot remove the old backup " + backup + ": " + errorText(error);
    }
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
    SpawnSetup()
    {
        m_attributesReady = ::posix_spawnattr_init(&m_attributes) == 0;
        m_actionsReady = ::posix_spawn_file_actions_init(&m_actions) == 0;
    }
    ~SpawnSetup()
    {
        if (m_actionsReady)
            ::posix_spawn_file_actions_destroy(&m_actions);
        if (m_attributesReady)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Zero, or the first error of setting it up.
    int prepare(const std::string& workingDirectory)
    {
        if (!m_attributesReady || !m_actionsReady)
            return ENOMEM;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        const auto flags = static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        int error = ::posix_spawnattr_setflags(&m_attributes, flags);
        if (error == 0)
            error = ::posix_spawnattr_setsigmask(&m_attributes, &none);
        if (error == 0)
            error = ::posix_spawnattr_setsigdefault(&m_attributes, &all);
        if (error == 0)
            error = ::posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDWR, 0);
        if (error == 0)
            error = ::posix_spawn_file_actions_adddup2(&m_actions, 0, 1);
        if (error == 0)
            error = ::posix_spawn_file_actions_adddup2(&m_actions, 0, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        if (error == 0)
            error = ::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
#endif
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

ProgramFiles programFiles(const shell::AppDir& appDir, std::string_view executableName)
{
    const std::string name(executableName);
    return {appDir.root(), appDir.path(name), appDir.path(newProgramFileName(name)),
            appDir.path(name + std::string(kBackupSuffix))};
}

std::optional<std::string> newProgramProblem(const std::string& newProgramPath)
{
    struct stat status {};
    if (::lstat(newProgramPath.c_str(), &status) != 0) {
        const int error = errno;
        return "the new program " + newProgramPath + " is missing (" + errorText(error) + ")";
    }
    if (!S_ISREG(status.st_mode))
        return "the new program " + newProgramPath + " is not a regular file";
    if (status.st_size == 0)
        return "the new program " + newProgramPath + " is empty";
    return std::nullopt;
}

bool isProgramRunning(const std::string& executablePath)
{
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
                        std::chrono::milliseconds poll)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (!isRunning())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(poll, deadline - now));
    }
}

Result<pid_t> startDetached(const std::string& program, const std::string& workingDirectory)
{
    // The working directory is entered before the exec: a relative path would be
    // looked up from there.
    std::error_code ignored;
    const std::string absoluteProgram = std::filesystem::absolute(program, ignored).string();
    SpawnSetup setup;
    if (const int error = setup.prepare(workingDirectory); error != 0)
        return Error{"cannot prepare to start " + absoluteProgram + ": " + errorText(error)};
    std::string argument0 = absoluteProgram;
    std::array<char*, 2> arguments{argument0.data(), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, absoluteProgram.c_str(), setup.actions(), setup.attributes(),
                                    arguments.data(), environ);
    if (error != 0)
        return Error{"cannot start " + absoluteProgram + " in " + workingDirectory + ": " + errorText(error)};
    return pid;
}

Replacement replaceProgram(const ProgramFiles& files, const ProgramStarter& start)
{
    if (auto problem = newProgramProblem(files.newProgram))
        return {ReplacementFailure::NoNewProgram, *problem};
    if (const std::string error = makeExecutable(files.newProgram); !error.empty())
        return {ReplacementFailure::NotReplaced, "cannot make " + files.newProgram + " executable: " + error};

    struct stat status {};
    const bool hadProgram = ::lstat(files.program.c_str(), &status) == 0;
    if (hadProgram) {
        if (const std::string error = keepBackup(files.program, files.backup); !error.empty())
            return {ReplacementFailure::NotReplaced, error};
    }
    if (::rename(files.newProgram.c_str(), files.program.c_str()) != 0) {
        const int error = errno;
        if (hadProgram)
            ::unlink(files.backup.c_str());
        return {ReplacementFailure::NotReplaced,
                "cannot rename " + files.newProgram + " to " + files.program + ": " + errorText(error)};
    }
    syncFolder(files.folder);

    const auto started = start(files.program, files.folder);
    if (!started) {
        if (!hadProgram) {
            ::rename(files.program.c_str(), files.newProgram.c_str());
            syncFolder(files.folder);
            return {ReplacementFailure::StartFailed, started.error()};
        }
        if (::rename(files.backup.c_str(), files.program.c_str()) != 0) {
            const int error = errno;
            return {ReplacementFailure::NotRestored, started.error() + "; cannot put the old program back (" +
                                                         errorText(error) + "), it is kept as " + files.backup};
        }
        syncFolder(files.folder);
        return {ReplacementFailure::StartFailed, started.error() + "; the old program is back in place"};
    }
    if (hadProgram && ::unlink(files.backup.c_str()) != 0) {
        const int error = errno;
        return {ReplacementFailure::None,
                "the new program runs, but the backup " + files.backup + " cannot be removed: " + errorText(error)};
    }
    return {};
}

} // namespace qxc::upgrade
