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

inline constexpr std::string_view kDataLockFile = "data\\qxc\\qxc.lock";
inline constexpr std::chrono::milliseconds kDataLockWait{5000};

class DataLock {
public:
    // Waits up to wait for the lock. The lock file is opened without following links:
    // a link at its name is replaced by a plain file. A lock file that cannot be opened at all (no
    // data/qxc folder, a read-only folder) does not stop the program: the lock then
    // counts as held, since no other program can write there either.
    explicit DataLock(const AppDir& dir, std::chrono::milliseconds wait = kDataLockWait);
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // False when another program held the lock for the whole wait.
    bool held() const { return m_held; }

private:
    std::string m_path;
    bool m_held = false;
    bool m_shared = false; // counted in the process's lock of m_path
};

// What the user is told when held() is false.
inline constexpr std::string_view kDataInUseMessage = "数据正被另一个七星彩程序使用，请稍候再试！";

} // namespace qxc::shell
