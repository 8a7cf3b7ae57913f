#pragma once
// What the backtest and plan windows read from the main window: the marked rows, the
// history, the number panel and the settings (the plan window also sets them). All
// owned by the window.

#include <string>

#include "core/shell/appdir.h"

class QWidget;

namespace qxc::app {

class HistoryModel;
class NumberPanel;
class Platform;
class ResultModel;
class SettingsFrame;

struct BacktestParts {
    QWidget* window = nullptr;         // the main window: parent of the frames
    ResultModel* results = nullptr;    // CPtjsj: the marked rows are the chosen items
    HistoryModel* history = nullptr;   // CPhistory
    SettingsFrame* settings = nullptr; // Check1 (panel shown), Text3 (window N), 容错
    NumberPanel* panel = nullptr;      // Frame3
    std::string settingsPath;          // data/qxc/sz.ini: the random groupings of the run
    shell::AppDir appDir{""};          // where the plans are (data/qxc/NAME.plan)
    Platform* platform = nullptr;      // the plan window's messages and questions
};

} // namespace qxc::app
