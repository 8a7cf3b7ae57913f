/*
 * Builds the backtest window: run controls and plan controls on top, result tables beside a chart
 * in the middle, a summary and an export label below. The constructor calls one builder for each
 * part; the builders create the widgets, models and series, keep pointers to them in members for
 * later updates, and return what the constructor lays out. Signals are connected only after that,
 * so the starting values set by the builders do not run the handlers. A TargetWorker reports its
 * progress and its end back to the frame through two signals.
 */
#include "app/backtest/backtestframe.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/backtest/chartscale.h"
#include "app/backtest/resulttables.h"
#include "app/backtest/targetworker.h"
#include "app/backtest/windowplan.h"
#include "app/draws/historymodel.h"
#include "app/shell/filedialogs.h"
#include "app/shell/qtext.h"
#include "app/views/resultmodel.h"
#include "core/backtest/chartaxis.h"
#include "core/backtest/planfile.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"

#include <cmath>

namespace qxc::app {

namespace {

// The per-draw table takes its column count and its titles from this list, 13 in all, so cells
// written to that model have to follow this order.
const QStringList kHeaders{QStringLiteral("期号"),      QStringLiteral("开奖号码"), QStringLiteral("注数"),
                           QStringLiteral("投入"),      QStringLiteral("一等"),     QStringLiteral("二等"),
                           QStringLiteral("三等"),      QStringLiteral("四等"),     QStringLiteral("五等"),
                           QStringLiteral("六等"),      QStringLiteral("奖金"),     QStringLiteral("累计盈亏"),
                           QStringLiteral("选取的组合")};

// A table of whole rows, its columns as wide as their contents.
// Every row is measured and no cell is cut short: a wide table scrolls.
QTableView* rowTable(QStandardItemModel* model, QWidget* parent) {
    QTableView* view = resultTable(model, QHeaderView::ResizeToContents, parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setTextElideMode(Qt::ElideNone);
    view->setWordWrap(false);
    // Qt samples up to 1000 rows by default; -1 lifts that limit. The price is that each resize to
    // contents takes longer as the table grows.
    view->horizontalHeader()->setResizeContentsPrecision(-1);
    return view;
}

// A coloured mark and a name, as the legend below the chart writes them.
QString legendEntry(const QColor& color, const QString& mark, const QString& name) {
    // The label renders rich text, so the name is escaped, while the mark goes in as given. The
    // three-argument arg() replaces all places in one pass, so a percent sign inside a name is not
    // taken for a placeholder. kNetColor, for example, becomes color:#2060c0.
    return QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;%3").arg(color.name(), mark, name.toHtmlEscaped());
}

// Shared by the chart's series and the legend text, so that a colour changed here changes in both.
const QColor kNetColor(0x20, 0x60, 0xC0);
const QColor kChanceColor(0xE0, 0x80, 0x20);
const QColor kBandColor(0x80, 0xA0, 0xE0);
const QColor kJackpotColor(0xFF, 0x00, 0xFF);

} // namespace

// Qt::Window makes the frame a window of its own even when it has a parent; the parent still owns
// it.
BacktestFrame::BacktestFrame(CommandContext context, BacktestWidgets widgets, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    setObjectName(QStringLiteral("BacktestFrame"));
    setWindowTitle(QStringLiteral("历史回测"));
    resize(1280, 780);

    // The builders come before connectControls, which uses the buttons and the combo box they
    // create.
    QHBoxLayout* controls = buildRunControls();
    QTabWidget* tables = buildTables();
    QWidget* chartBox = buildChart();
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tables);
    split->addWidget(chartBox);
    // The stretch factors only steer how later width changes are shared, in favour of the tables;
    // setSizes below gives the starting widths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({680, 520});

    m_summary =
        new QLabel(QStringLiteral("标记要回测的组合，然后点击“开始回测”。回测只说明过去，不能预测开奖。"), this);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_exported = new QLabel(this);
    m_exported->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QHBoxLayout* planControls = buildPlanControls();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(planControls);
    layout->addWidget(split, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_exported);

    connectControls();
}

// Nothing is deleted by hand: widgets, models and most series have the frame as an ancestor, the
// band belongs to its chart, and each chart belongs to its view.
BacktestFrame::~BacktestFrame() = default;

// K, T, the run's buttons and its progress.
QHBoxLayout* BacktestFrame::buildRunControls() {
    m_draws = new QSpinBox(this);
    m_draws->setObjectName(QStringLiteral("BacktestDraws"));
    m_draws->setRange(1, 10000);
    m_draws->setValue(30);
    m_tolerance = new QSpinBox(this);
    m_tolerance->setObjectName(QStringLiteral("BacktestTolerance"));
    m_tolerance->setRange(0, 999);
    // Without settings the tolerance stays at 0, the spin box's starting value. A setting outside
    // 0 to 999 is clamped by the range, which is why the range is set first.
    if (m_context.settings)
        m_tolerance->setValue(m_context.settingNumbers().tolerance);
    m_run = new QPushButton(QStringLiteral("开始回测"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    // Cancel and export start disabled, as there is no run to stop and no result to write yet.
    m_cancelButton->setEnabled(false);
    m_export = new QPushButton(QStringLiteral("导出CSV…"), this);
    m_export->setEnabled(false);
    m_progress = new QProgressBar(this);
    // A range of 0 to 1 with value 0 shows an empty bar; a range of 0 to 0 would show Qt's busy
    // animation instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    // Created without a parent: the constructor's addLayout adopts it.
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("回测最近"), this));
    controls->addWidget(m_draws);
    controls->addWidget(new QLabel(QStringLiteral("期，容错"), this));
    controls->addWidget(m_tolerance);
    controls->addWidget(m_run);
    controls->addWidget(m_cancelButton);
    controls->addWidget(m_progress, 1);
    controls->addWidget(m_export);
    return controls;
}

// The tabs: each target's result, what each item did, and the failed-item counts with
// their bar chart.
QTabWidget* BacktestFrame::buildTables() {
    m_model = new QStandardItemModel(0, static_cast<int>(kHeaders.size()), this);
    m_model->setHorizontalHeaderLabels(kHeaders);
    m_view = rowTable(m_model, this);

    // What each item did (sortable by any column) and the failed-item counts.
    m_items = new QStandardItemModel(0, 7, this);
    m_items->setHorizontalHeaderLabels({QStringLiteral("形态"), QStringLiteral("项目"), QStringLiteral("使用期数"),
                                        QStringLiteral("成立期数"), QStringLiteral("随机期望成立"),
                                        QStringLiteral("成立−期望"), QStringLiteral("未成立的期号")});
    // Sorting compares the values stored under Qt::UserRole, not the shown text, so each cell
    // needs its sort value there. As text, "10" would come before "9".
    m_items->setSortRole(Qt::UserRole);
    auto* itemView = rowTable(m_items, this);
    itemView->setSortingEnabled(true);
    m_failures = new QStandardItemModel(0, 3, this);
    m_failures->setHorizontalHeaderLabels({QStringLiteral("开奖号码未满足的组合数"), QStringLiteral("期数"),
                                           QStringLiteral("容错为此数时开奖号码在投单中")});
    // One set holds all the bars: its values pair by position with the categories of
    // m_failureCounts, so the two have to be filled in the same order and length.
    m_failureBars = new QBarSet(QStringLiteral("期数"), this);
    auto* bars = new QBarSeries(this);
    bars->append(m_failureBars);
    auto* failureChart = new QChart;
    failureChart->addSeries(bars);
    failureChart->setTitle(QStringLiteral("开奖号码未满足几个组合"));
    m_failureCounts = new QBarCategoryAxis(failureChart);
    m_failureAxis = new QValueAxis(failureChart);
    m_failureAxis->setTitleText(QStringLiteral("期数"));
    failureChart->addAxis(m_failureCounts, Qt::AlignBottom);
    failureChart->addAxis(m_failureAxis, Qt::AlignLeft);
    // attachAxis works only once both the series and the axis have been added to the same chart,
    // hence the order of these calls.
    bars->attachAxis(m_failureCounts);
    bars->attachAxis(m_failureAxis);
    // Gives the empty chart a usable scale until there are counts to show.
    applyScale(m_failureAxis, backtest::niceScale(0, 1, 6, 1));
    // With a single series the title already says what the bars are.
    failureChart->legend()->hide();
    // The view takes ownership of the chart, which was created without a parent.
    auto* failureView = new QChartView(failureChart, this);
    failureView->setRenderHint(QPainter::Antialiasing);
    auto* failureSplit = new QSplitter(Qt::Vertical, this);
    failureSplit->addWidget(rowTable(m_failures, this));
    failureSplit->addWidget(failureView);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_view, QStringLiteral("每期结果"));
    m_tabs->addTab(itemView, QStringLiteral("各组合的表现"));
    m_tabs->addTab(failureSplit, QStringLiteral("未满足的组合数"));
    return m_tabs;
}

// The cumulative net beside chance's baseline and band, with the legend below it.
QWidget* BacktestFrame::buildChart() {
    m_net = new QLineSeries(this);
    // The names of this series, the baseline and the stars are read again for the legend text
    // below, so they have to be set before it is built.
    m_net->setName(QStringLiteral("累计盈亏（元）"));
    m_net->setColor(kNetColor);
    m_chance = new QLineSeries(this);
    m_chance->setName(QStringLiteral("随机投注同样注数的期望累计盈亏（元）"));
    m_chance->setColor(kChanceColor);
    // Chance's band: the net that luck alone leaves with the same tickets, from the
    // 2.5 % to the 97.5 % point of the winnings so far (never below winning nothing).
    m_bandHigh = new QLineSeries(this);
    m_bandLow = new QLineSeries(this);
    // The two bounds are not added to the chart themselves; the area between them is drawn from
    // their points, so updating the band means updating both lines.
    m_band = new QAreaSeries(m_bandHigh, m_bandLow);
    m_band->setName(QStringLiteral("随机波动范围（95%）"));
    // The fill has alpha 0x50, 80 of 255 or about 31 %, and the border 0x90, about 56 %, so the
    // grid stays visible through the band.
    m_band->setColor(QColor(kBandColor.red(), kBandColor.green(), kBandColor.blue(), 0x50));
    m_band->setBorderColor(QColor(kBandColor.red(), kBandColor.green(), kBandColor.blue(), 0x90));
    m_jackpots = new QScatterSeries(this);
    m_jackpots->setName(QStringLiteral("中一等奖或二等奖的期"));
    m_jackpots->setMarkerShape(QScatterSeries::MarkerShapeStar);
    m_jackpots->setMarkerSize(16);
    m_jackpots->setColor(kJackpotColor);
    auto* chart = new QChart;
    // The band goes in first and the stars last, so that the lines are drawn over the band and the
    // stars over the lines.
    chart->addSeries(m_band);
    chart->addSeries(m_net);
    chart->addSeries(m_chance);
    chart->addSeries(m_jackpots);
    m_x = new QValueAxis(chart);
    m_x->setTitleText(QStringLiteral("回测期数"));
    m_y = new QValueAxis(chart);
    m_y->setTitleText(QStringLiteral("元"));
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    // All four share one pair of axes, so their heights compare directly in yuan. The list type is
    // spelled out because the pointers have different types, from which none could be deduced.
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{m_band, m_net, m_chance, m_jackpots}) {
        series->attachAxis(m_x);
        series->attachAxis(m_y);
    }
    // The starting scale matches the default of 30 draws in the run controls; the one for money
    // keeps zero in the middle.
    applyScale(m_x, backtest::niceScale(0, 30, 11, 1));
    applyScale(m_y, backtest::niceScale(-100, 100, 9, 1));
    // The legend is a wrapped label under the chart: the chart's own legend cuts long
    // names at any width.
    chart->legend()->hide();
    m_chart = new QChartView(chart, this);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("BacktestLegend"));
    m_legend->setWordWrap(true);
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setText(
        QStringList{legendEntry(kNetColor, QStringLiteral("━"), m_net->name()),
                    legendEntry(kChanceColor, QStringLiteral("━"), m_chance->name()),
                    legendEntry(kBandColor, QStringLiteral("■"),
                                QStringLiteral("随机波动范围：随机投注同样的号码，累计盈亏有95%的机会落在其中")),
                    legendEntry(kJackpotColor, QStringLiteral("★"), m_jackpots->name())}
            .join(QStringLiteral("&nbsp;&nbsp; ")));
    auto* chartBox = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(m_chart, 1);
    chartLayout->addWidget(m_legend);
    return chartBox;
}

// The plan: the current marks, or a saved plan; and the pick rule's fields.
QHBoxLayout* BacktestFrame::buildPlanControls() {
    m_plan = new QComboBox(this);
    m_plan->setObjectName(QStringLiteral("BacktestPlan"));
    m_pick = new QSpinBox(this);
    m_pick->setRange(0, 3657);
    // Qt shows the special text in place of the minimum value, so 0 reads as picking nothing.
    // Raising the minimum would move the text to another number.
    m_pick->setSpecialValueText(QStringLiteral("不选取"));
    m_pickForms = new QLineEdit(this);
    m_pickForms->setPlaceholderText(QStringLiteral("全部形态（可填形态或族名，空格分隔）"));
    m_pickMin = new QSpinBox(this);
    // Here 0 means no limit, for the lower and the upper bound alike; the special text depends on
    // 0 staying the minimum.
    m_pickMin->setRange(0, static_cast<int>(draws::kNumberCount));
    m_pickMin->setSpecialValueText(QStringLiteral("不限"));
    m_pickMax = new QSpinBox(this);
    m_pickMax->setRange(0, static_cast<int>(draws::kNumberCount));
    m_pickMax->setSpecialValueText(QStringLiteral("不限"));
    m_window = new QSpinBox(this);
    // The window is at least 1, in line with windowOrOne below; without settings it stays at 1.
    m_window->setRange(1, 999);
    if (m_context.settings)
        m_window->setValue(m_context.settingNumbers().windowOrOne());
    m_savePlan = new QPushButton(QStringLiteral("保存为方案…"), this);
    m_deletePlan = new QPushButton(QStringLiteral("删除方案"), this);
    auto* planControls = new QHBoxLayout;
    planControls->addWidget(new QLabel(QStringLiteral("方案"), this));
    planControls->addWidget(m_plan, 1);
    planControls->addWidget(m_savePlan);
    planControls->addWidget(m_deletePlan);
    planControls->addWidget(new QLabel(QStringLiteral("每期另选欲出概率最高的"), this));
    planControls->addWidget(m_pick);
    planControls->addWidget(new QLabel(QStringLiteral("个，形态"), this));
    planControls->addWidget(m_pickForms, 2);
    planControls->addWidget(new QLabel(QStringLiteral("所需注数"), this));
    planControls->addWidget(m_pickMin);
    planControls->addWidget(new QLabel(QStringLiteral("至"), this));
    planControls->addWidget(m_pickMax);
    planControls->addWidget(new QLabel(QStringLiteral("统计近"), this));
    planControls->addWidget(m_window);
    planControls->addWidget(new QLabel(QStringLiteral("次遗漏"), this));
    // The first fill happens before the combo box is connected, so a change of index here does not
    // call loadPlan.
    fillPlans(QString());
    return planControls;
}

// Meant to run once, at the end of construction: a second call would create another worker and
// make each click run its handler twice.
void BacktestFrame::connectControls() {
    m_worker = new TargetWorker(this);
    connect(m_worker, &TargetWorker::progressed, this, &BacktestFrame::takeDone);
    connect(m_worker, &TargetWorker::finished, this, &BacktestFrame::finish);
    connect(m_run, &QPushButton::clicked, this, &BacktestFrame::run);
    connect(m_cancelButton, &QPushButton::clicked, this, &BacktestFrame::cancel);
    connect(m_export, &QPushButton::clicked, this, &BacktestFrame::askExport);
    // The signal also fires when code changes the index, not only when the user does, so refilling
    // the combo box can load a plan. The lambda drops the index it carries.
    connect(m_plan, &QComboBox::currentIndexChanged, this, [this] { loadPlan(); });
    connect(m_savePlan, &QPushButton::clicked, this, [this] {
        const QString name = QInputDialog::getText(this, QStringLiteral("保存方案"), QStringLiteral("方案名称："));
        // Cancelling the dialog gives an empty name, just like leaving it blank, and both save
        // nothing. When savePlan returns false, the box repeats the text that m_exported holds at
        // that moment.
        if (!name.isEmpty() && !savePlan(name))
            QMessageBox::information(this, windowTitle(), m_exported->text());
    });
    connect(m_deletePlan, &QPushButton::clicked, this, [this] {
        // Index 0 is the entry for the current marks and -1 means no selection; neither can be
        // deleted, and the question is not even asked for them.
        if (m_plan->currentIndex() > 0 &&
            QMessageBox::question(this, windowTitle(), QStringLiteral("删除方案“%1”吗？").arg(m_plan->currentText())) ==
                QMessageBox::Yes)
            deletePlan();
    });
}

} // namespace qxc::app
