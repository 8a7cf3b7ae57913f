#include "app/draws/importcommand.h"

#include <QFileDialog>
#include <QTableView>
#include <QWidget>

#include "app/draws/historymodel.h"
#include "app/fairness/fairnesswindows.h"
#include "app/shell/filedialogs.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/drawimport.h"
#include "core/draws/historycheck.h"
#include "core/draws/historygrid.h"
#include "core/draws/stalehistory.h"
#include "core/draws/webpagescan.h"
#include "core/shell/textfile.h"

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

ImportCommand::ImportCommand(CommandContext context, ImportWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {}

QString ImportCommand::askForFile(QWidget* parent, const QString& folder) {
    return openFileName(parent, QStringLiteral("从文件导入开奖数据"), folder,
                        QStringLiteral("开奖数据 (*.txt *.csv);;所有文件 (*)"));
}

void ImportCommand::drsj() {
    const QString path = m_widgets.chooseFile ? m_widgets.chooseFile() : QString();
    if (!path.isEmpty())
        importFile(path);
}

void ImportCommand::importFile(const QString& path) {
    // Bounded and without blocking, as the CLI's import reads it.
    const Result<std::string> read = draws::readImportFile(us(path));
    if (!read) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(read.error()));
        return;
    }
    const std::string* bytes = &read.value();
    // The history file's folder, for a program that has no history yet.
    // One that cannot be made fails the append, which tells it.
    (void)shell::makeDataFolders(m_context.appDir, shell::paths::kHistoryFolder);
    // A new year's first draw while the year before seems to end early is asked about
    // before anything is written; the import itself then plans against the file as it
    // is under the data lock.
    bool yearEnded = false;
    if (const auto unended =
            draws::planImport(draws::parseImportFile(*bytes), m_widgets.history->grid().history()).unended)
        yearEnded = m_context.platform->confirm(m_context.window, qs(draws::yearEndQuestion(*unended)));
    const draws::ImportOutcome outcome =
        draws::importDraws(*bytes, m_context.appDir, m_context.platform->now(), yearEnded);
    if (outcome.refusal) { // a damaged history file, the data in use, a period not drawn yet
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(outcome.refusal->message));
        return;
    }

    if (outcome.historyBefore != m_widgets.history->grid().history())
        m_widgets.history->setHistory(outcome.historyBefore); // another program wrote the file meanwhile
    if (!outcome.appended.empty()) {
        m_widgets.history->appendDraws(outcome.appended, HistoryModel::NewRow::Updated);
        m_widgets.historyView->scrollToBottom();
        m_context.window->setWindowTitle(
            qs(draws::historyCaption(QXC_VERSION, m_widgets.history->grid().history().size())));
    }
    m_widgets.setKnownPeriods(outcome.listed);
    if (!outcome.appended.empty())
        tellDrawAlarm(m_context, m_widgets.history->grid().history());
    m_context.play(outcome.clean() ? (outcome.appended.empty() ? QStringLiteral("ok") : qs(draws::kNewDrawsSound))
                                   : QStringLiteral("error"));
    m_context.platform->inform(m_context.window, qs(draws::importSummaryText(outcome)));
}

} // namespace qxc::app
