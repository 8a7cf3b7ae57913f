#pragma once
// The game itself, 七星彩, in one place: the shape of a draw, which numbers exist,
// what a bet costs, which prizes a number wins in which era, and which period may
// follow which. Every other part of the system names these rules from here.
//
// A draw is six front positions 1..6, each a digit 0..9, and a last position (the
// seventh), written with two digits. The last position runs 0..14 from period
// 2020100 on and ran 0..9 before, when the game had seven digits 0..9 and other
// prizes. A period is seven digits: the year and a three-digit sequence from 001.
//
// Today's prizes (rules since 2020-10): "k+1" is k of positions 1..6 equal to the
// drawn digit at the same position (any positions) and the last position equal too,
// "k+0" without it. A number wins only its highest tier.
//   一等 6+1 · 二等 6+0 · 三等 5+1 (3000 元) · 四等 5+0, 4+1 (500 元) ·
//   五等 4+0, 3+1 (30 元) · 六等 3+0, 2+1, 1+1, 0+1 (5 元)
// The prizes before 2020100 count consecutive positions of all seven equal in place:
//   一等 all seven · 二等 six consecutive · 三等 five (1800 元) · 四等 four (300 元) ·
//   五等 three (20 元) · 六等 two (5 元)
// In both eras 一等 and 二等 float: they have no fixed amount.

#include <array>
#include <cstddef>
#include <map>
#include <string_view>

#include "core/draws/drawrecord.h"
#include "core/shell/elapsed.h"

namespace qxc::draws {

// --- The shape of a draw -------------------------------------------------------
inline constexpr int kFrontPositions = 6;                          // positions 1..6
inline constexpr int kDigitValues = 10;                            // a front position holds 0..9
inline constexpr int kPositions = kFrontPositions + 1;             // and the last position
inline constexpr int kLastValues = 15;                             // today's last position: 0..14
inline constexpr int kOldLastValues = kDigitValues;                // before kFirstPeriodOfTodaysGame: 0..9
inline constexpr int kHighestLast = kLastValues - 1;               // the widest range of any era
inline constexpr std::size_t kLastChars = 2;                       // "07": the last position's text
inline constexpr int kFrontSlots = kFrontPositions * kDigitValues; // every (front position, digit) pair
inline constexpr int kSlots = kFrontSlots + kLastValues;           // and every last value: the panel's balls

// --- Periods --------------------------------------------------------------------
inline constexpr std::size_t kYearChars = 4;
inline constexpr std::size_t kSequenceChars = 3;
inline constexpr std::size_t kPeriodChars = kYearChars + kSequenceChars;
inline constexpr int kFirstPeriodOfTodaysGame = 2020100;
inline constexpr std::string_view kFirstPeriodOfTodaysGameText = "2020100";

// --- Numbers and bets -----------------------------------------------------------
constexpr long long power(long long base, int exponent) {
    long long value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= base;
    return value;
}
inline constexpr long long kFrontNumbers = power(kDigitValues, kFrontPositions); // every main number
inline constexpr long long kNumberCount = kFrontNumbers * kLastValues;           // every number of today's game
inline constexpr int kBetPrice = 2;                                              // yuan a bet

// --- Eras -----------------------------------------------------------------------
enum class Era : unsigned char {
    Old,   // before kFirstPeriodOfTodaysGame: seven digits 0..9, consecutive-position prizes
    Today, // from kFirstPeriodOfTodaysGame on
};

// The era of a period read as a number; a period that is not seven digits counts as
// today's (it has no draw of another era to be judged by).
Era eraOf(std::string_view period);

constexpr int lastValueCount(Era era) { return era == Era::Old ? kOldLastValues : kLastValues; }
constexpr long long numberCount(Era era) { return kFrontNumbers * lastValueCount(era); }

// --- Prizes ---------------------------------------------------------------------
inline constexpr int kTiers = 6; // 一等 … 六等; tier 0 is no prize

// Which positions of a number equal the drawn ones in place: bit p (0..5) for front
// position p + 1, kLastMatch for the last position.
using Matches = unsigned;
inline constexpr Matches kLastMatch = 1u << kFrontPositions;
inline constexpr Matches kAllMatch = (1u << kPositions) - 1;

// Yuan a bet of tiers 1..kTiers in era (index tier − 1); 0 where the prize floats.
constexpr std::array<int, kTiers> prizeAmounts(Era era) {
    if (era == Era::Old)
        return {0, 0, 1800, 300, 20, 5};
    return {0, 0, 3000, 500, 30, 5};
}
constexpr int prizeAmount(Era era, int tier) {
    return tier >= 1 && tier <= kTiers ? prizeAmounts(era)[static_cast<std::size_t>(tier - 1)] : 0;
}
constexpr bool isFloatingTier(int tier) { return tier == 1 || tier == 2; }

// The tier (1..kTiers, 0 for none) that a number with these matches wins in era.
constexpr int prizeTier(Era era, Matches matches) {
    matches &= kAllMatch;
    if (era == Era::Old) {
        // The longest run of consecutive positions 1..7 equal in place.
        int longest = 0, run = 0;
        for (int p = 0; p < kPositions; ++p) {
            run = (matches >> p & 1u) ? run + 1 : 0;
            longest = run > longest ? run : longest;
        }
        return longest >= 2 ? kPositions + 1 - longest : 0;
    }
    int front = 0;
    for (int p = 0; p < kFrontPositions; ++p)
        front += static_cast<int>(matches >> p & 1u);
    const bool last = matches & kLastMatch;
    switch (front) {
    case kFrontPositions:
        return last ? 1 : 2;
    case kFrontPositions - 1:
        return last ? 3 : 4;
    case kFrontPositions - 2:
        return last ? 4 : 5;
    case kFrontPositions - 3:
        return last ? 5 : 6;
    default:
        return last ? 6 : 0;
    }
}

// How many of the numberCount(era) numbers win each tier (index tier − 1) on any one
// draw: a position that does not match may hold any of its other values.
constexpr std::array<long long, kTiers> tierWinners(Era era) {
    std::array<long long, kTiers> winners{};
    for (Matches m = 0; m <= kAllMatch; ++m) {
        long long count = 1;
        for (int p = 0; p < kFrontPositions; ++p)
            count *= (m >> p & 1u) ? 1 : kDigitValues - 1;
        count *= (m & kLastMatch) ? 1 : lastValueCount(era) - 1;
        if (const int tier = prizeTier(era, m); tier > 0)
            winners[static_cast<std::size_t>(tier - 1)] += count;
    }
    return winners;
}

// What the fixed tiers pay over all numberCount(era) numbers on one draw, in yuan:
// the sum of winners × amount. Over the number count it is the fixed prize money one
// random bet wins on average.
constexpr long long fixedPrizeMoneyOverAllNumbers(Era era) {
    long long money = 0;
    const auto winners = tierWinners(era);
    for (int tier = 1; tier <= kTiers; ++tier)
        money += winners[static_cast<std::size_t>(tier - 1)] * prizeAmount(era, tier);
    return money;
}

// --- One draw -------------------------------------------------------------------
// The value of a last position's text: kLastChars digits, at most kHighestLast; -1
// for anything else. The history keeps the last position of every era in this shape
// (the old game's 0..9 written with two digits as well).
int lastValueOf(std::string_view last);

// The drawn digit at front position p (0-based); -1 when that character is missing
// or not a digit (it then matches nothing).
int frontDigitAt(std::string_view digits, std::size_t p);

bool isFrontDigits(std::string_view digits); // exactly kFrontPositions digits
bool isPeriod(std::string_view period);      // kPeriodChars digits with a sequence from 001
int yearOf(std::string_view period);         // of a period that isPeriod
int sequenceOf(std::string_view period);     // of a period that isPeriod
// Year and sequence of any text of kPeriodChars digits (a sequence 000 too, for the
// callers that tell it apart); false for anything else.
bool splitPeriod(std::string_view period, int& year, int& sequence);

// What is wrong with a draw, checked in this order; None for a draw of the game. The
// last position must lie in its period's range: 0..9 before kFirstPeriodOfTodaysGame.
enum class DrawFault : unsigned char { None, Period, Digits, Last };
DrawFault drawFault(const DrawRecord& draw);
inline bool isWellFormedDraw(const DrawRecord& draw) { return drawFault(draw) == DrawFault::None; }

// --- Which period follows which -------------------------------------------------
// Whether next may come right after previous in the history: the next sequence of the
// same year, or sequence 001 of the next year. Anything else leaves a gap. Both must
// be periods (isPeriod).
bool mayFollow(std::string_view previous, std::string_view next);

// The newest sequence of every year a history holds, and so which period may join
// it: the history file keeps each year's draws in one line from 001, so a draw may
// grow the line of a year it holds by the next sequence (an earlier year too, after
// the next year has begun), or begin the year after its newest year at 001. Into an
// empty history any period may come first.
class YearEnds {
public:
    YearEnds() = default;
    explicit YearEnds(const DrawHistory& history);
    bool mayTake(std::string_view period) const; // period must be isPeriod
    void take(std::string_view period);          // after mayTake
    bool empty() const { return m_last.empty(); }
    int newestYear() const { return m_last.empty() ? 0 : m_last.rbegin()->first; }
    int lastOf(int year) const; // 0 for a year it does not hold

private:
    std::map<int, int> m_last; // year -> newest sequence
};

// --- The calendar ----------------------------------------------------------------
// The game draws three times a week, so by today's date a year cannot have more
// draws than day of the year (1 for 1 January) x 3 / 7 + 3; a past year no more than
// 160; a later year than today's none at all.
int mostDrawsByDate(int year, const shell::LocalTime& today);
// Whether period (isPeriod) can have been drawn by today: its sequence within
// mostDrawsByDate of its year.
bool mayBeDrawnBy(std::string_view period, const shell::LocalTime& today);

} // namespace qxc::draws
