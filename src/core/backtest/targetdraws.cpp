#include "core/backtest/targetdraws.h"

#include <numeric>

namespace qxc::backtest {

TargetDraws targetDraws(const draws::DrawHistory& history, long long k) {
    TargetDraws targets;
    if (k <= 0 || history.empty()) {
        targets.first = history.size();
        return targets;
    }
    const std::size_t wanted =
        k >= static_cast<long long>(history.size()) ? history.size() : static_cast<std::size_t>(k);
    std::size_t first = history.size() - wanted;
    // Periods increase through the history: the targets end where a period of the old
    // game is found, walking back from the newest.
    std::size_t start = history.size();
    while (start > first && draws::eraOf(history[start - 1].period) == draws::Era::Today)
        --start;
    targets.cut = start > first;
    targets.first = start;
    targets.count = history.size() - start;
    return targets;
}

long long expectedWonCents(long long bets) {
    // bets × money / numbers yuan = bets × (100 × money) / numbers cents, the fraction
    // reduced so that the product stays far from overflowing.
    constexpr long long cents = 100 * kFixedPrizeMoneyOverAllNumbers;
    constexpr long long common = std::gcd(cents, kNumbersInGame);
    constexpr long long numerator = cents / common, denominator = kNumbersInGame / common;
    return (bets * numerator + denominator / 2) / denominator;
}

std::string centsText(long long cents) {
    const bool negative = cents < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    const unsigned long long fraction = magnitude % 100;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

} // namespace qxc::backtest
