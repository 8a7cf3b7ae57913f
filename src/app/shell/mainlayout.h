#pragma once
// The resize layout of the main window's form area: where the history grid, the form
// list with its search box, the result grid, the ticket list and view and the progress
// bar go for the area's size (design places in twips; in a narrow area the form list
// and the ticket column give way to the result grid, views::areaWidths), and which
// part lies above which: the history grid over the grids beside it when it is widened,
// the floating frames over all.

#include <array>

class QListWidget;
class QProgressBar;
class QTableView;
class QWidget;

namespace qxc::app {

class ResultGridView;

struct MainWidgets {
    QWidget* area = nullptr;           // the form area below the toolbar, parent of the rest
    QTableView* history = nullptr;     // CPhistory
    QListWidget* formList = nullptr;   // Listxm
    QWidget* formSearch = nullptr;     // the form list's search box, above it (optional)
    ResultGridView* results = nullptr; // CPtjsj
    QWidget* ticketList = nullptr;     // Listtzd
    QWidget* ticketView = nullptr;     // tzh
    QProgressBar* progress = nullptr;  // jdt
    std::array<QWidget*, 3> frames{};  // Frame1, Frame3, frameZST
};

// Lays every part out for the area's current size, the history grid historyWidthTwips
// wide (as placeHistoryGrid), and scrolls the history grid to its end.
void layOutWidgets(const MainWidgets& widgets, int historyWidthTwips);

// Gives the history grid its width: historyWidthTwips where the area holds it, else up
// to the area's right edge, the rest reached with the grid's own horizontal scroll bar
// (shown for any width beyond the narrow one). The grid comes above the grids beside
// it and the floating frames stay above the grid, in their own order.
void placeHistoryGrid(const MainWidgets& widgets, int historyWidthTwips);

} // namespace qxc::app
