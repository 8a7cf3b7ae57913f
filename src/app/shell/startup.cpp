// The start-up sequence of the main window: the user name, the folders, the settings
// restored into the window's widgets, the form list, the history and the saved
// analysis state, the tray and the window's place.

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QTableView>

#include "app/draws/historymodel.h"
#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/shell/twips.h"
#include "app/tickets/ticketcommands.h"
#include "app/tickets/ticketview.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "app/views/trendchartframe.h"
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/shell/datafolder.h"
#include "core/shell/datalock.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/analysisstate.h"

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

namespace {

// True when a usable piece of rect lies on one of the screens.
bool rectOnSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersected(rect).width() >= 50 &&
            screen->availableGeometry().intersected(rect).height() >= 30)
            return true;
    return false;
}

} // namespace

bool CPqxc::load() {
    m_loadStart = m_platform.now();
    const long long waitedAtStart = m_platform.waitedMilliseconds(); // the name prompt, a message
    // Start-up never stops on a failure: a folder or a file that cannot be made, read
    // or written leaves the design state of what its step would have set, and the next
    // step runs. The values that say so are ignored here on purpose.
    (void)shell::makeFolder(path(shell::paths::kDataFolder));

    const std::string userFile = path(shell::paths::kUserFile);
    m_userName = qs(shell::ReadIniValue(shell::kUserSection, shell::kUserKey, userFile));
    if (m_userName.isEmpty()) {
        m_userName = m_platform.ask(this, qs(shell::kUserPrompt), QString(), QString());
        if (m_userName.isEmpty())
            return false;
        (void)shell::WriteIniValue(shell::kUserSection, shell::kUserKey, us(m_userName), userFile);
    }

    (void)shell::makeDataFolders(m_appDir);
    shell::removeLeftoverTemporaries(m_appDir); // of writes killed last time
    // Settings that cannot be read (not a regular file, larger than any settings file)
    // are told; the window then starts on the defaults, and no writer replaces the file.
    const Result<std::string> settingsText = shell::readIniFile(path(shell::paths::kSettings));
    if (!settingsText)
        m_platform.inform(this, qs(settingsText.error() + std::string(kUnreadableSettingsAdvice)));
    const shell::Settings settings = shell::settingsFromText(settingsText ? settingsText.value() : std::string());
    restoreSettings(settings);
    fillFormList(settings.formIndex);
    读入数据();
    // Only the groupings that are missing or damaged are made anew.
    if (!stats::repairRandomGroupings(path(shell::paths::kSettings)).empty())
        setStatus(2, qs(stats::kRegroupedCutoffText));
    buildTray();
    m_progress->setRange(0, 100);
    m_progress->setValue(100);
    restoreWindowPlace(settings.window);
    setStatus(1, QStringLiteral("■启动用时：") + qs(workElapsedText(m_platform, m_loadStart, waitedAtStart)));
    播放音效(QStringLiteral("ok"));
    return true;
}

void CPqxc::restoreSettings(const shell::Settings& settings) {
    m_settingsFrame->showPanelBox()->setChecked(settings.showPanel);
    m_settingsFrame->noTooltipsBox()->setChecked(settings.tooltipsOff);
    m_settingsFrame->noSoundsBox()->setChecked(settings.soundsOff);
    m_settingsFrame->ticketSizeBox()->setText(qs(settings.ticketSize));
    m_settingsFrame->toleranceBox()->setText(QString::number(shell::settingNumbers(settings).tolerance));
    // A stored place is the player's, unless it is where earlier versions shipped the
    // panel (over 组合项目): that one the player never moved.
    m_panelUnmoved = !settings.panelPlace || (settings.panelPlace->left == NumberPanel::kDesignLeft &&
                                              settings.panelPlace->top == NumberPanel::kDesignTop);
    if (!m_panelUnmoved)
        m_numberPanel->setPlaceTwips({settings.panelPlace->left, settings.panelPlace->top});
    placeUnmovedPanel();
    m_settingsFrame->windowBox()->setText(qs(settings.omissionWindow));
    if (settings.settingsPlace)
        m_settingsFrame->setPlaceTwips({settings.settingsPlace->left, settings.settingsPlace->top});
    if (settings.chartPlace)
        m_chartFrame->setPlaceTwips({settings.chartPlace->left, settings.chartPlace->top});
    m_numberPanel->restore(shell::shownBallsText(settings.shownBalls), shell::ballCaptionsText(settings.captions),
                           settings.sortCaption);
}

void CPqxc::fillFormList(int selected) {
    QStringList entries{qs(stats::kAllFormsEntry)};
    std::string unread;
    for (const std::string& form : stats::resultFileForms(path(shell::paths::kResults), &unread))
        entries << qs(form);
    if (!unread.empty())
        m_platform.inform(this, qs(unread));
    m_formList->clear();
    m_formList->addItems(entries);
    m_formList->setCurrentRow(selected >= 0 && selected < m_formList->count() ? selected : -1);
}

void CPqxc::读入数据() {
    draws::HistoryRead read = draws::readHistoryFile(path(shell::paths::kHistory));
    if (!read.ok()) { // shown with the draws before the bad line; updates refuse until it is mended
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(read.message()));
    }
    draws::DrawHistory history = std::move(read.draws);
    const std::size_t count = history.size();
    m_historyModel->setHistory(std::move(history));
    setWindowTitle(qs(draws::historyCaption(QXC_VERSION, count)));
    m_historyView->scrollToBottom();

    views::StateLoad load = [&] {
        const shell::DataLock lock(m_appDir); // a damaged state is moved aside under the lock
        return views::loadAnalysisState(path(shell::paths::kAnalysisState), views::kMaxAnalysisStateBytes,
                                        views::StateRows::Table);
    }();
    if (load.failure) { // kept as data.bak before the exit writes a new state
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(load.failure->message));
    }
    const auto& state = load.state;
    m_tickets->restoreList(state ? state->ticketNames : std::vector<std::string>{});
    m_ticketView->showHint();
    if (!state) {
        m_resultModel->setRowTable(views::RowTable());
        setStatus(2, qs(views::kNoDataCutoffText));
        setStatus(3, qs(views::kNoDataShownText));
    } else {
        setStatus(2, qs(state->cutoffText));
        setStatus(3, qs(state->shownText));
        restoreGrid(load);
    }
}

void CPqxc::restoreGrid(views::StateLoad& load) {
    // The rows as read (their text is the grid's), or a large form view made again.
    const auto& view = load.state->formView;
    if (!view) {
        m_resultModel->setRowTable(std::move(load.table));
    } else if (!m_resultModel->restoreFormView(stats::remakeFormView(view->source, m_historyModel->grid().history()),
                                               *view)) {
        m_resultModel->setRowTable(views::RowTable());
        setStatus(3, qs(views::kNoDataShownText));
        load.rowsLeftOut = std::string(views::kFormViewNotRestoredText);
    }
    if (!load.rowsLeftOut.empty()) { // the file keeps them until the grid is replaced
        m_resultModel->setRowsLeftOut(load.rowsLeftOut);
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(load.rowsLeftOut + std::string(views::kRowsLeftOutKeptText)));
    }
}

void CPqxc::restoreWindowPlace(const std::optional<shell::WindowPlace>& place) {
    if (!place)
        return;
    if (place->geometry) {
        const auto& g = *place->geometry;
        QRect rect(twips::toPixels(g[0]), twips::toPixels(g[1]), twips::toPixels(g[2]), twips::toPixels(g[3]));
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !rectOnSomeScreen(rect)) {
            // A place off every screen comes back onto the primary one.
            const QRect available = screen->availableGeometry();
            rect.setSize(rect.size().boundedTo(available.size()));
            rect.moveCenter(available.center());
        }
        setGeometry(rect);
    }
    m_restoreMaximised = place->show == shell::WindowShow::Maximised;
}

void CPqxc::showRestored() {
    if (m_restoreMaximised)
        showMaximized();
    else
        show();
}

} // namespace qxc::app
