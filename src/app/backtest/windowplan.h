#pragma once
// A plan (方案) as the main window holds it: the marked rows of the result grid (their
// form and item), the number panel's selection and whether it is shown, and 容错.
// The plan window of 投单操作 and the backtest window both take it from here.

#include <string>
#include <utility>
#include <vector>

#include "app/backtest/backtestwidgets.h"
#include "app/shell/commandcontext.h"
#include "core/backtest/planfile.h"

namespace qxc::app {

// The marks, the panel and 容错 now; no pick rule, the window N of Text3.
backtest::Plan windowPlan(const CommandContext& context, const BacktestWidgets& widgets);

// Puts the plan into the window: its items marked where the result grid has rows of
// that form and item (every other mark cleared), the panel's selection and its shown
// state, and 容错. Returns the items the grid holds no row for, in the plan's order.
std::vector<std::pair<std::string, std::string>> applyPlan(const BacktestWidgets& widgets, const backtest::Plan& plan);

} // namespace qxc::app
