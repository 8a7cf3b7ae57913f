/*
 * Checks that AppDir gives its root exactly one trailing slash, joins names onto it, and finds the
 * running program's folder as the Linux /proc link reports it.
 */
#include "core/shell/appdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qxc::shell {
namespace {

TEST(AppDir, RootEndsWithOneSlashAndPathsUseSlashes) {
    EXPECT_EQ(AppDir("/opt/qxc").root(), "/opt/qxc/");
    EXPECT_EQ(AppDir("/opt/qxc/").root(), "/opt/qxc/");
    // An empty folder means the current directory; a bare slash would point at the filesystem
    // root.
    EXPECT_EQ(AppDir("").root(), "./");

    const AppDir dir("/opt/qxc");
    EXPECT_EQ(dir.path(paths::kHistory), "/opt/qxc/data/CPdata/qxcdata.h");
    EXPECT_EQ(dir.path(paths::kIncrementFile), "/opt/qxc/data/增量.ini");
    EXPECT_EQ(dir.path("temp.txt"), "/opt/qxc/temp.txt");
}

TEST(AppDir, OfExecutableIsTheFolderOfTheRunningProgram) {
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(AppDir::ofExecutable().root(), executable.parent_path().string() + "/");
}

} // namespace
} // namespace qxc::shell
