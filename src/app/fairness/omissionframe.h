#pragma once
// 开奖数据 → "定位遗漏表…": the positional omission table of either era, sortable by
// any column, each row coloured by its 遗漏概率; above it the chances of the positions
// and of the whole table and what they mean; a click on a row charts that value's
// omission runs beside the count the geometric law expects. The first line tells of a
// faulty draw when the alarm finds one. It follows the history as it changes.

#include <QWidget>

#include "app/fairness/sortedcells.h"
#include "app/shell/commandcontext.h"
#include "core/draws/game.h"
#include "core/fairness/eraseries.h"
#include "core/fairness/omissiontable.h"

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QTableView;
class QValueAxis;

namespace qxc::app {

class HistoryModel;

class OmissionFrame final : public QWidget {
    Q_OBJECT
public:
    enum Column {
        Position,
        Value,
        Count,
        Expected,
        Current,
        Longest,
        From,
        To,
        MeanGap,
        LastGap,
        PCurrent,
        ColumnCount
    };
    static constexpr int kSortRole = kSortedCellRole;  // the cell's number
    static constexpr int kCellRole = Qt::UserRole + 2; // on the position cell: the table's cell index

    OmissionFrame(CommandContext context, HistoryModel* history, QWidget* parent = nullptr);

    // Computes the table anew from the history as it is now.
    void refresh();
    void setEra(draws::Era era);
    // Charts the runs of the table's cell (its index in the core's table order).
    void showRuns(std::size_t cell);

    draws::Era era() const { return m_table.era; }
    const fairness::OmissionTable& table() const { return m_table; }
    QStandardItemModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }
    QLabel* alarm() const { return m_alarm; }
    QLabel* chances() const { return m_chances; }
    QComboBox* eraBox() const { return m_eraBox; }
    QBarSet* observedRuns() const { return m_observed; }
    QBarSet* expectedRuns() const { return m_expected; }
    QChart* chart() const { return m_chart; }

private:
    void fill();

    CommandContext m_context;
    HistoryModel* m_history;
    fairness::EraSeries m_series;
    fairness::OmissionTable m_table;
    QLabel* m_alarm;
    QComboBox* m_eraBox;
    QLabel* m_drawCount;
    QLabel* m_chances;
    QLabel* m_explanation;
    QStandardItemModel* m_model;
    QTableView* m_view;
    QChart* m_chart;
    QBarSet* m_observed;
    QBarSet* m_expected;
    QBarCategoryAxis* m_runAxis;
    QValueAxis* m_countAxis;
    QLabel* m_runNote;
};

// The background of a cell by its 遗漏概率: pale yellow below 5 %, orange below 1 %, red
// below 0.1 %; none above.
QColor omissionColour(double pCurrent);

// wanted, made smaller where the screen of parent (the primary one without a parent)
// has less room.
QSize fittingSize(const QWidget* parent, QSize wanted);

} // namespace qxc::app
