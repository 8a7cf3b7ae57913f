#pragma once
// Chance's whole distribution of a ticket's fixed-tier winnings, not only its mean and
// spread: how often luck alone wins at least as much as a ticket did.
//
// On one draw. A number's fixed prize depends only on how many of positions 1..6 agree
// with the draw and whether the last position does. So for every draw body b the
// counts c_k(b) of ticket bodies agreeing with b in exactly k front positions settle
// the winnings of all fifteen draws (b, last). The counts are the generating
// polynomial Σ_s x^agree(s, b), built one position at a time over all 1,000,000
// bodies: along position p, a body's polynomial becomes the sum over the ten digits of
// the line's polynomials, with its own one (whose digit agrees) multiplied by x.
// Bodies that hold different sets of last values (tolerance with 末杀 items) are
// built apart, by the set they hold.
//
// Over many targets. The targets' draws are independent and uniform, so the total is
// the convolution of the targets' distributions. It is computed exactly on a grid of 5
// yuan, every fixed prize being a multiple of 5: atom by atom when the distinct totals
// stay few (up to the rounding of doubles), or through the discrete Fourier transform
// over a window of totals outside which, by Chernoff's bound, they weigh less than
// 2 × 10⁻¹¹ (which is all the transform can misplace). Only when neither fits in time
// and memory is it simulated: R replicates of one random draw per target.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/tickets/ticketgeneration.h"

namespace qxc::backtest {

inline constexpr int kPrizeUnit = 5; // yuan: every fixed prize is a multiple of it

// The winnings of one ticket on a random draw: value (in units of kPrizeUnit yuan)
// and how many of the kNumbersInGame draws give it, values ascending and distinct.
struct DrawDistribution {
    std::vector<std::uint64_t> values;
    std::vector<std::uint64_t> draws; // Σ = kNumbersInGame

    std::uint64_t lowest() const { return values.empty() ? 0 : values.front(); }
    std::uint64_t highest() const { return values.empty() ? 0 : values.back(); }
    double mean() const;     // in units
    double variance() const; // in units²
};

// The exact distribution for the ticket generation made (with or without tolerance).
DrawDistribution drawDistribution(const tickets::GeneratedNumbers& ticket);

// Where a total of fixed-tier winnings lies in chance's distribution.
struct ChanceOfTotal {
    bool exact = true;
    std::size_t replicates = 0; // when simulated
    double standardError = 0;   // of atLeast, when simulated
    std::uint64_t low = 0;      // yuan: the smallest w with P(total ≤ w) ≥ 0.025
    std::uint64_t high = 0;     // yuan: the smallest w with P(total ≤ w) ≥ 0.975
    double atLeast = 1;         // P(total ≥ the won money)
};

inline constexpr double kLowQuantile = 0.025;
inline constexpr double kHighQuantile = 0.975;
inline constexpr std::size_t kSimulatedReplicates = 100'000;
inline constexpr std::uint64_t kDefaultSimulationSeed = 20201001;
// For the points of a chart's band drawn on the way, where they must be simulated.
inline constexpr std::size_t kBandReplicates = 20'000;

// The total over targets (one distribution each; the same pointer may stand for many
// targets) against the money won, in yuan. allowExact false forces the simulation
// (which otherwise runs only when no exact way fits in time and memory).
ChanceOfTotal chanceOfTotal(const std::vector<std::shared_ptr<const DrawDistribution>>& targets, std::uint64_t won,
                            std::uint64_t seed = kDefaultSimulationSeed, std::size_t replicates = kSimulatedReplicates,
                            bool allowExact = true);

// The exact distribution of the total as atoms (value in units → probability),
// ascending; empty when no exact way fits. Exposed for the tests and the benchmark.
struct TotalDistribution {
    std::vector<std::uint64_t> values;
    std::vector<double> probabilities;
};
TotalDistribution exactTotal(const std::vector<std::shared_ptr<const DrawDistribution>>& targets);

// The chance that the best of `tries` independent tries of pure luck does at least as
// well, when one does so with probability p: 1 − (1 − p)^tries.
double bestOfTries(double p, long long tries);

} // namespace qxc::backtest
