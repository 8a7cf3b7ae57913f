/*
 * Builds the main window's widgets, lays them out and turns their signals and events into
 * commands. The constructor makes the widgets first and the commands after them, because the
 * commands are handed the widget pointers. Mouse, key, tooltip and resize events of the child
 * widgets arrive in eventFilter, which either acts and lets them pass or swallows them. A resize
 * of m_area lays out the whole window, while a change of the history grid's width places that grid
 * alone; both take their widgets from mainWidgets() and share m_historyWidthTwips. The check boxes
 * of the settings frame hold live state: the sounds and the number panel follow them directly.
 */
#include "app/shell/cpqxc.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <memory>

#include "app/draws/balldelegate.h"
#include "app/draws/historymodel.h"
#include "app/shell/floatingframe.h"
#include "app/shell/fonts.h"
#include "app/shell/mainlayout.h"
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
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "app/views/statisticscommand.h"
#include "app/views/trendchartframe.h"
#include "core/draws/historygrid.h"
#include "core/shell/datafolder.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/formsearch.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/views/resultgrid.h"
#include "core/views/windowlayout.h"

// The pictures compiled into the static library are registered by the program.
static void initResources() { Q_INIT_RESOURCE(qxc); }

#ifndef QXC_VERSION
// Used when the build defines no version; it appears in the window's caption.
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

using shell::kSettingsSection;
using stats::StatColumn;

namespace {

// The grid's tooltip as the core writes it, its CR LF shown as one line break.
const QString kHistoryTip = qs(draws::kHistoryGridTooltip).remove(QLatin1Char('\r'));
const QString kFormListTip = QStringLiteral("组合项目列表，点击查看具体项目情况");
const QString kFormSearchPlaceholder = QStringLiteral("查找形态");
const QString kFormSearchTip =
    QStringLiteral("输入形态的一部分（如“2位5码”）或类别名（如“除和”“随机分组”），列表只显示相符的形态");
const QString kResultTip = QStringLiteral("击列标执行排序，点击出现图例列查看该形态历史遗漏走势图");
const QString kTicketListTip = QStringLiteral("你的投注单");
const QString kTicketViewTip = QStringLiteral("点击上面一份投注单，在此查看该投注单中的投注号码");
const QString kTooltipsBackMessage = QStringLiteral("好的，窗口各部件的功能提示已经开启，下次重启软件生效！");

} // namespace

// The history grid starts narrow, and m_historyWidthTwips is set before any layout can read it.
// buildWidgets must run before buildCommands, which copies the widget pointers into the commands.
CPqxc::CPqxc(shell::AppDir appDir, Platform& platform, QWidget* parent)
    : QMainWindow(parent), m_appDir(std::move(appDir)), m_platform(platform),
      m_historyWidthTwips(draws::kNarrowWidthTwips) {
    // Has to come before the icon below is loaded from the ":/qxc/" resource path.
    initResources();
    setObjectName(QStringLiteral("CPqxc"));
    setFont(heiti(10.5));
    setWindowIcon(QIcon(QStringLiteral(":/qxc/icon.png")));
    setWindowTitle(qs(draws::historyCaption(QXC_VERSION, 0)));
    resize(twips::size(22800, 12075));
    buildWidgets();
    buildCommands();
}

CPqxc::~CPqxc() = default;

// ---------------------------------------------------------------------------------
// The widgets of the window

void CPqxc::buildWidgets() {
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("formArea"));
    setCentralWidget(m_area);

    // The grids' columns are as wide as the design's; their font is a little smaller
    // than the window's so that a period fits its 830 twips with any fallback family.
    const QFont gridFont = heiti(9);
    // Both grids get the same fixed row height, the font's height plus 5 pixels: a font 13 pixels
    // high gives rows of 18.
    const int rowHeight = QFontMetrics(gridFont).height() + 5;
    buildHistoryGrid(gridFont, rowHeight);
    buildFormList();
    buildResultGrid(gridFont, rowHeight);
    buildTicketColumn();
    buildFloatingFrames();
    buildStatusBar();
    // Installed last, because a resize of m_area makes eventFilter lay out widgets that the calls
    // above create.
    m_area->installEventFilter(this); // lays the widgets out on every resize
}

// CPhistory and its model.
void CPqxc::buildHistoryGrid(const QFont& gridFont, int rowHeight) {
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
    // Must precede the column widths: the header raises a narrower section to its minimum size,
    // and the style's default minimum could widen the small columns.
    m_historyView->horizontalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < draws::kHistoryColumnCount; ++column)
        m_historyView->setColumnWidth(column, twips::toPixels(draws::historyColumnWidthTwips(column)));
    // With the fixed header sections and this policy, the columns outside the narrow width stay
    // out of reach until the grid is widened.
    m_historyView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The narrow grid is as wide as its three columns and this bar (placeHistoryGrid).
    m_historyView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The newest draw stays in sight: a grid shown to its end stays at its end when its
    // range grows (the horizontal scroll bar of the wide grid takes room, a row comes).
    {
        // valueChanged records whether the bar stands at its maximum, and rangeChanged follows the
        // new maximum only if it did. At 100 of 100, a range growing to 101 moves the bar to 101;
        // at 40 of 100 it stays at 40. The flag starts as true so that the first filling scrolls
        // to the newest draw. It is shared because both lambdas need the same one.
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
}

// Listxm and its search box.
void CPqxc::buildFormList() {
    m_formList = new QListWidget(m_area);
    m_formList->setObjectName(QStringLiteral("Listxm"));
    m_formList->setStyleSheet(QStringLiteral("QListWidget { background: #FFDFDD; }"));
    // Lets the list measure one item and use that size for the others, which keeps a long list
    // quick.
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
}

// CPtjsj, its model and the progress bar jdt below it.
void CPqxc::buildResultGrid(const QFont& gridFont, int rowHeight) {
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
    // The column is hidden, not removed, so the view's column numbers stay equal to the StatColumn
    // values.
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
}

// Listtzd and the ticket view tzh with its 复式 page.
void CPqxc::buildTicketColumn() {
    m_ticketList = new TicketList(m_area);
    m_ticketList->setToolTip(kTicketListTip);
    m_ticketList->viewport()->installEventFilter(this);

    m_ticketView = new TicketView(m_area);
    m_ticketView->setToolTip(kTicketViewTip);
    // The pages take in the ticket view, so the layout places m_ticketPages and not m_ticketView.
    // The tooltip and the event filter still belong to the view itself.
    m_ticketPages = new TicketPages(m_ticketView, m_area); // 号码 and 复式
    m_ticketView->viewport()->installEventFilter(this);
}

// The settings frame Frame1, the number panel Frame3 and the trend chart frameZST.
void CPqxc::buildFloatingFrames() {
    m_settingsFrame = new SettingsFrame(m_area);
    m_settingsFrame->setPlaceTwips({SettingsFrame::kDesignLeft, SettingsFrame::kDesignTop});
    m_settingsFrame->hide();
    // Connected to toggled and not to clicked, so that a setChecked from the code shows or hides
    // the panel as well. The slot uses m_numberPanel, which is made further down, so the box must
    // not change before then.
    connect(m_settingsFrame->showPanelBox(), &QCheckBox::toggled, this, [this](bool checked) {
        m_numberPanel->setVisible(checked);
        if (checked)
            m_numberPanel->raise();
    });
    // The two directions differ: checking the box clears the tooltips at once, while unchecking it
    // only plays a sound and announces that they return at the next start.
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
    // Closing the panel by hand unchecks its box, so the box keeps telling whether the panel is
    // shown and the next check opens it again.
    connect(m_numberPanel, &FloatingFrame::closedByUser, this,
            [this] { m_settingsFrame->showPanelBox()->setChecked(false); });
    // Once the user has moved the panel, placeUnmovedPanel leaves it where it is on later resizes.
    connect(m_numberPanel, &FloatingFrame::movedByUser, this, [this] { m_panelUnmoved = false; });

    // The reference return type has to be written out: a plain lambda would deduce a value and
    // return a copy of the history. As the source is a function, each call reaches the model's
    // current history.
    m_numberPanel->setHistorySource([this]() -> const draws::DrawHistory& { return m_historyModel->grid().history(); });
    m_numberPanel->setPlayer([this](const QString& name) { 播放音效(name); });

    m_chartFrame = new TrendChartFrame(m_area);
    // Kept apart from the frame because setTooltipsOff clears the tooltip on this surface.
    m_chartSurface = m_chartFrame->surface();
    m_chartFrame->setHistorySource([this]() -> const draws::DrawHistory& { return m_historyModel->grid().history(); });
    // Without this the result grid would keep marking a chart that is no longer on show.
    connect(m_chartFrame, &FloatingFrame::closedByUser, m_resultModel, &ResultModel::clearChartHighlight);
}

QListWidget* CPqxc::ticketList() const { return m_ticketList; }

// Works one way only: false changes nothing, since the texts are not stored anywhere they could be
// restored from here. Clearing the form list's tooltip also stops eventFilter from showing cut
// forms in full, as it tests for that empty text.
void CPqxc::setTooltipsOff(bool off) {
    if (!off)
        return; // the design texts come back at the next start
    for (QWidget* part : std::initializer_list<QWidget*>{m_historyView, m_resultView, m_ticketList, m_ticketView,
                                                         m_settingsFrame, m_numberPanel, m_chartSurface, m_formList})
        part->setToolTip(QString());
}

// Hides the lines that do not match and shows again those that do, so it can be run repeatedly on
// the same list. It runs on each change of the search text and after rows are inserted.
void CPqxc::filterFormList() {
    const std::string typed = us(m_formSearch->text());
    // Row 0 is left out and so stays visible whatever is typed. With an empty list the loop does
    // not run.
    for (int row = 1; row < m_formList->count(); ++row) {
        QListWidgetItem* item = m_formList->item(row);
        item->setHidden(!stats::formMatchesSearch(us(item->text()), typed));
    }
}

// The core computes the place in twips, so the pixel sizes of the area and the panel are converted
// on the way in and the resulting corner on the way out.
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

// Asks the check box at each call, so a change of the setting works at once. The commands play
// their sounds through this too, by way of the context's play.
void CPqxc::播放音效(const QString& name) {
    if (m_settingsFrame->noSoundsBox()->isChecked())
        return;
    m_platform.play(name);
}

// ---------------------------------------------------------------------------------
// Commands

void CPqxc::showSettingsFrame() {
    m_settingsFrame->show();
    m_settingsFrame->raise();
}

// The new groupings count only once the settings file has been written. On failure it plays the
// error sound, names the file and returns before status panel 2 is touched.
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

void CPqxc::popUpContextMenu(const QPoint& globalPos) { m_contextMenu->popup(globalPos); }

// Runs after each key released in the window box and compares its text with the value stored in
// the settings file. With "30" stored and "3" left in the box, the increment file is removed if it
// exists; with equal texts it is left alone. The stored value itself is not changed here.
void CPqxc::windowBoxKeyReleased() {
    const std::string stored =
        shell::ReadIniValue(kSettingsSection, shell::kOmissionWindowKey, path(shell::paths::kSettings));
    const std::string increment = path(shell::paths::kIncrementFile);
    // Nothing in the program reads the file any more: one that cannot be removed is harmless.
    if (us(m_settingsFrame->windowBox()->text()) != stored && shell::fileExists(increment))
        (void)shell::removeFile(increment);
}

// Places only the history grid. The width is remembered first, and the next full layout passes it
// on, so a widened grid stays wide when the window is resized.
void CPqxc::setHistoryWidthTwips(int width) {
    if (width == m_historyWidthTwips)
        return;
    m_historyWidthTwips = width;
    placeHistoryGrid(mainWidgets(), width);
}

// Gathers the current pointers anew for each layout, so it may be called only after buildWidgets
// has made them.
MainWidgets CPqxc::mainWidgets() const {
    MainWidgets widgets;
    widgets.area = m_area;
    widgets.history = m_historyView;
    widgets.formList = m_formList;
    widgets.formSearch = m_formSearch;
    widgets.results = m_resultView;
    widgets.ticketList = m_ticketList;
    widgets.ticketView = m_ticketPages;
    widgets.progress = m_progress;
    widgets.frames = {m_settingsFrame, m_numberPanel, m_chartFrame};
    return widgets;
}

// ---------------------------------------------------------------------------------
// Resizing and mouse

void CPqxc::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Sizing done while the window is still hidden, such as the resize in the constructor, makes
    // no sound, nor does minimizing.
    if (isVisible() && !isMinimized())
        播放音效(QStringLiteral("3"));
}

// Returning false lets the watched widget handle the event as usual; true swallows it. The filter
// sees the event before the widget does.
bool CPqxc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize) {
        layOutWidgets(mainWidgets(), m_historyWidthTwips);
        // Comes after the layout, which is also given the number panel among its frames, so that a
        // panel not yet moved ends up at its shipped place for the new area size.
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
        // The right button opens the shared context menu in both the list and the view, and the
        // viewport does not get this release.
        if (mouse->button() == Qt::RightButton) {
            popUpContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
        // The press has already made the clicked ticket the current one, so the release can show
        // it. Releases in the ticket view need no such step.
        if (watched == m_ticketList->viewport())
            m_tickets->showCurrentTicket();
        return false;
    }
    // An empty list tooltip means that tooltips are switched off, and then the cut forms are not
    // shown either.
    if (watched == m_formList->viewport() && event->type() == QEvent::ToolTip && !m_formList->toolTip().isEmpty()) {
        // A form the narrow list cuts shows whole as the tooltip of its line.
        auto* help = static_cast<QHelpEvent*>(event);
        if (const QListWidgetItem* item = m_formList->itemAt(help->pos())) {
            const QRect line = m_formList->visualItemRect(item);
            const int needed = m_formList->fontMetrics().horizontalAdvance(item->text()) + 6;
            // A line is cut if it is scrolled off to the left or its text plus 6 pixels passes the
            // right edge. In a viewport 110 pixels wide, a text of 120 needs 126 and is shown
            // whole, while one of 100 needs 106 and gets the list's own tooltip.
            if (line.left() < 0 || line.left() + needed > m_formList->viewport()->width()) {
                // Passing the line's rectangle makes the tooltip vanish when the pointer leaves
                // that line, so the next form can show its own.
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
    // Waits for the release because the line edit takes in the character on the press; the text
    // read here already contains it.
    if (watched == m_settingsFrame->windowBox() && event->type() == QEvent::KeyRelease) {
        windowBoxKeyReleased();
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qxc::app
