/*
 * Turns mouse moves and right-button releases over the history grid and its header into a new grid
 * width, a hand entry, a popup menu or a page in the browser. An event filter on both viewports
 * translates the position into a row and column and hands them to the hover or right-click code.
 * The two commands that change draws write through the core first and only then bring the model,
 * scroll position and window caption into line. The model can lag behind the file, so the history
 * that comes back with an outcome replaces the model's when they differ.
 */
#include "app/draws/historyinteractions.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QUrl>

#include "app/draws/historymodel.h"
#include "app/fairness/fairnesswindows.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/draws/manualentry.h"
#include "core/draws/newdraws.h"
#include "core/draws/stalehistory.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

namespace {

// Used when an append is neither complete nor refused; a refusal brings its own message.
const QString kNotWrittenMessage =
    QStringLiteral("对不起，您输入的开奖号码没能写入历史数据文件，没有保存！请检查磁盘后再试。");

} // namespace

HistoryGridInteractions::HistoryGridInteractions(CommandContext context, HistoryGridWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    QTableView* view = m_widgets.view;
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // change nothing. The events arrive at the viewports, so the filter sits there and not on the
    // view itself.
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    QHeaderView* header = view->horizontalHeader();
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);

    m_menu = new QMenu(view);
    m_menu->setObjectName(QStringLiteral("historyMenu"));
    m_removeNewest = m_menu->addAction(QStringLiteral("删除最新一期…"), this, [this] { removeNewest(); });
    m_removeNewest->setObjectName(QStringLiteral("removeNewestDraw"));
    QAction* page = m_menu->addAction(QStringLiteral("查看号码分布图"), this, [this] { openDistributionPage(); });
    page->setObjectName(QStringLiteral("distributionPage"));
}

// Returns true, which ends the event, only for a right-button release over a cell or header
// section. Moves and other buttons are looked at and passed on, so the view's own handling still
// runs.
bool HistoryGridInteractions::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    int row = -1;
    int column = -1;
    if (watched == m_widgets.view->viewport()) {
        const QModelIndex index = m_widgets.view->indexAt(point);
        if (index.isValid()) {
            // Model rows start at 0 below the header, so model row 0 becomes grid row 1. A point
            // on no cell leaves row at -1 and is ignored below.
            row = index.row() + 1;
            column = index.column();
        }
    } else if (watched == m_widgets.view->horizontalHeader()->viewport()) {
        column = m_widgets.view->horizontalHeader()->logicalIndexAt(point);
        // Past the last section logicalIndexAt gives -1, and the row then stays -1 as well.
        row = column >= 0 ? 0 : -1;
    } else {
        return QObject::eventFilter(watched, event);
    }
    if (row < 0)
        return false;
    if (type == QEvent::MouseMove) {
        hover(row, column);
        return false;
    }
    if (mouse->button() != Qt::RightButton)
        return false; // the left button does nothing here
    // The row is dropped here, so a right click on the header acts like one on a cell of the same
    // column.
    rightClick(column, mouse->globalPosition().toPoint());
    return true;
}

void HistoryGridInteractions::hover(int row, int column) {
    // The header counts as a row: a model of 100 rows gives 101 here, matching the numbering the
    // event filter uses.
    const int rows = m_widgets.history->rowCount() + 1;
    const int current = m_widgets.widthTwips();
    const int width = draws::historyGridWidthAfterHover(rows, row, column, current);
    // Moves arrive in quick succession, so the width is set only when it really changes.
    if (width != current)
        m_widgets.setWidthTwips(width);
}

void HistoryGridInteractions::rightClick(int column, const QPoint& globalPos) {
    switch (draws::historyRightClickAction(column)) {
    case draws::HistoryRightClick::ManualEntry:
        handEntry();
        return;
    case draws::HistoryRightClick::PeriodMenu:
        // Set at each popup because the history may have become empty, or gained its first draw,
        // since the last one.
        m_removeNewest->setEnabled(!m_widgets.history->grid().history().empty());
        m_menu->popup(globalPos);
        return;
    case draws::HistoryRightClick::DistributionPage:
        openDistributionPage();
        return;
    }
}

void HistoryGridInteractions::removeNewest() {
    const draws::DrawHistory& history = m_widgets.history->grid().history();
    if (history.empty())
        return;
    // A copy, not a reference into the model: the period passed to the removal is the one named in
    // the question, even if the model changes in between.
    const draws::DrawRecord newest = history.back();
    if (!m_context.platform->confirm(m_context.window, qs(draws::removeNewestQuestion(newest))))
        return;
    const draws::RemovedDraw outcome = draws::removeNewestDrawOf(m_context.appDir, newest.period);
    if (outcome.removal.failure) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(outcome.removal.failure->message));
        // After a Busy failure the grid stays as it is; after any other it takes over
        // outcome.after where that differs.
        if (outcome.removal.failure->code != ErrorCode::Busy && outcome.after != history)
            m_widgets.history->setHistory(outcome.after); // another program wrote the file meanwhile
        return;
    }
    // The model is reset as a whole, so rows marked as new since the last reset lose their mark
    // too.
    m_widgets.history->setHistory(outcome.after);
    m_context.window->setWindowTitle(qs(draws::historyCaption(QXC_VERSION, outcome.after.size())));
    m_widgets.view->scrollToBottom();
}

// Works in three steps: ask until an answer is accepted or the box is given up, confirm an early
// change of year, then store and show the draw. Leaving during the first two steps writes nothing.
void HistoryGridInteractions::handEntry() {
    const draws::DrawHistory& history = m_widgets.history->grid().history();
    const std::string next = draws::nextPeriodText(history);
    // A refused answer is told and offered again for correction, until a draw is
    // accepted or the box is cancelled.
    QString preset = qs(draws::manualEntryPreset(next));
    draws::ManualEntry entry;
    for (;;) {
        const QString answer = m_context.platform->ask(m_context.window, qs(draws::manualEntryPrompt(next)),
                                                       qs(draws::manualEntryTitle(next)), preset);
        // Checked against the grid's history here; the append below works on the file, which may
        // hold other draws by then.
        entry = draws::readManualEntry(us(answer), history);
        if (entry.verdict == draws::ManualEntryVerdict::Ignored)
            return;
        if (entry.verdict == draws::ManualEntryVerdict::Accepted)
            break;
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(entry.message()));
        // The rejected text comes back in the box, so a single wrong digit can be corrected
        // without typing everything again.
        preset = answer;
    }
    // The first draw of a new year while the year before seems to end early is most
    // likely a slip: the player says whether that year is over.
    if (const auto unended = draws::unendedYearBefore(history, entry.draw.period);
        unended && !m_context.platform->confirm(m_context.window, qs(draws::yearEndQuestion(*unended))))
        return;
    // The file first: a draw that the file does not hold would be gone at the next
    // start, so the grid shows it only once it is stored.
    const draws::NewDrawsOutcome outcome =
        draws::addNewDraws(m_context.appDir, m_context.platform->now(), [&entry](const draws::DrawHistory&) {
            // The history handed to this callback is not used: the choice is always the one draw
            // already accepted above.
            return draws::DrawChoice{{entry.draw}, {}, {}, {}};
        });
    const draws::HistoryAppend& append = outcome.append;
    if (!append.complete()) {
        // Refused against the file as another program left it: the grid shows that file,
        // so that the newest draw the message names is the one on screen.
        if (outcome.done() && outcome.before != m_widgets.history->grid().history()) {
            m_widgets.history->setHistory(outcome.before);
            m_widgets.view->scrollToBottom();
            m_context.window->setWindowTitle(qs(draws::historyCaption(QXC_VERSION, outcome.before.size())));
        }
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window,
                                   append.refused() ? qs(append.failure->message) : kNotWrittenMessage);
        return;
    }
    // This has to come before appendDraws, which adds to whatever the model holds. Done
    // afterwards, the reset would also wipe the new row's hand-entered mark.
    if (outcome.before != m_widgets.history->grid().history())
        m_widgets.history->setHistory(outcome.before); // another program wrote the file meanwhile
    m_widgets.history->appendDraws({entry.draw}, HistoryModel::NewRow::HandEntered);
    // Called after the append, so the history passed on already ends with the new draw.
    tellDrawAlarm(m_context, m_widgets.history->grid().history());
    m_widgets.view->scrollToBottom();
    m_context.window->setWindowTitle(
        qs(draws::historyCaption(QXC_VERSION, m_widgets.history->grid().history().size())));
}

void HistoryGridInteractions::openDistributionPage() {
    const std::string url =
        shell::httpsUrl(shell::readHostSettings(m_context.appDir).resultsHost, shell::kDistributionPagePath);
    // An empty address is treated as a results host that is not set: the settings are offered and
    // no browser is started.
    if (url.empty()) {
        m_context.offerNetworkSettings(shell::missingHostAdvice(shell::HostSetting::Results), shell::kResultsHostKey);
        return;
    }
    if (!m_context.platform->openUrl(QUrl(qs(url)))) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, browserNotOpenedMessage(qs(url)));
    }
}

} // namespace qxc::app
