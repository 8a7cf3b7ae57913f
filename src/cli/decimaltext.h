#pragma once
// Numbers as the commands print them.

#include <cmath>
#include <cstdio>
#include <string>

namespace qxc::cli {

// value with exactly `decimals` decimals; a value that rounds to zero prints without
// its sign (no "-0.00").
inline std::string fixedDecimals(double value, int decimals) {
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace qxc::cli
