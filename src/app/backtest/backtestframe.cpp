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

const QStringList kHeaders{QStringLiteral("期号"),      QStringLiteral("开奖号码"), QStringLiteral("注数"),
                           QStringLiteral("投入"),      QStringLiteral("一等"),     QStringLiteral("二等"),
                           QStringLiteral("三等"),      QStringLiteral("四等"),     QStringLiteral("五等"),
                           QStringLiteral("六等"),      QStringLiteral("奖金"),     QStringLiteral("累计盈亏"),
                           QStringLiteral("选取的组合")};

// A cell of the sortable item table: its text, and the value it sorts by.
QStandardItem* sortedCell(const QString& text, const QVariant& key, bool number) {
    QStandardItem* item = resultCell(text, number);
    item->setData(key, Qt::UserRole);
    return item;
}

// A table of whole rows, its columns as wide as their contents.
// Every row is measured and no cell is cut short: a wide table scrolls.
QTableView* rowTable(QStandardItemModel* model, QWidget* parent) {
    QTableView* view = resultTable(model, QHeaderView::ResizeToContents, parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setTextElideMode(Qt::ElideNone);
    view->setWordWrap(false);
    view->horizontalHeader()->setResizeContentsPrecision(-1);
    return view;
}

// A coloured mark and a name, as the legend below the chart writes them.
QString legendEntry(const QColor& color, const QString& mark, const QString& name) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;%3").arg(color.name(), mark, name.toHtmlEscaped());
}

const QColor kNetColor(0x20, 0x60, 0xC0);
const QColor kChanceColor(0xE0, 0x80, 0x20);
const QColor kBandColor(0x80, 0xA0, 0xE0);
const QColor kJackpotColor(0xFF, 0x00, 0xFF);

void applyScale(QValueAxis* axis, const backtest::AxisScale& scale) {
    axis->setRange(scale.low, scale.high);
    axis->setTickCount(scale.ticks);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + QStringLiteral("f"));
}

} // namespace

BacktestFrame::BacktestFrame(CommandContext context, BacktestWidgets widgets, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    setObjectName(QStringLiteral("BacktestFrame"));
    setWindowTitle(QStringLiteral("历史回测"));
    resize(1280, 780);

    m_draws = new QSpinBox(this);
    m_draws->setObjectName(QStringLiteral("BacktestDraws"));
    m_draws->setRange(1, 10000);
    m_draws->setValue(30);
    m_tolerance = new QSpinBox(this);
    m_tolerance->setObjectName(QStringLiteral("BacktestTolerance"));
    m_tolerance->setRange(0, 999);
    if (m_context.settings)
        m_tolerance->setValue(tickets::toleranceFromText(m_context.settings().tolerance));
    m_run = new QPushButton(QStringLiteral("开始回测"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setEnabled(false);
    m_export = new QPushButton(QStringLiteral("导出CSV…"), this);
    m_export->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("回测最近"), this));
    controls->addWidget(m_draws);
    controls->addWidget(new QLabel(QStringLiteral("期，容错"), this));
    controls->addWidget(m_tolerance);
    controls->addWidget(m_run);
    controls->addWidget(m_cancelButton);
    controls->addWidget(m_progress, 1);
    controls->addWidget(m_export);

    m_model = new QStandardItemModel(0, static_cast<int>(kHeaders.size()), this);
    m_model->setHorizontalHeaderLabels(kHeaders);
    m_view = rowTable(m_model, this);

    // What each item did (sortable by any column) and the failed-item counts.
    m_items = new QStandardItemModel(0, 7, this);
    m_items->setHorizontalHeaderLabels({QStringLiteral("形态"), QStringLiteral("项目"), QStringLiteral("使用期数"),
                                        QStringLiteral("成立期数"), QStringLiteral("随机期望成立"),
                                        QStringLiteral("成立−期望"), QStringLiteral("未成立的期号")});
    m_items->setSortRole(Qt::UserRole);
    auto* itemView = rowTable(m_items, this);
    itemView->setSortingEnabled(true);
    m_failures = new QStandardItemModel(0, 3, this);
    m_failures->setHorizontalHeaderLabels({QStringLiteral("开奖号码未满足的组合数"), QStringLiteral("期数"),
                                           QStringLiteral("容错为此数时开奖号码在投单中")});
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
    bars->attachAxis(m_failureCounts);
    bars->attachAxis(m_failureAxis);
    applyScale(m_failureAxis, backtest::niceScale(0, 1, 6, 1));
    failureChart->legend()->hide();
    auto* failureView = new QChartView(failureChart, this);
    failureView->setRenderHint(QPainter::Antialiasing);
    auto* failureSplit = new QSplitter(Qt::Vertical, this);
    failureSplit->addWidget(rowTable(m_failures, this));
    failureSplit->addWidget(failureView);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_view, QStringLiteral("每期结果"));
    m_tabs->addTab(itemView, QStringLiteral("各组合的表现"));
    m_tabs->addTab(failureSplit, QStringLiteral("未满足的组合数"));

    m_net = new QLineSeries(this);
    m_net->setName(QStringLiteral("累计盈亏（元）"));
    m_net->setColor(kNetColor);
    m_chance = new QLineSeries(this);
    m_chance->setName(QStringLiteral("随机投注同样注数的期望累计盈亏（元）"));
    m_chance->setColor(kChanceColor);
    // Chance's band: the net that luck alone leaves with the same tickets, from the
    // 2.5 % to the 97.5 % point of the winnings so far (never below winning nothing).
    m_bandHigh = new QLineSeries(this);
    m_bandLow = new QLineSeries(this);
    m_band = new QAreaSeries(m_bandHigh, m_bandLow);
    m_band->setName(QStringLiteral("随机波动范围（95%）"));
    m_band->setColor(QColor(kBandColor.red(), kBandColor.green(), kBandColor.blue(), 0x50));
    m_band->setBorderColor(QColor(kBandColor.red(), kBandColor.green(), kBandColor.blue(), 0x90));
    m_jackpots = new QScatterSeries(this);
    m_jackpots->setName(QStringLiteral("中一等奖或二等奖的期"));
    m_jackpots->setMarkerShape(QScatterSeries::MarkerShapeStar);
    m_jackpots->setMarkerSize(16);
    m_jackpots->setColor(kJackpotColor);
    auto* chart = new QChart;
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
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{m_band, m_net, m_chance, m_jackpots}) {
        series->attachAxis(m_x);
        series->attachAxis(m_y);
    }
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

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tabs);
    split->addWidget(chartBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({680, 520});

    m_summary =
        new QLabel(QStringLiteral("标记要回测的组合，然后点击“开始回测”。回测只说明过去，不能预测开奖。"), this);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_exported = new QLabel(this);
    m_exported->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The plan: the current marks, or a saved plan; and the pick rule's fields.
    m_plan = new QComboBox(this);
    m_plan->setObjectName(QStringLiteral("BacktestPlan"));
    m_pick = new QSpinBox(this);
    m_pick->setRange(0, 3657);
    m_pick->setSpecialValueText(QStringLiteral("不选取"));
    m_pickForms = new QLineEdit(this);
    m_pickForms->setPlaceholderText(QStringLiteral("全部形态（可填形态或族名，空格分隔）"));
    m_pickMin = new QSpinBox(this);
    m_pickMin->setRange(0, static_cast<int>(draws::kNumberCount));
    m_pickMin->setSpecialValueText(QStringLiteral("不限"));
    m_pickMax = new QSpinBox(this);
    m_pickMax->setRange(0, static_cast<int>(draws::kNumberCount));
    m_pickMax->setSpecialValueText(QStringLiteral("不限"));
    m_window = new QSpinBox(this);
    m_window->setRange(1, 999);
    if (m_context.settings)
        m_window->setValue(std::max(1, stats::windowFromText(m_context.settings().omissionWindow)));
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
    fillPlans(QString());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(planControls);
    layout->addWidget(split, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_exported);

    m_worker = new TargetWorker(this);
    connect(m_worker, &TargetWorker::progressed, this, &BacktestFrame::takeDone);
    connect(m_worker, &TargetWorker::finished, this, &BacktestFrame::finish);
    connect(m_run, &QPushButton::clicked, this, &BacktestFrame::run);
    connect(m_cancelButton, &QPushButton::clicked, this, &BacktestFrame::cancel);
    connect(m_export, &QPushButton::clicked, this, &BacktestFrame::askExport);
    connect(m_plan, &QComboBox::currentIndexChanged, this, [this] { loadPlan(); });
    connect(m_savePlan, &QPushButton::clicked, this, [this] {
        const QString name = QInputDialog::getText(this, QStringLiteral("保存方案"), QStringLiteral("方案名称："));
        if (!name.isEmpty() && !savePlan(name))
            QMessageBox::information(this, windowTitle(), m_exported->text());
    });
    connect(m_deletePlan, &QPushButton::clicked, this, [this] {
        if (m_plan->currentIndex() > 0 &&
            QMessageBox::question(this, windowTitle(), QStringLiteral("删除方案“%1”吗？").arg(m_plan->currentText())) ==
                QMessageBox::Yes)
            deletePlan();
    });
}

void BacktestFrame::fillPlans(const QString& selected) {
    const QSignalBlocker quiet(m_plan);
    m_plan->clear();
    m_plan->addItem(QStringLiteral("当前标记的组合和号码面板"));
    for (const std::string& name : backtest::listPlans(m_context.appDir))
        m_plan->addItem(qs(name));
    m_plan->setCurrentIndex(std::max(0, m_plan->findText(selected)));
    m_deletePlan->setEnabled(m_plan->currentIndex() > 0);
}

void BacktestFrame::loadPlan() {
    m_deletePlan->setEnabled(m_plan->currentIndex() > 0);
    m_loaded.reset();
    if (m_plan->currentIndex() <= 0)
        return;
    Result<backtest::Plan> plan = backtest::readPlan(m_context.appDir, us(m_plan->currentText()));
    if (!plan) {
        m_summary->setText(qs(plan.error()));
        return;
    }
    const backtest::Plan& p = plan.value();
    m_tolerance->setValue(p.tolerance);
    m_window->setValue(p.pick.window);
    m_pick->setValue(static_cast<int>(p.pick.count));
    QStringList forms;
    for (const std::string& form : p.pick.forms)
        forms << qs(form);
    m_pickForms->setText(forms.join(u' '));
    m_pickMin->setValue(p.pick.minBets ? static_cast<int>(*p.pick.minBets) : 0);
    m_pickMax->setValue(p.pick.maxBets ? static_cast<int>(*p.pick.maxBets) : 0);
    m_loaded = std::move(plan.value());
    m_summary->setText(
        QStringLiteral("已读入方案“%1”：%2个固定组合。").arg(m_plan->currentText()).arg(m_loaded->items.size()));
}

std::optional<backtest::PickRule> BacktestFrame::pickRule() {
    backtest::PickRule rule;
    rule.count = static_cast<std::size_t>(m_pick->value());
    rule.window = m_window->value();
    for (const QString& name : m_pickForms->text().split(u' ', Qt::SkipEmptyParts)) {
        const std::string form = us(name);
        const auto& forms = stats::catalogueForms();
        if (std::none_of(forms.begin(), forms.end(), [&form](const auto& f) { return f.text.starts_with(form); })) {
            m_summary->setText(QStringLiteral("没有名为“%1”的形态或形态族。").arg(name));
            return std::nullopt;
        }
        rule.forms.push_back(form);
    }
    if (m_pickMin->value() > 0)
        rule.minBets = m_pickMin->value();
    if (m_pickMax->value() > 0)
        rule.maxBets = m_pickMax->value();
    if (rule.minBets && rule.maxBets && *rule.minBets > *rule.maxBets) {
        m_summary->setText(QStringLiteral("所需注数的下限大于上限。"));
        return std::nullopt;
    }
    return rule;
}

bool BacktestFrame::savePlan(const QString& name) {
    const std::string text = us(name);
    if (const std::string problem = backtest::planNameProblem(text); !problem.empty()) {
        m_exported->setText(qs(problem));
        return false;
    }
    const std::optional<backtest::PickRule> rule = pickRule();
    if (!rule)
        return false;
    backtest::Plan plan = m_loaded ? *m_loaded : windowPlan(m_context, m_widgets);
    plan.name = text;
    plan.pick = *rule;
    plan.tolerance = m_tolerance->value();
    if (const Result<void> written = backtest::writePlan(m_context.appDir, plan); !written) {
        m_exported->setText(qs(written.error()));
        return false;
    }
    m_exported->setText(QStringLiteral("方案已保存到：") + qs(backtest::planPath(m_context.appDir, text)));
    fillPlans(name);
    loadPlan();
    return true;
}

void BacktestFrame::deletePlan() {
    if (m_plan->currentIndex() <= 0)
        return;
    backtest::deletePlan(m_context.appDir, us(m_plan->currentText()));
    fillPlans(QString());
    loadPlan();
}

void BacktestFrame::refreshPlans() {
    const QString selected = m_plan->currentText();
    fillPlans(selected);
    if (m_plan->currentText() != selected) {
        loadPlan(); // the selected plan was deleted meanwhile
        return;
    }
    if (!m_loaded)
        return;
    // Saved again meanwhile: its items and panel (which this window does not edit) are
    // read anew; unchanged, the fields keep what the player has typed.
    const Result<backtest::Plan> now = backtest::readPlan(m_context.appDir, us(selected));
    if (!now || now.value().items != m_loaded->items || !(now.value().panel == m_loaded->panel) ||
        now.value().panelShown != m_loaded->panelShown)
        loadPlan();
}

BacktestFrame::~BacktestFrame() = default;

bool BacktestFrame::running() const { return m_worker->running(); }

void BacktestFrame::run() {
    if (m_worker->running() || !m_widgets.history || !m_widgets.results)
        return;
    const std::optional<backtest::PickRule> rule = pickRule();
    if (!rule)
        return;
    const backtest::Plan plan = m_loaded ? *m_loaded : windowPlan(m_context, m_widgets);
    backtest::BacktestRequest request;
    for (const auto& [form, item] : plan.items) {
        stats::StatRow row;
        row[stats::Mark] = std::string(stats::kMarkText);
        row[stats::Form] = form;
        row[stats::Item] = item;
        request.rows.push_back(std::move(row));
    }
    request.panelShown = plan.panelShown;
    request.panel = plan.panel;
    request.pick = *rule;
    if (request.pick.active())
        request.groupings = stats::readRandomGroupings(m_context.appDir.path(shell::paths::kSettings));
    request.tolerance = m_tolerance->value();
    request.draws = m_draws->value();
    auto history = std::make_shared<const draws::DrawHistory>(m_widgets.history->grid().history());
    // What makes this try: its items (in any order), panel, tolerance and pick rule.
    {
        std::vector<std::string> items;
        for (const auto& row : request.rows)
            items.push_back(row[stats::Form] + '\t' + row[stats::Item]);
        std::sort(items.begin(), items.end());
        std::string key;
        for (const std::string& item : items)
            key += item + '\n';
        key += "panel " + std::to_string(request.panelShown) + ' ';
        if (request.panelShown) {
            for (const auto& position : request.panel.digits)
                for (bool on : position)
                    key += on ? '1' : '0';
            for (bool on : request.panel.last)
                key += on ? '1' : '0';
        }
        key += "\ntolerance " + std::to_string(request.tolerance) + "\npick " + std::to_string(request.pick.count) +
               ' ' + std::to_string(request.pick.window) + ' ' + std::to_string(request.pick.minBets.value_or(-1)) +
               ' ' + std::to_string(request.pick.maxBets.value_or(-1));
        for (const std::string& form : request.pick.forms)
            key += ' ' + form;
        m_runPlan = key;
    }

    m_outcomes.clear();
    m_picking = request.pick.active();
    m_model->removeRows(0, m_model->rowCount());
    for (QLineSeries* series : {m_net, m_chance, m_bandHigh, m_bandLow})
        series->clear();
    m_jackpots->clear();
    showItems();
    m_low = m_high = 0;
    m_bandX = 0;
    m_sofar = {};
    m_noNumbers = std::make_shared<std::atomic<bool>>(false);
    m_exported->clear();
    const backtest::TargetDraws targets = backtest::targetDraws(*history, request.draws);
    m_cut = targets.cut;
    m_expectedTargets = targets.count;
    m_runTargets = targets.count == 0
                       ? std::string()
                       : (*history)[targets.first].period + '-' + (*history)[targets.first + targets.count - 1].period;
    applyScale(m_x, backtest::niceScale(0, static_cast<double>(std::max<std::size_t>(1, targets.count)), 11, 1));
    applyScale(m_y, backtest::niceScale(-100, 100, 9, 1));
    if (targets.count == 0) {
        m_summary->setText(QStringLiteral("没有可以回测的开奖。") + qs(backtest::kOlderRulesMessage));
        m_export->setEnabled(false);
        return;
    }
    m_progress->setRange(0, static_cast<int>(targets.count));
    m_progress->setValue(0);
    m_summary->setText(QStringLiteral("回测中……"));
    m_run->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_export->setEnabled(false);

    m_bandHigh->append(0, 0);
    m_bandLow->append(0, 0);
    auto test = std::make_shared<backtest::Backtest>(*history, request);
    auto done = std::make_shared<DoneTargets<Step>>();
    m_done = done;
    auto noNumbers = m_noNumbers;
    // Chance's band is drawn at about 25 target counts and at the last one.
    const std::size_t count = targets.count;
    const std::size_t every = std::max<std::size_t>(1, (count + 24) / 25);
    auto distributions = std::make_shared<std::vector<std::shared_ptr<const backtest::DrawDistribution>>>();
    m_worker->start(count, [history, test, done, noNumbers, distributions, every, count](std::size_t i) {
        Step step{test->run(i), std::nullopt};
        // One ticket for every target, and it is empty: say so instead of rows of zeros.
        if (i == 0 && step.outcome.bets == 0 && !test->ticketVaries()) {
            noNumbers->store(true);
            return false;
        }
        distributions->push_back(step.outcome.distribution);
        // The last point of a ticket that changes is the summary's, exact.
        if (((i + 1) % every == 0 || i + 1 == count) && !(i + 1 == count && test->ticketVaries())) {
            // Exact for one ticket; for tickets that change, each point would cost as much
            // as the whole run's chance, which the summary computes exactly: the points on
            // the way are simulated.
            const backtest::ChanceOfTotal chance = backtest::chanceOfTotal(
                *distributions, 0, backtest::kDefaultSimulationSeed, backtest::kBandReplicates, !test->ticketVaries());
            step.band = std::pair{chance.low, chance.high};
        }
        done->add(std::move(step));
        return true;
    });
}

void BacktestFrame::cancel() { m_worker->cancel(); }

void BacktestFrame::takeDone() {
    if (!m_done)
        return;
    const std::vector<Step> outcomes = m_done->take();
    for (const Step& o : outcomes)
        addOutcome(o);
    if (!outcomes.empty()) {
        applyScale(m_y, backtest::niceScale(m_low, m_high, 9, 1));
        m_progress->setValue(static_cast<int>(m_outcomes.size()));
        m_view->resizeColumnsToContents();
    }
}

void BacktestFrame::addOutcome(const Step& step) {
    const backtest::TargetOutcome& o = step.outcome;
    m_outcomes.push_back(o);
    m_sofar.won += o.won;
    m_sofar.cost += o.cost();
    m_sofar.bets += o.bets;
    m_sofar.variance += o.variance;
    const long long net = static_cast<long long>(m_sofar.won) - static_cast<long long>(m_sofar.cost);
    QList<QStandardItem*> row{resultCell(qs(o.period), false), resultCell(qs(o.drawText()), false),
                              resultCell(QString::number(o.bets), true), resultCell(QString::number(o.cost()), true)};
    for (std::uint64_t count : o.tiers)
        row << resultCell(QString::number(count), true);
    row << resultCell(QString::number(o.won), true) << resultCell(QString::number(net), true)
        << resultCell(qs(backtest::pickedText(o)), false);
    if (o.tiers[0] + o.tiers[1] > 0)
        for (int column : {4, 5})
            row[column]->setForeground(QColor(0xFF, 0x00, 0xFF));
    m_model->appendRow(row);

    const double x = static_cast<double>(m_outcomes.size());
    const double chance =
        static_cast<double>(backtest::expectedWonCents(static_cast<long long>(m_sofar.bets))) / 100.0 -
        static_cast<double>(m_sofar.cost);
    m_net->append(x, static_cast<double>(net));
    m_chance->append(x, chance);
    if (step.band)
        addBand(x, step.band->first, step.band->second);
    if (o.tiers[0] + o.tiers[1] > 0)
        m_jackpots->append(x, static_cast<double>(net));
    m_low = std::min({m_low, static_cast<double>(net), chance});
    m_high = std::max({m_high, static_cast<double>(net), chance});
}

void BacktestFrame::addBand(double x, std::uint64_t low, std::uint64_t high) {
    const double cost = static_cast<double>(m_sofar.cost);
    m_bandHigh->append(x, static_cast<double>(high) - cost);
    m_bandLow->append(x, static_cast<double>(low) - cost);
    m_bandX = x;
    m_low = std::min(m_low, static_cast<double>(low) - cost);
    m_high = std::max(m_high, static_cast<double>(high) - cost);
}

long long BacktestFrame::tries() const {
    const auto found = m_tries.find(m_runTargets);
    return found == m_tries.end() ? 0 : static_cast<long long>(found->second.size());
}

void BacktestFrame::finish() {
    takeDone();
    m_done.reset();
    m_run->setEnabled(true);
    m_cancelButton->setEnabled(false);
    m_export->setEnabled(!m_outcomes.empty());
    showItems();
    // A cancelled run's axis spans the targets done.
    if (m_worker->cancelled())
        applyScale(m_x,
                   backtest::niceScale(0, static_cast<double>(std::max<std::size_t>(1, m_outcomes.size())), 11, 1));
    if (m_noNumbers && m_noNumbers->load())
        m_summary->setText(qs(backtest::kNoNumbersMessage));
    else
        showSummary();
    emit finished();
}

void BacktestFrame::showItems() {
    const backtest::ItemReport report = backtest::itemReport(m_outcomes);
    m_items->removeRows(0, m_items->rowCount());
    for (const backtest::ItemRecord& r : report.items) {
        QStringList failed;
        for (const std::string& period : r.failedPeriods)
            failed << qs(period);
        double gap = static_cast<double>(r.held) - r.expected;
        if (std::fabs(gap) < 0.0005)
            gap = 0; // no "-0.000"
        m_items->appendRow({sortedCell(qs(r.form), qs(r.form), false), sortedCell(qs(r.item), qs(r.item), false),
                            sortedCell(QString::number(r.used), qulonglong(r.used), true),
                            sortedCell(QString::number(r.held), qulonglong(r.held), true),
                            sortedCell(QString::number(r.expected, 'f', 3), r.expected, true),
                            sortedCell(QString::number(gap, 'f', 3), gap, true),
                            sortedCell(failed.join(u' '), qulonglong(r.failedPeriods.size()), false)});
    }
    m_failures->removeRows(0, m_failures->rowCount());
    m_failureBars->remove(0, m_failureBars->count());
    QStringList categories;
    double most = 0;
    if (!report.items.empty())
        for (std::size_t n = 0; n < report.failureDraws.size(); ++n) {
            m_failures->appendRow({resultCell(QString::number(n), true),
                                   resultCell(QString::number(report.failureDraws[n]), true),
                                   resultCell(QString::number(report.inTicketWith[n]), true)});
            m_failureBars->append(static_cast<double>(report.failureDraws[n]));
            categories << QString::number(n);
            most = std::max(most, static_cast<double>(report.failureDraws[n]));
        }
    m_failureCounts->setCategories(categories);
    applyScale(m_failureAxis, backtest::niceScale(0, std::max(1.0, most), 6, 1));
}

void BacktestFrame::showSummary() {
    const backtest::BacktestSummary summary = backtest::summarize(m_outcomes);
    QString text = qs(backtest::summarySentence(summary));
    if (summary.targets > 0 && summary.bets == 0)
        text = qs(backtest::kAllTicketsEmptyMessage) + QStringLiteral("\n") + text;
    else if (!summary.emptyPeriods.empty())
        text += qs(backtest::emptySentence(summary.emptyPeriods));
    text += qs(backtest::skippedSentence(m_outcomes));
    // The band's last point is the whole run's (a cancelled run stops between points).
    if (summary.chance && static_cast<double>(m_outcomes.size()) > m_bandX) {
        addBand(static_cast<double>(m_outcomes.size()), summary.chance->low, summary.chance->high);
        applyScale(m_y, backtest::niceScale(m_low, m_high, 9, 1));
    }
    if (m_worker->cancelled()) {
        text += QStringLiteral("（已取消：完成了%1期，共%2期，以上只是这%1期的结果）")
                    .arg(m_outcomes.size())
                    .arg(m_expectedTargets);
    } else if (summary.chance && !m_outcomes.empty()) {
        // A try done to the end on these targets; from the second on, the chance that
        // the best of them is luck.
        auto& tried = m_tries[m_runTargets];
        const auto [at, added] = tried.try_emplace(m_runPlan, summary.chance->atLeast);
        if (!added)
            at->second = summary.chance->atLeast;
        double best = 1;
        for (const auto& [plan, p] : tried)
            best = std::min(best, p);
        text += qs(backtest::triesSentence(best, static_cast<long long>(tried.size())));
    }
    if (m_cut)
        text += QStringLiteral("\n") + qs(backtest::kOlderRulesMessage) + QStringLiteral("。");
    text += QStringLiteral("\n回测只说明这些组合在过去会怎样，不能预测开奖。");
    m_summary->setText(text);
}

bool BacktestFrame::exportCsv(const QString& path) {
    const QString whole = QFileInfo(path).absoluteFilePath();
    if (!shell::writeFileAtomic(us(whole), backtest::backtestCsvText(m_outcomes, m_picking))) {
        m_exported->setText(QStringLiteral("无法写入文件：") + whole);
        return false;
    }
    m_exported->setText(QStringLiteral("已导出到：") + whole);
    return true;
}

void BacktestFrame::askExport() {
    const QString path =
        saveFileName(this, QStringLiteral("导出CSV"), QStringLiteral("历史回测.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!exportCsv(path))
        QMessageBox::information(this, windowTitle(), m_exported->text());
}

} // namespace qxc::app
