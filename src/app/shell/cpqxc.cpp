#include "app/shell/cpqxc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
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
#include <QToolTip>
#include <memory>

#include "app/backtest/backtestframe.h"
#include "app/backtest/backtestwindows.h"
#include "app/draws/balldelegate.h"
#include "app/draws/dataupdate.h"
#include "app/draws/historyinteractions.h"
#include "app/draws/historymodel.h"
#include "app/draws/importcommand.h"
#include "app/draws/upgradecommand.h"
#include "app/fairness/fairnesswindows.h"
#include "app/shell/commandcontext.h"
#include "app/shell/commands.h"
#include "app/shell/floatingframe.h"
#include "app/shell/fonts.h"
#include "app/shell/mainlayout.h"
#include "app/shell/networksettingsdialog.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/shell/twips.h"
#include "app/tickets/compoundpage.h"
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
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/draws/stalehistory.h"
#include "core/shell/datafolder.h"
#include "core/shell/datalock.h"
#include "core/shell/hostsettings.h"
#include "core/shell/inifile.h"
#include "core/shell/settings.h"
#include "core/shell/settingsadvice.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/cutoffnotice.h"
#include "core/stats/formsearch.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"
#include "core/tickets/ticketlist.h"
#include "core/views/analysisstate.h"
#include "core/views/resultgrid.h"
#include "core/views/windowlayout.h"

// The pictures compiled into the static library are registered by the program.
static void initResources() { Q_INIT_RESOURCE(qxc); }

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

using shell::kSettingsSection;
using stats::StatColumn;

namespace {

constexpr std::array<int, 3> kStatusPanelWidths = {5480, 4900, 5440};

// The grid's tooltip as the core writes it, its CR LF shown as one line break.
const QString kHistoryTip = qs(draws::kHistoryGridTooltip).remove(QLatin1Char('\r'));
const QString kFormListTip = QStringLiteral("组合项目列表，点击查看具体项目情况");
const QString kFormSearchPlaceholder = QStringLiteral("查找形态");
const QString kFormSearchTip =
    QStringLiteral("输入形态的一部分（如“2位5码”）或类别名（如“除和”“随机分组”），列表只显示相符的形态");
const QString kResultTip = QStringLiteral("击列标执行排序，点击出现图例列查看该形态历史遗漏走势图");
const QString kTicketListTip = QStringLiteral("你的投注单");
const QString kTicketViewTip = QStringLiteral("点击上面一份投注单，在此查看该投注单中的投注号码");
const QString kRiskText = QStringLiteral("彩市有风险，请谨慎加入！！！");
const QString kTooltipsBackMessage = QStringLiteral("好的，窗口各部件的功能提示已经开启，下次重启软件生效！");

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

    m_historyModel = new HistoryModel(qs(path(shell::paths::kHistoryFolder) + "/"), this);
    // Whatever changed the history (start, update, import, hand entry), panel 4 tells
    // of it as it stands now.
    connect(m_historyModel, &QAbstractItemModel::modelReset, this, [this] { refreshHistoryNotice(); });
    connect(m_historyModel, &QAbstractItemModel::rowsInserted, this, [this] { refreshHistoryNotice(); });
    connect(m_historyModel, &QAbstractItemModel::rowsRemoved, this, [this] { refreshHistoryNotice(); });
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
    // The narrow grid is as wide as its three columns and this bar (placeHistoryGrid).
    m_historyView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The newest draw stays in sight: a grid shown to its end stays at its end when its
    // range grows (the horizontal scroll bar of the wide grid takes room, a row comes).
    {
        QScrollBar* bar = m_historyView->verticalScrollBar();
        auto atEnd = std::make_shared<bool>(true);
        connect(bar, &QScrollBar::valueChanged, this, [bar, atEnd](int value) { *atEnd = value == bar->maximum(); });
        connect(bar, &QScrollBar::rangeChanged, this, [bar, atEnd](int, int maximum) {
            if (*atEnd)
                bar->setValue(maximum);
        });
    }
    m_historyView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_historyView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_historyView->setWordWrap(false);
    m_historyView->setToolTip(kHistoryTip);

    m_formList = new QListWidget(m_area);
    m_formList->setObjectName(QStringLiteral("Listxm"));
    m_formList->setStyleSheet(QStringLiteral("QListWidget { background: #FFDFDD; }"));
    m_formList->setUniformItemSizes(true);
    m_formList->setToolTip(kFormListTip);
    m_formSearch = new QLineEdit(m_area);
    m_formSearch->setObjectName(QStringLiteral("formSearch"));
    m_formSearch->setPlaceholderText(kFormSearchPlaceholder);
    m_formSearch->setToolTip(kFormSearchTip);
    m_formSearch->setClearButtonEnabled(true);
    connect(m_formSearch, &QLineEdit::textChanged, this, [this] { filterFormList(); });
    // The list is filled anew by the start, a statistics run: the search stays in force.
    connect(m_formList->model(), &QAbstractItemModel::rowsInserted, this, [this] { filterFormList(); });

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
    m_resultView->setToolTip(kResultTip);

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
    m_ticketPages = new TicketPages(m_ticketView, m_area); // 号码 and 复式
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
    connect(m_settingsFrame->networkButton(), &QPushButton::clicked, this, [this] { showNetworkSettings(); });
    m_settingsFrame->windowBox()->installEventFilter(this);

    m_numberPanel = new NumberPanel(m_area);
    m_numberPanel->setPlaceTwips({NumberPanel::kDesignLeft, NumberPanel::kDesignTop});
    m_numberPanel->hide();
    connect(m_numberPanel, &FloatingFrame::closedByUser, this,
            [this] { m_settingsFrame->showPanelBox()->setChecked(false); });
    connect(m_numberPanel, &FloatingFrame::movedByUser, this, [this] { m_panelUnmoved = false; });

    m_numberPanel->setHistorySource([this]() -> const draws::DrawHistory& { return m_historyModel->grid().history(); });
    m_numberPanel->setPlayer([this](const QString& name) { 播放音效(name); });

    m_chartFrame = new TrendChartFrame(m_area);
    m_chartSurface = m_chartFrame->surface();
    m_chartFrame->setHistorySource([this]() -> const draws::DrawHistory& { return m_historyModel->grid().history(); });
    connect(m_chartFrame, &FloatingFrame::closedByUser, m_resultModel, &ResultModel::clearChartHighlight);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // The panels are placed by shareStatusBar in a row of their own, which takes the bar.
    m_statusRow = new QWidget(bar);
    m_statusRow->setObjectName(QStringLiteral("StatusPanels"));
    bar->addWidget(m_statusRow, 1);
    for (std::size_t panel = 0; panel < m_status.size(); ++panel) {
        auto* label = new QLabel(m_statusRow);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Each panel as wide as its text or its design width, panel 4 taking the rest;
        // in a narrow window they share the width (statusPanelWidths), and a text longer
        // than its panel is cut there (its tooltip holds it whole), never drawn over the next.
        m_status[panel] = label;
    }
    m_statusRow->installEventFilter(this); // shares its width anew on every resize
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

    DataUpdateParts update;
    update.history = m_historyModel;
    update.historyView = m_historyView;
    update.setHistoryWidthTwips = [this](int width) { setHistoryWidthTwips(width); };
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
    update.setCommandEnabled = [this](bool enabled) {
        for (const char* name : {"gx", "Toolbar1_2", "rightcdxm_update"})
            if (QAction* action = findChild<QAction*>(QLatin1String(name)))
                action->setEnabled(enabled);
    };
    update.setKnownPeriods = [this](std::vector<std::string> periods) {
        m_knownPeriods = std::move(periods);
        refreshHistoryNotice();
    };
    m_update = new DataUpdateCommand(context, std::move(update), this);

    UpgradeParts upgrade;
    upgrade.closeWindow = [this] { close(); };
    upgrade.packaged = shell::isPackagedInstall(shell::AppDir::ofExecutable());
    m_upgrade = new UpgradeCommand(context, std::move(upgrade), this);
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
    ImportParts import{m_historyModel, m_historyView,
                       [this] {
                           // The dialog opens where the last file was chosen.
                           const QString file = ImportCommand::askForFile(this, m_importFolder);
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
        if (!m_update->busy() && !m_upgrade->busy())
            m_import->drsj();
    };

    HistoryGridParts grid;
    grid.history = m_historyModel;
    grid.view = m_historyView;
    grid.showNetworkSettings = [this] { showNetworkSettings(); };
    grid.widthTwips = [this] { return m_historyWidthTwips; };
    grid.setWidthTwips = [this](int width) { setHistoryWidthTwips(width); };
    m_historyMouse = new HistoryGridInteractions(context, std::move(grid), this);

    TicketCommandParts parts;
    parts.list = m_ticketList;
    parts.view = m_ticketView;
    parts.results = m_resultModel;
    parts.history = m_historyModel;
    parts.userName = [this] { return m_userName; };
    m_tickets = new TicketCommands(context, std::move(parts), this);
    handlers.verify = [this] { m_tickets->yztj(); };
    handlers.sel = [this](int index) { m_tickets->sel(index); };
    handlers.sctzd = [this](int index) { m_tickets->sctzd(index); };
    handlers.tdcz = [this](int index) { m_tickets->tdcz(index); };
    handlers.copyNumbers = [this] { m_tickets->copyNumbers(); };
    BacktestParts backtest;
    backtest.results = m_resultModel;
    backtest.history = m_historyModel;
    backtest.setPanelAndTolerance = [this](const draws::PanelSelection& selection, bool panelShown, int tolerance) {
        views::NumberPanelState state = m_numberPanel->state();
        state.select(selection);
        m_numberPanel->setState(state);
        m_settingsFrame->toleranceBox()->setText(QString::number(tolerance));
        m_settingsFrame->showPanelBox()->setChecked(panelShown);
    };
    auto* backtests = new BacktestWindows(context, std::move(backtest), this);
    handlers.backtest = [backtests] { backtests->showBacktest(); };
    handlers.plans = [backtests] { backtests->showPlans(); };
    handlers.compound = [this] { m_tickets->showCompoundCalculator(); };
    handlers.calibrate = [backtests] { backtests->showCalibration(); };
    auto* fairnessWindows = new FairnessWindows(context, m_historyModel, this);
    handlers.omissionTable = [fairnessWindows] { fairnessWindows->showOmission(); };
    handlers.fairnessTests = [fairnessWindows] { fairnessWindows->showFairness(); };
    m_contextMenu = buildCommandSurfaces(this, handlers);

    m_statistics = new StatisticsCommand(context, {m_formList, m_resultModel, m_historyModel}, this);

    m_formView = new FormViewCommand(context, {m_formList, m_resultModel, m_resultView, m_historyModel}, this);
    m_formList->viewport()->installEventFilter(this);

    ResultGridParts resultGrid;
    resultGrid.model = m_resultModel;
    resultGrid.view = m_resultView;
    resultGrid.chart = m_chartFrame;
    resultGrid.formList = m_formList;
    resultGrid.popUpContextMenu = [this](const QPoint& globalPos) { popUpContextMenu(globalPos); };
    resultGrid.pointerMoved = [this] { setHistoryWidthTwips(draws::kNarrowWidthTwips); };
    resultGrid.loadIntoShownPanel = [this](const QString& form, const QString& item) {
        if (!m_numberPanel->isVisible())
            return false;
        m_numberPanel->loadItem(form, item);
        return true;
    };
    new ResultGridInteractions(std::move(context), std::move(resultGrid), this);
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

void CPqxc::setStatus(int panel, const QString& text) {
    if (panel == 2) {
        m_cutoffText = text;
        showCutoff();
        return;
    }
    m_status[std::size_t(panel - 1)]->setText(text);
    m_status[std::size_t(panel - 1)]->setToolTip(text);
    shareStatusBar();
}

void CPqxc::showCutoff() {
    const draws::DrawHistory& history = m_historyModel->grid().history();
    const std::string outdated =
        history.empty() ? std::string() : stats::outdatedCutoffText(us(m_cutoffText), history.back().period);
    const QString shown = outdated.empty() ? m_cutoffText : qs(outdated);
    m_status[1]->setText(shown);
    m_status[1]->setToolTip(shown);
    shareStatusBar();
}

void CPqxc::shareStatusBar() {
    std::vector<int> needs, designs;
    for (QLabel* label : m_status) {
        // The text, the sunken frame and the label's margins.
        needs.push_back(label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 8);
    }
    for (const int twipsWidth : kStatusPanelWidths)
        designs.push_back(twips::toPixels(twipsWidth));
    constexpr int kGap = 3; // between two panels
    const int room = m_statusRow->width() - kGap * int(m_status.size() - 1);
    const std::vector<int> widths = views::statusPanelWidths(needs, designs, room);
    int left = 0;
    for (std::size_t panel = 0; panel < m_status.size(); ++panel) {
        m_status[panel]->setGeometry(left, 0, std::max(1, widths[panel]), m_statusRow->height());
        left += widths[panel] + kGap;
    }
}

void CPqxc::refreshHistoryNotice() {
    if (!m_status[3])
        return;   // the parts are still being built
    showCutoff(); // the statistics may now be older than the history
    const QString notice =
        qs(draws::historyNoticeText(m_historyModel->grid().history(), m_knownPeriods, m_platform.now()));
    setStatus(4, notice.isEmpty() ? kRiskText : notice);
}

void CPqxc::setTooltipsOff(bool off) {
    if (!off)
        return; // the design texts come back at the next start
    for (QWidget* part : std::initializer_list<QWidget*>{m_historyView, m_resultView, m_ticketList, m_ticketView,
                                                         m_settingsFrame, m_numberPanel, m_chartSurface, m_formList})
        part->setToolTip(QString());
}

void CPqxc::filterFormList() {
    const std::string typed = us(m_formSearch->text());
    for (int row = 1; row < m_formList->count(); ++row) {
        QListWidgetItem* item = m_formList->item(row);
        item->setHidden(!stats::formMatchesSearch(us(item->text()), typed));
    }
}

QPoint CPqxc::shippedPanelPoint() const {
    const views::Box place =
        views::shippedPanelPlace(twips::fromPixels(m_area->width()), twips::fromPixels(m_area->height()),
                                 twips::fromPixels(m_numberPanel->width()), twips::fromPixels(m_numberPanel->height()));
    return {twips::toPixels(place.left), twips::toPixels(place.top)};
}

void CPqxc::placeUnmovedPanel() {
    if (m_panelUnmoved)
        m_numberPanel->move(shippedPanelPoint());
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
    m_settingsFrame->toleranceBox()->setText(QString::number(tickets::toleranceFromText(settings.tolerance)));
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

// ---------------------------------------------------------------------------------
// Exit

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

// ---------------------------------------------------------------------------------
// Commands

void CPqxc::showSettingsFrame() {
    m_settingsFrame->show();
    m_settingsFrame->raise();
}

void CPqxc::随机分组() {
    if (!stats::随机分组(path(shell::paths::kSettings))) {
        // The settings file could not be written: the groupings stay as they were.
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, QStringLiteral("随机分组没能写入设置文件data\\qxc\\sz.ini，原来的分组保持不变。"));
        return;
    }
    setStatus(2, qs(stats::kRegroupedCutoffText));
}

void CPqxc::regroupCommand() {
    随机分组();
    m_platform.inform(this, qs(stats::kRegroupedMessage));
}

void CPqxc::runStatisticsCommand() { m_statistics->run(); }

void CPqxc::visitSiteCommand() {
    const std::string url = shell::readHostSettings(m_appDir).siteUrl;
    if (url.empty()) {
        offerNetworkSettings(shell::missingHostAdvice(shell::HostSetting::Site),
                             shell::hostSettingKey(shell::HostSetting::Site));
        return;
    }
    if (!m_platform.openUrl(QUrl(qs(url)))) {
        播放音效(QStringLiteral("error"));
        m_platform.inform(this, browserNotOpenedMessage(qs(url)));
    }
}

void CPqxc::offerNetworkSettings(const std::string& advice, std::string_view key) {
    播放音效(QStringLiteral("error"));
    if (m_platform.confirm(this, qs(shell::networkSettingsOffer(advice))))
        showNetworkSettings(key);
}

void CPqxc::showNetworkSettings(std::string_view key) {
    // One page at a time: a second request brings the open one to the front.
    auto* page = findChild<NetworkSettingsDialog*>(QStringLiteral("NetworkSettings"));
    if (page) {
        page->raise();
        page->activateWindow();
    } else {
        page = new NetworkSettingsDialog(
            m_appDir, [this] { return m_historyModel->grid().history(); }, m_platform.now().year, this);
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->open();
    }
    if (QLineEdit* field = key.empty() ? nullptr : page->box(key))
        field->setFocus();
}

void CPqxc::trayClicked() {
    if (isVisible() && !isMinimized()) {
        // Straight to the tray: a window minimised first and hidden then comes back
        // from the window manager still minimised at the next click.
        hide();
        return;
    }
    const bool maximised = m_previousState & Qt::WindowMaximized;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (maximised)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

void CPqxc::popUpContextMenu(const QPoint& globalPos) { m_contextMenu->popup(globalPos); }

void CPqxc::windowBoxKeyReleased() {
    const std::string stored =
        shell::ReadIniValue(kSettingsSection, shell::kOmissionWindowKey, path(shell::paths::kSettings));
    const std::string increment = path(shell::paths::kIncrementFile);
    // Nothing in the program reads the file any more: one that cannot be removed is harmless.
    if (us(m_settingsFrame->windowBox()->text()) != stored && shell::fileExists(increment))
        (void)shell::removeFile(increment);
}

void CPqxc::setHistoryWidthTwips(int width) {
    if (width == m_historyWidthTwips)
        return;
    m_historyWidthTwips = width;
    placeHistoryGrid(mainParts(), width);
}

MainParts CPqxc::mainParts() const {
    MainParts parts;
    parts.area = m_area;
    parts.history = m_historyView;
    parts.formList = m_formList;
    parts.formSearch = m_formSearch;
    parts.results = m_resultView;
    parts.ticketList = m_ticketList;
    parts.ticketView = m_ticketPages;
    parts.progress = m_progress;
    parts.frames = {m_settingsFrame, m_numberPanel, m_chartFrame};
    return parts;
}

// ---------------------------------------------------------------------------------
// Window states and mouse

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
        layOutParts(mainParts(), m_historyWidthTwips);
        placeUnmovedPanel();
        return false;
    }
    if (watched == m_statusRow && event->type() == QEvent::Resize) {
        shareStatusBar();
        return false;
    }
    if ((watched == m_ticketList->viewport() || watched == m_ticketView->viewport()) &&
        event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            popUpContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (watched == m_ticketList->viewport())
            m_tickets->showCurrentTicket();
        return false;
    }
    if (watched == m_formList->viewport() && event->type() == QEvent::ToolTip && !m_formList->toolTip().isEmpty()) {
        // A form the narrow list cuts shows whole as the tooltip of its line.
        auto* help = static_cast<QHelpEvent*>(event);
        if (const QListWidgetItem* item = m_formList->itemAt(help->pos())) {
            const QRect line = m_formList->visualItemRect(item);
            const int needed = m_formList->fontMetrics().horizontalAdvance(item->text()) + 6;
            if (line.left() < 0 || line.left() + needed > m_formList->viewport()->width()) {
                QToolTip::showText(help->globalPos(), item->text(), m_formList->viewport(), line);
                return true;
            }
        }
        return false; // the list's own tooltip
    }
    if (watched == m_formList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Any button: the list's own press has already moved the selection.
        m_formView->run();
        return false;
    }
    if (watched == m_settingsFrame->windowBox() && event->type() == QEvent::KeyRelease) {
        windowBoxKeyReleased();
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qxc::app
