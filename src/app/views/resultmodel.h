#pragma once
// The result grid CPtjsj: nine columns of StatRows (the ninth, the order key, is
// hidden by the view), with the standard row styling and the chart highlight as
// data roles, and the grid's view state: the shared sort direction, the range
// anchor and the chart row. Rows are numbered from 1 where the grid's rules count
// rows (anchor, chart row), from 0 in model indexes.
//
// The rows come either as StatRows or, for the pattern-form view, as the view itself:
// its rows (up to a million) are then made one at a time when the grid asks for a
// cell, with the marks of 选 and the sort order kept beside it. The commands work on
// such a grid without making all its rows: the selection commands change the marks,
// generation takes the marked rows, verification and the saved state read the rows
// one at a time (rowSource). rows() turns the grid into StatRows for good.

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/stats/formview.h"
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
    // Replaces all rows by the computed items of a pattern-form view, read lazily
    // (one reset). The view may have no rows: the grid then shows none.
    void setFormView(stats::FormView view);
    bool showsFormView() const { return m_view.has_value(); }

    // Verification: column 0's back colour yellow for a hit, white for a miss, one
    // flag per row; kept until the rows are replaced or sorted.
    void setVerificationHits(std::vector<bool> hits);
    const std::vector<bool>& verificationHits() const { return m_verificationHits; }
    // Every row as StatRows; a grid showing a form view makes them here, once.
    const std::vector<stats::StatRow>& rows() const;
    // Every row, made when asked for; valid while the rows stay as they are.
    stats::StatRowSource rowSource() const;
    // The same with only 组合形态 and 组合项目 filled in (verification), which a form
    // view makes without the legends.
    stats::StatRowSource formsAndItems() const;
    // The marked rows (选 not empty), in display order.
    std::vector<stats::StatRow> markedRows() const;

    // The selection commands: 全选, 反选, and 清除未选, which returns the text of status
    // panel 3 afterwards.
    void selectAll();
    void invertSelection();
    std::string clearUnselected();
    // Data row index (0-based) without making the other rows; an empty row when out of range.
    stats::StatRow row(int index) const;
    int dataRowCount() const;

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
    std::size_t viewIndex(int index) const; // the view's item shown at data row index (0-based)
    std::string cell(int index, int column) const;
    void sortFormView(int column);
    void materialise() const;

    mutable std::vector<stats::StatRow> m_rows;
    // The lazily read rows of a form view: the view, the display order (empty = the
    // view's own order; after 清除未选 only the marked items) and the marks of 选 by
    // view item.
    mutable std::optional<stats::FormView> m_view;
    mutable std::vector<std::uint32_t> m_order;
    mutable std::vector<bool> m_viewMarks;
    mutable std::size_t m_cachedIndex = SIZE_MAX; // the view item last made into a row
    mutable stats::StatRow m_cachedRow;
    bool m_sortAscendingNext = false;
    int m_rangeAnchorRow = 0;
    int m_chartRow = 0;
    bool m_chartHighlighted = false;
    std::vector<bool> m_verificationHits; // empty: no verification shown
};

} // namespace qxc::app
