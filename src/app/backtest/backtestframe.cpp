#include "app/backtest/backtestframe.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/draws/historymodel.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "core/shell/textfile.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/layoutkeys.h"
#include "core/views/panelselection.h"

namespace qxc::app {

namespace {

const QStringList kHeaders{QStringLiteral("期号"), QStringLiteral("开奖号码"), QStringLiteral("注数"),
                           QStringLiteral("投入"), QStringLiteral("一等"),     QStringLiteral("二等"),
                           QStringLiteral("三等"), QStringLiteral("四等"),     QStringLiteral("五等"),
                           QStringLiteral("六等"), QStringLiteral("奖金"),     QStringLiteral("累计盈亏")};

QStandardItem* cell(const QString& text, bool number) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

BacktestFrame::BacktestFrame(BacktestParts parts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_parts(std::move(parts)) {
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
    if (m_parts.settings)
        m_tolerance->setValue(tickets::toleranceFromText(us(m_parts.settings->toleranceBox()->text())));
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
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_net = new QLineSeries(this);
    m_net->setName(QStringLiteral("累计盈亏（元）"));
    m_chance = new QLineSeries(this);
    m_chance->setName(QStringLiteral("随机投注同样注数的期望累计盈亏（元）"));
    auto* chart = new QChart;
    chart->addSeries(m_net);
    chart->addSeries(m_chance);
    m_x = new QValueAxis(chart);
    m_x->setTitleText(QStringLiteral("回测期数"));
    m_x->setLabelFormat(QStringLiteral("%d"));
    m_x->setRange(0, 30);
    m_y = new QValueAxis(chart);
    m_y->setTitleText(QStringLiteral("元"));
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    m_y->setRange(-100, 100);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    for (QLineSeries* series : {m_net, m_chance}) {
        series->attachAxis(m_x);
        series->attachAxis(m_y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart = new QChartView(chart, this);
    m_chart->setRenderHint(QPainter::Antialiasing);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_view);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({680, 520});

    m_summary =
        new QLabel(QStringLiteral("标记要回测的组合，然后点击“开始回测”。回测只说明过去，不能预测开奖。"), this);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(split, 1);
    layout->addWidget(m_summary);

    connect(m_run, &QPushButton::clicked, this, &BacktestFrame::run);
    connect(m_cancelButton, &QPushButton::clicked, this, &BacktestFrame::cancel);
    connect(m_export, &QPushButton::clicked, this, &BacktestFrame::askExport);
}

BacktestFrame::~BacktestFrame() {
    if (m_worker) {
        m_stop->store(true);
        m_worker->wait();
    }
}

void BacktestFrame::run() {
    if (m_worker || !m_parts.history || !m_parts.results)
        return;
    backtest::BacktestRequest request;
    request.rows = m_parts.results->markedRows();
    request.panelShown = m_parts.settings && m_parts.settings->showPanelBox()->isChecked();
    if (m_parts.panel)
        request.panel = views::panelSelectionFromSettings(views::shownBallsText(m_parts.panel->shownBalls()),
                                                          views::ballCaptionsText(m_parts.panel->captions()));
    request.tolerance = m_tolerance->value();
    request.draws = m_draws->value();
    auto history = std::make_shared<const draws::DrawHistory>(m_parts.history->grid().history());

    m_outcomes.clear();
    m_model->removeRows(0, m_model->rowCount());
    m_net->clear();
    m_chance->clear();
    m_low = m_high = 0;
    m_cancelled = false;
    const backtest::TargetDraws targets = backtest::targetDraws(*history, request.draws);
    m_cut = targets.cut;
    m_expectedTargets = targets.count;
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

    m_stop = std::make_shared<std::atomic<bool>>(false);
    auto stop = m_stop;
    m_worker = QThread::create([this, history, request, stop] {
        backtest::Backtest test(*history, request);
        for (std::size_t i = 0; i < test.targets().count && !stop->load(); ++i) {
            backtest::TargetOutcome outcome = test.run(i);
            QMetaObject::invokeMethod(
                this, [this, outcome] { addOutcome(outcome); }, Qt::QueuedConnection);
        }
    });
    m_worker->setParent(this);
    connect(m_worker, &QThread::finished, this, &BacktestFrame::finish);
    m_worker->start();
}

void BacktestFrame::cancel() {
    if (!m_worker)
        return;
    m_cancelled = true;
    m_stop->store(true);
}

void BacktestFrame::addOutcome(const backtest::TargetOutcome& o) {
    m_outcomes.push_back(o);
    const backtest::BacktestSummary sofar = backtest::summarize(m_outcomes);
    QList<QStandardItem*> row{cell(qs(o.period), false), cell(qs(o.drawText()), false),
                              cell(QString::number(o.bets), true), cell(QString::number(o.cost()), true)};
    for (std::uint64_t count : o.tiers)
        row << cell(QString::number(count), true);
    row << cell(QString::number(o.won), true) << cell(QString::number(sofar.net), true);
    m_model->appendRow(row);

    const double x = static_cast<double>(m_outcomes.size());
    const double net = static_cast<double>(sofar.net);
    const double chance = static_cast<double>(sofar.expectedWonCents) / 100.0 - static_cast<double>(sofar.cost);
    m_net->append(x, net);
    m_chance->append(x, chance);
    m_low = std::min({m_low, net, chance});
    m_high = std::max({m_high, net, chance});
    const double margin = std::max(1.0, (m_high - m_low) * 0.05);
    m_x->setRange(0, std::max<double>(1, static_cast<double>(m_expectedTargets)));
    m_x->applyNiceNumbers();
    m_y->setRange(m_low - margin, m_high + margin);
    m_y->applyNiceNumbers();
    m_progress->setValue(static_cast<int>(m_outcomes.size()));
}

void BacktestFrame::finish() {
    if (m_worker) {
        m_worker->deleteLater();
        m_worker = nullptr;
    }
    m_run->setEnabled(true);
    m_cancelButton->setEnabled(false);
    m_export->setEnabled(!m_outcomes.empty());
    showSummary();
    emit finished();
}

void BacktestFrame::showSummary() {
    QString text = qs(backtest::summarySentence(backtest::summarize(m_outcomes)));
    if (m_cancelled)
        text += QStringLiteral("（已取消：显示已完成的%1期，共%2期）").arg(m_outcomes.size()).arg(m_expectedTargets);
    if (m_cut)
        text += QStringLiteral("\n") + qs(backtest::kOlderRulesMessage) + QStringLiteral("。");
    text += QStringLiteral("\n回测只说明这些组合在过去会怎样，不能预测开奖。");
    m_summary->setText(text);
}

bool BacktestFrame::exportCsv(const QString& path) const {
    return shell::writeFileAtomic(us(path), backtest::backtestCsvText(m_outcomes));
}

void BacktestFrame::askExport() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"), QStringLiteral("历史回测.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!exportCsv(path))
        QMessageBox::information(this, windowTitle(), QStringLiteral("无法写入文件：") + path);
}

} // namespace qxc::app
