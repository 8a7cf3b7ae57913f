#pragma once
// The target draws of a walk-forward test: the K newest draws of the history, oldest
// first, cut to the draws of today's game (draws::Era::Today). Earlier draws are still
// history for the targets after them, never targets.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"

namespace qxc::backtest {

inline constexpr std::string_view kOlderRulesMessage = "2020100期以前的开奖规则不同，回测从2020100期开始";

// All numbers of today's game, what the fixed tiers pay over them on one draw (so, over
// the count, on average for one bet on a random draw), and the price of a bet.
inline constexpr long long kNumbersInGame = draws::numberCount(draws::Era::Today);
inline constexpr long long kFixedPrizeMoneyOverAllNumbers = draws::fixedPrizeMoneyOverAllNumbers(draws::Era::Today);
inline constexpr int kBetPrice = draws::kBetPrice; // yuan

struct TargetDraws {
    std::size_t first = 0; // index in the history of the oldest target
    std::size_t count = 0; // targets: history[first .. first + count)
    bool cut = false;      // the K newest draws reached before today's game
};

// The K newest draws (all draws when K exceeds them; none for K <= 0) without those
// before today's game, each period's era as the game tells it (draws::eraOf).
TargetDraws targetDraws(const draws::DrawHistory& history, long long k);

// Expected fixed-tier money of `bets` bets, in hundredths of a yuan, rounded half up.
long long expectedWonCents(long long bets);
// "1234.57" from hundredths.
std::string centsText(long long cents);

} // namespace qxc::backtest
