#pragma once
// HitString and OmissionStats: one item's hits over the history and the omission
// runs derived from them.

#include <string>
#include <string_view>
#include <vector>

#include "core/stats/hitbits.h"

namespace qxc::stats {

// One character per draw, oldest first: "1" the draw satisfies the item, "0" not.
using HitString = std::string;

struct OmissionStats {
    int occurrences = 0;
    int currentOmission = 0; // draws after the newest hit (the last run)
    // The omission runs: the piece before the first hit, between hits, after the
    // last; always one more than there are hits.
    std::vector<int> runs;
    // The runs joined by "★", a run of 0 written as nothing: as many "★" as hits,
    // and a legend ending in "★" means the newest draw was a hit.
    std::string legend;
};

OmissionStats omissionStats(std::string_view hits);

// What a result row shows of an item's hits: the count, the current omission and the
// legend, as in OmissionStats.
struct OmissionSummary {
    int occurrences = 0;
    int currentOmission = 0;
    std::string legend;
};

// The same from a hit bitset over draws (bit i the draw of age i), walked once with
// no list of runs: the statistics run makes thousands of these.
OmissionSummary omissionSummary(const Word* bits, int draws);

} // namespace qxc::stats
