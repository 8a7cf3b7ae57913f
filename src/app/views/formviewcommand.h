#pragma once
// The pattern-form view as a window command: a release over the form list Listxm
// shows every item of the selected form in the result grid (or, for "★全部形态",
// the rows of the last statistics run), with the window's messages, the progress
// bar jdt, status panel 3 and the sounds. The items are computed by the core; this
// class asks the questions, keeps the window repainting meanwhile and hands the
// result to the grid's model.

#include <QObject>
#include <QString>
#include <functional>

#include "core/shell/appdir.h"

class QListWidget;
class QProgressBar;
class QTableView;
class QWidget;

namespace qxc::app {

class HistoryModel;
class Platform;
class ResultModel;
class SettingsFrame;

struct FormViewParts {
    QWidget* window = nullptr; // parent of the messages
    Platform* platform = nullptr;
    QListWidget* formList = nullptr;                    // Listxm: its current entry is the form text
    ResultModel* results = nullptr;                     // CPtjsj's model, replaced at the end
    QTableView* resultView = nullptr;                   // CPtjsj: painting off while the view computes
    HistoryModel* history = nullptr;                    // CPhistory: the draws
    SettingsFrame* settings = nullptr;                  // Text3: the window N
    QProgressBar* progress = nullptr;                   // jdt
    std::function<void(const QString&)> play;           // 播放音效
    std::function<void(int, const QString&)> setStatus; // status panels 1..4
};

class FormViewCommand final : public QObject {
    Q_OBJECT
public:
    FormViewCommand(shell::AppDir appDir, FormViewParts parts, QObject* parent = nullptr);

    // A release over Listxm. A release while a view is still computing, or with no
    // entry selected, does nothing.
    void run();
    // True while a view computes (the window's events keep running meanwhile).
    bool busy() const { return m_busy; }

private:
    void show(const QString& formText);

    shell::AppDir m_appDir;
    FormViewParts m_parts;
    bool m_busy = false;
};

} // namespace qxc::app
