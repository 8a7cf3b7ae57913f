#include "core/backtest/chartaxis.h"

#include <algorithm>
#include <cmath>

namespace qxc::backtest {

AxisScale niceScale(double low, double high, int maxTicks, double finest) {
    maxTicks = std::max(maxTicks, 2);
    if (!(finest > 0) || !std::isfinite(finest))
        finest = 1;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = finest;
    }
    if (!(high > low))
        high = low + finest;
    // The smallest 1, 2 or 5 × 10^k at least the finest step and the range over the
    // spaces between the ticks; the next one when rounding out adds a tick too many.
    const double wanted = std::max(finest, (high - low) / (maxTicks - 1));
    double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    const double factors[] = {1, 2, 5};
    std::size_t f = 0;
    while (factors[f] * decade < wanted * (1 - 1e-12)) {
        if (++f == 3) {
            f = 0;
            decade *= 10;
        }
    }
    AxisScale scale;
    for (;;) {
        scale.step = factors[f] * decade;
        scale.low = std::floor(low / scale.step + 1e-9) * scale.step;
        scale.high = std::ceil(high / scale.step - 1e-9) * scale.step;
        scale.ticks = static_cast<int>(std::lround((scale.high - scale.low) / scale.step)) + 1;
        if (scale.ticks <= maxTicks)
            break;
        if (++f == 3) {
            f = 0;
            decade *= 10;
        }
    }
    scale.decimals = scale.step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(scale.step) - 1e-9));
    return scale;
}

} // namespace qxc::backtest
