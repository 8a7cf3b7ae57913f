#include "core/shell/datalock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "core/shell/textfile.h"

namespace qxc::shell {

namespace {

struct HeldLock {
    int fd = -1;
    int depth = 0;
    pid_t owner = 0; // a child made by fork inherits the table, not the right to the lock
};

// The locks this process holds, by lock file.
std::mutex& heldMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, HeldLock>& heldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

} // namespace

DataLock::DataLock(const AppDir& dir, std::chrono::milliseconds wait) : m_path(dir.path(paths::kDataLock)) {
    // A folder that cannot be made leaves the lock not held (take), which the caller tells.
    (void)makeDataFolders(dir);
    take(wait);
}

DataLock::DataLock(std::string lockFile, std::chrono::milliseconds wait) : m_path(std::move(lockFile)) { take(wait); }

void DataLock::take(std::chrono::milliseconds wait) {
    const std::lock_guard<std::mutex> guard(heldMutex());
    auto& locks = heldLocks();
    if (const auto it = locks.find(m_path); it != locks.end()) {
        if (it->second.owner == ::getpid()) {
            ++it->second.depth;
            m_held = m_shared = true;
            return;
        }
        // The parent's lock, seen in a child: forgotten here without unlocking, which
        // would release it for the parent too.
        locks.erase(it);
    }
    // Never through a link: a link placed at the lock's name would have the program
    // create or open a file wherever it points. Such a link is removed and the lock
    // file made in its place.
    if (const std::size_t slash = m_path.rfind('/'); slash != std::string::npos && slash > 0)
        (void)makeFolder(m_path.substr(0, slash)); // made when missing; if not, the open below fails
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(m_path.c_str(), kFlags, 0666);
    if (fd < 0 && errno == ELOOP && ::unlink(m_path.c_str()) == 0)
        fd = ::open(m_path.c_str(), kFlags, 0666);
    if (fd < 0)
        return; // no lock to take: refused, see the header
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            locks[m_path] = HeldLock{fd, 1, ::getpid()};
            m_held = m_shared = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return; // a file system without flock: no lock to take
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
}

DataLock::~DataLock() {
    if (!m_shared)
        return;
    const std::lock_guard<std::mutex> guard(heldMutex());
    auto& locks = heldLocks();
    const auto it = locks.find(m_path);
    if (it == locks.end() || it->second.owner != ::getpid() || --it->second.depth > 0)
        return;
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    locks.erase(it);
}

} // namespace qxc::shell
