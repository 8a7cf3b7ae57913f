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

TEST(DataLock, NoFolderToLockInDoesNotStopTheProgram) {
    TempDir dir;
    EXPECT_TRUE(DataLock(AppDir(dir.file("missing"))).held());
}

} // namespace
} // namespace qxc::shell
