#pragma once
// The catalogue of the 3,657 pattern forms (组合形态) in run order, with their
// candidate items (组合项目), item texts, bets needed and divisors. A form is a
// family with its parameters; its text and an item's text are the item's only
// identity anywhere in the system.
//
// Candidates are not stored: a form knows how many it has, and a candidate's text
// and bets are made from its index on demand (the run makes the text of the chosen
// one only; the largest form has 63,504 candidates).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/randomgroupings.h"

namespace qxc::stats {

enum class Family {
    RepeatDigit,        // 重号: every digit of the item occurs at least twice
    TripleDigit,        // 三重: the digit occurs at least three times
    RunInNumber,        // 特征连码: the item stands contiguously in the six digits
    RepeatFromPrevious, // 出号再现: marked positions equal the previous draw's
    UnplacedDigits,     // 不定位: how many of the set's digits occur, within a..b
    OnePositionSet,     // 极限遗漏1位: one position's digit in a set
    TwoPositionSets,    // 极限遗漏2位: two positions' digits in their sets
    PositionRuns,       // 粘连遗漏3/4/5位: marked positions' digits in runs of consecutive digits
    LastExcluded,       // 末杀: the last position is none of the item's numbers
    PositionSpan,       // 二码跨度: (d_p − d_q) mod 10
    OddEven,            // 奇偶分布
    BigSmall,           // 大小分布
    PrimeComposite,     // 质合分布
    SumModulo,          // 和除: sum of marked digits mod m
    ResidueSum,         // 除和: sum of (marked digit mod d)
    Grouping,           // 隔 s 分组 / 随机 n 分组: positions whose digit is in its group, within a..b
    PositionCode,       // 位码: only recognised from texts, never made by the catalogue
};

struct PatternForm {
    Family family = Family::RepeatDigit;
    std::string text;
    // The family's size parameter: the count of 重号, the run length of 特征连码, the
    // positions of 出号再现, the set size of 不定位 and 极限遗漏, the run length m of
    // 粘连遗漏, m of 末杀, the modulus of 和除, the divisor of 除和, the width of a grouping.
    int size = 0;
    std::uint8_t mask = 0; // bit p − 1 set: position p marked
    int low = 0, high = 0; // the range a..b of 不定位 and the groupings
    // Groupings: 1..6 the step s of 隔 s 分组, 11..20 the random grouping n = grouping − 10.
    int grouping = 0;
};

// All forms in the order the statistics run walks them.
const std::vector<PatternForm>& catalogueForms();

// The mask text: "●" at the marked positions, "○" elsewhere.
std::string maskText(std::uint8_t mask);

// The members of every k-subset of {0 .. n−1} as bit masks, in lexicographic order
// of their ascending member lists (the order of the candidate lists).
const std::vector<std::uint32_t>& lexSubsets(int n, int k);

// For the groupings: each position's cyclic digit order written twice (20
// characters for a valid grouping; shorter or empty for a damaged random one).
using GroupingOrders = std::array<std::string, 6>;
GroupingOrders groupingOrders(int grouping, const RandomGroupings& groupings);
// False for a random grouping whose stored value is not six permutations.
bool groupingUsable(int grouping, const RandomGroupings& groupings);
// The p characters of a doubled order starting at 1-based character start.
std::string groupWindow(const std::string& doubledOrder, int start, int width);

// Candidates of a form (0 for a grouping form whose random grouping is unusable is
// not implied: the count is always 10 for groupings).
std::size_t candidateCount(const PatternForm& form);

// The item text of candidate index. Groupings need their orders.
std::string itemText(const PatternForm& form, std::size_t index, const GroupingOrders& orders = {});

// Bets needed: how many of the 15,000,000 draws satisfy candidate index.
long long betsNeeded(const PatternForm& form, std::size_t index);

// The wanted-index divisor (10000, 20000 or 30000); 0 for 和除 and 除和, whose
// wanted index is formed from their table entry.
int divisor(Family family);

// For 和除 and 除和: the residues (totals) that are candidates, ascending, and the
// table entry of each (a count of six-digit bodies).
struct SumCandidates {
    std::vector<int> values;
    std::vector<int> entries;
};
SumCandidates sumCandidates(const PatternForm& form);

// The m-element subsets of the last-position numbers 00..14 in lexicographic order,
// each written as m two-digit numbers, each followed by one blank ("00 01 02 ").
std::vector<std::string> getfsh(int m);

} // namespace qxc::stats
