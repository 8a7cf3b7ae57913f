#pragma once
// 投单操作 → "历史回测…": the walk-forward backtest of the marked rows' full tickets
// over the K newest draws, with tolerance T. The run goes on in the shared target
// worker; 取消 stops it after the target in hand and the summary says how many were
// done. Marks that allow no number are told instead of a run of empty tickets. A table
// per target, what each item did and how many items each drawn number failed (a table
// and a bar chart), the cumulative net beside the chance baseline and chance's band (its
// exact 2.5 % to 97.5 % points of the winnings so far, less the cost) as a chart
// (targets with 一等/二等 marked), the summary sentence with the chance of winning as
// much by luck, the tries made on the same targets, empty tickets and passed-over
// picks, and the table exported as CSV (the window says where it wrote it).

#include <QWidget>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/backtest/backtestwidgets.h"
#include "app/backtest/targetworker.h"
#include "app/shell/commandcontext.h"
#include "core/backtest/backtest.h"
#include "core/backtest/planfile.h"

class QAreaSeries;
class QBarCategoryAxis;
class QBarSet;
class QChartView;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QValueAxis;

namespace qxc::app {

class BacktestFrame final : public QWidget {
    Q_OBJECT
public:
    BacktestFrame(CommandContext context, BacktestWidgets widgets, QWidget* parent = nullptr);
    ~BacktestFrame() override;

    // Takes the marked rows, the history, the panel now; K and T from the boxes.
    void run();
    void cancel();
    bool running() const;
    std::size_t doneTargets() const { return m_worker->done(); } // by the run's thread so far
    // Writes the table and says where (or that it could not); false when the file
    // cannot be written.
    bool exportCsv(const QString& path); // with each target's picked items when a pick rule was on
    // Saves the marks, the panel (or the loaded plan's), T, N and the pick rule's fields
    // as the plan `name` and selects it; false, saying why, for a name that cannot be a
    // file or a write that failed.
    bool savePlan(const QString& name);
    void deletePlan();   // the selected plan
    void refreshPlans(); // the plan list read again (plans are also saved and deleted by 方案…)
    QComboBox* planBox() const { return m_plan; }
    QSpinBox* pickBox() const { return m_pick; }
    QLineEdit* pickFormsBox() const { return m_pickForms; }
    QSpinBox* windowBox() const { return m_window; }

    QSpinBox* drawsBox() const { return m_draws; }
    QSpinBox* toleranceBox() const { return m_tolerance; }
    QStandardItemModel* table() const { return m_model; }
    QStandardItemModel* itemTable() const { return m_items; }       // what each item did
    QStandardItemModel* failureTable() const { return m_failures; } // targets by failed items
    QBarSet* failureBars() const { return m_failureBars; }
    QTabWidget* tabs() const { return m_tabs; }
    QLabel* summary() const { return m_summary; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* exportButton() const { return m_export; }
    QLineSeries* netSeries() const { return m_net; }
    QLineSeries* chanceSeries() const { return m_chance; }
    QLineSeries* bandHighSeries() const { return m_bandHigh; }
    QLineSeries* bandLowSeries() const { return m_bandLow; }
    QScatterSeries* jackpotSeries() const { return m_jackpots; }
    QValueAxis* valueAxis() const { return m_y; }
    QValueAxis* targetAxis() const { return m_x; }
    QLabel* legend() const { return m_legend; } // the chart's legend, wrapped below it
    // Plans run to the end on the current target draws since the window opened (the
    // same plan run again is the same try).
    long long tries() const;
    QLabel* exportNote() const { return m_exported; }
    const std::vector<backtest::TargetOutcome>& outcomes() const { return m_outcomes; }

signals:
    void finished(); // the run ended, cancelled or not

private:
    // A target done, and where chance's band of the total so far lies (at some targets).
    struct Step {
        backtest::TargetOutcome outcome;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> band; // yuan of winnings: low, high
    };
    QHBoxLayout* buildRunControls();
    QTabWidget* buildTables();
    QWidget* buildChart();
    QHBoxLayout* buildPlanControls();
    void connectControls();
    backtest::BacktestRequest requestOf(const backtest::Plan& plan, const backtest::PickRule& rule) const;
    void clearShown();
    void startWorker(std::shared_ptr<const draws::DrawHistory> history, const backtest::BacktestRequest& request,
                     std::size_t count);
    void takeDone();
    void addOutcome(const Step& step);
    void addBand(double x, std::uint64_t low, std::uint64_t high); // winnings in yuan, at x targets
    void finish();
    void showSummary();
    void showItems();
    void fillPlans(const QString& selected);
    void loadPlan();
    std::optional<backtest::PickRule> pickRule(); // from the fields; nullopt (said) when unusable
    void askExport();

    CommandContext m_context;
    BacktestWidgets m_widgets;
    QSpinBox* m_draws;
    QSpinBox* m_tolerance;
    QPushButton* m_run;
    QPushButton* m_cancelButton;
    QPushButton* m_export;
    QProgressBar* m_progress;
    QStandardItemModel* m_model;
    QTableView* m_view;
    QStandardItemModel* m_items;
    QStandardItemModel* m_failures;
    QBarSet* m_failureBars;
    QBarCategoryAxis* m_failureCounts;
    QValueAxis* m_failureAxis;
    QTabWidget* m_tabs;
    QChartView* m_chart;
    QLineSeries* m_net;
    QLineSeries* m_chance;
    QLineSeries* m_bandHigh;
    QLineSeries* m_bandLow;
    QAreaSeries* m_band;
    QScatterSeries* m_jackpots;
    QValueAxis* m_x;
    QValueAxis* m_y;
    QLabel* m_summary;
    QLabel* m_exported;
    QComboBox* m_plan;
    QSpinBox* m_pick;
    QLineEdit* m_pickForms;
    QSpinBox* m_pickMin;
    QSpinBox* m_pickMax;
    QSpinBox* m_window;
    QPushButton* m_savePlan;
    QPushButton* m_deletePlan;
    std::optional<backtest::Plan> m_loaded; // the selected saved plan

    TargetWorker* m_worker;
    std::shared_ptr<DoneTargets<Step>> m_done;      // of the run going on
    std::shared_ptr<std::atomic<bool>> m_noNumbers; // the run found the ticket empty
    std::vector<backtest::TargetOutcome> m_outcomes;
    backtest::BacktestSummary m_sofar; // running sums of the targets shown
    std::size_t m_expectedTargets = 0;
    bool m_picking = false; // the run's items were picked afresh for each target
    bool m_cut = false;
    double m_low = 0, m_high = 0; // the chart's value range so far
    QLabel* m_legend;
    double m_bandX = 0;                  // the last target count the band was drawn at
    std::string m_runTargets, m_runPlan; // of the run going on: its target draws and plan
    // Target draws → plan → its P, for every run done to the end.
    std::map<std::string, std::map<std::string, double>> m_tries;
};

} // namespace qxc::app
