#include "core/draws/manualentry.h"

#include <gtest/gtest.h>

#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/shell/textfile.h"
#include "support/historytext.h"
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
        {"2021153 123456 14", accepted},
        {"2021153 123456 00", accepted},
        {"2021153-000000-09", accepted},   // any separator
        {"2021153，123456，14", accepted}, // a Chinese comma is one character
        {"", ignored},                     // a cancelled box
        {"2021153 ", refused},             // the preset, untouched
        {"2021153 123456 1", refused},     // 16 characters
        {"2021153 123456 140", refused},   // 18 characters
        {"123456 14", refused},            // the period left out
        {"2021153 123456 15", refused},    // last position beyond 14
        {"2021153 123456 99", refused},
        {"2021153 12345a 14", refused},
        {"2021153 1234567 4", refused}, // digits slipped one place
        {"202115 1234567 14", refused}, // period of six digits
        {"2021153 123456 1 ", refused},
        {"2021153 123456  4", refused},
        {"２０２１１５３ 123456 14", refused}, // full-width digits are 17 characters, not digits
        {"2021153 123456 -1", refused},
        {"abcdefghijklmnopq", refused},
    };
    const DrawHistory history{{"2021152", "111111", "01"}};
    for (const auto& c : cases) {
        const ManualEntry entry = readManualEntry(c.answer, history);
        EXPECT_EQ(entry.verdict, c.verdict) << c.answer;
        EXPECT_EQ(entry.message().empty(), c.verdict != refused) << c.answer;
    }
    // Before 2020100 the last position ran 00..09.
    const DrawHistory oldGame{{"2019152", "111111", "01"}};
    EXPECT_EQ(readManualEntry("2019153 123456 09", oldGame).verdict, accepted);
    EXPECT_EQ(readManualEntry("2019153 123456 10", oldGame).message(), kManualEntryRefusedMessage);
    const ManualEntry entry = readManualEntry("2021153 123456 14", history);
    EXPECT_EQ(entry.draw, (DrawRecord{"2021153", "123456", "14"}));
    EXPECT_EQ(readManualEntry("2021153 123456 15", history).message(), kManualEntryRefusedMessage);
    // A wrong length says what the box takes and how many characters came.
    EXPECT_EQ(readManualEntry("2021153 123456 14", history).message(), "");
    EXPECT_EQ(readManualEntry("123456 14", history).message(), manualEntryLengthMessage(9));
    EXPECT_NE(manualEntryLengthMessage(9).find("您输入了9个字符"), std::string::npos);
}

// The file keeps draws by position only: a period that does not follow the newest
// one would come back with another period at the next start.
TEST(ManualEntry, PeriodMustFollowTheNewestDraw) {
    const DrawHistory history{{"2021152", "111111", "01"}};
    const struct {
        const char* period;
        bool accepted;
    } cases[] = {
        {"2021153", true},  {"2022001", true},  // the next one, or 001 of the next year
        {"2024001", false},                     // a later year: the years between would be missing
        {"2021152", false}, {"2021154", false}, // the newest again, one skipped
        {"2021001", false}, {"2020153", false}, // back in time
        {"2022002", false}, {"2022000", false}, // a new year starts at 001
    };
    for (const auto& c : cases) {
        const ManualEntry entry = readManualEntry(std::string(c.period) + " 123456 14", history);
        EXPECT_EQ(entry.verdict, c.accepted ? ManualEntryVerdict::Accepted : ManualEntryVerdict::Refused) << c.period;
        if (!c.accepted) {
            EXPECT_EQ(entry.message(), periodOutOfOrderMessage(c.period, "2021153"));
        }
    }
    EXPECT_EQ(periodOutOfOrderMessage("2021155", "2021153"),
              "对不起，您输入的期号2021155不是最新一期的下一期，没有保存！应输入2021153期，或新一年的第001期。");
    // Nothing to compare with: any well-formed period.
    for (const DrawHistory& unknown : {DrawHistory{}, DrawHistory{{"20211", "111111", "01"}}})
        EXPECT_EQ(readManualEntry("2021123 123456 14", unknown).verdict, ManualEntryVerdict::Accepted);
}

// An accepted entry appends to its year's line, or opens the year's line.
TEST(ManualEntry, AcceptedDrawGoesToTheEndOfItsYearsLine) {
    qxc::testing::TempDir dir;
    const std::string file = dir.file("qxcdata.h");
    ASSERT_TRUE(shell::writeFileAtomic(file, "[h]\r\n2021=11111101\r\n"));
    DrawHistory history{{"2021001", "111111", "01"}};
    for (const char* answer : {"2021002 123456 14", "2022001 654321 03"}) {
        const ManualEntry entry = readManualEntry(answer, history);
        ASSERT_EQ(entry.verdict, ManualEntryVerdict::Accepted);
        ASSERT_TRUE(qxc::testing::appendDraw(file, entry.draw));
        history.push_back(entry.draw);
    }
    EXPECT_EQ(shell::ReadTextFile(file), "[h]\r\n2021=1111110112345614\r\n2022=65432103\r\n");
}

} // namespace
} // namespace qxc::draws
