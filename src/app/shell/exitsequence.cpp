// The exit sequence of the main window: a close waits for a running command, then the
// analysis state, the settings as the widgets hold them, the scratch download and the
// tray icon.

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSystemTrayIcon>

#include "app/draws/dataupdate.h"
#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/shell/twips.h"
#include "app/tickets/ticketcommands.h"
#include "app/tickets/ticketlist.h"
#include "app/views/formviewcommand.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "app/views/statisticscommand.h"
#include "app/views/trendchartframe.h"
#include "core/shell/datafolder.h"
#include "core/shell/datalock.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/tickets/ticketlist.h"
#include "core/views/analysisstate.h"

namespace qxc::app {

void CPqxc::closeEvent(QCloseEvent* event) {
    if (m_statistics->busy() || m_tickets->busy() || m_formView->busy() || m_update->busy()) {
        m_update->killDownload(); // a download ends at once, the update with it
        event->ignore();          // the run ends first; the window is disabled meanwhile
        return;
    }
    if (!m_exited) {
        m_exited = true;
        saveOnExit();
        emit closed();
    }
    event->accept();
}

void CPqxc::saveOnExit() {
    // The exit sequence reports nothing but a lock it cannot have: a file that cannot be
    // written keeps its old content (every write is atomic), and the next step runs.
    views::AnalysisState state;
    state.cutoffText = us(m_cutoffText); // as the run left it: the notice beside it is made anew
    state.shownText = us(statusText(3));
    const shell::DataLock lock(m_appDir);
    if (!lock.held()) { // another program is writing the state: its state stays
        m_platform.inform(this, qs(shell::kDataInUseMessage));
    } else {
        // The list as shown, and the tickets that another program (qxc-cli ticket)
        // wrote and listed while the window was open: never dropped from the list.
        state.ticketNames = m_ticketList->names();
        for (std::string& name : tickets::unlistedTicketNames(m_appDir, state.ticketNames))
            state.ticketNames.push_back(std::move(name));
        if (!m_resultModel->grid().rowsLeftOut().empty()) {
            // The grid a state over the row cap left: the file keeps its rows.
            (void)views::writeTicketNames(path(shell::paths::kAnalysisState), state.ticketNames);
        } else {
            // The rows as lines, a large form view as what makes it.
            (void)views::writeAnalysisState(path(shell::paths::kAnalysisState), state, m_resultModel->grid());
        }
    }

    (void)shell::writeSettings(currentSettings(), path(shell::paths::kSettings));

    const std::string scratch = path(shell::paths::kDownloadScratch);
    if (shell::fileExists(scratch))
        (void)shell::removeFile(scratch); // or at the next start (removeLeftoverTemporaries)
    if (m_tray) {
        m_tray->hide();
        delete m_tray;
        m_tray = nullptr;
    }
}

shell::Settings CPqxc::currentSettings() const {
    auto place = [](const FloatingFrame* frame) {
        const QPoint twipsPlace = frame->placeTwips();
        return shell::Place{twipsPlace.x(), twipsPlace.y()};
    };
    shell::Settings settings;
    settings.showPanel = m_settingsFrame->showPanelBox()->isChecked();
    settings.tooltipsOff = m_settingsFrame->noTooltipsBox()->isChecked();
    settings.soundsOff = m_settingsFrame->noSoundsBox()->isChecked();
    settings.ticketSize = us(m_settingsFrame->ticketSizeBox()->text());
    settings.tolerance = us(m_settingsFrame->toleranceBox()->text());
    settings.sortCaption = us(m_numberPanel->sortCaption());
    // A panel the player never moved keeps no place: the next start puts it at the
    // shipped place for the window it has then.
    if (!m_panelUnmoved || m_numberPanel->pos() != shippedPanelPoint())
        settings.panelPlace = place(m_numberPanel);
    settings.omissionWindow = us(m_settingsFrame->windowBox()->text());
    settings.settingsPlace = place(m_settingsFrame);
    settings.chartPlace = place(m_chartFrame);
    settings.shownBalls = m_numberPanel->shownBalls();
    settings.captions = m_numberPanel->captions();
    settings.formIndex = m_formList->currentRow();
    if (!isMinimized()) { // a minimised window leaves the stored place as it was
        const bool maximised = isMaximized();
        const QRect rect = maximised ? normalGeometry() : geometry();
        settings.window =
            shell::WindowPlace{maximised ? shell::WindowShow::Maximised : shell::WindowShow::Normal,
                               std::array<int, 4>{twips::fromPixels(rect.x()), twips::fromPixels(rect.y()),
                                                  twips::fromPixels(rect.width()), twips::fromPixels(rect.height())}};
    }
    return settings;
}

} // namespace qxc::app
