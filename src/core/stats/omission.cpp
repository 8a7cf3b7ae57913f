#include "core/stats/omission.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace qxc::stats {

namespace {

void finish(OmissionStats& stats) {
    stats.currentOmission = stats.runs.back();
    // The legend is written into a scratch buffer with room for the longest numbers,
    // then copied at its exact size: a run's rows hold megabytes of legends, and
    // buffers sized for the longest numbers would touch several times that.
    constexpr std::string_view kSeparator = "★";
    constexpr std::size_t kMostPerRun = kSeparator.size() + 10;
    thread_local std::string scratch;
    if (scratch.size() < stats.runs.size() * kMostPerRun) scratch.resize(stats.runs.size() * kMostPerRun);
    char* const begin = scratch.data();
    char* out = begin;
    for (std::size_t i = 0; i < stats.runs.size(); ++i) {
        if (i > 0) {
            std::memcpy(out, kSeparator.data(), kSeparator.size());
            out += kSeparator.size();
        }
        const int run = stats.runs[i];
        if (run >= 100) {
            out = std::to_chars(out, out + 10, run).ptr;
        } else if (run >= 10) {
            *out++ = static_cast<char>('0' + run / 10);
            *out++ = static_cast<char>('0' + run % 10);
        } else if (run > 0) {
            *out++ = static_cast<char>('0' + run);
        }
    }
    stats.legend.assign(begin, static_cast<std::size_t>(out - begin));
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
