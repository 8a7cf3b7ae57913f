/*
 * Takes the period out of a cut-off text and, when it lies before the newest draw, makes the text
 * again with a notice added.
 */
#include "core/stats/cutoffnotice.h"

#include <algorithm>

#include "core/stats/statisticsrun.h"

namespace qxc::stats {

namespace {

bool isPeriod(std::string_view text) {
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string cutoffPeriod(std::string_view cutoffText) {
    // The parameter hides the function of the same name, hence the stats:: here.
    const std::string prefix = stats::cutoffText("");
    if (cutoffText.substr(0, prefix.size()) != prefix)
        return {};
    // The prefix check ensures substr starts within the text; whatever follows the seven
    // characters is ignored.
    const std::string_view period = cutoffText.substr(prefix.size(), 7);
    return isPeriod(period) ? std::string(period) : std::string();
}

std::string outdatedCutoffText(std::string_view cutoffText, std::string_view newestPeriod) {
    const std::string period = cutoffPeriod(cutoffText);
    // Both periods are seven digits, so comparing them as text orders them as numbers: "2026120"
    // comes before "2026121".
    if (period.empty() || !isPeriod(newestPeriod) || period >= newestPeriod)
        return {};
    return stats::cutoffText(period) + "（已过时，请重新执行统计）";
}

} // namespace qxc::stats
