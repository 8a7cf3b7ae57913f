#pragma once
// What the benchmarks share: the shipped history, the peak memory they report, and
// a marked result row.

#include <sys/resource.h>

#include <string>

#include "core/draws/historyfile.h"
#include "core/stats/statrow.h"
#include "support/buildpaths.h"
#include "support/statrows.h"

namespace qxc::bench {

inline const draws::DrawHistory& shippedHistory() {
    static const draws::DrawHistory history = draws::loadHistory(qxc::testing::sourcePath("data/CPdata/qxcdata.h"));
    return history;
}

// The process's peak resident memory so far, in megabytes.
inline double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A row marked "√" with the form and item given, as a ticket reads it.
using qxc::testing::markedRow;

} // namespace qxc::bench
