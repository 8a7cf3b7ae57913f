#include "app/draws/historyinteractions.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QUrl>

#include "app/draws/historymodel.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/historyfile.h"
#include "core/draws/manualentry.h"
#include "core/draws/newdraws.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"

namespace qxc::app {

namespace {

const QString kNotWrittenMessage =
    QStringLiteral("对不起，您输入的开奖号码没能写入历史数据文件，没有保存！请检查磁盘后再试。");

} // namespace

HistoryGridInteractions::HistoryGridInteractions(CommandContext context, HistoryGridParts parts, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_parts(std::move(parts)) {
    QTableView* view = m_parts.view;
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    QHeaderView* header = view->horizontalHeader();
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
}

bool HistoryGridInteractions::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    int row = -1;
    int column = -1;
    if (watched == m_parts.view->viewport()) {
        const QModelIndex index = m_parts.view->indexAt(point);
        if (index.isValid()) {
            row = index.row() + 1;
            column = index.column();
        }
    } else if (watched == m_parts.view->horizontalHeader()->viewport()) {
        column = m_parts.view->horizontalHeader()->logicalIndexAt(point);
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
    rightClick(column);
    return true;
}

void HistoryGridInteractions::hover(int row, int column) {
    const int rows = m_parts.history->rowCount() + 1;
    const int current = m_parts.widthTwips();
    const int width = draws::historyGridWidthAfterHover(rows, row, column, current);
    if (width != current)
        m_parts.setWidthTwips(width);
}

void HistoryGridInteractions::rightClick(int column) {
    if (draws::historyRightClickAction(column) == draws::HistoryRightClick::ManualEntry)
        handEntry();
    else
        openDistributionPage();
}

void HistoryGridInteractions::handEntry() {
    const draws::DrawHistory& history = m_parts.history->grid().history();
    const std::string next = draws::nextPeriodText(history);
    // A refused answer is told and offered again for correction, until a draw is
    // accepted or the box is cancelled.
    QString preset = qs(draws::manualEntryPreset(next));
    draws::ManualEntry entry;
    for (;;) {
        const QString answer = m_context.platform->ask(m_context.window, qs(draws::manualEntryPrompt(next)),
                                                       qs(draws::manualEntryTitle(next)), preset);
        entry = draws::readManualEntry(us(answer), history);
        if (entry.verdict == draws::ManualEntryVerdict::Ignored)
            return;
        if (entry.verdict == draws::ManualEntryVerdict::Accepted)
            break;
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(entry.message));
        preset = answer;
    }
    // The file first: a draw that the file does not hold would be gone at the next
    // start, so the grid shows it only once it is stored.
    const draws::NewDrawsOutcome outcome =
        draws::addNewDraws(m_context.appDir, m_context.platform->now(), [&entry](const draws::DrawHistory&) {
            return draws::DrawChoice{{entry.draw}, {}, {}};
        });
    const draws::HistoryAppend& append = outcome.append;
    if (!append.complete()) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window,
                                   append.refused() ? qs(append.failure->message) : kNotWrittenMessage);
        return;
    }
    if (outcome.before != m_parts.history->grid().history())
        m_parts.history->setHistory(outcome.before); // another program wrote the file meanwhile
    m_parts.history->appendDraws({entry.draw}, HistoryModel::NewRow::HandEntered);
    m_parts.view->scrollToBottom();
}

void HistoryGridInteractions::openDistributionPage() {
    const std::string url =
        shell::httpsUrl(shell::readHostSettings(m_context.appDir).resultsHost, shell::kDistributionPagePath);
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
