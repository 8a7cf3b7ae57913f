#pragma once
// The history grid's mouse: moving over the periods widens the grid over the newest
// 19 draws and narrows it elsewhere; a right click over the main digits asks for the
// newest draw by hand, over the periods pops up the grid's menu (删除最新一期…,
// 查看号码分布图), and anywhere else opens the number-distribution page of the
// results site in the browser. Grid rows count the header as row 0.

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "app/shell/commandcontext.h"

class QAction;
class QMenu;
class QTableView;

namespace qxc::app {

class HistoryModel;

// Besides the context, whose window is the parent of the messages and the input box.
struct HistoryGridWidgets {
    HistoryModel* history = nullptr;
    QTableView* view = nullptr; // CPhistory: its viewport and header are watched
    // Opens the network settings page, after the message that the results host is not set.
    std::function<void()> showNetworkSettings;
    std::function<int()> widthTwips;
    std::function<void(int)> setWidthTwips;
};

class HistoryGridInteractions final : public QObject {
    Q_OBJECT
public:
    // Watches widgets.view's cells and header from now on.
    HistoryGridInteractions(CommandContext context, HistoryGridWidgets widgets, QObject* parent = nullptr);

    // The mouse moved over grid cell (row, column); row 0 is the header.
    void hover(int row, int column);
    // The right button was released over column, at globalPos: over the periods it
    // pops up the grid's menu (删除最新一期…, 查看号码分布图).
    void rightClick(int column, const QPoint& globalPos = {});
    // The menu's "删除最新一期…": asks, naming the draw, then takes the newest draw out
    // of the history file (under the data lock, one atomic write) and the grid.
    void removeNewest();
    QMenu* menu() const { return m_menu; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handEntry();
    void openDistributionPage();

    CommandContext m_context;
    HistoryGridWidgets m_widgets;
    QMenu* m_menu = nullptr;
    QAction* m_removeNewest = nullptr;
};

} // namespace qxc::app
