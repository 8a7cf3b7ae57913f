#pragma once
// The result grid's mouse and wheel. A release on the header sorts by the column; a
// release on a cell opens the trend chart (出现图例), flips the mark (选), finds the
// form in Listxm (组合形态) or loads the item into the shown number panel (组合项目);
// a press sets the range anchor or, with Shift, Ctrl or Alt, marks the range; a right
// release anywhere opens the context menu. While the grid has the focus one wheel
// notch without buttons or keys pages by one screen. Moving over the grid narrows the
// history grid. Each time a producer fills the grid anew it shows from its first row.

#include <QObject>
#include <QString>
#include <functional>

#include "app/shell/commandcontext.h"

class QListWidget;
class QPoint;

namespace qxc::app {

class ResultGridView;
class ResultModel;
class TrendChartFrame;

struct ResultGridWidgets {
    ResultModel* model = nullptr;
    ResultGridView* view = nullptr;                      // CPtjsj: its viewport and header are watched
    TrendChartFrame* chart = nullptr;                    // frameZST
    QListWidget* formList = nullptr;                     // Listxm
    std::function<void(const QPoint&)> popUpContextMenu; // rightcd at a global position
    std::function<void()> pointerMoved;                  // the history grid narrows
    // Loads the item of a form into the number panel Frame3 when it is shown; false,
    // with nothing done, when it is hidden.
    std::function<bool(const QString& form, const QString& item)> loadIntoShownPanel;
};

class ResultGridInteractions final : public QObject {
    Q_OBJECT
public:
    // Watches widgets.view's cells and header from now on.
    ResultGridInteractions(CommandContext context, ResultGridWidgets widgets, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cellEvent(QEvent* event);
    bool headerEvent(QEvent* event);
    void released(int row, int column); // data row 1-based
    bool wheel(QEvent* event);

    CommandContext m_context;
    ResultGridWidgets m_widgets;
};

} // namespace qxc::app
