#include "app/shell/mainlayout.h"

#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "app/shell/floatingframe.h"
#include "app/shell/twips.h"
#include "app/views/resultgridview.h"
#include "core/draws/historygrid.h"
#include "core/stats/statrow.h"
#include "core/views/resultgrid.h"
#include "core/views/windowlayout.h"

namespace qxc::app {

namespace {

// Design sizes in twips of the widgets below the toolbar (the form area of the design
// starts at the toolbar's top, kCentralTopTwips above the central area).
constexpr int kAreaTop = 900 - kCentralTopTwips;
constexpr int kHistoryLeft = 45;
constexpr int kNarrowColumns = 3; // the narrow history grid: 期号, 开奖正号, 末
constexpr int kTicketListHeight = 4110;
// The design's form is 2305 twips taller than the history grid: title bar, menu,
// toolbar and frame included. Measured from the central area, the grid ends 190
// twips above the status bar.
constexpr int kHistoryBottomMargin = 190;

// Lifts the history grid, then every floating frame over it, bottom one first, so
// that the frames keep their order among themselves.
void stackHistoryGrid(const MainWidgets& widgets) {
    widgets.history->raise();
    const QObjectList children = widgets.area->children(); // bottom to top
    for (QObject* child : children)
        if (std::find(widgets.frames.begin(), widgets.frames.end(), child) != widgets.frames.end())
            static_cast<QWidget*>(child)->raise();
}

} // namespace

void placeHistoryGrid(const MainWidgets& widgets, int historyWidthTwips) {
    QTableView* grid = widgets.history;
    const int room = std::max(0, widgets.area->width() - grid->x());
    int width = twips::toPixels(historyWidthTwips);
    if (historyWidthTwips <= draws::kNarrowWidthTwips) {
        // Exactly its three columns, its frame and its scroll bar: no sliver of the
        // fourth column shows past 末.
        width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
        for (int column = 0; column < kNarrowColumns && column < grid->horizontalHeader()->count(); ++column)
            width += grid->columnWidth(column);
    }
    grid->resize(std::min(width, room), grid->height());
    grid->setHorizontalScrollBarPolicy(historyWidthTwips > draws::kNarrowWidthTwips ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
    stackHistoryGrid(widgets);
}

void layOutWidgets(const MainWidgets& widgets, int historyWidthTwips) {
    const int areaWidth = twips::fromPixels(widgets.area->width());
    const int areaHeight = twips::fromPixels(widgets.area->height());
    const int historyHeight = std::max(0, areaHeight - kAreaTop - kHistoryBottomMargin);
    // A list whose height comes within 100 twips of the grid's is made 180 lower.
    const int listHeight = std::max(0, historyHeight - 180);
    const int resultHeight = listHeight;
    const views::AreaWidths shares = views::areaWidths(areaWidth);
    const int resultWidth = shares.results;

    widgets.history->setGeometry(twips::rect(kHistoryLeft, kAreaTop, draws::kNarrowWidthTwips, historyHeight));
    const QRect listRect = twips::rect(views::kFormListLeftTwips, kAreaTop, shares.formList, listHeight);
    if (widgets.formSearch) {
        const int searchHeight = std::min(widgets.formSearch->sizeHint().height(), listRect.height());
        widgets.formSearch->setGeometry(listRect.x(), listRect.y(), listRect.width(), searchHeight);
        widgets.formList->setGeometry(listRect.adjusted(0, searchHeight, 0, 0));
    } else {
        widgets.formList->setGeometry(listRect);
    }
    widgets.results->setGeometry(twips::rect(shares.resultsLeft(), kAreaTop, resultWidth, resultHeight));
    const views::ResultColumnWidths widths = views::resultColumnWidths(resultWidth);
    for (int column = 0; column < stats::StatColumn::OrderKey; ++column)
        widgets.results->setColumnWidth(column, twips::toPixels(widths.twips[std::size_t(column)]));
    widgets.results->setSidewaysScrolling(widths.sideways);
    const int ticketLeft = shares.ticketsLeft();
    widgets.ticketList->setGeometry(twips::rect(ticketLeft, kAreaTop, shares.tickets, kTicketListHeight));
    widgets.ticketView->setGeometry(twips::rect(ticketLeft, views::kTicketViewTopTwips, shares.tickets,
                                                std::max(0, historyHeight - kTicketListHeight - 30)));
    widgets.progress->setGeometry(twips::rect(views::kFormListLeftTwips - 15, kAreaTop + resultHeight + 15,
                                              resultWidth + shares.formList + 120, historyHeight - resultHeight));
    placeHistoryGrid(widgets, historyWidthTwips);
    widgets.history->scrollToBottom();
}

} // namespace qxc::app
