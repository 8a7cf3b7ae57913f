#include "core/draws/manualentry.h"

#include <gtest/gtest.h>

#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/shell/textfile.h"
#include "support/tempdir.h"

namespace qxc::draws {
namespace {

TEST(ManualEntry, NextPeriodAndInputBoxTexts) {
    EXPECT_EQ(nextPeriodText({{"2006152", "123456", "14"}}), "2006153");
    // The sequence does not roll over into the next year by itself.
    EXPECT_EQ(nextPeriodText({{"2006999", "123456", "14"}}), "2007000");
    EXPECT_EQ(nextPeriodText({}), "1");
    EXPECT_EQ(nextPeriodText({{"", "", ""}}), "1");

    EXPECT_EQ(manualEntryPrompt("2006153"), "请手动输入2006153期开奖号码，注意格式例为“2006001 123456 14”。");
    EXPECT_EQ(manualEntryTitle("2006153"), "请手动输入2006153期开奖号码");
    EXPECT_EQ(manualEntryPreset("2006153"), "2006153 ");
}

TEST(ManualEntry, VerdictOnTheAnswer) {
    const auto ignored = ManualEntryVerdict::Ignored;
    const auto refused = ManualEntryVerdict::Refused;
    const auto accepted = ManualEntryVerdict::Accepted;
    const struct {
        const char* answer;
        ManualEntryVerdict verdict;
    } cases[] = {
        {"2006153 123456 14", accepted},
        {"2006153 123456 00", accepted},
        {"2006153-000000-09", accepted},   // any separator
        {"2006153，123456，14", accepted}, // a Chinese comma is one character
        {"", ignored},                     // a cancelled box
        {"2006153 ", refused},             // the preset, untouched
        {"2006153 123456 1", refused},     // 16 characters
        {"2006153 123456 140", refused},   // 18 characters
        {"123456 14", refused},            // the period left out
        {"2006153 123456 15", refused},    // last position beyond 14
        {"2006153 123456 99", refused},
        {"2006153 12345a 14", refused},
        {"2006153 1234567 4", refused}, // digits slipped one place
        {"200615 1234567 14", refused}, // period of six digits
        {"2006153 123456 1 ", refused},
        {"2006153 123456  4", refused},
        {"２００６１５３ 123456 14", refused}, // full-width digits are 17 characters, not digits
        {"2006153 123456 -1", refused},
        {"abcdefghijklmnopq", refused},
    };
    const DrawHistory history{{"2006152", "111111", "01"}};
    for (const auto& c : cases) {
        const ManualEntry entry = readManualEntry(c.answer, history);
        EXPECT_EQ(entry.verdict, c.verdict) << c.answer;
        EXPECT_EQ(entry.message.empty(), c.verdict != refused) << c.answer;
    }
    const ManualEntry entry = readManualEntry("2006153 123456 14", history);
    EXPECT_EQ(entry.draw, (DrawRecord{"2006153", "123456", "14"}));
    EXPECT_EQ(readManualEntry("2006153 123456 15", history).message, kManualEntryRefusedMessage);
    // A wrong length says what the box takes and how many characters came.
    EXPECT_EQ(readManualEntry("2006153 123456 14", history).message, "");
    EXPECT_EQ(readManualEntry("123456 14", history).message, manualEntryLengthMessage(9));
    EXPECT_NE(manualEntryLengthMessage(9).find("您输入了9个字符"), std::string::npos);
}

// The file keeps draws by position only: a period that does not follow the newest
// one would come back with another period at the next start.
TEST(ManualEntry, PeriodMustFollowTheNewestDraw) {
    const DrawHistory history{{"2006152", "111111", "01"}};
    const struct {
        const char* period;
        bool accepted;
    } cases[] = {
        {"2006153", true},  {"2007001", true},  // the next one, or the first of a later year
        {"2009001", true},                      // a later year, years without draws between
        {"2006152", false}, {"2006154", false}, // the newest again, one skipped
        {"2006001", false}, {"2005153", false}, // back in time
        {"2007002", false}, {"2007000", false}, // a new year starts at 001
    };
    for (const auto& c : cases) {
        const ManualEntry entry = readManualEntry(std::string(c.period) + " 123456 14", history);
        EXPECT_EQ(entry.verdict, c.accepted ? ManualEntryVerdict::Accepted : ManualEntryVerdict::Refused) << c.period;
        if (!c.accepted) {
            EXPECT_EQ(entry.message, periodOutOfOrderMessage(c.period, "2006153"));
        }
    }
    EXPECT_EQ(periodOutOfOrderMessage("2006155", "2006153"),
              "对不起，您输入的期号2006155不是最新一期的下一期，没有保存！应输入2006153期，或新一年的第001期。");
    // Nothing to compare with: any well-formed period.
    for (const DrawHistory& unknown : {DrawHistory{}, DrawHistory{{"20061", "111111", "01"}}})
        EXPECT_EQ(readManualEntry("1999123 123456 14", unknown).verdict, ManualEntryVerdict::Accepted);
}

// An accepted entry appends to its year's line, or opens the year's line.
TEST(ManualEntry, AcceptedDrawGoesToTheEndOfItsYearsLine) {
    qxc::testing::TempDir dir;
    const std::string file = dir.file("qxcdata.h");
    ASSERT_TRUE(shell::writeFileAtomic(file, "[h]\r\n2006=11111101\r\n"));
    DrawHistory history{{"2006001", "111111", "01"}};
    for (const char* answer : {"2006002 123456 14", "2007001 654321 03"}) {
        const ManualEntry entry = readManualEntry(answer, history);
        ASSERT_EQ(entry.verdict, ManualEntryVerdict::Accepted);
        ASSERT_TRUE(appendDraw(file, entry.draw));
        history.push_back(entry.draw);
    }
    EXPECT_EQ(shell::ReadTextFile(file), "[h]\r\n2006=1111110112345614\r\n2007=65432103\r\n");
}

} // namespace
} // namespace qxc::draws
