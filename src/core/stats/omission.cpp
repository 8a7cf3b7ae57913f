#include "core/stats/omission.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qxc::stats {

namespace {

void finish(OmissionStats& stats) {
    stats.currentOmission = stats.runs.back();
    // The legend is written straight into its buffer, at most a separator and ten
    // digits a run, then cut to what was written: a run's rows hold megabytes of it.
    constexpr std::string_view kSeparator = "★";
    constexpr std::size_t kMostPerRun = kSeparator.size() + 10;
    std::string& legend = stats.legend;
    legend.resize(stats.runs.size() * kMostPerRun);
    char* out = legend.data();
    for (std::size_t i = 0; i < stats.runs.size(); ++i) {
        if (i > 0)
            out = std::copy(kSeparator.begin(), kSeparator.end(), out);
        if (stats.runs[i] != 0)
            out = std::to_chars(out, out + 10, stats.runs[i]).ptr;
    }
    legend.resize(static_cast<std::size_t>(out - legend.data()));
}

} // namespace

OmissionStats omissionStats(std::string_view hits) {
    OmissionStats stats;
    int run = 0;
    for (char c : hits) {
        if (c == '1') {
            stats.runs.push_back(run);
            ++stats.occurrences;
            run = 0;
        } else {
            ++run;
        }
    }
    stats.runs.push_back(run);
    finish(stats);
    return stats;
}

OmissionStats omissionStatsOfAges(const std::vector<int>& agesNewestFirst, int draws) {
    OmissionStats stats;
    stats.occurrences = static_cast<int>(agesNewestFirst.size());
    stats.runs.reserve(agesNewestFirst.size() + 1);
    // Draw r has age D − r: the run before the oldest hit is D − 1 − age, the run
    // between two hits the difference of their ages less one, the last run the
    // newest hit's age.
    int olderAge = draws;
    for (auto it = agesNewestFirst.rbegin(); it != agesNewestFirst.rend(); ++it) {
        stats.runs.push_back(olderAge - *it - 1);
        olderAge = *it;
    }
    stats.runs.push_back(olderAge); // D when there is no hit
    finish(stats);
    return stats;
}

} // namespace qxc::stats
