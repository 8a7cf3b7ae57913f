#pragma once
// 执行统计 → "欲出概率检验…": for each of the K newest draws, the statistics run on the
// history before it and its rows tested against the draw; the rows grouped by their
// rank of 欲出概率. The runs go on in the shared target worker, the window keeps painting
// and shows progress; 取消 stops after the target in hand and keeps what is done. A table of the groups and one of the
// targets, a chart of each group's hit rate beside chance with its z, and the plain
// sentence of what it means.

#include <QWidget>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/backtest/backtestwidgets.h"
#include "app/backtest/targetworker.h"
#include "app/shell/commandcontext.h"
#include "core/backtest/calibration.h"

class QBarSet;
class QBarCategoryAxis;
class QChartView;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QValueAxis;

namespace qxc::app {

class CalibrationFrame final : public QWidget {
    Q_OBJECT
public:
    CalibrationFrame(CommandContext context, BacktestWidgets widgets, QWidget* parent = nullptr);
    ~CalibrationFrame() override;

    // Takes the history and the random groupings now; K and N from the boxes.
    void run();
    void cancel();
    bool running() const;
    std::size_t doneTargets() const { return m_worker->done(); } // by the run's thread so far

    QSpinBox* drawsBox() const { return m_draws; }
    QSpinBox* windowBox() const { return m_window; }
    QStandardItemModel* groupTable() const { return m_groups; }
    QStandardItemModel* targetTable() const { return m_targets; }
    QLabel* sentence() const { return m_sentence; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QValueAxis* rateAxis() const { return m_rateAxis; }
    QBarSet* hitRates() const { return m_hitRates; }
    QBarSet* chanceRates() const { return m_chanceRates; }
    const std::vector<backtest::CalibrationTarget>& results() const { return m_results; }
    // Each group's chance band on the chart: a vertical line from expected − 2 SE to
    // expected + 2 SE, in percent of its rows.
    QLineSeries* band(int group) const { return m_bands[static_cast<std::size_t>(group)]; }
    // Windows N and depths K checked to the end on the current history since the
    // window opened (the same pair again is the same try).
    long long tries() const;

signals:
    void finished();

private:
    void takeDone();
    void addTarget(backtest::CalibrationTarget target);
    void showGroups();
    void showRateScale(double highest); // percent
    void finish();

    CommandContext m_context;
    BacktestWidgets m_widgets;
    QSpinBox* m_draws;
    QSpinBox* m_window;
    QPushButton* m_run;
    QPushButton* m_cancelButton;
    QProgressBar* m_progress;
    QStandardItemModel* m_groups;
    QTableView* m_groupView;
    QStandardItemModel* m_targets;
    QChartView* m_chart;
    QBarSet* m_hitRates;
    QBarSet* m_chanceRates;
    QBarCategoryAxis* m_categories;
    QValueAxis* m_rateAxis;
    QLabel* m_sentence;
    std::array<QLineSeries*, backtest::RankGroupCount> m_bands{};
    std::string m_runHistory;                 // of the run going on: the newest draw it checks
    std::pair<int, long long> m_runTry{0, 0}; // and its N and K
    std::map<std::string, std::set<std::pair<int, long long>>> m_tries;

    TargetWorker* m_worker;
    std::shared_ptr<DoneTargets<backtest::CalibrationTarget>> m_done; // of the run going on
    std::vector<backtest::CalibrationTarget> m_results;
    std::size_t m_expectedTargets = 0;
    bool m_cut = false;
};

} // namespace qxc::app
