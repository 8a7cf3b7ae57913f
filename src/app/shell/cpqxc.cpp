#include "app/shell/cpqxc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <exception>

#include "app/draws/balldelegate.h"
#include "app/draws/dataupdate.h"
#include "app/draws/historyinteractions.h"
#include "app/draws/historymodel.h"
#include "app/draws/upgradecommand.h"
#include "app/shell/commands.h"
#include "app/shell/floatingframe.h"
#include "app/shell/fonts.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/shell/twips.h"
#include "app/tickets/ticketcommands.h"
#include "app/tickets/ticketlist.h"
#include "app/tickets/ticketview.h"
#include "app/views/formviewcommand.h"
#include "app/views/numberpanel.h"
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "app/views/trendchartframe.h"
#include "core/shell/datalock.h"
#include "core/views/analysisstate.h"
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/shell/hostsettings.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/views/layoutkeys.h"
#include "core/views/resultgrid.h"

// The pictures compiled into the static library are registered by the program.
static void initResources() { Q_INIT_RESOURCE(qxc); }

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

using shell::kSettingsSection;
using stats::StatColumn;

namespace {

// Runs one step of a sequence whose steps are skipped when they fail.
template <class Step>
void skipOnError(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Design sizes in twips of the parts below the toolbar (the form area of the design
// starts at the toolbar's top, kCentralTopTwips above the central area).
constexpr int kPartsTop = 900 - kCentralTopTwips;
constexpr int kHistoryLeft = 45;
constexpr int kFormListLeft = 2400, kFormListWidth = 3105;
constexpr int kResultLeft = 5550;
constexpr int kTicketListWidth = 5190, kTicketListHeight = 4110;
constexpr int kTicketViewTop = 5040 - kCentralTopTwips;
// The design's form is 2305 twips taller than the history grid: title bar, menu,
// toolbar and frame included. Measured from the central area, the grid ends 190
// twips above the status bar.
constexpr int kHistoryBottomMargin = 190;
// The design's form is 120 twips wider than its client area (its frame); the result
// grid's width is the form's width less the other parts and 480 twips of gaps.
constexpr int kFrameWidth = 120;
constexpr int kResultWidthAllowance = 2315 + kFormListWidth + kTicketListWidth + 480;
constexpr std::array<int, 3> kStatusPanelWidths = {5480, 4900, 5440};

const QString kHistoryTip = QStringLiteral(
    "\n鼠标停在最近期号，可查看奖号分布图，停在最远期号关闭显示；右击奖号区域手工输入最新数据；右击其他区域查看更多形态");
const QString kFormListTip = QStringLiteral("组合项目列表，点击查看具体项目情况");
const QString kResultTip = QStringLiteral("击列标执行排序，点击出现图例列查看该形态历史遗漏走势图");
const QString kTicketListTip = QStringLiteral("你的投注单");
const QString kTicketViewTip = QStringLiteral("点击上面一份投注单，在此查看该投注单中的投注号码");
const QString kRiskText = QStringLiteral("彩市有风险，请谨慎加入！！！");
const QString kTooltipsBackMessage = QStringLiteral("好的，窗口各部件的功能提示已经开启，下次重启软件生效！");

QString checkText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

// True when a usable piece of rect lies on one of the screens.
bool rectOnSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersected(rect).width() >= 50 &&
            screen->availableGeometry().intersected(rect).height() >= 30)
            return true;
    return false;
}

} // namespace

CPqxc::CPqxc(shell::AppDir appDir, Platform& platform, QWidget* parent)
    : QMainWindow(parent), m_appDir(std::move(appDir)), m_platform(platform),
      m_historyWidthTwips(draws::kNarrowWidthTwips) {
    initResources();
    setObjectName(QStringLiteral("CPqxc"));
    setFont(heiti(10.5));
    setWindowIcon(QIcon(QStringLiteral(":/qxc/icon.png")));
    setWindowTitle(qs(draws::historyCaption(QXC_VERSION, 0)));
    resize(twips::size(22800, 12075));
    buildParts();
    buildCommands();
}

CPqxc::~CPqxc() = default;

// ---------------------------------------------------------------------------------
// The parts of the window

void CPqxc::buildParts() {
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("formArea"));
    setCentralWidget(m_area);

    // The grids' columns are as wide as the design's; their font is a little smaller
    // than the window's so that a period fits its 830 twips with any fallback family.
    const QFont gridFont = heiti(9);
    const int rowHeight = QFontMetrics(gridFont).height() + 5;

    m_historyModel = new HistoryModel(qs(path("data\\CPdata\\")), this);
    m_historyView = new QTableView(m_area);
    m_historyView->setObjectName(QStringLiteral("CPhistory"));
    m_historyView->setFont(gridFont);
    m_historyView->setTextElideMode(Qt::ElideNone);
    m_historyView->setModel(m_historyModel);
    m_historyView->setItemDelegate(new BallDelegate(m_historyView));
    m_historyView->verticalHeader()->hide();
    m_historyView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_historyView->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_historyView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_historyView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_historyView->horizontalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < draws::kHistoryColumnCount; ++column)
        m_historyView->setColumnWidth(column, twips::toPixels(draws::historyColumnWidthTwips(column)));
    m_historyView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_historyView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_historyView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_historyView->setWordWrap(false);
    m_historyView->setToolTip(kHistoryTip);

    m_formList = new QListWidget(m_area);
    m_formList->setObjectName(QStringLiteral("Listxm"));
    m_formList->setStyleSheet(QStringLiteral("QListWidget { background: #FFDFDD; }"));
    m_formList->setUniformItemSizes(true);
    m_formList->setToolTip(kFormListTip);

    m_resultModel = new ResultModel(this);
    m_resultView = new ResultGridView(m_area);
    m_resultView->setObjectName(QStringLiteral("CPtjsj"));
    m_resultView->setFont(gridFont);
    m_resultView->setModel(m_resultModel);
    m_resultView->verticalHeader()->hide();
    m_resultView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_resultView->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* header = m_resultView->horizontalHeader();
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setMinimumSectionSize(1);
    for (int column = 0; column < StatColumn::StatColumnCount; ++column)
        m_resultView->setColumnWidth(column, twips::toPixels(views::kResultColumnWidthTwips[std::size_t(column)]));
    m_resultView->setColumnHidden(StatColumn::OrderKey, true);
    m_resultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultView->setWordWrap(false);
    m_resultView->setMouseTracking(true);
    m_resultView->viewport()->setMouseTracking(true); // moving over the grid narrows the history grid
    m_resultView->setToolTip(kResultTip);
    m_resultView->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);

    m_progress = new QProgressBar(m_area);
    m_progress->setObjectName(QStringLiteral("jdt"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    m_ticketList = new TicketList(m_area);
    m_ticketList->setToolTip(kTicketListTip);
    m_ticketList->viewport()->installEventFilter(this);

    m_ticketView = new TicketView(m_area);
    m_ticketView->setToolTip(kTicketViewTip);
    m_ticketView->viewport()->installEventFilter(this);

    m_settingsFrame = new SettingsFrame(m_area);
    m_settingsFrame->setPlaceTwips({SettingsFrame::kDesignLeft, SettingsFrame::kDesignTop});
    m_settingsFrame->hide();
    connect(m_settingsFrame->showPanelBox(), &QCheckBox::toggled, this, [this](bool checked) {
        m_numberPanel->setVisible(checked);
        if (checked)
            m_numberPanel->raise();
    });
    connect(m_settingsFrame->noTooltipsBox(), &QCheckBox::toggled, this, [this](bool checked) {
        if (checked) {
            setTooltipsOff(true);
            return;
        }
        播放音效(QStringLiteral("1"));
        m_platform.inform(this, kTooltipsBackMessage);
    });
    connect(m_settingsFrame->regroupButton(), &QPushButton::clicked, this, &CPqxc::regroupCommand);
    m_settingsFrame->windowBox()->installEventFilter(this);

    m_numberPanel = new NumberPanel(m_area);
    m_numberPanel->setPlaceTwips({NumberPanel::kDesignLeft, NumberPanel::kDesignTop});
    m_numberPanel->hide();
    connect(m_numberPanel, &FloatingFrame::closedByUser, this,
            [this] { m_settingsFrame->showPanelBox()->setChecked(false); });

    m_numberPanel->setHistorySource([this]() -> const draws::DrawHistory& { return m_historyModel->grid().history(); });
    m_numberPanel->setPlayer([this](const QString& name) { 播放音效(name); });

    m_chartFrame = new TrendChartFrame(m_area);
    m_chartSurface = m_chartFrame->surface();
    connect(m_chartFrame, &FloatingFrame::closedByUser, m_resultModel, &ResultModel::clearChartHighlight);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (std::size_t panel = 0; panel < m_status.size(); ++panel) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (panel < kStatusPanelWidths.size())
            label->setFixedWidth(twips::toPixels(kStatusPanelWidths[panel]));
        bar->addWidget(label, panel == 3 ? 1 : 0);
        m_status[panel] = label;
    }
    m_status[3]->setText(kRiskText);
    m_status[3]->setToolTip(kRiskText);
    bar->setFixedHeight(twips::toPixels(465));
    m_area->installEventFilter(this); // lays the parts out on every resize
}

void CPqxc::buildCommands() {
    CommandHandlers handlers;
    handlers.showSettings = [this] { showSettingsFrame(); };
    handlers.runStatistics = [this] { runStatisticsCommand(); };
    handlers.quit = [this] { close(); };

    DataUpdateParts update;
    update.window = this;
    update.platform = &m_platform;
    update.history = m_historyModel;
    update.historyView = m_historyView;
    update.play = [this](const QString& name) { 播放音效(name); };
    update.setHistoryWidthTwips = [this](int width) { setHistoryWidthTwips(width); };
    m_update = new DataUpdateCommand(m_appDir, std::move(update), this);

    UpgradeParts upgrade;
    upgrade.window = this;
    upgrade.platform = &m_platform;
    upgrade.play = [this](const QString& name) { 播放音效(name); };
    upgrade.closeWindow = [this] { close(); };
    m_upgrade = new UpgradeCommand(m_appDir, std::move(upgrade), this);
    // Both download into temp.txt, and the window's events run during a download:
    // one of them at a time.
    handlers.update = [this] {
        if (!m_upgrade->busy())
            m_update->gx();
    };
    handlers.upgrade = [this] {
        if (!m_update->busy())
            m_upgrade->sjrj();
    };
    handlers.visitSite = [this] { visitSiteCommand(); };

    HistoryGridParts grid;
    grid.window = this;
    grid.platform = &m_platform;
    grid.history = m_historyModel;
    grid.view = m_historyView;
    grid.play = [this](const QString& name) { 播放音效(name); };
    grid.widthTwips = [this] { return m_historyWidthTwips; };
    grid.setWidthTwips = [this](int width) { setHistoryWidthTwips(width); };
    m_historyMouse = new HistoryGridInteractions(m_appDir, std::move(grid), this);

    TicketCommandParts parts;
    parts.window = this;
    parts.platform = &m_platform;
    parts.list = m_ticketList;
    parts.view = m_ticketView;
    parts.results = m_resultModel;
    parts.history = m_historyModel;
    parts.settings = m_settingsFrame;
    parts.panel = m_numberPanel;
    parts.progress = m_progress;
    parts.play = [this](const QString& name) { 播放音效(name); };
    parts.setStatus = [this](int panel, const QString& text) { setStatus(panel, text); };
    parts.userName = [this] { return m_userName; };
    m_tickets = new TicketCommands(m_appDir, std::move(parts), this);
    handlers.verify = [this] { m_tickets->yztj(); };
    handlers.sel = [this](int index) { m_tickets->sel(index); };
    handlers.sctzd = [this](int index) { m_tickets->sctzd(index); };
    handlers.tdcz = [this](int index) { m_tickets->tdcz(index); };
    m_contextMenu = buildCommandSurfaces(this, handlers);

    FormViewParts view;
    view.window = this;
    view.platform = &m_platform;
    view.formList = m_formList;
    view.results = m_resultModel;
    view.resultView = m_resultView;
    view.history = m_historyModel;
    view.settings = m_settingsFrame;
    view.progress = m_progress;
    view.play = [this](const QString& name) { 播放音效(name); };
    view.setStatus = [this](int panel, const QString& text) { setStatus(panel, text); };
    m_formView = new FormViewCommand(m_appDir, std::move(view), this);
    m_formList->viewport()->installEventFilter(this);
}

void CPqxc::buildTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return; // without a tray the window simply minimises
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(windowTitle().section(QLatin1Char('-'), 0, 0).left(63));
    m_tray->setContextMenu(m_contextMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            trayClicked();
    });
    m_tray->show();
}

QListWidget* CPqxc::ticketList() const { return m_ticketList; }

QString CPqxc::statusText(int panel) const {
    return panel >= 1 && panel <= 4 ? m_status[std::size_t(panel - 1)]->text() : QString();
}

void CPqxc::setStatus(int panel, const QString& text) { m_status[std::size_t(panel - 1)]->setText(text); }

void CPqxc::setTooltipsOff(bool off) {
    if (!off)
        return; // the design texts come back at the next start
    for (QWidget* part : std::initializer_list<QWidget*>{m_historyView, m_resultView, m_ticketList, m_ticketView,
                                                          m_settingsFrame, m_numberPanel, m_chartSurface,
                                                          m_formList})
        part->setToolTip(QString());
}

void CPqxc::播放音效(const QString& name) {
    if (m_settingsFrame->noSoundsBox()->isChecked())
        return;
    m_platform.play(name);
}

// ---------------------------------------------------------------------------------
// Start-up

bool CPqxc::load() {
    m_loadStart = m_platform.now();
    skipOnError([&] { shell::makeFolder(path(shell::paths::kDataFolder)); });

    const std::string userFile = path(shell::paths::kUserFile);
    m_userName = qs(shell::ReadIniValue(shell::kUserSection, "user", userFile));
    if (m_userName.isEmpty()) {
        m_userName = m_platform.ask(this, qs(shell::kUserPrompt), QString(), QString());
        if (m_userName.isEmpty())
            return false;
        skipOnError([&] { shell::WriteIniValue(shell::kUserSection, "user", us(m_userName), userFile); });
    }

    skipOnError([&] { shell::makeFolder(path(shell::paths::kQxcFolder)); });
    skipOnError([&] { shell::removeLeftoverTemporaries(m_appDir); }); // of writes killed last time
    skipOnError([&] { restoreSettings(); });
    skipOnError([&] { fillFormList(); });
    skipOnError([&] { 读入数据(); });
    skipOnError([&] {
        // Only the groupings that are missing or damaged are made anew.
        if (!stats::repairRandomGroupings(path(shell::paths::kSettings)).empty())
            setStatus(2, qs(stats::kRegroupedCutoffText));
    });
    skipOnError([&] { buildTray(); });
    m_progress->setRange(0, 100);
    m_progress->setValue(100);
    skipOnError([&] { restoreWindowPlace(); });
    setStatus(1, QStringLiteral("■启动用时：") + qs(shell::ElapsedText(m_loadStart, m_platform.now())));
    播放音效(QStringLiteral("ok"));
    return true;
}

void CPqxc::restoreSettings() {
    const std::string text = shell::ReadTextFile(path(shell::paths::kSettings));
    auto value = [&text](std::string_view key) { return shell::iniValue(text, kSettingsSection, key); };

    if (const auto c1 = views::parseFlag(value("c1")))
        m_settingsFrame->showPanelBox()->setChecked(*c1);
    if (const auto c3 = views::parseFlag(value("c3")))
        m_settingsFrame->noTooltipsBox()->setChecked(*c3);
    if (const auto ch4 = views::parseFlag(value("ch4")))
        m_settingsFrame->noSoundsBox()->setChecked(*ch4);
    m_settingsFrame->ticketSizeBox()->setText(qs(views::randomTicketCountText(value("xt"))));
    if (const std::string c4 = value("c4"); !c4.empty())
        m_numberPanel->setSortCaption(qs(c4)); // the selection and labels follow below
    if (const auto f3 = views::parsePlace(value("f3")))
        m_numberPanel->setPlaceTwips({f3->left, f3->top});
    m_settingsFrame->windowBox()->setText(qs(views::omissionWindowText(value("t3"))));
    if (const auto f1 = views::parsePlace(value("f1")))
        m_settingsFrame->setPlaceTwips({f1->left, f1->top});
    if (const auto zst = views::parsePlace(value("zst")))
        m_chartFrame->setPlaceTwips({zst->left, zst->top});
    m_numberPanel->restore(value("hqxz"), value("hqsz"), value("c4"));

    // xm is applied once the list is filled.
    m_storedFormIndex = views::formIndex(value("xm"));
}

void CPqxc::fillFormList() {
    QStringList entries{qs(stats::kAllFormsEntry)};
    for (const std::string& form : stats::resultFileForms(path(shell::paths::kResults)))
        entries << qs(form);
    m_formList->clear();
    m_formList->addItems(entries);
    const int index = m_storedFormIndex;
    m_formList->setCurrentRow(index >= 0 && index < m_formList->count() ? index : -1);
}

void CPqxc::读入数据() {
    draws::HistoryRead read = draws::readHistoryFile(path(shell::paths::kHistory));
    if (!read.ok()) { // shown with the draws before the bad line; updates refuse until it is mended
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(read.message));
    }
    draws::DrawHistory history = std::move(read.draws);
    const std::size_t count = history.size();
    m_historyModel->setHistory(std::move(history));
    setWindowTitle(qs(draws::historyCaption(QXC_VERSION, count)));
    m_historyView->scrollToBottom();

    const views::StateLoad load = [&] {
        const shell::DataLock lock(m_appDir); // a damaged state is moved aside under the lock
        return views::loadAnalysisState(path(shell::paths::kAnalysisState));
    }();
    if (load.unreadable) { // kept as data.bak before the exit writes a new state
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(load.message));
    }
    const auto& state = load.state;
    m_ticketList->clear();
    m_ticketView->showHint();
    if (!state) {
        m_resultModel->setRows({});
        setStatus(2, qs(views::kNoDataCutoffText));
        setStatus(3, qs(views::kNoDataShownText));
    } else {
        setStatus(2, qs(state->cutoffText));
        setStatus(3, qs(state->shownText));
        m_ticketList->setNames(state->ticketNames);
        m_resultModel->setRows(state->rows);
    }
}

void CPqxc::restoreWindowPlace() {
    const auto place =
        views::parseWindowPlace(shell::ReadIniValue(kSettingsSection, "w", path(shell::paths::kSettings)));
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
    m_restoreMaximised = place->show == views::WindowShow::Maximised;
}

void CPqxc::showRestored() {
    if (m_restoreMaximised)
        showMaximized();
    else
        show();
}

// ---------------------------------------------------------------------------------
// Exit

void CPqxc::closeEvent(QCloseEvent* event) {
    if (m_running || m_tickets->busy() || m_formView->busy() || m_update->busy()) {
        m_update->killDownload(); // a download ends at once, the update with it
        event->ignore(); // the run ends first; the window is disabled meanwhile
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
    skipOnError([&] {
        views::AnalysisState state;
        state.cutoffText = us(statusText(2));
        state.shownText = us(statusText(3));
        for (int i = 0; i < m_ticketList->count(); ++i)
            state.ticketNames.push_back(us(m_ticketList->item(i)->text()));
        // The rows one at a time: a form view of a million items is never held whole.
        const shell::DataLock lock(m_appDir);
        if (!lock.held()) // another program is writing the state: its state stays
            return m_platform.inform(this, qs(shell::kDataInUseMessage));
        views::writeAnalysisState(path(shell::paths::kAnalysisState), state, m_resultModel->rowSource());
    });

    const std::string settings = path(shell::paths::kSettings);
    const bool minimised = isMinimized();
    for (std::string_view key : shell::exitKeyOrder()) {
        std::string value;
        if (key == "c4")
            value = us(m_numberPanel->sortCaption());
        else if (key == "ch4")
            value = us(checkText(m_settingsFrame->noSoundsBox()->isChecked()));
        else if (key == "t3")
            value = us(m_settingsFrame->windowBox()->text());
        else if (key == "xm")
            value = std::to_string(m_formList->currentRow());
        else if (key == "xt")
            value = us(m_settingsFrame->ticketSizeBox()->text());
        else if (key == "f1" || key == "f3" || key == "zst") {
            const FloatingFrame* frame = key == "f1"   ? static_cast<FloatingFrame*>(m_settingsFrame)
                                         : key == "f3" ? static_cast<FloatingFrame*>(m_numberPanel)
                                                       : m_chartFrame;
            const QPoint place = frame->placeTwips();
            value = views::placeText({place.x(), place.y()});
        } else if (key == "c1")
            value = us(checkText(m_settingsFrame->showPanelBox()->isChecked()));
        else if (key == "c3")
            value = us(checkText(m_settingsFrame->noTooltipsBox()->isChecked()));
        else if (key == "w") {
            if (minimised)
                continue; // a minimised window leaves the stored place as it was
            const bool maximised = isMaximized();
            const QRect rect = maximised ? normalGeometry() : geometry();
            value = views::windowPlaceText(maximised ? views::WindowShow::Maximised : views::WindowShow::Normal,
                                           {twips::fromPixels(rect.x()), twips::fromPixels(rect.y()),
                                            twips::fromPixels(rect.width()), twips::fromPixels(rect.height())});
        } else if (key == "hqxz")
            value = views::shownBallsText(m_numberPanel->shownBalls());
        else if (key == "hqsz")
            value = views::ballCaptionsText(m_numberPanel->captions());
        else
            continue;
        skipOnError([&] { shell::WriteIniValue(kSettingsSection, key, value, settings); });
    }

    skipOnError([&] {
        const std::string scratch = path(shell::paths::kDownloadScratch);
        if (shell::fileExists(scratch))
            shell::removeFile(scratch);
    });
    if (m_tray) {
        m_tray->hide();
        delete m_tray;
        m_tray = nullptr;
    }
}

// ---------------------------------------------------------------------------------
// Commands

void CPqxc::showSettingsFrame() {
    m_settingsFrame->show();
    m_settingsFrame->raise();
}

void CPqxc::随机分组() {
    stats::随机分组(path(shell::paths::kSettings));
    setStatus(2, qs(stats::kRegroupedCutoffText));
}

void CPqxc::regroupCommand() {
    随机分组();
    m_platform.inform(this, qs(stats::kRegroupedMessage));
}

void CPqxc::runStatisticsCommand() {
    if (m_running)
        return;
    const int window = stats::windowFromText(us(m_settingsFrame->windowBox()->text()));
    if (window < 1) {
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(stats::kZeroWindowMessage));
        return;
    }
    const draws::DrawHistory& history = m_historyModel->grid().history();
    if (history.empty()) {
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(stats::kEmptyHistoryMessage));
        return;
    }
    if (!m_platform.confirm(this, qs(stats::kRunQuestion)))
        return;

    播放音效(QStringLiteral("start"));
    const shell::LocalTime start = m_platform.now();
    m_running = true;
    setEnabled(false);
    setStatus(2, qs(stats::kWaitCutoffText));
    setStatus(3, qs(stats::kWaitShownText));
    m_progress->setRange(0, stats::kRunProgressMaximum);
    m_progress->setValue(0);

    // The window repaints while the run works; events run at most every 30 ms,
    // which keeps the bar moving without slowing the run down.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QCoreApplication::processEvents();
    stats::RunResult result;
    skipOnError([&] {
        result = stats::runStatistics(history, window,
                                      stats::readRandomGroupings(path(shell::paths::kSettings)), [&](int value) {
                                          if (value <= m_progress->maximum())
                                              m_progress->setValue(value);
                                          if (sinceEvents.elapsed() >= 30) {
                                              QCoreApplication::processEvents();
                                              sinceEvents.restart();
                                          }
                                      });
    });

    QStringList forms{qs(stats::kAllFormsEntry)};
    for (const stats::StatRow& row : result.rows)
        forms << qs(row[StatColumn::Form]);
    m_formList->clear();
    m_formList->addItems(forms);
    m_formList->setCurrentRow(-1);
    m_progress->setValue(m_progress->maximum());
    skipOnError([&] { stats::writeResultFile(path(shell::paths::kResults), result.rows); });
    const std::size_t count = result.rows.size();
    m_resultModel->setRows(std::move(result.rows));
    setStatus(2, qs(stats::cutoffText(history.back().period)));
    setStatus(3, qs(stats::shownAllFormsText(count)));
    setEnabled(true);
    m_running = false;
    setStatus(1, qs(stats::runElapsedText(shell::ElapsedText(start, m_platform.now()))));
    播放音效(QStringLiteral("success"));
}

void CPqxc::visitSiteCommand() {
    const std::string url = shell::readHostSettings(m_appDir).siteUrl;
    if (url.empty()) {
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, qs(shell::missingHostMessage(shell::HostSetting::Site)));
        return;
    }
    m_platform.openUrl(QUrl(qs(url))); // a browser that does not open is ignored
}

void CPqxc::trayClicked() {
    if (isMinimized() || !isVisible()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | (m_previousState & Qt::WindowMaximized));
        show();
        raise();
        activateWindow();
    } else {
        showMinimized();
    }
}

void CPqxc::popUpContextMenu(const QPoint& globalPos) { m_contextMenu->popup(globalPos); }

void CPqxc::windowBoxKeyReleased() {
    const std::string stored = shell::ReadIniValue(kSettingsSection, "t3", path(shell::paths::kSettings));
    const std::string increment = path(shell::paths::kIncrementFile);
    if (us(m_settingsFrame->windowBox()->text()) != stored && shell::fileExists(increment))
        shell::removeFile(increment);
}

void CPqxc::setHistoryWidthTwips(int width) {
    if (width == m_historyWidthTwips)
        return;
    m_historyWidthTwips = width;
    m_historyView->resize(twips::toPixels(width), m_historyView->height());
    m_historyView->setHorizontalScrollBarPolicy(width > draws::kNarrowWidthTwips ? Qt::ScrollBarAsNeeded
                                                                                 : Qt::ScrollBarAlwaysOff);
    m_historyView->raise();
}

// ---------------------------------------------------------------------------------
// Layout, window states and mouse

void CPqxc::layoutParts() {
    const int areaWidth = twips::fromPixels(m_area->width());
    const int areaHeight = twips::fromPixels(m_area->height());
    const int historyHeight = std::max(0, areaHeight - kPartsTop - kHistoryBottomMargin);
    // A list whose height comes within 100 twips of the grid's is made 180 lower.
    const int listHeight = std::max(0, historyHeight - 180);
    const int resultHeight = listHeight;
    const int resultWidth = std::max(0, areaWidth + kFrameWidth - kResultWidthAllowance);

    m_historyView->setGeometry(twips::rect(kHistoryLeft, kPartsTop, m_historyWidthTwips, historyHeight));
    m_formList->setGeometry(twips::rect(kFormListLeft, kPartsTop, kFormListWidth, listHeight));
    m_resultView->setGeometry(twips::rect(kResultLeft, kPartsTop, resultWidth, resultHeight));
    if (resultWidth < views::kLegendThresholdTwips) {
        m_resultView->setColumnWidth(StatColumn::Legend, twips::toPixels(2000));
        m_resultView->setSidewaysScrolling(true);
    } else {
        m_resultView->setSidewaysScrolling(false);
        m_resultView->setColumnWidth(StatColumn::Legend,
                                     twips::toPixels(resultWidth - views::kLegendThresholdTwips));
    }
    const int ticketLeft = kResultLeft + resultWidth + 45;
    m_ticketList->setGeometry(twips::rect(ticketLeft, kPartsTop, kTicketListWidth, kTicketListHeight));
    m_ticketView->setGeometry(
        twips::rect(ticketLeft, kTicketViewTop, kTicketListWidth, std::max(0, historyHeight - kTicketListHeight - 30)));
    m_progress->setGeometry(twips::rect(kFormListLeft - 15, kPartsTop + resultHeight + 15,
                                        resultWidth + kFormListWidth + 120, historyHeight - resultHeight));
    m_historyView->raise();
    for (QWidget* frame : std::initializer_list<QWidget*>{m_chartFrame, m_numberPanel, m_settingsFrame})
        frame->raise();
    m_historyView->scrollToBottom();
}

void CPqxc::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) {
        if (m_tray)
            QTimer::singleShot(0, this, [this] {
                if (isMinimized())
                    hide(); // reachable through the tray icon
            });
        播放音效(QStringLiteral("1"));
        return;
    }
    if ((m_previousState & Qt::WindowMaximized) && !(state & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        QTimer::singleShot(0, this, [this] {
            if (const QScreen* screen = this->screen()) {
                const QRect available = screen->availableGeometry();
                const QSize size(available.width() * 2 / 3, available.height() * 2 / 3);
                setGeometry(QRect(available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                                               (available.height() - size.height()) / 2),
                                  size));
            }
        });
    }
    m_previousState = state & Qt::WindowMaximized;
}

void CPqxc::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isVisible() && !isMinimized())
        播放音效(QStringLiteral("3"));
}

bool CPqxc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize) {
        layoutParts();
        return false;
    }
    if (watched == m_resultView->viewport())
        return resultGridEvent(watched, event);
    if (watched == m_resultView->horizontalHeader()->viewport())
        return resultHeaderEvent(event);
    if ((watched == m_ticketList->viewport() || watched == m_ticketView->viewport()) &&
        event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            popUpContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (watched == m_ticketList->viewport())
            skipOnError([&] { m_tickets->showCurrentTicket(); });
        return false;
    }
    if (watched == m_formList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Any button: the list's own press has already moved the selection.
        m_formView->run();
        return false;
    }
    if (watched == m_settingsFrame->windowBox() && event->type() == QEvent::KeyRelease) {
        skipOnError([&] { windowBoxKeyReleased(); });
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CPqxc::resultHeaderEvent(QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
        popUpContextMenu(mouse->globalPosition().toPoint());
        return true;
    }
    const int column = m_resultView->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
    if (column < 0)
        return false;
    m_resultModel->sortByHeader(column);
    播放音效(QStringLiteral("ok"));
    return false;
}

bool CPqxc::resultGridEvent(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        setHistoryWidthTwips(draws::kNarrowWidthTwips);
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_resultView->indexAt(mouse->position().toPoint());
        if (!index.isValid())
            return false;
        const bool modifier =
            mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        m_resultModel->pressRow(index.row() + 1, modifier);
        if (modifier)
            播放音效(QStringLiteral("ok"));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            popUpContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
        const QModelIndex index = m_resultView->indexAt(mouse->position().toPoint());
        if (!index.isValid())
            return false;
        const int row = index.row() + 1;
        switch (index.column()) {
        case StatColumn::Legend: {
            m_resultModel->setChartRow(row);
            const stats::StatRow shown = m_resultModel->row(index.row());
            m_chartFrame->走势图(shown[StatColumn::Form], shown[StatColumn::Item], shown[StatColumn::Legend]);
            播放音效(QStringLiteral("ok"));
            break;
        }
        case StatColumn::Item:
            if (m_numberPanel->isVisible()) {
                const stats::StatRow shown = m_resultModel->row(index.row());
                m_numberPanel->loadItem(qs(shown[StatColumn::Form]), qs(shown[StatColumn::Item]));
                播放音效(QStringLiteral("ok"));
            }
            break;
        case StatColumn::Mark:
            m_resultModel->toggleMark(row);
            break;
        case StatColumn::Form: {
            const QString form = qs(m_resultModel->row(index.row())[StatColumn::Form]);
            for (int i = 0; i < m_formList->count(); ++i) {
                if (m_formList->item(i)->text() == form) {
                    m_formList->setCurrentRow(i);
                    break;
                }
            }
            播放音效(QStringLiteral("ok"));
            break;
        }
        default:
            break;
        }
        return false;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!m_resultView->hasFocus())
            return false;
        const QPoint delta = wheel->angleDelta();
        if (wheel->modifiers() != Qt::NoModifier) {
            // Any held key only scrolls as a plain wheel turn would, never a page.
            if (delta.y() != 0) {
                QScrollBar* bar = m_resultView->verticalScrollBar();
                bar->setValue(bar->value() - delta.y() * QApplication::wheelScrollLines() / 120);
            }
            return true;
        }
        if (delta.x() == 0 && (delta.y() == 120 || delta.y() == -120) && wheel->buttons() == Qt::NoButton) {
            // One notch is one screen (Page Down / Page Up). The notch is not also
            // scrolled by lines, so that paging never skips rows.
            m_resultView->verticalScrollBar()->triggerAction(delta.y() < 0 ? QAbstractSlider::SliderPageStepAdd
                                                                            : QAbstractSlider::SliderPageStepSub);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace qxc::app
