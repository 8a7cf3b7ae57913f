#include "core/shell/datalock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/tempdir.h"

namespace qxc::shell {
namespace {

using qxc::testing::TempDir;
using namespace std::chrono_literals;

// Whether a separate process gets the lock within wait.
bool otherProcessGets(const AppDir& dir, std::chrono::milliseconds wait) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(DataLock(dir, wait).held() ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataLock, ExcludesOtherProcessesAndIsReentrantWithinOne) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("data/qxc"));
    const AppDir appDir(dir.path());
    {
        const DataLock outer(appDir);
        ASSERT_TRUE(outer.held());
        {
            const DataLock inner(appDir, 0ms); // the same process: shared at once
            EXPECT_TRUE(inner.held());
        }
        EXPECT_FALSE(otherProcessGets(appDir, 100ms)); // still held by outer
    }
    EXPECT_TRUE(otherProcessGets(appDir, 0ms));
}

// A link at the lock's name, dangling or not, is never followed: nothing is created
// or opened where it points, and the lock still excludes other processes.
TEST(DataLock, LinkAtTheLockFileIsNotFollowed) {
    TempDir dir;
    TempDir outside;
    std::filesystem::create_directories(dir.file("data/qxc"));
    const std::string target = outside.file("target");
    std::filesystem::create_symlink(target, dir.file("data/qxc/qxc.lock"));
    const AppDir appDir(dir.path());
    {
        const DataLock lock(appDir);
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.file("data/qxc/qxc.lock"))));
        EXPECT_FALSE(otherProcessGets(appDir, 100ms));
    }
    EXPECT_TRUE(otherProcessGets(appDir, 0ms));
}

TEST(DataLock, NoFolderToLockInDoesNotStopTheProgram) {
    TempDir dir;
    EXPECT_TRUE(DataLock(AppDir(dir.file("missing"))).held());
}

} // namespace
} // namespace qxc::shell
