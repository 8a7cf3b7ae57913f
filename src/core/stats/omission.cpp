#include "core/stats/omission.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qxc::stats {

namespace {

// Digits of a run of 1 or more.
int decimalDigits(int n) {
    return 1 + (n >= 10) + (n >= 100) + (n >= 1000) + (n >= 10000) + (n >= 100000) + (n >= 1000000) +
           (n >= 10000000) + (n >= 100000000) + (n >= 1000000000);
}

void finish(OmissionStats& stats) {
    stats.currentOmission = stats.runs.back();
    // The legend is measured first and written straight into a buffer of its exact
    // size: a run's rows hold megabytes of legends, and a buffer sized for the
    // longest numbers would touch several times that.
    constexpr std::string_view kSeparator = "★";
    std::size_t length = (stats.runs.size() - 1) * kSeparator.size();
    for (const int run : stats.runs)
        if (run != 0) length += static_cast<std::size_t>(decimalDigits(run));
    std::string& legend = stats.legend;
    legend.resize(length);
    char* out = legend.data();
    char* const end = out + length;
    for (std::size_t i = 0; i < stats.runs.size(); ++i) {
        if (i > 0)
            out = std::copy(kSeparator.begin(), kSeparator.end(), out);
        const int run = stats.runs[i];
        if (run >= 100) {
            out = std::to_chars(out, end, run).ptr;
        } else if (run >= 10) {
            *out++ = static_cast<char>('0' + run / 10);
            *out++ = static_cast<char>('0' + run % 10);
        } else if (run > 0) {
            *out++ = static_cast<char>('0' + run);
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
