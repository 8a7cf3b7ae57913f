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

// Design sizes in twips of the parts below the toolbar (the form area of the design
// starts at the toolbar's top, kCentralTopTwips above the central area).
constexpr int kPartsTop = 900 - kCentralTopTwips;
constexpr int kHistoryLeft = 45;
constexpr int kNarrowColumns = 3; // the narrow history grid: 期号, 开奖正号, 末
constexpr int kTicketListHeight = 4110;
// The design's form is 2305 twips taller than the history grid: title bar, menu,
// toolbar and frame included. Measured from the central area, the grid ends 190
// twips above the status bar.
constexpr int kHistoryBottomMargin = 190;

// Lifts the history grid, then every floating frame over it, bottom one first, so
// that the frames keep their order among themselves.
void stackHistoryGrid(const MainParts& parts) {
    parts.history->raise();
    const QObjectList children = parts.area->children(); // bottom to top
    for (QObject* child : children)
        if (std::find(parts.frames.begin(), parts.frames.end(), child) != parts.frames.end())
            static_cast<QWidget*>(child)->raise();
}

} // namespace

void placeHistoryGrid(const MainParts& parts, int historyWidthTwips) {
    QTableView* grid = parts.history;
    const int room = std::max(0, parts.area->width() - grid->x());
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
    stackHistoryGrid(parts);
}

void layOutParts(const MainParts& parts, int historyWidthTwips) {
    const int areaWidth = twips::fromPixels(parts.area->width());
    const int areaHeight = twips::fromPixels(parts.area->height());
    const int historyHeight = std::max(0, areaHeight - kPartsTop - kHistoryBottomMargin);
    // A list whose height comes within 100 twips of the grid's is made 180 lower.
    const int listHeight = std::max(0, historyHeight - 180);
    const int resultHeight = listHeight;
    const views::AreaWidths shares = views::areaWidths(areaWidth);
    const int resultWidth = shares.results;

    parts.history->setGeometry(twips::rect(kHistoryLeft, kPartsTop, draws::kNarrowWidthTwips, historyHeight));
    const QRect listRect = twips::rect(views::kFormListLeftTwips, kPartsTop, shares.formList, listHeight);
    if (parts.formSearch) {
        const int searchHeight = std::min(parts.formSearch->sizeHint().height(), listRect.height());
        parts.formSearch->setGeometry(listRect.x(), listRect.y(), listRect.width(), searchHeight);
        parts.formList->setGeometry(listRect.adjusted(0, searchHeight, 0, 0));
    } else {
        parts.formList->setGeometry(listRect);
    }
    parts.results->setGeometry(twips::rect(shares.resultsLeft(), kPartsTop, resultWidth, resultHeight));
    const views::ResultColumnWidths widths = views::resultColumnWidths(resultWidth);
    for (int column = 0; column < stats::StatColumn::OrderKey; ++column)
        parts.results->setColumnWidth(column, twips::toPixels(widths.twips[std::size_t(column)]));
    parts.results->setSidewaysScrolling(widths.sideways);
    const int ticketLeft = shares.ticketsLeft();
    parts.ticketList->setGeometry(twips::rect(ticketLeft, kPartsTop, shares.tickets, kTicketListHeight));
    parts.ticketView->setGeometry(twips::rect(ticketLeft, views::kTicketViewTopTwips, shares.tickets,
                                              std::max(0, historyHeight - kTicketListHeight - 30)));
    parts.progress->setGeometry(twips::rect(views::kFormListLeftTwips - 15, kPartsTop + resultHeight + 15,
                                            resultWidth + shares.formList + 120, historyHeight - resultHeight));
    placeHistoryGrid(parts, historyWidthTwips);
    parts.history->scrollToBottom();
}

} // namespace qxc::app
