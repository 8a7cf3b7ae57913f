#include "app/views/formviewcommand.h"

#include <QListWidget>
#include <QProgressBar>
#include <QTableView>
#include <exception>
#include <new>

#include "app/draws/historymodel.h"
#include "app/shell/backgroundwork.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/views/resultmodel.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/catalogue.h"
#include "core/stats/formview.h"
#include "core/stats/randomgroupings.h"

namespace qxc::app {

namespace {

const QString kOutOfMemoryMessage = QStringLiteral("内存不足，没能显示这个形态的全部项目，结果窗口保持原样。");

} // namespace

FormViewCommand::FormViewCommand(CommandContext context, FormViewWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {}

void FormViewCommand::run() {
    if (m_busy)
        return; // one view writes the grid at a time
    const QListWidgetItem* current = m_widgets.formList->currentItem();
    if (!current || m_widgets.formList->currentRow() < 0)
        return; // a release beside the entries, with nothing selected
    m_busy = true;
    try {
        show(current->text());
    } catch (const std::bad_alloc&) {
        // The core reports its failures as values; only memory can run out while a
        // view of up to a million rows is built. The grid stays as it was, and says so.
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, kOutOfMemoryMessage);
    }
    m_widgets.resultView->setUpdatesEnabled(true);
    m_busy = false;
}

void FormViewCommand::show(const QString& formText) {
    const std::string form = us(formText);
    const std::optional<int> window = m_context.settingNumbers().window;
    if (!window) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(stats::kFormViewZeroWindowMessage));
        return;
    }
    const stats::FormDispatch dispatch = stats::dispatchForm(form);
    if (dispatch.kind == stats::FormDispatch::Kind::PositionCode &&
        !m_context.platform->confirm(m_context.window, qs(stats::kPositionCodeQuestion)))
        return;

    // The thread reads a copy of the draws: the events that run meanwhile may append new ones.
    const draws::DrawHistory history = m_widgets.history->grid().history();
    stats::FormViewInput input;
    input.history = &history;
    input.window = *window;
    input.groupings = stats::readRandomGroupings(m_context.appDir.path(shell::paths::kSettings));
    input.resultFilePath = m_context.appDir.path(shell::paths::kResults);

    // Nothing in the program reads this copy back (the view is made from the
    // subsets themselves): a scratch file that cannot be written is left out.
    if (const auto scratch = stats::formViewScratchText(dispatch))
        (void)shell::writeTextFile(m_context.appDir.path(shell::paths::kDownloadScratch), *scratch);

    m_widgets.resultView->setUpdatesEnabled(false);
    QProgressBar* bar = m_context.progress;
    bar->setRange(0, 1);
    bar->setValue(0);
    // The view computes on a thread of its own while the window's events run here; the
    // bar shows its steps.
    BarProgress barSteps(bar);
    const stats::FormView view = runInBackground([&] {
        return stats::computeFormView(dispatch, input,
                                      [&barSteps](std::size_t done, std::size_t total) { barSteps(done, total); });
    });
    barSteps.settle();

    const std::size_t count = view.status() == stats::FormView::Status::Shown ? view.rowCount() : 0;
    if (dispatch.kind == stats::FormDispatch::Kind::AllForms)
        m_widgets.results->setRows(view.rows());
    else if (view.status() == stats::FormView::Status::Shown)
        m_widgets.results->setFormView(view);
    else
        m_widgets.results->setFormView(stats::FormView()); // a text the view cannot read: no rows
    bar->setRange(0, std::max<int>(int(std::min<std::size_t>(count, INT_MAX)), 1));
    bar->setValue(bar->maximum());
    m_widgets.resultView->setUpdatesEnabled(true);
    const std::size_t shown = std::size_t(m_widgets.results->dataRowCount());
    m_context.setStatus(3, qs(stats::formViewShownText(form, shown)));
    m_context.play(QStringLiteral("ok"));
}

} // namespace qxc::app
