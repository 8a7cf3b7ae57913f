#pragma once
// The catalogue of the 3,657 pattern forms (组合形态) in run order, with their
// candidate items (组合项目), item texts, bets needed and divisors. A form is a
// family with its parameters; its text and an item's text are the item's only
// identity anywhere in the system.
//
// Each family's record (family.h) makes its forms and answers for their candidates;
// the functions below ask it.
//
// Candidates are not stored: a form knows how many it has, and a candidate's text
// and bets are made from its index on demand (the run makes the text of the chosen
// one only; the largest form has 63,504 candidates).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/formdescription.h"
#include "core/stats/randomgroupings.h"

namespace qxc::stats {

// A form of the catalogue: its description and its text.
struct PatternForm : FormDescription {
    std::string text;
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
using GroupingOrders = std::array<std::string, draws::kFrontPositions>;
// grouping is the catalogue's number of the orders (FormGrouping::number).
GroupingOrders groupingOrders(int grouping, const RandomGroupings& groupings);
inline GroupingOrders groupingOrders(const FormGrouping& grouping, const RandomGroupings& groupings) {
    return groupingOrders(grouping.number, groupings);
}
// False for a random grouping whose stored value is not six permutations, and for
// a number that names no grouping.
bool groupingUsable(int grouping, const RandomGroupings& groupings);
inline bool groupingUsable(const FormGrouping& grouping, const RandomGroupings& groupings) {
    return groupingUsable(grouping.number, groupings);
}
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
// Empty for other families.
const SumCandidates& sumCandidates(const PatternForm& form);

// The m-element subsets of the last-position numbers 00..14 in lexicographic order,
// each written as m two-digit numbers, each followed by one blank ("00 01 02 ").
std::vector<std::string> getfsh(int m);

} // namespace qxc::stats
