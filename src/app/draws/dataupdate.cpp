#include "app/draws/dataupdate.h"

#include <QTableView>
#include <QWidget>

#include "app/draws/historymodel.h"
#include "net/pellsdl.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/historygrid.h"
#include "core/draws/webpagescan.h"
#include "core/shell/hostsettings.h"
#include "core/shell/textfile.h"

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

namespace {

// Told when the history file refused a year's draws (a full disk, a read-only
// file): the grid then shows only the draws that the file holds.
QString notWrittenMessage(const std::string& year) { return qs(draws::unwrittenYearMessage(year)); }

} // namespace

DataUpdateCommand::DataUpdateCommand(shell::AppDir appDir, DataUpdateParts parts, QObject* parent)
    : QObject(parent), m_appDir(std::move(appDir)), m_parts(std::move(parts)) {}

void DataUpdateCommand::killDownload() {
    if (m_mydl)
        m_mydl->KillPell();
}

void DataUpdateCommand::gx() {
    if (m_busy)
        return;
    const shell::HostSettings hosts = shell::readHostSettings(m_appDir);
    const std::string url = shell::httpsUrl(hosts.resultsHost, shell::kResultsHistoryPath);
    if (url.empty()) {
        m_parts.play(QStringLiteral("error"));
        m_parts.platform->inform(m_parts.window, qs(shell::missingHostMessage(shell::HostSetting::Results)));
        return;
    }

    m_busy = true;
    QTableView* view = m_parts.historyView;
    view->setUpdatesEnabled(false);
    // Whatever happens below, the grid paints again and the command can run again.
    struct Restore {
        QTableView* view;
        bool& busy;
        ~Restore() {
            view->setUpdatesEnabled(true);
            busy = false;
        }
    } restore{view, m_busy};
    net::下载网络文件(m_appDir, hosts, qs(url), &m_mydl);

    // The history as it is now: a hand entry may have added a draw during the download.
    const std::string scratch = m_appDir.path(shell::paths::kDownloadScratch);
    const draws::PageScan scan =
        draws::scanResultsPageFile(scratch, m_parts.history->grid().history(), m_parts.platform->now());

    // One write per year; a year that the file refuses ends the update there, so that
    // the grid never shows a draw that the file does not hold.
    const draws::AppliedScan applied = draws::applyScannedDraws(m_appDir.path(shell::paths::kHistory), scan);
    const draws::DrawHistory& appended = applied.written;
    const std::string& unwrittenYear = applied.unwrittenYear;

    if (!appended.empty()) {
        m_parts.history->appendDraws(appended, HistoryModel::NewRow::Updated);
        m_parts.setHistoryWidthTwips(draws::kWideWidthTwips);
        m_parts.play(qs(draws::kNewDrawsSound));
    }
    if (!applied.refusal.empty()) {
        // A page that is not plausible, a damaged history file, draws that do not follow.
        m_parts.play(QStringLiteral("error"));
        m_parts.platform->inform(m_parts.window, qs(applied.refusal));
    } else if (!unwrittenYear.empty()) {
        m_parts.play(QStringLiteral("error"));
        m_parts.platform->inform(m_parts.window, notWrittenMessage(unwrittenYear));
    } else if (appended.empty()) {
        m_parts.platform->inform(m_parts.window, qs(draws::kNoNewDrawsMessage));
    }

    view->setUpdatesEnabled(true);
    view->scrollToBottom();
    m_parts.window->setWindowTitle(qs(draws::historyCaption(QXC_VERSION, m_parts.history->grid().history().size())));
    if (shell::fileExists(scratch))
        shell::removeFile(scratch);
}

} // namespace qxc::app
