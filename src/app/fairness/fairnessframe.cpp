/*
 * Shows the fairness tests of a draw history in a window: a table with a verdict, beside a bar
 * chart of one position's counts. Two paths fill it. refresh() redraws the alarm line and the
 * chart from the current history, at construction and whenever the history model gains rows or is
 * reset. run() copies the history, has the report computed in the background and lets fill() put
 * it in the table, so the chart can include draws that the table does not. m_cancel is the flag
 * shared with the background work, and m_running keeps a second run out.
 */
#include "app/fairness/fairnessframe.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/draws/historymodel.h"
#include "app/fairness/omissionframe.h"
#include "app/shell/backgroundwork.h"
#include "app/shell/qtext.h"
#include "app/shell/runcontrols.h"
#include "core/fairness/drawalarm.h"

namespace qxc::app {

namespace {

// The 0.05 named here is the limit by which fill() colours the rows; text and code have to change
// together.
const QString kAbout =
    QStringLiteral("每项检验给出一个p值：开奖公平时，出现至少这样偏离的机会。p值小只说明“少见”，不说明“不公平”："
                   "做的检验越多，单凭运气出现小p值的项就越多（每20项约有1项小于0.05）。Holm校正按检验的总项数"
                   "调整p值，校正后仍小于0.05的才算与公平开奖不符的证据。旧规则（2020100期以前）与现行规则分开检验，"
                   "因为末位的号码范围不同，混在一起必然“不通过”。");

// A second position above 0 marks a test of a pair: 3 and 5 give "第3位与第5位". Otherwise the test
// concerns one position, and the last one is named as such.
QString whereName(const fairness::TestResult& test) {
    if (test.second > 0)
        return QStringLiteral("第%1位与第%2位").arg(test.position).arg(test.second);
    return test.position == draws::kPositions ? QStringLiteral("第7位（末位）")
                                              : QStringLiteral("第%1位").arg(test.position);
}

} // namespace

// Widgets are made first, signals connected next, and refresh() draws last. The order matters: a
// combo box selects its first entry while it is being filled, and showCounts() needs the bar sets,
// axes and note that are made after the boxes.
FairnessFrame::FairnessFrame(CommandContext context, HistoryModel* history, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)), m_history(history) {
    setObjectName(QStringLiteral("FairnessFrame"));
    setWindowTitle(QStringLiteral("随机性检验"));
    resize(fittingSize(parent, {1300, 740}));

    m_alarm = new QLabel(this);
    m_alarm->setObjectName(QStringLiteral("FairnessAlarm"));
    m_alarm->setWordWrap(true);
    m_alarm->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // Stays hidden until refresh() finds an alarm text.
    m_alarm->hide();

    m_replicates = new QSpinBox(this);
    m_replicates->setObjectName(QStringLiteral("FairnessReplicates"));
    m_replicates->setRange(100, 1000000);
    m_replicates->setSingleStep(1000);
    // Taken from a default FairnessOptions, so the boxes start with the core's own defaults.
    m_replicates->setValue(fairness::FairnessOptions{}.replicates);
    m_seed = new QSpinBox(this);
    m_seed->setObjectName(QStringLiteral("FairnessSeed"));
    // The upper end is the largest int, which is what a spin box can hold. The range has no
    // negative values, so the cast to an unsigned seed in run() keeps the number.
    m_seed->setRange(0, 2147483647);
    m_seed->setValue(static_cast<int>(fairness::FairnessOptions{}.seed));
    const RunControls runControls(this,
                                  {QStringLiteral("每项模拟"), m_replicates, QStringLiteral("次，随机种子"), m_seed},
                                  QStringLiteral("开始检验"));
    m_run = runControls.run;
    m_cancelButton = runControls.cancel;
    m_progress = runControls.progress;
    QHBoxLayout* controls = runControls.row;

    m_verdict = new QLabel(QStringLiteral("点击“开始检验”，检验两个规则时期的开奖是否像公平随机的开奖。"), this);
    m_verdict->setObjectName(QStringLiteral("FairnessVerdict"));
    m_verdict->setWordWrap(true);
    m_verdict->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* about = new QLabel(kAbout, this);
    about->setWordWrap(true);
    about->setStyleSheet(QStringLiteral("color: #404040;"));

    m_model = new QStandardItemModel(0, ColumnCount, this);
    // Sorts by the key stored with each cell, not by its text; as text, "10.0000" would come
    // before "9.0000".
    m_model->setSortRole(kSortRole);
    // The entries follow the order of the Column enum, since the loop below uses the column number
    // as index. A new column needs a place in the enum, here and in the row built by fill().
    const struct {
        const char16_t* title;
        const char16_t* tip;
    } headers[ColumnCount] = {
        {u"检验",
         u"频数：各号码次数是否均匀；遗漏分布：两次开出之间的期数是否符合几何分布；最大遗漏：最长遗漏是否过长；"
         u"大小游程：大小号是否随机交替；相邻两期：前后两期的号码是否无关；重号：与上期同位相同的次数；"
         u"两位组合：同一期两位数字是否无关"},
        {u"规则时期", u"旧规则：2020100期以前，末位0至9；现行规则：2020100期起，末位0至14"},
        {u"位置", u"检验的位置，或两位组合检验的两个位置"},
        {u"统计量", u"卡方值、最长遗漏期数、游程数的标准化偏差z或重号次数"},
        {u"p值", u"开奖公平时，出现至少这样偏离的机会；遗漏分布、最大遗漏和相邻两期由模拟公平开奖求得"},
        {u"Holm校正p值", u"按全部检验项数以Holm逐步法校正后的p值，小于0.05才算显著"},
        {u"说明", u"这一项检验了什么，结果说明什么"},
    };
    for (int c = 0; c < ColumnCount; ++c) {
        auto* header = new QStandardItem(QString::fromUtf16(headers[c].title));
        header->setToolTip(QString::fromUtf16(headers[c].tip));
        m_model->setHorizontalHeaderItem(c, header);
    }
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("FairnessTable"));
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSortIndicator(-1,
                                                 Qt::AscendingOrder); // the report's order until a header is clicked
    // Enabling sorting sorts at once by the header's indicator, which is why the indicator is set
    // to no column before this.
    m_view->setSortingEnabled(true);
    m_view->setWordWrap(false);

    m_countsEra = new QComboBox(this);
    // The era travels as item data, so chart and table clicks find it by value and do not depend
    // on the order of the entries.
    m_countsEra->addItem(qs(fairness::eraName(draws::Era::Today)), static_cast<int>(draws::Era::Today));
    m_countsEra->addItem(qs(fairness::eraName(draws::Era::Old)), static_cast<int>(draws::Era::Old));
    m_countsPosition = new QComboBox(this);
    for (int p = 1; p <= draws::kPositions; ++p)
        m_countsPosition->addItem(
            p == draws::kPositions ? QStringLiteral("第7位（末位）") : QStringLiteral("第%1位").arg(p), p);
    m_counts = new QBarSet(QStringLiteral("出现次数"), this);
    m_expected = new QBarSet(QStringLiteral("公平开奖下的理论次数"), this);
    auto* series = new QBarSeries(this);
    series->append(m_counts);
    series->append(m_expected);
    // Made without a parent because the QChartView below takes ownership of it.
    m_chart = new QChart;
    m_chart->addSeries(series);
    m_valueAxis = new QBarCategoryAxis(m_chart);
    m_valueAxis->setTitleText(QStringLiteral("号码"));
    m_countAxis = new QValueAxis(m_chart);
    m_countAxis->setLabelFormat(QStringLiteral("%d"));
    m_chart->addAxis(m_valueAxis, Qt::AlignBottom);
    m_chart->addAxis(m_countAxis, Qt::AlignLeft);
    // Attaching works only once the series and both axes belong to the same chart, so this follows
    // the addSeries and addAxis calls.
    series->attachAxis(m_valueAxis);
    series->attachAxis(m_countAxis);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    auto* chartView = new QChartView(m_chart, this);
    chartView->setRenderHint(QPainter::Antialiasing);
    m_countsNote = new QLabel(this);
    m_countsNote->setWordWrap(true);
    auto* chartSide = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* chartControls = new QHBoxLayout;
    chartControls->addWidget(m_countsEra);
    chartControls->addWidget(m_countsPosition);
    chartControls->addStretch(1);
    chartLayout->addLayout(chartControls);
    chartLayout->addWidget(chartView, 1);
    chartLayout->addWidget(m_countsNote);

    m_selected =
        new QLabel(QStringLiteral("点击一项检验，在此查看它的说明，右边的图显示该位置各号码的出现次数。"), this);
    m_selected->setObjectName(QStringLiteral("FairnessSelected"));
    m_selected->setWordWrap(true);
    auto* tableSide = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tableSide);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_view, 1);
    tableLayout->addWidget(m_selected);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tableSide);
    split->addWidget(chartSide);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({800, 480});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_alarm);
    layout->addLayout(controls);
    layout->addWidget(m_verdict);
    layout->addWidget(about);
    layout->addWidget(split, 1);

    connect(m_run, &QPushButton::clicked, this, &FairnessFrame::run);
    connect(m_cancelButton, &QPushButton::clicked, this, &FairnessFrame::cancel);
    // Reads both boxes at the time of the signal, so one handler serves either box.
    auto chartChosen = [this] {
        showCounts(static_cast<draws::Era>(m_countsEra->currentData().toInt()),
                   m_countsPosition->currentData().toInt());
    };
    connect(m_countsEra, &QComboBox::currentIndexChanged, this, chartChosen);
    connect(m_countsPosition, &QComboBox::currentIndexChanged, this, chartChosen);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A test's row charts its era and (first) position.
        const QStandardItem* era = m_model->item(index.row(), Era);
        // Rows may have been sorted since fill(), so the test is identified by the data in its
        // cells and not by its row number in the report.
        const QStandardItem* where = m_model->item(index.row(), Where);
        if (!era || !where)
            return;
        m_selected->setText(m_model->item(index.row(), Explanation)->text());
        // The era cell's sort key is the era's number. Each box that really changes redraws the
        // chart, so a click can draw twice, the second time with both values right; if neither
        // changes, the chart stays as it is.
        m_countsEra->setCurrentIndex(m_countsEra->findData(era->data(kSortRole).toInt()));
        m_countsPosition->setCurrentIndex(m_countsPosition->findData(where->data(Qt::UserRole + 2).toInt()));
    });
    if (m_history) {
        // New draws update only the alarm and the chart. The table keeps the last report until the
        // tests are run again.
        connect(m_history, &QAbstractItemModel::rowsInserted, this, &FairnessFrame::refresh);
        connect(m_history, &QAbstractItemModel::modelReset, this, &FairnessFrame::refresh);
    }
    refresh();
}

FairnessFrame::~FairnessFrame() { m_cancel = true; }

// Closing only hides the window, since delete-on-close is not set here, so the last report is
// still there when it is shown again.
void FairnessFrame::closeEvent(QCloseEvent* event) {
    cancel(); // a run of a hidden window is not wanted
    QWidget::closeEvent(event);
}

void FairnessFrame::refresh() {
    // Stands in when there is no history model, so the code below needs no separate path.
    const draws::DrawHistory empty;
    const draws::DrawHistory& history = m_history ? m_history->grid().history() : empty;
    const QString alarm = qs(fairness::drawAlarmText(history));
    m_alarm->setText(alarm);
    m_alarm->setVisible(!alarm.isEmpty());
    showCounts(static_cast<draws::Era>(m_countsEra->currentData().toInt()), m_countsPosition->currentData().toInt());
}

void FairnessFrame::showCounts(draws::Era era, int position) {
    const draws::DrawHistory empty;
    const fairness::OmissionTable table = fairness::omissionTable(m_history ? m_history->grid().history() : empty, era);
    // The sets are emptied and refilled rather than replaced, because the series and the accessors
    // keep pointing to them.
    m_counts->remove(0, m_counts->count());
    m_expected->remove(0, m_expected->count());
    QStringList values;
    // Starts at 1 so that the axis has a height even when every count is 0.
    double highest = 1;
    int count = 0;
    for (const fairness::OmissionCell& c : table.cells) {
        if (c.position != position)
            continue;
        // The last position is padded to two digits, so 7 reads "07" beside "14"; other positions
        // show the plain digit. Labels and bars are appended in the same pass and therefore match
        // by index.
        values << (position == draws::kPositions ? QStringLiteral("%1").arg(c.value, 2, 10, QLatin1Char('0'))
                                                 : QString::number(c.value));
        m_counts->append(c.count);
        m_expected->append(c.expected);
        highest = std::max({highest, static_cast<double>(c.count), c.expected});
        ++count;
    }
    m_valueAxis->clear();
    m_valueAxis->append(values);
    // Leaves about a tenth of free space above the tallest bar: a highest value of 105 gives
    // 115.5, rounded up to 116.
    m_countAxis->setRange(0, std::ceil(highest * 1.1));
    const QString place =
        position == draws::kPositions ? QStringLiteral("第7位（末位）") : QStringLiteral("第%1位").arg(position);
    m_chart->setTitle(QStringLiteral("%1 %2各号码出现次数").arg(qs(fairness::eraName(era)), place));
    // Must come before the division by count below; the chart is then left empty or with zero
    // bars, and the note says why.
    if (count == 0 || table.draws == 0) {
        m_countsNote->setText(QStringLiteral("开奖数据中没有这一规则时期的开奖。"));
        return;
    }
    // A count's standard deviation under fair draws: √(N p (1 − p)).
    const double p = 1.0 / count;
    // With 1000 draws and 10 values p is 0.1, the expected count 100.00 and the spread √90 ≈ 9.49,
    // so the note gives two spreads as 19.
    const double spread = std::sqrt(table.draws * p * (1 - p));
    m_countsNote->setText(QStringLiteral("共%1期，每个号码理论上出现%2次；公平开奖下各号码的次数通常在理论次数上下%3次"
                                         "（两倍标准差）以内波动，偶尔超出也属正常。")
                              .arg(table.draws)
                              .arg(table.draws * p, 0, 'f', 2)
                              .arg(2 * spread, 0, 'f', 0));
}

void FairnessFrame::run() {
    // The window's events go on during a run, so this can be called again before the first call
    // has returned.
    if (m_running)
        return;
    // A copy, because the history model may gain rows while the background work is reading.
    const draws::DrawHistory history = m_history ? m_history->grid().history() : draws::DrawHistory{};
    fairness::FairnessOptions options;
    options.replicates = m_replicates->value();
    options.seed = static_cast<std::uint64_t>(m_seed->value());
    // Clears a cancel left from before, such as the one sent by closing the window; otherwise it
    // would apply to this run too.
    m_cancel = false;
    m_running = true;
    m_run->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_replicates->setEnabled(false);
    m_seed->setEnabled(false);
    m_verdict->setText(QStringLiteral("检验中……"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    BarProgress progress(m_progress);
    std::optional<fairness::FairnessReport> report = runInBackground([&] {
        return fairness::runFairnessTests(
            history, options, [&progress](std::size_t done, std::size_t total) { progress(done, total); }, &m_cancel);
    });
    progress.settle();

    m_running = false;
    m_run->setEnabled(true);
    m_cancelButton->setEnabled(false);
    m_replicates->setEnabled(true);
    m_seed->setEnabled(true);
    // No report means the run was cancelled. m_report and the table are then left alone and still
    // show the previous run, though the verdict line no longer describes it.
    if (!report) {
        m_verdict->setText(QStringLiteral("检验已取消。"));
    } else if (report->tests.empty()) {
        // The empty report is stored and filled in as well, which clears the rows of an earlier
        // run.
        m_verdict->setText(QStringLiteral("开奖数据不足两期，无法检验。"));
        m_report = std::move(report);
        fill();
    } else {
        m_report = std::move(report);
        // Reads m_report, since report has been moved from in the line above.
        m_verdict->setText(qs(fairness::fairnessVerdict(*m_report)));
        fill();
    }
    // Sent after a cancelled run too; a receiver tells the outcome from elsewhere, not from the
    // signal.
    emit finished();
}

// Only raises the flag. The buttons and boxes come back when run() gets control again after the
// background work has ended.
void FairnessFrame::cancel() { m_cancel = true; }

void FairnessFrame::fill() {
    // Sorting is off while the rows are replaced. Turning it on again at the end sorts them by the
    // header the user last chose, or keeps the report's order if none was clicked.
    m_view->setSortingEnabled(false);
    m_model->removeRows(0, m_model->rowCount());
    if (!m_report)
        return;
    int order = 0;
    for (const fairness::TestResult& test : m_report->tests) {
        // These two statistics are whole numbers, so they are shown without decimals; the others
        // get four.
        const bool whole = test.kind == fairness::TestKind::Longest || test.kind == fairness::TestKind::Repeat;
        QList<QStandardItem*> row = {
            sortedCell(qs(fairness::testName(test.kind)), order++, false),
            sortedCell(test.era == draws::Era::Old ? QStringLiteral("旧规则") : QStringLiteral("现行规则"),
                       static_cast<int>(test.era), false),
            sortedCell(whereName(test), test.position * 10 + test.second, false),
            sortedCell(QString::number(test.statistic, 'f', whole ? 0 : 4), test.statistic, true),
            sortedCell(QString::number(test.p, 'f', 4), test.p, true),
            sortedCell(QString::number(test.holm, 'f', 4), test.holm, true),
            sortedCell(qs(fairness::testExplanation(test)), order, false),
        };
        // Kept apart from the sort key, which mixes in the second position; a click on the row
        // reads the plain position from here to set the chart.
        row[Where]->setData(test.position, Qt::UserRole + 2);
        row[Explanation]->setToolTip(row[Explanation]->text());
        // Holm's value is asked first because it is never below the raw one: p 0.0001 with Holm
        // 0.01 turns red, p 0.01 with Holm 0.30 yellow, and p 0.2 stays plain. Asking p first
        // would leave no row red.
        const QColor colour = test.holm < 0.05 ? QColor(0xF0, 0x60, 0x60)
                              : test.p < 0.05  ? QColor(0xFF, 0xF0, 0xA0)
                                               : QColor();
        if (colour.isValid())
            for (QStandardItem* item : row)
                item->setBackground(colour);
        m_model->appendRow(row);
    }
    m_view->setSortingEnabled(true);
}

} // namespace qxc::app
