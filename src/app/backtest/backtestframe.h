#pragma once
// 投单操作 → "历史回测…": the walk-forward backtest of the marked rows' full tickets
// over the K newest draws, with tolerance T. The run goes on in a worker thread and
// hands each target to the window as it is done; 取消 stops it and keeps what is done.
// A table per target, the cumulative net beside the chance baseline as a chart, the
// summary sentence, and the table exported as CSV.

#include <QWidget>
#include <atomic>
#include <memory>
#include <vector>

#include "app/backtest/backtestparts.h"
#include "core/backtest/backtest.h"

class QChartView;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QThread;
class QValueAxis;

namespace qxc::app {

class BacktestFrame final : public QWidget {
    Q_OBJECT
public:
    BacktestFrame(BacktestParts parts, QWidget* parent = nullptr);
    ~BacktestFrame() override;

    // Takes the marked rows, the history, the panel now; K and T from the boxes.
    void run();
    void cancel();
    bool running() const { return m_worker != nullptr; }
    // Writes the table; false when the file cannot be written.
    bool exportCsv(const QString& path) const;

    QSpinBox* drawsBox() const { return m_draws; }
    QSpinBox* toleranceBox() const { return m_tolerance; }
    QStandardItemModel* table() const { return m_model; }
    QLabel* summary() const { return m_summary; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* exportButton() const { return m_export; }
    QLineSeries* netSeries() const { return m_net; }
    QLineSeries* chanceSeries() const { return m_chance; }
    const std::vector<backtest::TargetOutcome>& outcomes() const { return m_outcomes; }

signals:
    void finished(); // the run ended, cancelled or not

private:
    void addOutcome(const backtest::TargetOutcome& outcome);
    void finish();
    void showSummary();
    void askExport();

    BacktestParts m_parts;
    QSpinBox* m_draws;
    QSpinBox* m_tolerance;
    QPushButton* m_run;
    QPushButton* m_cancelButton;
    QPushButton* m_export;
    QProgressBar* m_progress;
    QStandardItemModel* m_model;
    QTableView* m_view;
    QChartView* m_chart;
    QLineSeries* m_net;
    QLineSeries* m_chance;
    QValueAxis* m_x;
    QValueAxis* m_y;
    QLabel* m_summary;

    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::vector<backtest::TargetOutcome> m_outcomes;
    std::size_t m_expectedTargets = 0;
    bool m_cut = false;
    bool m_cancelled = false;
    double m_low = 0, m_high = 0; // the chart's value range so far
};

} // namespace qxc::app
