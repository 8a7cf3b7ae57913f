#pragma once
// The statistics run as a window command (tjzh "执行统计"): reads the window N from
// Text3, asks for confirmation, disables the window while the core runs the catalogue
// (the progress bar jdt moving and the window repainting meanwhile), then fills the
// result grid and Listxm, writes data\qxc\all and sets the status texts and sounds.

#include <QObject>
#include <QString>
#include <functional>

#include "core/shell/appdir.h"

class QListWidget;
class QProgressBar;
class QWidget;

namespace qxc::app {

class HistoryModel;
class Platform;
class ResultModel;
class SettingsFrame;

struct StatisticsParts {
    QWidget* window = nullptr; // disabled during the run; parent of the messages
    Platform* platform = nullptr;
    QListWidget* formList = nullptr;                    // Listxm: refilled with the run's forms
    ResultModel* results = nullptr;                     // CPtjsj's model: the run's rows
    HistoryModel* history = nullptr;                    // CPhistory: the draws
    SettingsFrame* settings = nullptr;                  // Text3: the window N
    QProgressBar* progress = nullptr;                   // jdt
    std::function<void(const QString&)> play;           // 播放音效
    std::function<void(int, const QString&)> setStatus; // status panels 1..4
};

class StatisticsCommand final : public QObject {
    Q_OBJECT
public:
    StatisticsCommand(shell::AppDir appDir, StatisticsParts parts, QObject* parent = nullptr);

    // One run; nothing while a run is going on.
    void run();
    // True while the run works (the window's events keep running meanwhile).
    bool busy() const { return m_busy; }

private:
    shell::AppDir m_appDir;
    StatisticsParts m_parts;
    bool m_busy = false;
};

} // namespace qxc::app
