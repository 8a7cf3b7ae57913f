#pragma once
// The result grid CPtjsj: nine columns of StatRows (the ninth, the order key, is
// hidden by the view), with the standard row styling and the chart highlight as
// data roles, and the grid's view state: the shared sort direction, the range
// anchor and the chart row. Rows are numbered from 1 where the grid's rules count
// rows (anchor, chart row), from 0 in model indexes.

#include <QAbstractTableModel>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::app {

class ResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr);

    // Replaces all rows (one reset). No rows gives the grid's one empty row. The chart
    // highlight and the verification marks go with the old rows.
    void setRows(std::vector<stats::StatRow> rows);
    // Rows edited in place (the selection commands): with as many rows as before the
    // view state stays and one whole-table change is emitted; otherwise as setRows.
    void updateRows(std::vector<stats::StatRow> rows);

    // Verification: column 0's back colour yellow for a hit, white for a miss, one
    // flag per row; kept until the rows are replaced or sorted.
    void setVerificationHits(std::vector<bool> hits);
    const std::vector<bool>& verificationHits() const { return m_verificationHits; }
    const std::vector<stats::StatRow>& rows() const { return m_rows; }

    // Header sort: by the column's key, descending first, the direction flipping
    // after every sort whatever the column.
    void sortByHeader(int column);
    bool sortAscendingNext() const { return m_sortAscendingNext; }

    // 选 of data row (1-based) toggled.
    void toggleMark(int row);
    // A press on data row (1-based): with a modifier the range from the anchor is
    // marked, without one the row becomes the anchor.
    void pressRow(int row, bool withModifier);
    int rangeAnchorRow() const { return m_rangeAnchorRow; }

    // The chart highlight moves to data row (1-based), the previous row's colours
    // coming back; clearChartHighlight puts the standard colours back on the chart row
    // and keeps its number.
    void setChartRow(int row);
    void clearChartHighlight();
    int chartRow() const { return m_chartRow; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void chartRowChanged(int row);

    std::vector<stats::StatRow> m_rows;
    bool m_sortAscendingNext = false;
    int m_rangeAnchorRow = 0;
    int m_chartRow = 0;
    bool m_chartHighlighted = false;
    std::vector<bool> m_verificationHits; // empty: no verification shown
};

} // namespace qxc::app
