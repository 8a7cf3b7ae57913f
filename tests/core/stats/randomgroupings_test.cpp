/*
 * Exercises the ten random groupings kept in a settings file, from creation and full redraw to
 * selective repair, validity and uniformity, and then the bar-separated result file. File-based
 * tests work in their own temporary directory, so they do not affect each other. The repair test
 * first saves a good set, then writes a damaged copy from it, which lets it tell kept values from
 * redrawn ones.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statrow.h"
#include "support/tempdir.h"

using namespace qxc::stats;

TEST(RandomGroupings, TenKeysOfSixPermutationsEachTimeNew) {
    qxc::testing::TempDir dir;
    const std::string settings = dir.file("sz.ini");
    // The settings file does not exist yet, and that counts as missing groupings.
    EXPECT_TRUE(randomGroupingsMissing(settings));
    ASSERT_TRUE(qxc::shell::WriteIniValue("s", "t3", "5", settings));
    ASSERT_TRUE(随机分组(settings));
    EXPECT_FALSE(randomGroupingsMissing(settings));

    const RandomGroupings first = readRandomGroupings(settings);
    for (const auto& value : first) {
        // Six fields of ten digits plus five dashes make 65 characters.
        ASSERT_EQ(value.size(), 65u) << value;
        ASSERT_TRUE(isValidGrouping(value)) << value;
    }
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 10u);
    EXPECT_EQ(qxc::shell::ReadIniValue("s", "t3", settings), "5") << "other keys stay";

    ASSERT_TRUE(随机分组(settings));
    const RandomGroupings second = readRandomGroupings(settings);
    EXPECT_NE(first, second);
}

// A first run killed while it wrote the groupings, or a damaged key: each missing or
// invalid one is made anew alone, the valid ones stay as they were.
TEST(RandomGroupings, RepairMakesOnlyTheMissingOrInvalidOnes) {
    qxc::testing::TempDir dir;
    const std::string settings = dir.file("sz.ini");
    ASSERT_TRUE(随机分组(settings));
    const RandomGroupings before = readRandomGroupings(settings);
    // With ten valid groupings, repair reports nothing and leaves the values alone.
    EXPECT_TRUE(repairRandomGroupings(settings).empty());
    EXPECT_EQ(readRandomGroupings(settings), before);

    // 随1 damaged, 随4 empty, 随7..随10 never written.
    std::string text = "[s]\r\nt3=5\r\n随1=" + before[0].substr(0, 64) + "x\r\n随2=" + before[1] +
                       "\r\n随3=" + before[2] + "\r\n随4=\r\n随5=" + before[4] + "\r\n随6=" + before[5] + "\r\n";
    ASSERT_TRUE(qxc::shell::writeTextFile(settings, text));
    EXPECT_TRUE(randomGroupingsMissing(settings));
    bool written = false;
    // Reported numbers are 1-based like the keys, while the arrays are 0-based: index 0 is 随1.
    EXPECT_EQ(repairRandomGroupings(settings, &written), (std::vector<int>{1, 4, 7, 8, 9, 10}));
    EXPECT_TRUE(written);
    EXPECT_FALSE(randomGroupingsMissing(settings));
    const RandomGroupings after = readRandomGroupings(settings);
    for (const std::size_t kept : {1u, 2u, 4u, 5u})
        EXPECT_EQ(after[kept], before[kept]) << "随" << kept + 1;
    for (const auto& value : after)
        EXPECT_TRUE(isValidGrouping(value)) << value;
    // Only the last character was damaged, so a differing 64-character prefix shows that the whole
    // value was redrawn, not patched.
    EXPECT_NE(after[0].substr(0, 64), before[0].substr(0, 64));
    EXPECT_EQ(qxc::shell::ReadIniValue("s", "t3", settings), "5");
}

TEST(RandomGroupings, EveryPositionIsAUniformPermutation) {
    // Over many draws every digit lands in every place about equally often.
    std::mt19937_64 rng(99);
    // Indexed by digit, then place. Fields start 11 characters apart, ten digits and a dash.
    std::array<std::array<int, 10>, 10> placeCounts{};
    const int rounds = 2000;
    for (int i = 0; i < rounds; ++i)
        for (const auto& value : drawRandomGroupings(rng))
            for (std::size_t field = 0; field < 6; ++field)
                for (std::size_t place = 0; place < 10; ++place)
                    ++placeCounts[static_cast<std::size_t>(value[field * 11 + place] - '0')][place];
    // 2000 draws of 10 values with 6 fields give 120000 permutations, so each digit should land
    // 12000 times in each place, give or take 960. The fixed seed makes the outcome repeatable.
    const double expected = rounds * 10.0 * 6.0 / 10.0;
    for (const auto& digit : placeCounts)
        for (int count : digit)
            EXPECT_NEAR(count, expected, expected * 0.08);
}

TEST(RandomGroupings, ValidityOfStoredValues) {
    EXPECT_TRUE(isValidGrouping("0123456789-9876543210-0246813579-1357902468-5678901234-4321098765"));
    EXPECT_FALSE(isValidGrouping(""));
    EXPECT_FALSE(isValidGrouping("0123456789-9876543210-0246813579-1357902468-5678901234"));
    // Length and dashes are right here, but the last field has 6 twice and no 5.
    EXPECT_FALSE(isValidGrouping("0123456789-9876543210-0246813579-1357902468-5678901234-4321098766"));
    EXPECT_FALSE(isValidGrouping("0123456789-9876543210-0246813579-1357902468-5678901234-432109876x"));
    EXPECT_FALSE(isValidGrouping("0123456789-9876543210-0246813579-1357902468-5678901234-43210987650"));
}

TEST(ResultFile, RoundTripAndDamagedLines) {
    qxc::testing::TempDir dir;
    const std::string path = dir.file("all");
    StatRow row;
    // The first field is empty because a stored line begins with a bar.
    row.fields = {"", "二码跨度●●○○○○", "3", "300", "1500000", "2", "2", "2★4★2", "00005"};
    ASSERT_TRUE(writeResultFile(path, {row, row}));
    EXPECT_EQ(readResultFile(path), (std::vector<StatRow>{row, row}));
    // Forms are listed once per line, duplicates included.
    EXPECT_EQ(resultFileForms(path), (std::vector<std::string>{"二码跨度●●○○○○", "二码跨度●●○○○○"}));
    EXPECT_EQ(statRowLine(row), "|二码跨度●●○○○○|3|300|1500000|2|2|2★4★2|00005");

    // A short line is no row, but still names a form for the list; a missing file gives nothing.
    qxc::testing::writeBytes(path, "|a|b\r\n|c|1|2|3|4|5|6|7|8|extra\r\nno bar\r\n");
    ASSERT_EQ(readResultFile(path).size(), 1u);
    // Counting the empty field before the first bar as 0, OrderKey is index 8. The surplus fields
    // after it do not disqualify the line.
    EXPECT_EQ(readResultFile(path)[0][OrderKey], "7");
    // The first character is dropped whether or not it is a bar, so "no bar" yields "o bar".
    EXPECT_EQ(resultFileForms(path), (std::vector<std::string>{"a", "c", "o bar"}));
    EXPECT_TRUE(readResultFile(dir.file("missing")).empty());
    EXPECT_TRUE(resultFileForms(dir.file("missing")).empty());
}
