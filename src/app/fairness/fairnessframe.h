#pragma once
// 开奖数据 → "随机性检验…": the fairness tests of both eras, run in the background with a
// progress bar and a 取消 button; a table of the tests with a plain-Chinese line each,
// the verdict over all of them (the raw p-values below 0.05 against the number chance
// gives, and whether any survives Holm's adjustment), and a chart of one position's
// counts against their expectation. The first line tells of a faulty draw when the
// alarm finds one.

#include <QWidget>
#include <atomic>
#include <optional>

#include "app/fairness/sortedcells.h"
#include "app/shell/commandcontext.h"
#include "core/fairness/fairnesstests.h"
#include "core/fairness/omissiontable.h"

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QValueAxis;

namespace qxc::app {

class HistoryModel;

class FairnessFrame final : public QWidget {
    Q_OBJECT
public:
    enum Column { Test, Era, Where, Statistic, P, Holm, Explanation, ColumnCount };
    static constexpr int kSortRole = kSortedCellRole;

    FairnessFrame(CommandContext context, HistoryModel* history, QWidget* parent = nullptr);
    ~FairnessFrame() override;

    // Runs the tests on the history as it is now, with the replicates and seed of the
    // boxes; returns when they are done or cancelled (the window's events run meanwhile).
    void run();
    void cancel();
    bool running() const { return m_running; }
    // The alarm line and the counts chart, from the history as it is now.
    void refresh();
    void showCounts(draws::Era era, int position);

    const std::optional<fairness::FairnessReport>& report() const { return m_report; }
    QSpinBox* replicatesBox() const { return m_replicates; }
    QSpinBox* seedBox() const { return m_seed; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QProgressBar* progress() const { return m_progress; }
    QStandardItemModel* model() const { return m_model; }
    QLabel* alarm() const { return m_alarm; }
    QLabel* verdict() const { return m_verdict; }
    QLabel* selectedTest() const { return m_selected; }
    QBarSet* counts() const { return m_counts; }
    QBarSet* expectedCounts() const { return m_expected; }

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fill();

    CommandContext m_context;
    HistoryModel* m_history;
    std::optional<fairness::FairnessReport> m_report;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    QLabel* m_alarm;
    QSpinBox* m_replicates;
    QSpinBox* m_seed;
    QPushButton* m_run;
    QPushButton* m_cancelButton;
    QProgressBar* m_progress;
    QLabel* m_verdict;
    QStandardItemModel* m_model;
    QTableView* m_view;
    QComboBox* m_countsEra;
    QComboBox* m_countsPosition;
    QChart* m_chart;
    QBarSet* m_counts;
    QBarSet* m_expected;
    QBarCategoryAxis* m_valueAxis;
    QValueAxis* m_countAxis;
    QLabel* m_countsNote;
    QLabel* m_selected; // the explanation of the test clicked last
};

} // namespace qxc::app
