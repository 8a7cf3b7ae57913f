#include "core/stats/omission.h"

#include <charconv>

namespace qxc::stats {

namespace {

void finish(OmissionStats& stats) {
    stats.currentOmission = stats.runs.back();
    stats.legend.reserve(stats.runs.size() * 6);
    char digits[16];
    for (std::size_t i = 0; i < stats.runs.size(); ++i) {
        if (i > 0) stats.legend += "★";
        if (stats.runs[i] != 0) {
            const auto end = std::to_chars(digits, digits + sizeof digits, stats.runs[i]).ptr;
            stats.legend.append(digits, end);
        }
    }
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
