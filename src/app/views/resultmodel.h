#pragma once
// The result grid CPtjsj as a Qt model: a thin adapter over views::ResultGrid, which
// holds the rows (StatRows or a lazy pattern-form view), the display order, the marks
// and the rules. The model turns the grid's cells into display texts and its colours
// into data roles, and announces each command with one reset (rows replaced, moved
// or removed) or one dataChanged (marks and colours). The ninth column, the order
// key, is hidden by the view.

#include <QAbstractTableModel>
#include <vector>

#include "core/stats/formview.h"
#include "core/stats/statrow.h"
#include "core/views/resultgrid.h"

namespace qxc::app {

class ResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr);

    const views::ResultGrid& grid() const { return m_grid; }

    // The producers (a run, the restore at start, the result file, a form view, and
    // 清除未选 below): the grid is filled anew, and refilled() tells the view to
    // show it from its first row.
    void setRows(std::vector<stats::StatRow> rows);
    void setFormView(stats::FormView view);
    // The restore at start: the saved state's rows as read, or its form view made again
    // (false, the grid unchanged, when the view no longer fits what was saved).
    void setRowTable(views::RowTable rows);
    bool restoreFormView(stats::FormView view, const views::ResultGrid::FormViewState& state);
    void setRowsLeftOut(std::string why) { m_grid.setRowsLeftOut(std::move(why)); }

    // The selection commands; clearUnselected returns the text of status panel 3.
    void selectAll();
    void invertSelection();
    std::string clearUnselected();
    void toggleMark(int row); // data row, 1-based
    // Marks exactly the rows of these form and item pairs; returns the pairs without a row.
    std::vector<views::ResultGrid::FormAndItem> markItems(const std::vector<views::ResultGrid::FormAndItem>& items);
    void pressRow(int row, bool withModifier); // data row, 1-based
    void sortByHeader(int column);
    void setChartRow(int row); // data row, 1-based
    void clearChartHighlight();
    void setVerificationHits(std::vector<bool> hits);

    // Read-outs, as the grid gives them.
    bool showsFormView() const { return m_grid.showsFormView(); }
    int dataRowCount() const { return int(m_grid.rowCount()); }
    stats::StatRow row(int index) const { return m_grid.row(std::size_t(index)); } // 0-based
    std::vector<stats::StatRow> rows() const { return m_grid.rows(); }
    stats::StatRowSource rowSource() const { return m_grid.rowSource(); }
    stats::StatRowSource formsAndItems() const { return m_grid.formsAndItems(); }
    std::vector<stats::StatRow> markedRows() const { return m_grid.markedRows(); }
    int rangeAnchorRow() const { return m_grid.rangeAnchorRow(); }
    int chartRow() const { return m_grid.chartRow(); }
    bool sortAscendingNext() const { return m_grid.sortAscendingNext(); }
    const std::vector<bool>& verificationHits() const { return m_grid.verificationHits(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A producer has filled the grid anew.
    void refilled();

private:
    template <class Change>
    void reset(Change&& change);
    void marksChanged(int firstRow, int lastRow); // 0-based, column 选
    void chartRowChanged(int row);                // 1-based; 0 = none

    views::ResultGrid m_grid;
};

} // namespace qxc::app
