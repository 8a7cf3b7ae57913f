/*
 * Runs mergeShippedHistory on a program folder and a user folder, both temporary, and compares the
 * user's file byte for byte afterwards. ship and user write the two sides to disk, so both have to
 * be called before the merge that should see them. The last test goes through prepareDataFolder
 * instead, with a user folder that does not exist yet.
 */
#include "core/draws/shippedhistory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/draws/historyfile.h"
#include "core/shell/datafolder.h"
#include "support/tempdir.h"

namespace qxc::draws {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

struct Folders {
    TempDir program;
    TempDir home;
    // Both AppDirs take their paths from the TempDirs above, so the declaration order matters.
    shell::AppDir programDir{program.path()};
    shell::AppDir userDir{home.path() + "/qxc"};

    Folders() {
        std::filesystem::create_directories(program.path() + "/data/CPdata");
        std::filesystem::create_directories(home.path() + "/qxc/data/CPdata");
        std::filesystem::create_directories(home.path() + "/qxc/data/qxc");
    }
    void ship(std::string_view history) { writeBytes(programDir.path(shell::paths::kHistory), history); }
    void user(std::string_view history) { writeBytes(userDir.path(shell::paths::kHistory), history); }
    std::string userHistory() const { return readBytes(userDir.path(shell::paths::kHistory)); }
};

TEST(ShippedHistory, DrawsTheUserLacksAreAppendedAndHisOwnStay) {
    Folders folders;
    // A draw takes eight digits, six for the number and two for the last position, and its place
    // in the line gives its period: 22222202, 33333303 and 44444404 are 2026001 to 2026003.
    folders.ship("[h]\r\n2025=11111101\r\n2026=222222023333330344444404\r\n");
    // The user's copy ends a draw earlier, and its 2025 draw is his own correction.
    folders.user("[h]\r\n2025=99999909\r\n2026=2222220233333303\r\n");
    const ShippedMerge merge = mergeShippedHistory(folders.programDir, folders.userDir);
    EXPECT_FALSE(merge.failure);
    // Periods decide what is lacking, not digits: 2025001 differs between the two files, yet it
    // counts as present, which leaves only 2026003.
    ASSERT_EQ(merge.appended.size(), 1u);
    EXPECT_EQ(merge.appended[0].period, "2026003");
    EXPECT_EQ(folders.userHistory(), "[h]\r\n2025=99999909\r\n2026=222222023333330344444404\r\n");

    // Nothing left to add: the file stays byte for byte.
    const ShippedMerge again = mergeShippedHistory(folders.programDir, folders.userDir);
    EXPECT_TRUE(again.appended.empty());
    EXPECT_EQ(folders.userHistory(), "[h]\r\n2025=99999909\r\n2026=222222023333330344444404\r\n");
}

// The user began the next year early: the shipped draws of the old year he lacks
// still join his history, its line grows, his next year's line stays.
TEST(ShippedHistory, DrawsOfAnEarlierYearJoinItsLine) {
    Folders folders;
    folders.ship("[h]\r\n2026=222222023333330344444404\r\n");
    folders.user("[h]\r\n2026=22222202\r\n2027=55555505\r\n");
    const ShippedMerge merge = mergeShippedHistory(folders.programDir, folders.userDir);
    EXPECT_FALSE(merge.failure);
    // 2026002 and 2026003 go to the end of the 2026 line, not of the file. Draws are kept by
    // position, so under 2027 they would read back as 2027002 and 2027003.
    ASSERT_EQ(merge.appended.size(), 2u);
    EXPECT_EQ(merge.appended[0].period, "2026002");
    EXPECT_EQ(folders.userHistory(), "[h]\r\n2026=222222023333330344444404\r\n2027=55555505\r\n");
}

TEST(ShippedHistory, AUserHistoryAheadOfThePackageOrDamagedIsLeftAlone) {
    Folders folders;
    folders.ship("[h]\r\n2026=2222220233333303\r\n");
    folders.user("[h]\r\n2026=222222023333330344444404\r\n");
    // The user has three draws and the package two; the extra one is not cut off.
    EXPECT_TRUE(mergeShippedHistory(folders.programDir, folders.userDir).appended.empty());
    EXPECT_EQ(folders.userHistory(), "[h]\r\n2026=222222023333330344444404\r\n");

    folders.ship("[h]\r\n2026=222222023333330344444404\r\n");
    folders.user("[h]\r\n2026=22222202333333x3\r\n");
    // The x spoils the second draw. The shipped side holds a good copy of it, but the merge
    // reports a failure and does not repair the line.
    const ShippedMerge damaged = mergeShippedHistory(folders.programDir, folders.userDir);
    EXPECT_TRUE(damaged.appended.empty());
    EXPECT_TRUE(damaged.failure);
    EXPECT_EQ(folders.userHistory(), "[h]\r\n2026=22222202333333x3\r\n");
}

TEST(ShippedHistory, APackagedFirstStartGetsTheWholeShippedHistory) {
    Folders folders;
    folders.ship("[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n");
    writeBytes(folders.programDir.path(shell::kPackagedMarker), "packaged");
    // Folders creates only the qxc folder under home, so nothing exists at this path before the
    // call.
    const std::string userFolder = folders.home.path() + "/fresh/qxc/";
    const auto prepared = prepareDataFolder(folders.programDir, userFolder);
    ASSERT_TRUE(prepared) << prepared.error();
    EXPECT_EQ(prepared.value().root(), userFolder);
    // One draw of 2025 and two of 2026 make three.
    EXPECT_EQ(loadHistory(prepared.value().path(shell::paths::kHistory)).size(), 3u);
}

} // namespace
} // namespace qxc::draws
