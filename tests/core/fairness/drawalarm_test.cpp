// The alarm for a faulty draw: crafted histories of today's game with a long absence,
// a repeated draw and a value never drawn raise it; the real history does not.

#include <gtest/gtest.h>

#include "core/fairness/drawalarm.h"
#include "core/fairness/omissiontable.h"
#include "support/randomdraws.h"
#include "support/realdraws.h"

namespace qxc::fairness {
namespace {

using draws::DrawHistory;
using Kind = DrawAlarm::Kind;

DrawHistory fairToday(int count, unsigned seed) {
    // Starting at 2021001 puts every generated draw in today's era, which begins at 2020100, so
    // none of them drops out of what the alarms look at.
    qxc::testing::RandomDrawsShape shape;
    shape.firstPeriod = 2021001;
    return qxc::testing::randomDraws(count, seed, shape);
}

// Replaces digit from at front position (1..6) in the newest count draws.
void keepOut(DrawHistory& history, int position, char digit, int count) {
    // The count must not exceed the history's size: the unsigned subtraction would wrap to a huge
    // start, the loop would end at once and nothing would be replaced.
    for (std::size_t i = history.size() - static_cast<std::size_t>(count); i < history.size(); ++i) {
        char& c = history[i].digits[static_cast<std::size_t>(position - 1)];
        if (c == digit)
            c = digit == '0' ? '1' : static_cast<char>(digit - 1);
    }
}

TEST(DrawAlarm, RealHistoryAndFairHistoriesRaiseNone) {
    const auto real = qxc::testing::readRealDraws();
    ASSERT_TRUE(real);
    EXPECT_TRUE(drawAlarms(*real).empty()) << drawAlarmText(*real);
    EXPECT_EQ(drawAlarmText(*real), "");
    for (unsigned seed = 1; seed <= 5; ++seed)
        EXPECT_TRUE(drawAlarms(fairToday(400, seed)).empty()) << seed;
}

TEST(DrawAlarm, CraftedFaultsAreNamedWithTheirChance) {
    struct Case {
        const char* what;
        Kind kind;
        int position, value, absent;
        const char* named; // in the text
    };
    // For the repeated draw the position, value and absence are placeholders, since that case
    // leaves the loop before they are compared. The 400 of the last number is the whole history.
    const Case cases[] = {
        {"a digit absent for 120 draws", Kind::Table, 3, 7, 120, "第3位的数字7已连续120期未开出"},
        {"a repeated draw", Kind::Repeated, 0, 0, 0, "期与上一期七个位置完全相同"},
        {"a last number never drawn", Kind::Absent, 7, 14, 400, "第7位（末位）的号码14已连续400期未开出"},
        {"a front digit absent for 200 draws", Kind::Absent, 1, 0, 200, "第1位的数字0已连续200期未开出"},
    };
    for (const Case& c : cases) {
        DrawHistory history = fairToday(400, 9);
        // The same history must be silent before the fault goes in, so that the alarm found later
        // can only come from the fault.
        ASSERT_TRUE(drawAlarms(history).empty());
        switch (c.kind) {
        case Kind::Table:
            keepOut(history, c.position, static_cast<char>('0' + c.value), c.absent);
            // Puts a 7 in the draw just before the cleared stretch, which pins the absence to
            // exactly 120. With 400 draws, keepOut clears indices 280 to 399 and this sets index
            // 279. Without it the run would reach back to whichever 7 happened to come earlier.
            history[history.size() - 1 - static_cast<std::size_t>(c.absent)].digits[2] = '7';
            break;
        case Kind::Repeated:
            // Only the numbers are copied. The newest draw keeps its own period, which the alarm
            // must name.
            history.back().digits = history[history.size() - 2].digits;
            history.back().last = history[history.size() - 2].last;
            break;
        case Kind::Absent:
            if (c.position == draws::kPositions) {
                for (auto& draw : history)
                    if (draw.last == "14")
                        draw.last = "13";
            } else {
                keepOut(history, c.position, static_cast<char>('0' + c.value), c.absent);
                history[history.size() - 1 - static_cast<std::size_t>(c.absent)].digits[0] = '0';
            }
            break;
        }
        const std::vector<DrawAlarm> alarms = drawAlarms(history);
        // An absence of 200 draws is rarer than the one of 120 that raises the Table alarm, yet it
        // must be told once, as Absent, and not a second time for the table.
        ASSERT_EQ(alarms.size(), 1u) << c.what << ": " << drawAlarmText(alarms);
        const DrawAlarm& alarm = alarms.front();
        EXPECT_EQ(alarm.kind, c.kind) << c.what;
        const std::string text = drawAlarmText(alarms);
        EXPECT_EQ(text.rfind("开奖数据异常提示：", 0), 0u) << c.what;
        EXPECT_NE(text.find(c.named), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(chanceText(alarm.chance)), std::string::npos) << c.what;
        if (c.kind == Kind::Repeated) {
            EXPECT_EQ(alarm.period, history.back().period);
            // Six digits of ten values and a last number of fifteen make 10⁶ · 15 equally likely
            // draws, so one given draw comes again with chance 1 in 15,000,000.
            EXPECT_DOUBLE_EQ(alarm.chance, 1.0 / 15'000'000);
            continue;
        }
        EXPECT_EQ(alarm.position, c.position) << c.what;
        EXPECT_EQ(alarm.value, c.value) << c.what;
        EXPECT_EQ(alarm.absent, c.absent) << c.what;
        if (c.kind == Kind::Table) {
            // A Table alarm carries the chance of the whole table showing so rare a cell, while an
            // Absent alarm below carries that of its one value alone.
            const OmissionTable table = omissionTable(history, draws::Era::Today);
            EXPECT_DOUBLE_EQ(alarm.chance, table.pTable);
            EXPECT_LT(alarm.chance, kTableAlarmChance);
        } else {
            EXPECT_DOUBLE_EQ(alarm.chance, absenceChance(c.position == 7 ? 15 : 10, alarm.absent));
        }
    }
}

TEST(DrawAlarm, LooksAtTodaysEraOnly) {
    // Three hundred old draws with a 9 never at position 1 and the newest repeated, then
    // one draw of today's game: nothing in today's era to tell.
    qxc::testing::RandomDrawsShape shape;
    shape.firstPeriod = 2015001;
    shape.oldGameLasts = true;
    DrawHistory history = qxc::testing::randomDraws(300, 4, shape);
    keepOut(history, 1, '9', 300);
    history.back() = {history.back().period, history[history.size() - 2].digits, history[history.size() - 2].last};
    EXPECT_TRUE(drawAlarms(history).empty());
    // The check above met an era of today with no draws; this draw makes it an era with one, which
    // has no predecessor of its own era to repeat.
    history.push_back({"2020100", "123456", "14"});
    EXPECT_TRUE(drawAlarms(history).empty());
}

TEST(DrawAlarm, ChanceTextReadsAsAPlayerWritesIt) {
    // The edges are in the rounding: 0.09996 is 9.996% and rounds up to 10%, while 0.99999 stops
    // at 99.9%, because 100% is kept for a chance of exactly 1.
    const struct {
        double chance;
        const char* text;
    } cases[] = {
        {0.00024, "0.024%"}, {0.5, "50%"},       {0.9297, "93%"},  {0.0278, "2.8%"},
        {1.0, "100%"},       {0.99999, "99.9%"}, {0.995, "99.5%"}, {0.09996, "10%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chanceText(c.chance), c.text) << c.chance;
    // These are the sizes real alarms reach: 0.9²⁰⁰ is about 7.06·10⁻¹⁰, a digit away for 200
    // draws, and 6.6666·10⁻⁸ is one in 15 million, a repeated draw.
    EXPECT_EQ(chanceText(7.06e-10), "7.1×10⁻¹⁰");
    EXPECT_EQ(chanceText(6.6666e-8), "6.7×10⁻⁸");
}

} // namespace
} // namespace qxc::fairness
