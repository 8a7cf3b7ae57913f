/*
 * Tests whether the groups ranked by 欲出概率 hit more often than chance would. A run copies the
 * history, clears the last results and gives the worker a step that puts each computed target into
 * a shared DoneTargets. On the worker's signals the window takes the waiting targets out, adds
 * them to m_results and builds the group table and chart again from all of them. When the worker
 * finishes, the window takes what is left, counts the try unless it was cancelled, and writes the
 * verdict. Only the window's own thread touches m_results and the widgets.
 */
#include "app/backtest/calibrationframe.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/backtest/resulttables.h"
#include "app/backtest/targetworker.h"
#include "app/draws/historymodel.h"
#include "app/shell/qtext.h"
#include "app/shell/runcontrols.h"
#include "core/backtest/chartaxis.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"

namespace qxc::app {

namespace {} // namespace

CalibrationFrame::CalibrationFrame(CommandContext context, BacktestWidgets widgets, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    setObjectName(QStringLiteral("CalibrationFrame"));
    setWindowTitle(QStringLiteral("欲出概率检验"));
    resize(1100, 720);

    m_draws = new QSpinBox(this);
    m_draws->setObjectName(QStringLiteral("CalibrationDraws"));
    m_draws->setRange(1, 10000);
    m_draws->setValue(100);
    m_window = new QSpinBox(this);
    m_window->setObjectName(QStringLiteral("CalibrationWindow"));
    m_window->setRange(1, 999);
    m_window->setValue(1);
    // Read once, here: a later change in the settings does not move the box. Without settings it
    // stays at the 1 set above.
    if (m_context.settings)
        m_window->setValue(m_context.settingNumbers().windowOrOne());
    const RunControls runControls(
        this,
        {QStringLiteral("检验最近"), m_draws, QStringLiteral("期，欲出指数统计近"), m_window, QStringLiteral("次遗漏")},
        QStringLiteral("开始检验"));
    m_run = runControls.run;
    m_cancelButton = runControls.cancel;
    m_progress = runControls.progress;
    QHBoxLayout* controls = runControls.row;

    m_groups = new QStandardItemModel(0, 6, this);
    m_groups->setHorizontalHeaderLabels({QStringLiteral("欲出概率排名"), QStringLiteral("组合数"),
                                         QStringLiteral("命中"), QStringLiteral("随机期望命中"), QStringLiteral("z"),
                                         QStringLiteral("随机波动范围（命中次数）")});
    m_targets = new QStandardItemModel(0, 4, this);
    m_targets->setHorizontalHeaderLabels(
        {QStringLiteral("期号"), QStringLiteral("组合数"), QStringLiteral("命中"), QStringLiteral("随机期望命中")});

    m_hitRates = new QBarSet(QStringLiteral("命中率"), this);
    m_chanceRates = new QBarSet(QStringLiteral("随机期望命中率"), this);
    auto* series = new QBarSeries(this);
    series->append(m_hitRates);
    series->append(m_chanceRates);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("各组组合在目标期的命中率（%），黑线为随机波动范围"));
    m_categories = new QBarCategoryAxis(chart);
    m_rateAxis = new QValueAxis(chart);
    showRateScale(0);
    chart->addAxis(m_categories, Qt::AlignBottom);
    chart->addAxis(m_rateAxis, Qt::AlignLeft);
    // Qt Charts attaches an axis only to a series already in the same chart, so addSeries and
    // addAxis have to come first; the same holds for the bands below.
    series->attachAxis(m_categories);
    series->attachAxis(m_rateAxis);
    // Chance's band of each group beside its chance bar: a black vertical line.
    for (std::size_t g = 0; g < m_bands.size(); ++g) {
        m_bands[g] = new QLineSeries(this);
        m_bands[g]->setName(QStringLiteral("随机波动范围（期望±2倍标准误差）"));
        m_bands[g]->setPen(QPen(Qt::black, 3));
        chart->addSeries(m_bands[g]);
        m_bands[g]->attachAxis(m_categories);
        m_bands[g]->attachAxis(m_rateAxis);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The bands share one name and one meaning, so only the first keeps its legend entry. The
    // markers exist only after addSeries, which is why this is not done before the loop above.
    for (std::size_t g = 1; g < m_bands.size(); ++g)
        chart->legend()->markers(m_bands[g]).first()->setVisible(false);
    m_chart = new QChartView(chart, this);
    m_chart->setRenderHint(QPainter::Antialiasing);

    auto* tables = new QSplitter(Qt::Vertical, this);
    m_groupView = resultTable(m_groups, QHeaderView::ResizeToContents, this);
    m_groupView->setTextElideMode(Qt::ElideNone);
    m_groupView->setWordWrap(false);
    tables->addWidget(m_groupView);
    tables->addWidget(resultTable(m_targets, QHeaderView::Stretch, this));
    tables->setStretchFactor(1, 2);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tables);
    split->addWidget(m_chart);
    split->setStretchFactor(1, 1);
    split->setSizes({560, 540});

    m_sentence = new QLabel(QStringLiteral("检验欲出概率排名靠前的组合是否比随机更常命中。"), this);
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(split, 1);
    layout->addWidget(m_sentence);

    // Both signals are connected before any run can start, so no result goes unnoticed. The worker
    // is a child of the window and goes with it.
    m_worker = new TargetWorker(this);
    connect(m_worker, &TargetWorker::progressed, this, &CalibrationFrame::takeDone);
    connect(m_worker, &TargetWorker::finished, this, &CalibrationFrame::finish);
    connect(m_run, &QPushButton::clicked, this, &CalibrationFrame::run);
    connect(m_cancelButton, &QPushButton::clicked, this, &CalibrationFrame::cancel);
}

CalibrationFrame::~CalibrationFrame() = default;

bool CalibrationFrame::running() const { return m_worker->running(); }

// Leaves 15% of room above the highest bar or band: a highest rate of 20 asks for a scale up to
// 23. With no results highest is 0, and the floor of 0.001 keeps the range from being empty.
void CalibrationFrame::showRateScale(double highest) {
    const backtest::AxisScale scale = backtest::niceScale(0, std::max(highest * 1.15, 0.001), 6, 0.001);
    m_rateAxis->setRange(scale.low, scale.high);
    m_rateAxis->setTickCount(scale.ticks);
    m_rateAxis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + QStringLiteral("f"));
}

void CalibrationFrame::run() {
    // A second run during the first would clear m_results and replace m_done while the thread
    // still delivers, so the call is ignored until the worker has ended.
    if (m_worker->running() || !m_widgets.history)
        return;
    // A copy of the history, so that draws added or changed in the main window during the run do
    // not reach the thread.
    auto history = std::make_shared<const draws::DrawHistory>(m_widgets.history->grid().history());
    const stats::RandomGroupings groupings = stats::readRandomGroupings(m_context.appDir.path(shell::paths::kSettings));
    const int window = m_window->value();
    const long long k = m_draws->value();

    m_results.clear();
    // The newest period names the history in m_tries. It is stored now, with the window and depth,
    // because the boxes and the history may change before finish() uses them.
    m_runHistory = history->empty() ? std::string() : history->back().period;
    m_runTry = {window, k};
    m_targets->removeRows(0, m_targets->rowCount());
    m_groups->removeRows(0, m_groups->rowCount());
    const backtest::TargetDraws targets = backtest::targetDraws(*history, k);
    m_cut = targets.cut;
    m_expectedTargets = targets.count;
    // With m_results empty this resets the table, bars and bands to zero, so nothing of the last
    // run stays on screen.
    showGroups();
    // The worker is not started here, so finish() does not run, finished() is not emitted and no
    // try is counted. The buttons have not been switched yet and need no putting back.
    if (targets.count == 0) {
        m_sentence->setText(QStringLiteral("没有可以检验的开奖。") + qs(backtest::kOlderRulesMessage));
        return;
    }
    m_progress->setRange(0, static_cast<int>(targets.count));
    m_progress->setValue(0);
    m_sentence->setText(QStringLiteral("检验中……"));
    m_run->setEnabled(false);
    m_cancelButton->setEnabled(true);

    auto calibration = std::make_shared<const backtest::Calibration>(*history, window, groupings, k);
    auto done = std::make_shared<DoneTargets<backtest::CalibrationTarget>>();
    m_done = done;
    // The step holds shared pointers and no pointer to the window, so the history, the calibration
    // and the result store live as long as the step does. It returns true each time: only a cancel
    // ends the run early.
    m_worker->start(targets.count, [history, calibration, done](std::size_t i) {
        done->add(calibration->run(i));
        return true;
    });
}

void CalibrationFrame::cancel() { m_worker->cancel(); }

void CalibrationFrame::takeDone() {
    // m_done is null before the first run and after finish() has let it go.
    if (!m_done)
        return;
    std::vector<backtest::CalibrationTarget> targets = m_done->take();
    // A tick may come before another target is done; the table and chart are then left as they
    // are.
    if (targets.empty())
        return;
    for (backtest::CalibrationTarget& target : targets)
        addTarget(std::move(target));
    // Counts the targets taken into the window, so the bar agrees with the rows of the table.
    m_progress->setValue(static_cast<int>(m_results.size()));
    showGroups();
}

void CalibrationFrame::addTarget(backtest::CalibrationTarget target) {
    // Copied, not moved, since the row below is still read from target.
    m_results.push_back(target);
    const backtest::GroupTally& all = target.groups[backtest::All];
    m_targets->appendRow({resultCell(qs(target.period), false), resultCell(QString::number(all.rows), true),
                          resultCell(QString::number(all.hits), true),
                          resultCell(QString::number(all.expected, 'f', 3), true)});
}

void CalibrationFrame::showGroups() {
    // Summed afresh from every target so far, not added to, so calling it again with the same
    // results gives the same table.
    const auto groups = backtest::summarizeCalibration(m_results);
    m_groups->removeRows(0, m_groups->rowCount());
    m_hitRates->remove(0, m_hitRates->count());
    m_chanceRates->remove(0, m_chanceRates->count());
    QStringList categories;
    double highest = 0;
    for (std::size_t g = 0; g < backtest::RankGroupCount; ++g) {
        const backtest::GroupSummary& group = groups[g];
        const QString name = qs(backtest::kRankGroupWords[g]);
        const QString z = QString::number(group.z, 'f', 2);
        // Two standard errors each side of the expected hits, cut at 0 because hits cannot be
        // negative. With 3 expected and a standard error of 2 the band runs from 0 to 7, not from
        // -1.
        const double low = std::max(0.0, group.total.expected - 2 * group.standardError);
        const double high = group.total.expected + 2 * group.standardError;
        m_groups->appendRow(
            {resultCell(name, false), resultCell(QString::number(group.total.rows), true),
             resultCell(QString::number(group.total.hits), true),
             resultCell(QString::number(group.total.expected, 'f', 3), true), resultCell(z, true),
             resultCell(
                 m_results.size() < 2
                     ? QStringLiteral("—")
                     : QStringLiteral("%1 至 %2").arg(QString::number(low, 'f', 1)).arg(QString::number(high, 'f', 1)),
                 true)});
        // At least 1, so an empty group gives rates of 0 instead of a division by zero. With 50
        // rows, 5 hits and 3 expected, the bars stand at 10 and 6 percent.
        const double rows = std::max<double>(1, static_cast<double>(group.total.rows));
        const double hitRate = 100.0 * static_cast<double>(group.total.hits) / rows;
        const double chanceRate = 100.0 * group.total.expected / rows;
        m_hitRates->append(hitRate);
        m_chanceRates->append(chanceRate);
        // Beside the chance bar (the second of the two at each category).
        const double x = static_cast<double>(g) + 0.2;
        m_bands[g]->clear();
        if (m_results.size() >= 2)
            m_bands[g]->append({QPointF(x, 100.0 * low / rows), QPointF(x, 100.0 * high / rows)});
        // The top of the band counts only when it is drawn; it can stand above both bars and would
        // otherwise run off the scale.
        highest = std::max({highest, hitRate, chanceRate, m_results.size() >= 2 ? 100.0 * high / rows : 0.0});
        categories << qs(backtest::kRankGroupShortWords[g]);
    }
    m_categories->setCategories(categories);
    m_groupView->resizeColumnsToContents();
    showRateScale(highest);
}

// Looks up the history of the latest run, not the one now in the main window. The set drops
// repeats: runs with (1, 100), (1, 100) and (5, 100) make 2 tries.
long long CalibrationFrame::tries() const {
    const auto found = m_tries.find(m_runHistory);
    return found == m_tries.end() ? 0 : static_cast<long long>(found->second.size());
}

void CalibrationFrame::finish() {
    // Must come before the reset: targets finished since the last tick are still waiting in
    // m_done, and the verdict below needs them all.
    takeDone();
    m_done.reset();
    m_run->setEnabled(true);
    m_cancelButton->setEnabled(false);
    // A check done to the end is a try on these draws; the verdict is corrected for
    // every window and depth tried on them.
    if (!m_worker->cancelled() && !m_results.empty())
        m_tries[m_runHistory].insert(m_runTry);
    // At least 1, because a cancelled first run has results to judge but no try recorded.
    const long long tried = std::max<long long>(1, tries());
    QString text =
        qs(backtest::calibrationSentence(backtest::summarizeCalibration(m_results), m_results.size(), tried));
    if (m_worker->cancelled())
        text += QStringLiteral("（已取消：完成了%1期，共%2期，以上只是这%1期的结果）")
                    .arg(m_results.size())
                    .arg(m_expectedTargets);
    if (m_cut)
        text += QStringLiteral("\n") + qs(backtest::kOlderRulesMessage) + QStringLiteral("。");
    m_sentence->setText(text);
    emit finished();
}

} // namespace qxc::app
