#pragma once
// The pattern-form view as a window command: a release over the form list Listxm
// shows every item of the selected form in the result grid (or, for "★全部形态",
// the rows of the last statistics run), with the window's messages, the progress
// bar jdt, status panel 3 and the sounds. The items are computed by the core; this
// class asks the questions, keeps the window repainting meanwhile and hands the
// result to the grid's model.

#include <QObject>
#include <QString>

#include "app/shell/commandcontext.h"

class QListWidget;
class QTableView;

namespace qxc::app {

class HistoryModel;
class ResultModel;

struct FormViewWidgets {
    QListWidget* formList = nullptr;  // Listxm: its current entry is the form text
    ResultModel* results = nullptr;   // CPtjsj's model, replaced at the end
    QTableView* resultView = nullptr; // CPtjsj: painting off while the view computes
    HistoryModel* history = nullptr;  // CPhistory: the draws
};

class FormViewCommand final : public QObject {
    Q_OBJECT
public:
    FormViewCommand(CommandContext context, FormViewWidgets widgets, QObject* parent = nullptr);

    // A release over Listxm. A release while a view is still computing, or with no
    // entry selected, does nothing.
    void run();
    // True while a view computes (the window's events keep running meanwhile).
    bool busy() const { return m_busy; }

private:
    void show(const QString& formText);

    CommandContext m_context;
    FormViewWidgets m_widgets;
    bool m_busy = false;
};

} // namespace qxc::app
