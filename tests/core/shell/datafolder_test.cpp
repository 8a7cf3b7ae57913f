/*
 * Exercises the choice of the folder that data is read from and written to, on real temporary
 * directories. Without the packaged marker the program folder itself is used; with it, the user's
 * folder is made and filled from the shipped files. Shipped builds the program side and only names
 * the user folder, so a test can put a file or a link in the way before chooseDataFolder runs.
 * Refusals come back as failed results whose text is checked for the path at fault.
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
    // With no usable home the result is an empty string, which chooseDataFolder refuses for a
    // packaged install.
    EXPECT_EQ(userDataFolder(nullptr, nullptr), "");
    EXPECT_EQ(userDataFolder(nullptr, "relative"), "");
}

// A program folder with the shipped files of a package.
struct Shipped {
    TempDir program;
    TempDir home;
    // Members initialise in declaration order, so program and home must stay above the two members
    // built from their paths.
    AppDir programDir{program.path()};
    std::string userFolder = home.path() + "/share/qxc/";

    Shipped() {
        std::filesystem::create_directories(program.path() + "/data/CPdata");
        std::filesystem::create_directories(program.path() + "/music");
        writeBytes(programDir.path(paths::kHistory), "[h]\r\n2005=12345607\r\n");
        // AppDir::path takes backslash names and maps them onto the slash folders made above.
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
    // The user folder is not even created when the program folder is used.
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
    // A copied marker would make the user folder itself count as a packaged install.
    EXPECT_FALSE(std::filesystem::exists(user.path(kPackagedMarker)));

    // The user's own changes stay; a file a newer package adds arrives.
    writeBytes(user.path(paths::kHistory), "[h]\r\n2005=1234560798765401\r\n");
    // Copying goes by absence alone, so a shipped file the user deleted comes back.
    std::filesystem::remove(user.path("music\\ok.wav"));
    writeBytes(shipped.programDir.path("music\\start.wav"), "new sound");
    const auto copied = copyMissingShippedFiles(shipped.programDir, user);
    ASSERT_TRUE(copied) << copied.error();
    // Names are relative with forward slashes, and the comparison depends on their order. The
    // history file is not listed because it already exists.
    EXPECT_EQ(copied.value(), (std::vector<std::string>{"music/ok.wav", "music/start.wav"}));
    EXPECT_EQ(readBytes(user.path(paths::kHistory)), "[h]\r\n2005=1234560798765401\r\n");
    EXPECT_EQ(readBytes(user.path("music\\start.wav")), "new sound");
}

TEST(DataFolder, AUserFolderThatCannotBeMadeIsAnError) {
    Shipped shipped;
    shipped.package();
    // A regular file named share blocks creating share/qxc whatever the permissions, so this also
    // fails for root.
    writeBytes(shipped.home.path() + "/share", "a file where the folder should be");
    const auto folder = chooseDataFolder(shipped.programDir, shipped.userFolder);
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().find(shipped.userFolder), std::string::npos) << folder.error();
    EXPECT_FALSE(chooseDataFolder(shipped.programDir, ""));
}

// A link at the user's folder or at a folder the program writes into is never
// written through: the folder is refused, naming the link, and nothing appears where
// the link points.
TEST(DataFolder, ALinkedFolderIsRefusedAndNothingIsWrittenThroughIt) {
    // The empty entry puts the link at the user folder itself; "data/qxc" puts it at
    // share/qxc/data/qxc.
    for (const char* linked : {"", "music", "data", "data/qxc", "data/CPdata"}) {
        SCOPED_TRACE(linked);
        Shipped shipped;
        shipped.package();
        TempDir outside;
        // The final slash must go, because a link cannot be created under a name that ends in one.
        const std::string user = shipped.userFolder.substr(0, shipped.userFolder.size() - 1);
        const std::string link = std::string(linked).empty() ? user : user + "/" + linked;
        std::filesystem::create_directories(std::filesystem::path(link).parent_path());
        std::filesystem::create_directory_symlink(outside.path(), link);
        const auto folder = chooseDataFolder(shipped.programDir, shipped.userFolder);
        ASSERT_FALSE(folder);
        EXPECT_NE(folder.error().find(link), std::string::npos) << folder.error();
        EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
        // linkedDataFolder reports links below the root but not a link at the root, so the empty
        // entry expects no value.
        EXPECT_EQ(linkedDataFolder(AppDir(user)).has_value(), !std::string(linked).empty());
    }
    // The program's own folder (a build or an unpacked copy) is held to the same rule.
    Shipped shipped;
    TempDir outside;
    // The real folder has to go first, since a link cannot be created over an existing name.
    std::filesystem::remove_all(shipped.program.path() + "/music");
    std::filesystem::create_directory_symlink(outside.path(), shipped.program.path() + "/music");
    EXPECT_FALSE(chooseDataFolder(shipped.programDir, shipped.userFolder));
}

// A folder named by the user (--appdir) is refused in the same way, naming the link.
TEST(DataFolder, AGivenFolderWithALinkedFolderIsRefused) {
    for (const char* linked : {"music", "data", "data/qxc", "data/CPdata"}) {
        SCOPED_TRACE(linked);
        TempDir given, outside;
        const std::string link = given.path() + "/" + linked;
        std::filesystem::create_directories(std::filesystem::path(link).parent_path());
        std::filesystem::create_directory_symlink(outside.path(), link);
        const auto folder = givenDataFolder(given.path());
        ASSERT_FALSE(folder);
        EXPECT_NE(folder.error().find(link), std::string::npos) << folder.error();
    }
    TempDir plain;
    // Real folders at the checked names are accepted, so the refusals above are due to the links.
    std::filesystem::create_directories(plain.path() + "/data/qxc");
    const auto folder = givenDataFolder(plain.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder.value().root(), AppDir(plain.path()).root());
}

} // namespace
} // namespace qxc::shell
