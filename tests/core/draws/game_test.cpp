/*
 * Pins down the rules of the game for both eras: how many numbers exist, which matches win which
 * tier and what a tier pays, which draws are well formed and which period may follow another. The
 * counts come from combinatorics and the tiers from sets of matched positions, so each can be
 * worked out again by hand. Periods choose the era, with the change at 2020100.
 */
#include <gtest/gtest.h>

#include "core/draws/game.h"

using namespace qxc::draws;

// Today's table as the published rules give it: the winners of each tier among all
// numbers on one draw, and what the fixed tiers pay over them.
TEST(Game, TodaysNumbersAndPrizes) {
    // Six digits and a last number from 0 to 14: 1,000,000 × 15.
    EXPECT_EQ(numberCount(Era::Today), 15'000'000);
    // The second tier has the six digits right and one of 14 wrong last numbers. The third has one
    // of six digits wrong in nine ways and the last right, 6 × 9 = 54. The fourth adds 54 × 14 =
    // 756 and 15 × 81 = 1215, giving 1971.
    EXPECT_EQ(tierWinners(Era::Today), (std::array<long long, kTiers>{1, 14, 54, 1'971, 31'590, 1'188'270}));
    EXPECT_EQ(fixedPrizeMoneyOverAllNumbers(Era::Today), 8'036'550);
    // Ten digits for each of six positions and 15 last numbers: 60 + 15.
    EXPECT_EQ(kSlots, 75);
}

// The old game counted consecutive positions of all seven; where the matches sit
// decides the tier, not how many there are.
TEST(Game, OldPrizesCountConsecutivePositions) {
    // Positions 1 to 6 become bits 0 to 5, and position 7 becomes kLastMatch.
    const auto front = [](std::initializer_list<int> positions) {
        Matches m = 0;
        for (int p : positions)
            m |= p == 7 ? kLastMatch : 1u << (p - 1);
        return m;
    };
    const struct {
        Matches matches;
        int old;
        int today;
    } cases[] = {
        {front({1, 2, 3, 4, 5, 6, 7}), 1, 1},
        {front({1, 2, 3, 4, 5, 6}), 2, 2},
        {front({2, 3, 4, 5, 6, 7}), 2, 3},
        {front({1, 2, 3, 4, 5, 7}), 3, 3},
        {front({1, 3, 5, 7}), 0, 5},
        {front({1, 2, 4, 5, 7}), 6, 4},
        {front({6, 7}), 6, 6},
        {front({3, 4, 5, 6}), 4, 5},
        {front({7}), 0, 6},
        {0, 0, 0},
    };
    // Positions 1, 2, 4, 5 and 7 hold no run longer than two, which gives the old game's sixth
    // tier. Today they count as four digits and the last number, the fourth.
    for (const auto& c : cases) {
        EXPECT_EQ(prizeTier(Era::Old, c.matches), c.old) << c.matches;
        EXPECT_EQ(prizeTier(Era::Today, c.matches), c.today) << c.matches;
    }
    // 三等: five in a row at 1-5 (6 not, 7 any), 3-7 (2 not, 1 any) or 2-6 (1 and 7 not).
    EXPECT_EQ(numberCount(Era::Old), 10'000'000);
    EXPECT_EQ(tierWinners(Era::Old)[2], 9 * 10 + 9 * 10 + 9 * 9);
    // The first two entries are 0; fixed amounts begin with the third tier.
    EXPECT_EQ(prizeAmounts(Era::Old), (std::array<int, kTiers>{0, 0, 1800, 300, 20, 5}));
    EXPECT_EQ(eraOf("2020099"), Era::Old);
    EXPECT_EQ(eraOf("2020100"), Era::Today);
    EXPECT_EQ(eraOf("2005001"), Era::Old);
    // Compared as text, 20201 would sort before 2020100 and land in the old era, so eraOf has to
    // do more than compare strings.
    EXPECT_EQ(eraOf("20201"), Era::Today);
}

TEST(Game, OneDrawValidator) {
    const struct {
        DrawRecord draw;
        DrawFault fault;
    } cases[] = {
        {{"2020118", "751168", "14"}, DrawFault::None},   {{"2006001", "000000", "00"}, DrawFault::None},
        {{"2006000", "000000", "00"}, DrawFault::Period}, {{"200601", "000000", "00"}, DrawFault::Period},
        {{"2006a01", "000000", "00"}, DrawFault::Period}, {{"2006001", "00000", "00"}, DrawFault::Digits},
        {{"2006001", "00000x", "00"}, DrawFault::Digits}, {{"2006001", "0000000", "00"}, DrawFault::Digits},
        {{"2006001", "000000", "15"}, DrawFault::Last},   {{"2006001", "000000", "7"}, DrawFault::Last},
        {{"2006001", "000000", "-1"}, DrawFault::Last},   {{"2006001", "000000", "007"}, DrawFault::Last},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawFault(c.draw), c.fault) << c.draw.period << " " << c.draw.digits << " " << c.draw.last;
    EXPECT_EQ(lastValueOf("09"), 9);
    EXPECT_EQ(lastValueOf("14"), 14);
    // Anything but two digits gives -1, which no last number can equal.
    EXPECT_EQ(lastValueOf(" 9"), -1);
}

TEST(Game, WhichPeriodMayFollow) {
    const struct {
        const char* previous;
        const char* next;
        bool follows;
    } cases[] = {
        {"2006152", "2006153", true},  {"2006152", "2007001", true},  {"2006152", "2008001", false},
        {"2006152", "2006154", false}, {"2006152", "2006152", false}, {"2006152", "2007002", false},
        {"2006152", "2005153", false}, {"2006152", "2007000", false}, {"2006999", "2007001", true},
        {"200615", "2006153", false},  {"2006152", "x006153", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayFollow(c.previous, c.next), c.follows) << c.previous << " " << c.next;
}
