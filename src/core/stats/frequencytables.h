#pragma once
// Candidate texts and theoretical counts over the 1,000,000 six-digit main numbers
// ("bodies"). A count times 15 (the last-position values 00..14) is a number of the
// 15,000,000 possible draws. Every value follows a counting rule stated with its
// function; none enumerates the bodies.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/draws/game.h"

namespace qxc::stats {

// Kind "读入奇偶和尾", k = 2..6: every k-subset of the positions 1..6, ascending, in
// lexicographic order, concatenated ("121314…56" for k = 2).
// Kind "奇偶分布项目", k = 3..7: all 2^k texts of "0"/"1" in increasing binary value.
// Any other kind ("复式"), k = 1..7: every k-subset of the digits 0..9, concatenated.
// A k outside its kind's range gives the empty text. Callers cut the text into
// pieces of k characters.
std::string CombinationString(std::string_view kind, int k);

// The range keys (a, b) of the groupings, "ab" in a form's text, in the order the
// groupings walk them.
inline constexpr std::array<std::pair<int, int>, 10> kRangeKeys = {
    {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}};

// Bodies in which the number of positions whose digit lies in that position's group
// of p digits is within a..b, range = "ab": the sum over j = a..b of
// C(6,j)·p^j·(10−p)^(6−j). Defined for p = 2..5 and the ten keys "00" "11" "22"
// "33" "44" "55" "12" "23" "34" "45"; 0 elsewhere.
int GroupHitCount(int p, std::string_view range);

// Bodies in which the number of distinct members of a p-digit set that occur is
// within q..r: the sum over j = q..r of C(p,j)·Σ_i (−1)^i·C(j,i)·(10−p+j−i)^6.
// 0 outside 1 <= p <= 6, 0 <= q <= r <= p.
int DistinctHitCount(int p, int q, int r);

// "|"-terminated list of m counts: entry r = bodies whose digits at k given
// positions sum to s with s mod m = r (k-digit strings with that residue × 10^(6−k)).
// Empty outside m = 10..50, k = 2..6.
std::string SumModuloTable(int m, int k);

// "|"-terminated list of 6·(d−1)+1 counts: entry S = bodies for which the sum of
// (digit mod d) over k given positions is S. Empty outside d = 2..9, k = 2..6.
void ResidueSumTable(std::string& result, int d, int k);

// The same tables as numbers (empty outside their domains).
// The sum families mark k = 2 .. kFrontPositions positions: so many tables per m or d.
inline constexpr int kSumPositionCounts = draws::kFrontPositions - 1;
const std::vector<int>& sumModuloCounts(int m, int k);
const std::vector<int>& residueSumCounts(int d, int k);

// Binomial coefficient C(n, k) for small n; 0 when k is outside 0..n.
long long binomial(int n, int k);

// The k-subsets of {0 .. n - 1} in lexicographic order: pick starts as the first one
// (0, 1, .., k - 1, as firstCombination gives it) and each call moves it to the next;
// false, with pick unchanged, after the last.
std::vector<int> firstCombination(int k);
bool nextCombination(std::vector<int>& pick, int n);

// base to a small whole exponent (1 for an exponent of 0 or less); the counts of
// the catalogue stay far inside the range of long long.
using draws::power;

// The digits of a set of digits (bit d for digit d), ascending: {1, 4, 7} -> "147".
std::string digitsOf(std::uint32_t set);

} // namespace qxc::stats
