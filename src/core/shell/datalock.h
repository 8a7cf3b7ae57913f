#pragma once
// The advisory lock that the window and the CLI take around every read-modify-write
// of the saved state (data/qxc/data) and around the choice of a ticket name with the
// write of its file, so that two programs at once never choose the same name nor
// write the state over each other. It is an flock on data/qxc/qxc.lock, released
// when the lock object goes (or the process ends, however it ends).
//
// Within one process the lock is re-entrant: an inner DataLock on the same AppDir
// while an outer one is held simply shares it.

#include <chrono>
#include <string>
#include <string_view>

#include "core/shell/appdir.h"

namespace qxc::shell {

inline constexpr std::string_view kDataLockFileName = "qxc.lock";
inline constexpr std::chrono::milliseconds kDataLockWait{5000};

class DataLock {
public:
    // Waits up to wait for the lock. The folders data and data/qxc are made when
    // missing (a link at a folder's name is not taken for the folder). The lock file
    // is opened without following links and without blocking: a link at its name is
    // replaced by a plain file. A lock that cannot be taken at all (a folder that
    // cannot be made, a folder or other thing at the lock file's name, a file system
    // without flock) is not held: the caller refuses as when another program holds it.
    explicit DataLock(const AppDir& dir, std::chrono::milliseconds wait = kDataLockWait);
    // The lock of the data folder that holds the lock file lockFile (for a settings
    // file, its own folder's qxc.lock): the same lock as that AppDir's.
    DataLock(std::string lockFile, std::chrono::milliseconds wait);
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // False when another program held the lock for the whole wait.
    bool held() const { return m_held; }

private:
    void take(std::chrono::milliseconds wait);

    std::string m_path;
    bool m_held = false;
    bool m_shared = false; // counted in the process's lock of m_path
};

// What the user is told when held() is false.
inline constexpr std::string_view kDataInUseMessage = "数据正被另一个七星彩程序使用，请稍候再试！";

} // namespace qxc::shell
