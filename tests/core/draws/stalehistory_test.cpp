#include <gtest/gtest.h>

#include "core/draws/stalehistory.h"
#include "core/shell/textutil.h"

using namespace qxc;
using namespace qxc::draws;

namespace {

// Every draw of 2024 (151) and 2025 (151), then 2026 up to the given sequence.
// 2024 has 157 draw days and 2025 156: the shortfall taken is the smaller, 5.
DrawHistory historyUpTo(int sequence2026) {
    DrawHistory history;
    const auto year = [&](int y, int last) {
        for (int s = 1; s <= last; ++s)
            history.push_back({std::to_string(y) + shell::zeroPadded(s, 3), "123456", "01"});
    };
    // Years go in oldest first, which leaves the 2026 draw with the highest sequence at the back.
    year(2024, 151);
    year(2025, 151);
    year(2026, sequence2026);
    return history;
}

TEST(StaleHistory, EstimatesTheDrawsHeldSinceTheNewest) {
    const struct {
        const char* name;
        DrawHistory history;
        shell::LocalTime now;
        int missing;
        // Empty when no notice is due: two missing draws stay silent, ten are reported.
        std::string text;
    } cases[] = {
        // Up to 10 November (Tuesday, after its draw) 2026 has 135 draw days: 130 draws.
        {"two behind: no news", historyUpTo(128), {2026, 11, 10, 23, 0, 0, 0}, 2, ""},
        {"today's draw counts from 22:00 on", historyUpTo(128), {2026, 11, 10, 21, 59, 0, 0}, 1, ""},
        {"a month later",
         historyUpTo(128),
         {2026, 12, 1, 12, 0, 0, 0},
         10,
         "开奖数据可能已过期：最新为2026128期，约缺10期，请更新或导入"},
        {"current", historyUpTo(140), {2026, 12, 1, 12, 0, 0, 0}, 0, ""},
        // The rest of 2026 (156 − 5 = 151 draws) and four draw days of 2027, no break yet.
        {"into the next year",
         historyUpTo(128),
         {2027, 1, 10, 12, 0, 0, 0},
         27,
         "开奖数据可能已过期：最新为2026128期，约缺27期，请更新或导入"},
        {"newest after today: a wrong clock", historyUpTo(128), {2025, 6, 1, 12, 0, 0, 0}, 0, ""},
        {"empty history", {}, {2026, 12, 1, 12, 0, 0, 0}, 0, ""},
        {"no complete year: shortfall 5",
         {{"2026001", "123456", "01"}},
         {2026, 12, 1, 12, 0, 0, 0},
         137,
         "开奖数据可能已过期：最新为2026001期，约缺137期，请更新或导入"},
        {"unreadable newest period", {{"20x6001", "123456", "01"}}, {2026, 12, 1, 12, 0, 0, 0}, 0, ""},
    };
    for (const auto& c : cases) {
        // For 1 December at noon, 2026 has 143 draw days, as that Tuesday's draw is still to come.
        // Less the shortfall of 5 that is 138 draws, so a history ending at 128 lacks 10.
        EXPECT_EQ(probablyMissingDraws(c.history, c.now), c.missing) << c.name;
        EXPECT_EQ(staleHistoryText(c.history, c.now), c.text) << c.name;
    }
}

TEST(StaleHistory, AGapIsToldFirstAndTheNoticeGoesWhenCurrent) {
    const shell::LocalTime now{2026, 12, 1, 12, 0, 0, 0};
    DrawHistory history = historyUpTo(128);
    // The history ends at 128 and the draw found is 130, so 129 is the gap, named instead of the
    // estimate of 10.
    EXPECT_EQ(historyNoticeText(history, {"2026130"}, now), "2026年缺少第129期");
    EXPECT_EQ(historyNoticeText(history, {}, now), "开奖数据可能已过期：最新为2026128期，约缺10期，请更新或导入");
    // 138 is exactly the number expected by this date, and 2026130 is now in the history, so
    // neither notice applies.
    history = historyUpTo(138);
    EXPECT_EQ(historyNoticeText(history, {"2026130"}, now), "");
}

// Periods already in the history that the calendar rules out are named with today's
// date (the clock may be what is wrong), first in panel 4; the history stays whole.
TEST(StaleHistory, PeriodsTheCalendarRulesOutAreNamedWithTheDate) {
    const shell::LocalTime january3{2027, 1, 3, 12, 0, 0, 0}; // 2027: at most 4 draws by now
    DrawHistory history = historyUpTo(161);                   // a past year: at most 160
    for (int s = 1; s <= 10; ++s)
        history.push_back({"2027" + shell::zeroPadded(s, 3), "123456", "01"});
    const std::string text = impossiblePeriodsText(history, january3);
    EXPECT_EQ(
        text,
        "按今天（2027年1月3日）每周三期开奖计，历史数据中的2026161、2027005至2027010期还不可能开出：请核对电脑的日期，"
        "或右击期号用“删除最新一期”逐期删除");
    EXPECT_EQ(historyNoticeText(history, {}, january3), text);
    history.resize(history.size() - 6);
    EXPECT_EQ(impossiblePeriodsText(history, january3).find("期中的2026161期还不可能开出"), std::string::npos);
    EXPECT_NE(impossiblePeriodsText(history, january3).find("历史数据中的2026161期还不可能开出"), std::string::npos);
    EXPECT_EQ(impossiblePeriodsText(historyUpTo(140), january3), "");
}

} // namespace
