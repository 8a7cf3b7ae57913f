#pragma once
// What the backtest and plan windows read from the main window besides the command
// context (the settings, the panel's selection, the plans' folder): the marked rows
// and the history, and how the plan window puts a plan's panel and 容错 back. All
// owned by the window.

#include <functional>

#include "core/draws/panelselection.h"

namespace qxc::app {

class HistoryModel;
class ResultModel;

struct BacktestWidgets {
    ResultModel* results = nullptr;  // CPtjsj: the marked rows are the chosen items
    HistoryModel* history = nullptr; // CPhistory
    // Selects the numbers of selection on the number panel Frame3, shows or hides it
    // (Check1) and sets 容错.
    std::function<void(const draws::PanelSelection& selection, bool panelShown, int tolerance)> setPanelAndTolerance;
};

} // namespace qxc::app
