/*
 * Checks where the program keeps its data: in its own folder, or, for a packaged install, in a
 * per-user folder filled from the shipped files. userDataFolder derives the per-user path from the
 * base directories passed to it, chooseDataFolder picks between the two places and fills the user
 * folder, and copyMissingShippedFiles adds later arrivals without touching existing files. The
 * Shipped fixture builds a small program folder in temporary directories, and package() must run
 * before chooseDataFolder to reach the packaged case.
 */
#include "core/shell/datafolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/tempdir.h"

namespace qxc::shell {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

TEST(DataFolder, UserFolderFollowsTheBaseDirectoryRules) {
    EXPECT_EQ(userDataFolder("/x/data", "/home/u"), "/x/data/qxc/");
    EXPECT_EQ(userDataFolder("/x/data/", "/home/u"), "/x/data/qxc/");
    // An empty or relative XDG_DATA_HOME counts as unset.
    EXPECT_EQ(userDataFolder("", "/home/u"), "/home/u/.local/share/qxc/");
    EXPECT_EQ(userDataFolder("data", "/home/u"), "/home/u/.local/share/qxc/");
    EXPECT_EQ(userDataFolder(nullptr, "/home/u/"), "/home/u/.local/share/qxc/");
    // Without a usable base the result is an empty string, which chooseDataFolder refuses for a
    // packaged install in the last test.
    EXPECT_EQ(userDataFolder(nullptr, nullptr), "");
    EXPECT_EQ(userDataFolder(nullptr, "relative"), "");
}

// A program folder with the shipped files of a package.
struct Shipped {
    TempDir program;
    TempDir home;
    // Members are initialised in declaration order, so program and home must stay above programDir
    // and userFolder, which are built from their paths.
    AppDir programDir{program.path()};
    std::string userFolder = home.path() + "/share/qxc/";

    Shipped() {
        std::filesystem::create_directories(program.path() + "/data/CPdata");
        std::filesystem::create_directories(program.path() + "/music");
        writeBytes(programDir.path(paths::kHistory), "[h]\r\n2005=12345607\r\n");
        writeBytes(programDir.path("data\\CPdata\\ball.jpg"), "picture");
        writeBytes(programDir.path("music\\ok.wav"), "sound");
    }
    void package() { writeBytes(programDir.path(kPackagedMarker), "packaged"); }
};

TEST(DataFolder, AWritableProgramFolderKeepsItsOwnFiles) {
    Shipped shipped;
    const auto folder = chooseDataFolder(shipped.programDir, shipped.userFolder);
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder.value().root(), shipped.programDir.root());
    EXPECT_FALSE(std::filesystem::exists(shipped.userFolder));
    EXPECT_FALSE(isPackagedInstall(shipped.programDir));
}

TEST(DataFolder, APackagedInstallFillsTheUserFolderAndNeverOverwritesIt) {
    Shipped shipped;
    shipped.package();
    EXPECT_TRUE(isPackagedInstall(shipped.programDir));

    const auto first = chooseDataFolder(shipped.programDir, shipped.userFolder);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first.value().root(), shipped.userFolder);
    const AppDir& user = first.value();
    EXPECT_EQ(readBytes(user.path(paths::kHistory)), "[h]\r\n2005=12345607\r\n");
    EXPECT_EQ(readBytes(user.path("data\\CPdata\\ball.jpg")), "picture");
    EXPECT_EQ(readBytes(user.path("music\\ok.wav")), "sound");
    // The marker is not copied along, since it is what tells a packaged program folder from an
    // ordinary one.
    EXPECT_FALSE(std::filesystem::exists(user.path(kPackagedMarker)));

    // The user's own changes stay; a file a newer package adds arrives.
    writeBytes(user.path(paths::kHistory), "[h]\r\n2005=1234560798765401\r\n");
    // A shipped file deleted from the user folder counts as missing, so it is copied back and
    // listed beside the new one.
    std::filesystem::remove(user.path("music\\ok.wav"));
    writeBytes(shipped.programDir.path("music\\start.wav"), "new sound");
    const auto copied = copyMissingShippedFiles(shipped.programDir, user);
    ASSERT_TRUE(copied) << copied.error();
    EXPECT_EQ(copied.value(), (std::vector<std::string>{"music/ok.wav", "music/start.wav"}));
    EXPECT_EQ(readBytes(user.path(paths::kHistory)), "[h]\r\n2005=1234560798765401\r\n");
    EXPECT_EQ(readBytes(user.path("music\\start.wav")), "new sound");
}

TEST(DataFolder, AUserFolderThatCannotBeMadeIsAnError) {
    Shipped shipped;
    shipped.package();
    // A plain file named share makes it impossible to create share/qxc below it, whatever the
    // rights of the user running the test.
    writeBytes(shipped.home.path() + "/share", "a file where the folder should be");
    const auto folder = chooseDataFolder(shipped.programDir, shipped.userFolder);
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().find(shipped.userFolder), std::string::npos) << folder.error();
    EXPECT_FALSE(chooseDataFolder(shipped.programDir, ""));
}

} // namespace
} // namespace qxc::shell
