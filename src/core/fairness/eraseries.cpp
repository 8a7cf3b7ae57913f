/*
 * Splits a draw history into per-position value sequences for one era, the input of the alarms and
 * the fairness tests.
 */
#include "core/fairness/eraseries.h"

namespace qxc::fairness {

EraSeries eraSeries(const draws::DrawHistory& history, draws::Era era) {
    EraSeries series;
    series.era = era;
    for (const draws::DrawRecord& draw : history) {
        // The form is checked first, so eraOf sees only periods of well-formed draws. A skipped
        // draw adds to no vector, which keeps all eight the same length.
        if (!draws::isWellFormedDraw(draw) || draws::eraOf(draw.period) != era)
            continue;
        series.periods.push_back(draw.period);
        for (int p = 0; p < draws::kFrontPositions; ++p)
            series.values[p].push_back(draws::frontDigitAt(draw.digits, static_cast<std::size_t>(p)));
        series.values[draws::kFrontPositions].push_back(draws::lastValueOf(draw.last));
    }
    return series;
}

const char* eraKey(draws::Era era) { return era == draws::Era::Old ? "old" : "today"; }

const char* eraName(draws::Era era) {
    return era == draws::Era::Old ? "旧规则（2020100期以前）" : "现行规则（2020100期起）";
}

} // namespace qxc::fairness
