#pragma once
// The statistics run as a window command (tjzh "执行统计"): takes the window N of
// Text3, asks for confirmation, disables the window while the core runs the catalogue
// (the progress bar jdt moving and the window repainting meanwhile), then fills the
// result grid and Listxm, writes data\qxc\all and sets the status texts and sounds.

#include <QObject>

#include "app/shell/commandcontext.h"

class QListWidget;

namespace qxc::app {

class HistoryModel;
class ResultModel;

struct StatisticsWidgets {
    QListWidget* formList = nullptr; // Listxm: refilled with the run's forms
    ResultModel* results = nullptr;  // CPtjsj's model: the run's rows
    HistoryModel* history = nullptr; // CPhistory: the draws
};

class StatisticsCommand final : public QObject {
    Q_OBJECT
public:
    StatisticsCommand(CommandContext context, StatisticsWidgets widgets, QObject* parent = nullptr);

    // One run; nothing while a run is going on.
    void run();
    // True while the run works (the window's events keep running meanwhile).
    bool busy() const { return m_busy; }

private:
    CommandContext m_context;
    StatisticsWidgets m_widgets;
    bool m_busy = false;
};

} // namespace qxc::app
