#include "app/views/statisticscommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

#include "app/draws/historymodel.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/views/resultmodel.h"
#include "core/draws/historygrid.h"
#include "core/shell/elapsed.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/stats/statrow.h"

namespace qxc::app {

namespace {

// Pending events run at most this often during a run: the bar keeps moving and the
// window repaints without slowing the run down.
constexpr qint64 kEventIntervalMs = 30;

} // namespace

StatisticsCommand::StatisticsCommand(CommandContext context, StatisticsParts parts, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_parts(std::move(parts)) {}

void StatisticsCommand::run() {
    if (m_busy)
        return;
    const int window = stats::windowFromText(m_context.settings().omissionWindow);
    if (window < 1) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(stats::kZeroWindowMessage));
        return;
    }
    const draws::DrawHistory& history = m_parts.history->grid().history();
    if (history.empty()) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(stats::kEmptyHistoryMessage));
        return;
    }
    if (!m_context.platform->confirm(m_context.window, qs(stats::kRunQuestion)))
        return;

    m_context.play(QStringLiteral("start"));
    const shell::LocalTime start = m_context.platform->now();
    m_busy = true;
    m_context.window->setEnabled(false);
    m_context.setStatus(2, qs(stats::kWaitCutoffText));
    m_context.setStatus(3, qs(stats::kWaitShownText));
    QProgressBar* progress = m_context.progress;
    progress->setRange(0, stats::kRunProgressMaximum);
    progress->setValue(0);

    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QCoreApplication::processEvents();
    const std::string settings = m_context.appDir.path(shell::paths::kSettings);
    stats::RunResult result =
        stats::runStatistics(history, window, stats::readRandomGroupings(settings), [&](int value) {
            if (value <= progress->maximum())
                progress->setValue(value);
            if (sinceEvents.elapsed() >= kEventIntervalMs) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        });

    QStringList forms{qs(stats::kAllFormsEntry)};
    for (const stats::StatRow& row : result.rows)
        forms << qs(row[stats::StatColumn::Form]);
    m_parts.formList->clear();
    m_parts.formList->addItems(forms);
    m_parts.formList->setCurrentRow(-1);
    progress->setValue(progress->maximum());
    // A result file that cannot be written keeps the last one; the rows are shown all
    // the same, and Listxm lists the old file's forms again at the next start.
    stats::writeResultFile(m_context.appDir.path(shell::paths::kResults), result.rows);
    const std::size_t count = result.rows.size();
    m_parts.results->setRows(std::move(result.rows));
    m_context.setStatus(2, qs(stats::cutoffText(history.back().period)));
    m_context.setStatus(3, qs(stats::shownAllFormsText(count)));
    m_context.window->setEnabled(true);
    m_busy = false;
    m_context.setStatus(1, qs(stats::runElapsedText(shell::ElapsedText(start, m_context.platform->now()))));
    m_context.play(QStringLiteral("success"));
}

} // namespace qxc::app
