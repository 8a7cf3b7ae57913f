#include "app/shell/mainlayout.h"

#include <QListWidget>
#include <QProgressBar>
#include <QTableView>
#include <algorithm>

#include "app/shell/floatingframe.h"
#include "app/shell/twips.h"
#include "app/views/resultgridview.h"
#include "core/draws/historygrid.h"
#include "core/stats/statrow.h"
#include "core/views/resultgrid.h"

namespace qxc::app {

namespace {

// Design sizes in twips of the parts below the toolbar (the form area of the design
// starts at the toolbar's top, kCentralTopTwips above the central area).
constexpr int kPartsTop = 900 - kCentralTopTwips;
constexpr int kHistoryLeft = 45;
constexpr int kFormListLeft = 2400, kFormListWidth = 3105;
constexpr int kResultLeft = 5550;
constexpr int kTicketListWidth = 5190, kTicketListHeight = 4110;
constexpr int kTicketViewTop = 5040 - kCentralTopTwips;
// The design's form is 2305 twips taller than the history grid: title bar, menu,
// toolbar and frame included. Measured from the central area, the grid ends 190
// twips above the status bar.
constexpr int kHistoryBottomMargin = 190;
// The design's form is 120 twips wider than its client area (its frame); the result
// grid's width is the form's width less the other parts and 480 twips of gaps.
constexpr int kFrameWidth = 120;
constexpr int kResultWidthAllowance = 2315 + kFormListWidth + kTicketListWidth + 480;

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
    grid->resize(std::min(twips::toPixels(historyWidthTwips), room), grid->height());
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
    const int resultWidth = std::max(0, areaWidth + kFrameWidth - kResultWidthAllowance);

    parts.history->setGeometry(twips::rect(kHistoryLeft, kPartsTop, draws::kNarrowWidthTwips, historyHeight));
    parts.formList->setGeometry(twips::rect(kFormListLeft, kPartsTop, kFormListWidth, listHeight));
    parts.results->setGeometry(twips::rect(kResultLeft, kPartsTop, resultWidth, resultHeight));
    const views::ResultColumnWidths widths = views::resultColumnWidths(resultWidth);
    for (int column = 0; column < stats::StatColumn::OrderKey; ++column)
        parts.results->setColumnWidth(column, twips::toPixels(widths.twips[std::size_t(column)]));
    parts.results->setSidewaysScrolling(widths.sideways);
    const int ticketLeft = kResultLeft + resultWidth + 45;
    parts.ticketList->setGeometry(twips::rect(ticketLeft, kPartsTop, kTicketListWidth, kTicketListHeight));
    parts.ticketView->setGeometry(
        twips::rect(ticketLeft, kTicketViewTop, kTicketListWidth, std::max(0, historyHeight - kTicketListHeight - 30)));
    parts.progress->setGeometry(twips::rect(kFormListLeft - 15, kPartsTop + resultHeight + 15,
                                            resultWidth + kFormListWidth + 120, historyHeight - resultHeight));
    placeHistoryGrid(parts, historyWidthTwips);
    parts.history->scrollToBottom();
}

} // namespace qxc::app
