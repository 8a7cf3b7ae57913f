#include "core/stats/omission.h"

namespace qxc::stats {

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
    stats.currentOmission = run;
    for (std::size_t i = 0; i < stats.runs.size(); ++i) {
        if (i > 0) stats.legend += "★";
        if (stats.runs[i] != 0) stats.legend += std::to_string(stats.runs[i]);
    }
    return stats;
}

} // namespace qxc::stats
