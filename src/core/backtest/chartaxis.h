#pragma once
// The value axis of the backtest charts: ticks on whole multiples of a step of 1, 2 or
// 5 × 10^k, so that every label is whole (as many decimals as the step has, none for
// a step of 1 or more), and no two labels read alike.

namespace qxc::backtest {

struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1;
    int ticks = 2;    // labels from low to high, step apart
    int decimals = 0; // of each label
};

// The scale covering [low, high] with at most maxTicks (>= 2) ticks and a step no finer
// than `finest` (1 for yuan or draws). An empty or inverted range is widened to one
// step above low; ranges that are not finite give the scale 0..finest.
AxisScale niceScale(double low, double high, int maxTicks, double finest);

} // namespace qxc::backtest
