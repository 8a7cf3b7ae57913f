#pragma once
// Chance's own spread: how far the fixed-tier winnings W of one ticket S scatter when
// the draw is uniformly random over the game's kNumbersInGame numbers. Its mean is
// |S| × kFixedPrizeMoneyOverAllNumbers / kNumbersInGame yuan; its variance is computed
// exactly.
//
// The joint prize of two numbers s, t on a random draw depends only on the set A of
// positions where s and t agree (by symmetry, only on how many of positions 1..6 are
// in A and whether the last one is). So
//   E[W²] = Σ_A N(A) · g(A),
// N(A) the ordered pairs of numbers of S (a number paired with itself included) that
// agree exactly on A, g(A) the mean of the product of their prizes. N follows from
// P(B), the pairs that agree at least on B, by inclusion–exclusion over the 128
// subsets of the seven positions, and P(B) = Σ over the values v of S's projection
// onto B of (numbers of S projecting to v)². The projections onto the 64 subsets of
// positions 1..6 are dense counts, summed out one position at a time.
//
// Prizes come from the prize check's tier rule, never from a table of their own.

#include <cstdint>

#include "core/tickets/ticketgeneration.h"

namespace qxc::backtest {

// Var(W) in yuan² for the ticket generation made (with or without tolerance). A
// ticket of no number, and the ticket of all kNumbersInGame numbers, have variance 0.
double fixedPrizeVariance(const tickets::GeneratedNumbers& ticket);

// Σ over the kNumbersInGame draws of one number's fixed-tier prize, in yuan:
// kFixedPrizeMoneyOverAllNumbers, computed here from the prize check's rule.
long long fixedPrizeMoneyOverAllDraws();

// Σ over all draws of the product of the fixed-tier prizes of two numbers that agree
// in exactly `front` of positions 1..6 and, when `last`, in the last position (yuan²).
// (6, true) is one number with itself: 1,036,887,750.
long long jointFixedPrizeOverAllDraws(int front, bool last);

} // namespace qxc::backtest
