// The main window's commands wired: the command context every command gets, each
// command made with the widgets it works on, and the menu bar, the toolbar and the
// context menu calling them.

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <memory>

#include "app/backtest/backtestwindows.h"
#include "app/draws/dataupdate.h"
#include "app/draws/historyinteractions.h"
#include "app/draws/historymodel.h"
#include "app/draws/importcommand.h"
#include "app/draws/upgradecommand.h"
#include "app/fairness/fairnesswindows.h"
#include "app/shell/commandcontext.h"
#include "app/shell/commands.h"
#include "app/shell/cpqxc.h"
#include "app/shell/settingsframe.h"
#include "app/tickets/ticketcommands.h"
#include "app/tickets/ticketlist.h"
#include "app/tickets/ticketview.h"
#include "app/views/formviewcommand.h"
#include "app/views/numberpanel.h"
#include "app/views/resultgridinteractions.h"
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "app/views/statisticscommand.h"
#include "app/views/trendchartframe.h"
#include "core/shell/datafolder.h"

namespace qxc::app {

// Returns a fresh context by value. m_progress is copied as a pointer at once, so the widgets must
// be built before this is called. The settings and the panel selection are lambdas instead: a
// command that calls them gets what the window shows at that moment, not what it showed when the
// command was made.
CommandContext CPqxc::commandContext() {
    CommandContext context;
    context.appDir = m_appDir;
    context.window = this;
    context.platform = &m_platform;
    context.progress = m_progress;
    context.play = [this](const QString& name) { 播放音效(name); };
    context.setStatus = [this](int panel, const QString& text) { setStatus(panel, text); };
    context.settings = [this] { return currentSettings(); };
    context.panelSelection = [this] { return m_numberPanel->state().selection(); };
    context.offerNetworkSettings = [this](const std::string& advice, std::string_view key) {
        offerNetworkSettings(advice, key);
    };
    return context;
}

// The handlers must be filled before buildCommandSurfaces, because an entry whose handler is still
// unset is shown disabled. The handlers look up members such as m_statistics when they are called,
// so buildGridCommands may make that object after the menus exist. It comes last because it adds
// no handler of its own.
void CPqxc::buildCommands() {
    const CommandContext context = commandContext();
    CommandHandlers handlers;
    handlers.showSettings = [this] { showSettingsFrame(); };
    handlers.runStatistics = [this] { runStatisticsCommand(); };
    handlers.quit = [this] { close(); };
    handlers.visitSite = [this] { visitSiteCommand(); };
    buildDrawCommands(context, handlers);
    buildTicketCommands(context, handlers);
    buildAnalysisWindows(context, handlers);
    const CommandSurfaces surfaces = buildCommandSurfaces(this, handlers);
    m_contextMenu = surfaces.contextMenu;
    m_updateActions = surfaces.updateActions;
    buildGridCommands(context);
}

// 数据更新, 从文件导入开奖数据, 在线升级 and the history grid's mouse.
void CPqxc::buildDrawCommands(const CommandContext& context, CommandHandlers& handlers) {
    DataUpdateWidgets update;
    update.history = m_historyModel;
    update.historyView = m_historyView;
    update.setHistoryWidthTwips = [this](int width) { setHistoryWidthTwips(width); };
    // An empty text ends the progress display. With "A" in panel 1, the texts "10%" and "20%"
    // store "A" once and show in turn, and the empty text then brings "A" back. The stored text
    // sits behind a shared pointer so that copies of this callback work on the same one.
    update.showProgress = [this, before = std::make_shared<QString>()](const QString& text) {
        if (text.isEmpty()) {
            setStatus(1, *before);
            before->clear();
            return;
        }
        if (before->isEmpty())
            *before = statusText(1);
        setStatus(1, text);
    };
    update.showNetworkSettings = [this] { showNetworkSettings(); };
    // Reads m_updateActions at each call, since buildCommands fills it only after this command has
    // been made.
    update.setCommandEnabled = [this](bool enabled) {
        for (QAction* action : m_updateActions)
            action->setEnabled(enabled);
    };
    update.setKnownPeriods = [this](std::vector<std::string> periods) {
        m_knownPeriods = std::move(periods);
        refreshHistoryNotice();
    };
    m_update = new DataUpdateCommand(context, std::move(update), this);

    UpgradeSetup upgrade;
    upgrade.closeWindow = [this] { close(); };
    // Judged by the folder of the running executable, not by the m_appDir the window was given.
    upgrade.packaged = shell::isPackagedInstall(shell::AppDir::ofExecutable());
    m_upgrade = new UpgradeCommand(context, std::move(upgrade), this);
    // Both download into temp.txt, and the window's events run during a download:
    // one of them at a time.
    handlers.update = [this] {
        // A click that comes while the upgrade is busy is dropped, not queued.
        if (!m_upgrade->busy())
            m_update->gx();
    };
    handlers.upgrade = [this] {
        if (!m_update->busy())
            m_upgrade->sjrj();
    };
    // Filled by position: the two widgets, the file chooser, then the receiver of the known
    // periods. The order has to follow the members of ImportWidgets.
    ImportWidgets import{m_historyModel, m_historyView,
                         [this] {
                             // The dialog opens where the last file was chosen.
                             const QString file = ImportCommand::askForFile(this, m_importFolder);
                             // An empty name means no file was chosen; the remembered folder then
                             // stays. Choosing D:/draws/a.txt makes it D:/draws.
                             if (!file.isEmpty())
                                 m_importFolder = QFileInfo(file).absolutePath();
                             return file;
                         },
                         [this](std::vector<std::string> periods) {
                             m_knownPeriods = std::move(periods);
                             refreshHistoryNotice();
                         }};
    m_import = new ImportCommand(context, std::move(import), this);
    handlers.importDraws = [this] {
        // An import has to wait for both downloads, whereas each download checks only the other
        // one.
        if (!m_update->busy() && !m_upgrade->busy())
            m_import->drsj();
    };

    HistoryGridWidgets grid;
    grid.history = m_historyModel;
    grid.view = m_historyView;
    grid.showNetworkSettings = [this] { showNetworkSettings(); };
    grid.widthTwips = [this] { return m_historyWidthTwips; };
    // Goes through the window's setter, so that m_historyWidthTwips and the placed grid stay in
    // step.
    grid.setWidthTwips = [this](int width) { setHistoryWidthTwips(width); };
    m_historyMouse = new HistoryGridInteractions(context, std::move(grid), this);
}

// The ticket list's and view's commands.
void CPqxc::buildTicketCommands(const CommandContext& context, CommandHandlers& handlers) {
    TicketCommandWidgets widgets;
    widgets.list = m_ticketList;
    widgets.view = m_ticketView;
    widgets.results = m_resultModel;
    widgets.history = m_historyModel;
    widgets.userName = [this] { return m_userName; };
    m_tickets = new TicketCommands(context, std::move(widgets), this);
    // The ticket handlers go through m_tickets, and the index of sel, sctzd and tdcz is passed on
    // unchanged.
    handlers.verify = [this] { m_tickets->yztj(); };
    handlers.sel = [this](int index) { m_tickets->sel(index); };
    handlers.sctzd = [this](int index) { m_tickets->sctzd(index); };
    handlers.tdcz = [this](int index) { m_tickets->tdcz(index); };
    handlers.copyNumbers = [this] { m_tickets->copyNumbers(); };
}

// The backtest, plan, calibration, omission table and fairness windows.
void CPqxc::buildAnalysisWindows(const CommandContext& context, CommandHandlers& handlers) {
    BacktestWidgets backtest;
    backtest.results = m_resultModel;
    backtest.history = m_historyModel;
    // Takes the panel's whole state, replaces the selection in it and writes it back, so the rest
    // of the state is kept. The panel is not shown or hidden directly: a change of the check box
    // emits toggled, and the slot connected in buildFloatingFrames does it.
    backtest.setPanelAndTolerance = [this](const draws::PanelSelection& selection, bool panelShown, int tolerance) {
        views::NumberPanelState state = m_numberPanel->state();
        state.select(selection);
        m_numberPanel->setState(state);
        m_settingsFrame->toleranceBox()->setText(QString::number(tolerance));
        m_settingsFrame->showPanelBox()->setChecked(panelShown);
    };
    // One object serves the backtest, the plans and the calibration; the handlers capture its
    // pointer by value, so it has to live as long as they can be called.
    auto* backtests = new BacktestWindows(context, std::move(backtest), this);
    handlers.backtest = [backtests] { backtests->showBacktest(); };
    handlers.plans = [backtests] { backtests->showPlans(); };
    handlers.compound = [this] { m_tickets->showCompoundCalculator(); };
    handlers.calibrate = [backtests] { backtests->showCalibration(); };
    auto* fairnessWindows = new FairnessWindows(context, m_historyModel, this);
    handlers.omissionTable = [fairnessWindows] { fairnessWindows->showOmission(); };
    handlers.fairnessTests = [fairnessWindows] { fairnessWindows->showFairness(); };
}

// 执行统计, the form view and the result grid's mouse.
void CPqxc::buildGridCommands(const CommandContext& context) {
    m_statistics = new StatisticsCommand(context, {m_formList, m_resultModel, m_historyModel}, this);

    m_formView = new FormViewCommand(context, {m_formList, m_resultModel, m_resultView, m_historyModel}, this);
    // Installed after m_formView is made, because eventFilter calls m_formView->run() on a mouse
    // release here.
    m_formList->viewport()->installEventFilter(this);

    ResultGridWidgets resultGrid;
    resultGrid.model = m_resultModel;
    resultGrid.view = m_resultView;
    resultGrid.chart = m_chartFrame;
    resultGrid.formList = m_formList;
    resultGrid.popUpContextMenu = [this](const QPoint& globalPos) { popUpContextMenu(globalPos); };
    // Brings the history grid back to its narrow width. Frequent calls cost little, since the
    // setter returns at once when the width is unchanged.
    resultGrid.pointerMoved = [this] { setHistoryWidthTwips(draws::kNarrowWidthTwips); };
    // The result tells the caller whether the item was loaded: with the panel hidden nothing
    // changes and false comes back.
    resultGrid.loadIntoShownPanel = [this](const QString& form, const QString& item) {
        if (!m_numberPanel->isVisible())
            return false;
        m_numberPanel->loadItem(form, item);
        return true;
    };
    new ResultGridInteractions(context, std::move(resultGrid), this);
}

} // namespace qxc::app
