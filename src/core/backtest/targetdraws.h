#pragma once
// The target draws of a walk-forward test: the K newest draws of the history, oldest
// first, cut to the draws of today's game. The game took its present rules (six
// positions 0–9, a last position 00–14, today's prize table) with period 2020100;
// earlier draws are still history for the targets after them, never targets.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/draws/drawrecord.h"

namespace qxc::backtest {

inline constexpr std::string_view kFirstPeriodOfTodaysGame = "2020100";
inline constexpr std::string_view kOlderRulesMessage = "2020100期以前的开奖规则不同，回测从2020100期开始";

// All 15,000,000 numbers of today's game, and what the fixed tiers pay on average for
// one bet on a random draw: (54 × 3000 + 1,971 × 500 + 31,590 × 30 + 1,188,270 × 5)
// yuan over all numbers.
inline constexpr long long kNumbersInGame = 15'000'000;
inline constexpr long long kFixedPrizeMoneyOverAllNumbers = 8'036'550;
inline constexpr int kBetPrice = 2; // yuan

struct TargetDraws {
    std::size_t first = 0; // index in the history of the oldest target
    std::size_t count = 0; // targets: history[first .. first + count)
    bool cut = false;      // the K newest draws reached before 2020100
};

// The K newest draws (all draws when K exceeds them; none for K <= 0) without those
// before 2020100. A period is compared as a number; a period that is not a number is
// not a target.
TargetDraws targetDraws(const draws::DrawHistory& history, long long k);

// Expected fixed-tier money of `bets` bets, in hundredths of a yuan, rounded half up.
long long expectedWonCents(long long bets);
// "1234.57" from hundredths.
std::string centsText(long long cents);

} // namespace qxc::backtest
