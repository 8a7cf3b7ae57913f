/*
 * Checks that ElapsedText renders the span between two local times as hours, minutes, seconds and
 * milliseconds, with hours as the largest unit and a negative span shown as zero. Fixed calendar
 * dates cover the arithmetic, and localNow is only checked for plausible ranges.
 */
#include "core/shell/elapsed.h"

#include <gtest/gtest.h>

namespace qxc::shell {
namespace {

TEST(ElapsedText, SplitsTheDifferenceIntoChineseUnits) {
    // The fields run from year down to millisecond, so this is 10:00:00.000 on 1 May 2024.
    const LocalTime start{2024, 5, 1, 10, 0, 0, 0};
    const struct {
        const char* what;
        LocalTime end;
        std::string_view expected;
    } cases[] = {
        {"3 725 250 ms", {2024, 5, 1, 11, 2, 5, 250}, "1 小时 2 分 5 秒 250 毫秒"},
        {"1 500 ms: seconds cut down", {2024, 5, 1, 10, 0, 1, 500}, "0 小时 0 分 1 秒 500 毫秒"},
        {"no time", start, "0 小时 0 分 0 秒 0 毫秒"},
        {"999 ms", {2024, 5, 1, 10, 0, 0, 999}, "0 小时 0 分 0 秒 999 毫秒"},
        {"hours are not cut at a day", {2024, 5, 3, 10, 0, 0, 1}, "48 小时 0 分 0 秒 1 毫秒"},
        {"end before start counts as none", {2024, 5, 1, 9, 59, 59, 999}, "0 小时 0 分 0 秒 0 毫秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElapsedText(start, c.end), c.expected) << c.what;
}

// From 28 February to 1 March is 48 hours in the leap year 2024 but 24 in 2023 and in 2100, a
// century year not divisible by 400.
TEST(ElapsedText, CountsAcrossMidnightMonthsAndLeapDays) {
    EXPECT_EQ(ElapsedText({2023, 12, 31, 23, 59, 59, 900}, {2024, 1, 1, 0, 0, 0, 100}), "0 小时 0 分 0 秒 200 毫秒");
    EXPECT_EQ(ElapsedText({2024, 2, 28, 12, 0, 0, 0}, {2024, 3, 1, 12, 0, 0, 0}), "48 小时 0 分 0 秒 0 毫秒");
    EXPECT_EQ(ElapsedText({2023, 2, 28, 12, 0, 0, 0}, {2023, 3, 1, 12, 0, 0, 0}), "24 小时 0 分 0 秒 0 毫秒");
    EXPECT_EQ(ElapsedText({2100, 2, 28, 0, 0, 0, 0}, {2100, 3, 1, 0, 0, 0, 0}), "24 小时 0 分 0 秒 0 毫秒");
}

TEST(ElapsedText, LocalNowGivesAPlausibleTime) {
    const LocalTime now = localNow();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
    EXPECT_EQ(ElapsedText(now, now), "0 小时 0 分 0 秒 0 毫秒");
}

} // namespace
} // namespace qxc::shell
