// The charts' value axes: whole, distinct labels over the data and no finer than asked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "core/backtest/chartaxis.h"

using qxc::backtest::AxisScale;
using qxc::backtest::niceScale;

// Puts a table of data ranges through niceScale and holds each returned scale against values
// worked out by hand, from empty charts to a low end that is not a number. The labels are then
// printed from low, step and decimals and gathered in a set, where two equal texts fall together
// and make the count too small. The scale's ends must also enclose finite data.
TEST(ChartAxis, WholeDistinctLabelsOverTheData) {
    const struct {
        const char* what;
        double low, high;
        int maxTicks;
        double finest;
        AxisScale expected;
    } cases[] = {
        {"a net of ±1 yuan: no 1, 1, 0, −1, −1", -1.3, 1.2, 5, 1, {-2, 2, 1, 5, 0}},
        {"an empty yuan chart", 0, 0, 6, 1, {0, 1, 1, 2, 0}},
        {"an empty rate chart: no 0.0/0.3/0.5/0.8/1.0", 0, 1, 6, 0.001, {0, 1, 0.2, 6, 1}},
        {"a thousand-yuan loss", -3525, 1600, 8, 1, {-4000, 2000, 1000, 7, 0}},
        {"tiny rates", 0, 0.0123, 6, 0.0001, {0, 0.015, 0.005, 4, 3}},
        {"draws 0 .. 30", 0, 30, 8, 1, {0, 30, 5, 7, 0}},
        {"nothing finite", std::nan(""), 3, 6, 1, {0, 1, 1, 2, 0}},
    };
    for (const auto& c : cases) {
        const AxisScale s = niceScale(c.low, c.high, c.maxTicks, c.finest);
        EXPECT_NEAR(s.low, c.expected.low, 1e-9) << c.what;
        EXPECT_NEAR(s.high, c.expected.high, 1e-9) << c.what;
        EXPECT_NEAR(s.step, c.expected.step, 1e-12) << c.what;
        EXPECT_EQ(s.decimals, c.expected.decimals) << c.what;
        // Every label as the chart writes it, distinct.
        std::set<std::string> labels;
        for (int i = 0; i < s.ticks; ++i) {
            char text[32];
            // With step 0.005 and three decimals the labels are 0.000, 0.005, 0.010 and 0.015; two
            // decimals would print neighbours alike.
            std::snprintf(text, sizeof text, "%.*f", s.decimals, s.low + i * s.step);
            labels.insert(text);
        }
        EXPECT_EQ(static_cast<int>(labels.size()), s.ticks) << c.what;
        // A NaN low end gives no range to enclose, and a comparison with it would fail; that case
        // expects the plain 0 to 1 scale.
        if (std::isfinite(c.low)) {
            EXPECT_LE(s.low, c.low) << c.what;
            EXPECT_GE(s.high, c.high) << c.what;
        }
        EXPECT_LE(s.ticks, c.maxTicks) << c.what;
    }
}
