#include "app/draws/dataupdate.h"

#include <QApplication>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "app/draws/historymodel.h"
#include "app/fairness/fairnesswindows.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/historycheck.h"
#include "core/draws/historygrid.h"
#include "core/draws/newdraws.h"
#include "core/draws/resultsdownload.h"
#include "core/draws/stalehistory.h"
#include "core/draws/webpagescan.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"
#include "core/shell/textfile.h"
#include "net/pellsdl.h"

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

namespace {

// The status text while the page downloads: the share when the server announced the
// size, the bytes so far otherwise.
QString downloadingText(qint64 received, qint64 total) {
    QString text = QStringLiteral("正在下载开奖数据…");
    if (total > 0)
        text += QStringLiteral(" %1%").arg(int(std::min<qint64>(100, received * 100 / total)));
    else if (received > 0)
        text += QStringLiteral(" %1 KB").arg((received + 1023) / 1024);
    return text;
}

} // namespace

DataUpdateCommand::DataUpdateCommand(CommandContext context, DataUpdateWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {}

void DataUpdateCommand::killDownload() {
    if (m_mydl)
        m_mydl->KillPell();
}

void DataUpdateCommand::gx() {
    if (m_busy)
        return;
    const auto showProgress = [this](const QString& text) {
        if (m_widgets.showProgress)
            m_widgets.showProgress(text);
    };
    // From the download on, whatever happens below, the status, the cursor and the
    // command come back.
    struct Restore {
        explicit Restore(DataUpdateCommand* busy) : command(busy) {
            command->m_busy = true;
            if (command->m_widgets.setCommandEnabled)
                command->m_widgets.setCommandEnabled(false);
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
        ~Restore() {
            QApplication::restoreOverrideCursor();
            if (command->m_widgets.showProgress)
                command->m_widgets.showProgress(QString());
            if (command->m_widgets.setCommandEnabled)
                command->m_widgets.setCommandEnabled(true);
            command->m_busy = false;
        }
        DataUpdateCommand* command;
    };
    std::optional<Restore> restore;
    const Result<std::string> downloaded =
        draws::downloadResultsPage(m_context.appDir, [&](const shell::HostSettings& hosts, const std::string& url) {
            restore.emplace(this);
            showProgress(downloadingText(0, -1));
            const std::uint32_t result = net::下载网络文件(
                m_context.appDir, hosts, qs(url), &m_mydl,
                [&showProgress](qint64 received, qint64 total) { showProgress(downloadingText(received, total)); });
            if (result == net::pell::kSuccess)
                return Result<void>();
            return Result<void>(Error{us(net::pellFailureReason(result)),
                                      result == net::pell::kAborted ? ErrorCode::Cancelled : ErrorCode::Failed});
        });
    if (!downloaded) {
        if (!restore) { // no results host: nothing was contacted
            m_context.offerNetworkSettings(shell::missingHostAdvice(shell::HostSetting::Results),
                                           shell::kResultsHostKey);
            return;
        }
        if (downloaded.code() == ErrorCode::Cancelled)
            return; // stopped by the window's exit: nothing to tell
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(downloaded.error()));
        return;
    }

    // Scanned against the history file as it is under the data lock, not the grid: a
    // hand entry, an import or another program may have added draws during the download.
    const std::string& page = downloaded.value();
    // A new year's first draw while the year before seems to end early is asked about
    // before anything is written (the scan then runs again under the data lock).
    bool yearEnded = false;
    if (const auto unended =
            draws::scanResultsPage(page, m_widgets.history->grid().history(), m_context.platform->now()).unended)
        yearEnded = m_context.platform->confirm(m_context.window, qs(draws::yearEndQuestion(*unended)));
    const draws::NewDrawsOutcome outcome =
        draws::addPageDraws(m_context.appDir, page, m_context.platform->now(), yearEnded);
    const draws::HistoryAppend& applied = outcome.append;
    const draws::DrawHistory& appended = applied.written;
    if (outcome.done() && outcome.before != m_widgets.history->grid().history())
        m_widgets.history->setHistory(outcome.before);

    // A page that was read and not refused tells which periods exist: the history is
    // checked against it. A refused page tells nothing: the warning speaks of the
    // history as it stands.
    if (!page.empty() && outcome.done() && !applied.refused() && m_widgets.setKnownPeriods)
        m_widgets.setKnownPeriods(draws::pagePeriods(page));
    if (!appended.empty()) {
        m_widgets.history->appendDraws(appended, HistoryModel::NewRow::Updated);
        tellDrawAlarm(m_context, m_widgets.history->grid().history());
        m_widgets.setHistoryWidthTwips(draws::kWideWidthTwips);
        m_context.play(qs(draws::kNewDrawsSound));
    }
    if (applied.failure) {
        // A page that is not plausible or contradicts itself or the history, a damaged
        // history file, draws that do not follow, a year that could not be written.
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, qs(applied.failure->message));
    } else if (!outcome.notice.empty() || outcome.unended) {
        // Draws of the page that were not taken: told, with what was.
        QStringList lines;
        if (!appended.empty())
            lines << QStringLiteral("更新了%1期开奖数据：%2至%3期。")
                         .arg(appended.size())
                         .arg(qs(appended.front().period), qs(appended.back().period));
        if (!outcome.notice.empty())
            lines << qs(outcome.notice);
        if (outcome.unended)
            lines << qs(draws::yearNotEndedText(*outcome.unended)) + QStringLiteral("。");
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(m_context.window, lines.join(QLatin1Char('\n')));
    } else if (appended.empty()) {
        m_context.platform->inform(m_context.window, qs(draws::kNoNewDrawsMessage));
    }

    QTableView* view = m_widgets.historyView;
    view->scrollToBottom();
    m_context.window->setWindowTitle(
        qs(draws::historyCaption(QXC_VERSION, m_widgets.history->grid().history().size())));
}

} // namespace qxc::app
