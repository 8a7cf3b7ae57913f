#include "core/shell/datalock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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

// A fresh AppDir (an import makes only data/CPdata): the lock's folders are made and
// the lock excludes other processes as in any data folder.
TEST(DataLock, MissingFoldersAreMadeAndTheLockStillExcludes) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("data/CPdata"));
    const AppDir appDir(dir.path());
    {
        const DataLock lock(appDir, 0ms);
        ASSERT_TRUE(lock.held());
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("data/qxc/qxc.lock")));
        EXPECT_FALSE(otherProcessGets(appDir, 100ms));
    }
    const AppDir bare(dir.file("bare"));
    std::filesystem::create_directories(dir.file("bare"));
    const DataLock lock(bare, 0ms);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(otherProcessGets(bare, 100ms));
}

// A lock that cannot be taken is not held: the caller refuses as when it is busy.
TEST(DataLock, LockThatCannotBeTakenIsNotHeld) {
    {
        SCOPED_TRACE("a folder at the lock file's name");
        TempDir dir;
        std::filesystem::create_directories(dir.file("data/qxc/qxc.lock"));
        EXPECT_FALSE(DataLock(AppDir(dir.path()), 0ms).held());
        EXPECT_FALSE(otherProcessGets(AppDir(dir.path()), 0ms));
    }
    {
        SCOPED_TRACE("a FIFO at the lock file's name: refused at once");
        TempDir dir;
        std::filesystem::create_directories(dir.file("data/qxc"));
        ASSERT_EQ(::mkfifo(dir.file("data/qxc/qxc.lock").c_str(), 0600), 0);
        EXPECT_FALSE(DataLock(AppDir(dir.path()), 0ms).held());
    }
    {
        SCOPED_TRACE("a data folder that cannot be made");
        TempDir dir;
        EXPECT_FALSE(DataLock(AppDir(dir.file("missing/deeper"))).held());
        EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    }
}

} // namespace
} // namespace qxc::shell
