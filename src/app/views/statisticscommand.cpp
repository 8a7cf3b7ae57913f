#include "app/views/statisticscommand.h"

#include <QListWidget>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

#include "app/draws/historymodel.h"
#include "app/shell/backgroundwork.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/views/resultmodel.h"
#include "core/draws/historygrid.h"
#include "core/shell/elapsed.h"
#include "core/shell/inifile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/stats/statrow.h"

namespace qxc::app {

StatisticsCommand::StatisticsCommand(CommandContext context, StatisticsWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {}

void StatisticsCommand::run() {
    if (m_busy)
        return;
    const std::optional<int> window = m_context.settingNumbers().window;
    if (!window) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(stats::kZeroWindowMessage));
        return;
    }
    if (m_widgets.history->grid().history().empty()) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(stats::kEmptyHistoryMessage));
        return;
    }
    // The random groupings live in the settings: settings that cannot be read would
    // give a run without their forms, as if none were stored.
    if (const Result<std::string> settings = shell::readIniFile(m_context.appDir.path(shell::paths::kSettings));
        !settings) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(settings.error() + "没有执行统计，请先修好或移走这个文件。"));
        return;
    }
    if (!m_context.platform->confirm(m_context.window, qs(stats::kRunQuestion)))
        return;

    m_context.play(QStringLiteral("start"));
    const shell::LocalTime start = m_context.platform->now();
    const long long waitedAtStart = m_context.platform->waitedMilliseconds();
    m_busy = true;
    m_context.window->setEnabled(false);
    m_context.setStatus(2, qs(stats::kWaitCutoffText));
    m_context.setStatus(3, qs(stats::kWaitShownText));
    QProgressBar* progress = m_context.progress;
    progress->setRange(0, stats::kRunProgressMaximum);
    progress->setValue(0);

    // The run works on a thread of its own, on a copy of the draws and its own settings,
    // while the window's events run here (the window disabled meanwhile).
    const draws::DrawHistory history = m_widgets.history->grid().history();
    const stats::RandomGroupings groupings = stats::readRandomGroupings(m_context.appDir.path(shell::paths::kSettings));
    BarProgress barSteps(progress);
    stats::RunResult result = runInBackground(
        [&] { return stats::runStatistics(history, *window, groupings, [&barSteps](int value) { barSteps(value); }); });
    barSteps.settle();

    QStringList forms{qs(stats::kAllFormsEntry)};
    for (const stats::StatRow& row : result.rows)
        forms << qs(row[stats::StatColumn::Form]);
    m_widgets.formList->clear();
    m_widgets.formList->addItems(forms);
    m_widgets.formList->setCurrentRow(-1);
    progress->setValue(progress->maximum());
    // A result file that cannot be written keeps the last one; the rows are shown all
    // the same, and Listxm lists the old file's forms again at the next start.
    (void)stats::writeResultFile(m_context.appDir.path(shell::paths::kResults), result.rows);
    const std::size_t count = result.rows.size();
    m_widgets.results->setRows(std::move(result.rows));
    m_context.setStatus(2, qs(stats::cutoffText(history.back().period)));
    m_context.setStatus(3, qs(stats::shownAllFormsText(count)));
    m_context.window->setEnabled(true);
    m_busy = false;
    m_context.setStatus(1, qs(stats::runElapsedText(workElapsedText(*m_context.platform, start, waitedAtStart))));
    m_context.play(QStringLiteral("success"));
}

} // namespace qxc::app
