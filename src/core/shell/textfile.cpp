#include "core/shell/textfile.h"

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "core/shell/gbk.h"

namespace qxc::shell {

namespace {

// Bytes handed to one write() call; the progress callback runs after each.
constexpr std::size_t kWriteChunk = 1 << 20;

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool close() {
        if (m_fd < 0)
            return true;
        const bool ok = ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

// The process's file-creation mask, read without changing it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

// Unwritable, naming the file and why (error: an errno, 0 when the writer gave up).
Error unwritable(const std::string& path, int error, std::string_view what = "文件") {
    std::string message = std::string(what) + path + "无法写入";
    if (error != 0)
        message += "（" + std::string(std::strerror(error)) + "）";
    return Error{std::move(message), ErrorCode::Unwritable};
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes, const WriteProgress& progress) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t chunk = std::min(kWriteChunk, bytes.size() - written);
        const ssize_t result = ::write(fd, bytes.data() + written, chunk);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(result);
        if (progress)
            progress(written);
    }
    return true;
}

} // namespace

Result<std::string> readFileCapped(const std::string& path, std::uint64_t cap) {
    // O_NONBLOCK: opening a FIFO waits for a writer otherwise. It changes nothing for
    // the reads of a regular file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Error{"找不到文件" + path, ErrorCode::NotFound};
        return Error{"文件" + path + "无法打开", ErrorCode::Unreadable};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Error{"文件" + path + "无法读取", ErrorCode::Unreadable};
    if (!S_ISREG(info.st_mode))
        return Error{path + "不是普通文件，没有读取", ErrorCode::Malformed};
    const auto tooLarge = [&] {
        return Error{"文件" + path + "大于" + byteSizeText(cap) + "，不是本软件的文件，没有读取", ErrorCode::TooLarge};
    };
    if (static_cast<std::uint64_t>(info.st_size) > cap)
        return tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t result = ::read(fd.get(), buffer.data(), buffer.size());
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return Error{"文件" + path + "无法读取", ErrorCode::Unreadable};
        }
        if (result == 0)
            return bytes;
        if (static_cast<std::uint64_t>(result) > cap - bytes.size())
            return tooLarge(); // grown since it was measured
        bytes.append(buffer.data(), static_cast<std::size_t>(result));
    }
}

Result<std::string> readFileBytes(const std::string& path) {
    return readFileCapped(path, std::numeric_limits<std::uint64_t>::max());
}

std::string byteSizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKilo = 1024, kMega = kKilo * kKilo;
    if (bytes >= kMega && bytes % kMega == 0)
        return std::to_string(bytes / kMega) + "MB";
    if (bytes >= kKilo && bytes % kKilo == 0)
        return std::to_string(bytes / kKilo) + "KB";
    return std::to_string(bytes) + "B";
}

std::string ReadTextFile(const std::string& path) {
    const auto bytes = readFileBytes(path);
    return bytes ? gbkToUtf8(*bytes) : std::string();
}

long long readUpTo(int fd, char* out, std::size_t size, std::int64_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t result = offset < 0 ? ::read(fd, out + got, size - got)
                                          : ::pread(fd, out + got, size - got, static_cast<off_t>(offset) + off_t(got));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (result == 0)
            break;
        got += static_cast<std::size_t>(result);
    }
    return static_cast<long long>(got);
}

namespace {

// writeFileAtomicStreamed, and with keepSame updateFileAtomicStreamed: the bytes are
// then also compared with the file they would replace as they are written, and when
// they are all of its bytes the temporary file is dropped instead of flushed and
// renamed.
Result<void> writeAtomic(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                         const WriteProgress& progress, bool keepSame, bool* unchanged) {
    const auto failed = [&path](int error) { return unwritable(path, error); };
    if (unchanged)
        *unchanged = false;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return failed(EISDIR);
    const std::string folder = folderOf(path);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return failed(errno);

    // Removes the temporary file on every way out but the final rename, an exception
    // from the progress callback included.
    struct TemporaryGuard {
        const std::string& file;
        bool keep = false;
        ~TemporaryGuard() {
            if (!keep)
                ::unlink(file.c_str());
        }
    } guard{temporary};

    // The new file keeps the permissions of the file it replaces; a new file, or one
    // that replaces a link (the rename puts a file in the link's place), gets the
    // usual ones, never those of whatever the link points at.
    struct stat old {};
    const mode_t mode =
        ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd.get(), mode) != 0)
        return failed(errno);
    // The file replaced, when it is one: a link is replaced, never read through, and
    // O_NONBLOCK keeps a FIFO put there meanwhile from hanging the open.
    FileDescriptor current(
        keepSame && S_ISREG(old.st_mode) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1);
    struct stat opened {};
    bool same = current.get() >= 0 && ::fstat(current.get(), &opened) == 0 && S_ISREG(opened.st_mode);
    std::string compared;
    std::size_t written = 0;
    int writeError = 0;
    const ByteSink sink = [&](std::string_view bytes) {
        const WriteProgress counted = [&](std::size_t done) {
            if (progress)
                progress(written + done);
        };
        if (!writeAll(fd.get(), bytes, counted)) {
            writeError = errno;
            return false;
        }
        written += bytes.size();
        if (same) {
            compared.resize(bytes.size());
            same = readUpTo(current.get(), compared.data(), compared.size()) == static_cast<ssize_t>(bytes.size()) &&
                   std::equal(bytes.begin(), bytes.end(), compared.begin());
        }
        return true;
    };
    if (!fill(sink))
        return failed(writeError); // 0: fill gave up on its own
    if (same) {
        char more = 0;
        if (readUpTo(current.get(), &more, 1) == 0) {
            if (unchanged)
                *unchanged = true;
            return {}; // the file holds these bytes already: the temporary file goes
        }
    }
    current.close();
    if (::fsync(fd.get()) != 0)
        return failed(errno);
    if (!fd.close())
        return failed(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return failed(errno);
    guard.keep = true;

    // Make the rename itself durable; the new file is in place either way.
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0)
        ::fsync(folderFd.get()); // a failure here loses nothing: the new file is in place
    return {};
}

} // namespace

Result<void> writeFileAtomicStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                     const WriteProgress& progress) {
    return writeAtomic(path, fill, progress, false, nullptr);
}

Result<void> updateFileAtomicStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                      bool* unchanged) {
    return writeAtomic(path, fill, {}, true, unchanged);
}

Result<void> updateFileAtomic(const std::string& path, std::string_view bytes, bool* unchanged) {
    return updateFileAtomicStreamed(
        path, [bytes](const ByteSink& sink) { return sink(bytes); }, unchanged);
}

Result<void> writeFileAtomic(const std::string& path, std::string_view bytes, const WriteProgress& progress) {
    return writeFileAtomicStreamed(
        path, [bytes](const ByteSink& sink) { return sink(bytes); }, progress);
}

Result<void> writeTextFile(const std::string& path, std::string_view utf8Text) {
    return writeFileAtomic(path, utf8ToGbk(utf8Text));
}

Result<void> writeTextFileStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill) {
    return writeFileAtomicStreamed(path, [&fill](const ByteSink& gbkSink) {
        return fill([&gbkSink](std::string_view utf8Text) { return gbkSink(utf8ToGbk(utf8Text)); });
    });
}

Result<void> updateTextFileStreamed(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                    bool* unchanged) {
    return updateFileAtomicStreamed(
        path,
        [&fill](const ByteSink& gbkSink) {
            return fill([&gbkSink](std::string_view utf8Text) { return gbkSink(utf8ToGbk(utf8Text)); });
        },
        unchanged);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::int64_t fileLength(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

Result<void> removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0)
        return {};
    const int error = errno;
    return Error{"文件" + path + "无法删除（" + std::strerror(error) + "）",
                 error == ENOENT ? ErrorCode::NotFound : ErrorCode::Unwritable};
}

Result<void> renameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return {};
    const int error = errno;
    return Error{"文件" + from + "无法改名为" + to + "（" + std::strerror(error) + "）",
                 error == ENOENT ? ErrorCode::NotFound : ErrorCode::Unwritable};
}

Result<void> makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return unwritable(path, errno, "文件夹");
    // lstat: a link to a folder is not a folder to write into.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return {};
    return unwritable(path, ENOTDIR, "文件夹");
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

namespace {

bool isTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != 6)
        return false;
    for (const char c : suffix) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

} // namespace

std::string temporaryFileOwner(std::string_view entry) {
    // "." + NAME + "." + six characters of mkostemp.
    constexpr std::size_t kSuffix = 7;
    if (entry.size() < 1 + 1 + kSuffix || entry.front() != '.' || entry[entry.size() - kSuffix] != '.' ||
        !isTemporarySuffix(entry.substr(entry.size() - 6)))
        return {};
    return std::string(entry.substr(1, entry.size() - 1 - kSuffix));
}

namespace {

// Removes the plain files of folder whose entry name gives a name for which
// ownFile holds and that no write has touched for minAge.
std::size_t removeOldFiles(const std::string& folder, const std::function<std::string(std::string_view)>& nameOf,
                           const std::function<bool(std::string_view)>& ownFile, std::chrono::seconds minAge) {
    std::size_t removed = 0;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(directory)) {
        const std::string owner = nameOf(entry->d_name);
        if (owner.empty() || !ownFile(owner))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        // Only plain files, never links or folders, and only those no write touches now.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - changed < minAge)
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(directory);
    return removed;
}

} // namespace

std::size_t removeLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view)>& ownFile,
                                      std::chrono::seconds minAge) {
    return removeOldFiles(folder, temporaryFileOwner, ownFile, minAge);
}

std::size_t removeLeftoverFiles(const std::string& folder, const std::function<bool(std::string_view)>& ownFile,
                                std::chrono::seconds minAge) {
    return removeOldFiles(
        folder, [](std::string_view entry) { return std::string(entry); }, ownFile, minAge);
}

} // namespace qxc::shell
