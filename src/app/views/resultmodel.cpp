/*
 * Forwards commands to m_grid and tells the attached views what to read again. Changes to the set
 * or order of rows run inside reset(), and those that fill the grid anew then emit refilled().
 * Changes to marks and colours leave the rows in place and go out as dataChanged for the cells
 * concerned. Views then call data(), which reads text and colours from m_grid on demand, so a
 * change to m_grid that is not announced may stay unseen on screen.
 */
#include "app/views/resultmodel.h"

#include <QColor>
#include <QFont>

#include "app/shell/fonts.h"
#include "app/shell/qcolour.h"
#include "app/shell/qtext.h"
#include "core/backtest/explanations.h"
#include "core/tickets/verification.h"

namespace qxc::app {

using stats::StatColumn;

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// Runs the change between the begin and end signals, so that views drop their old indexes before
// rows move or vanish. The change must not call reset() itself, as model resets do not nest.
template <class Change>
void ResultModel::reset(Change&& change) {
    beginResetModel();
    change();
    endResetModel();
}

void ResultModel::setRows(std::vector<stats::StatRow> rows) {
    reset([&] { m_grid.setRows(std::move(rows)); });
    // Emitted after the reset has ended, so a receiver already sees the new rows.
    emit refilled();
}

void ResultModel::setFormView(stats::FormView view) {
    reset([&] { m_grid.setFormView(std::move(view)); });
    emit refilled();
}

void ResultModel::setRowTable(views::RowTable rows) {
    reset([&] { m_grid.setRowTable(std::move(rows)); });
    emit refilled();
}

bool ResultModel::restoreFormView(stats::FormView view, const views::ResultGrid::FormViewState& state) {
    bool shown = false;
    // The reset and refilled() happen even when the state does not fit and false is returned.
    reset([&] { shown = m_grid.setFormView(std::move(view), state); });
    emit refilled();
    return shown;
}

// Takes 0-based rows, both ends included. On an empty grid the callers pass 0 and -1, which fails
// the first test, so no signal with invalid indexes goes out.
void ResultModel::marksChanged(int firstRow, int lastRow) {
    if (firstRow <= lastRow && lastRow < dataRowCount())
        emit dataChanged(index(firstRow, StatColumn::Mark), index(lastRow, StatColumn::Mark), {Qt::DisplayRole});
}

void ResultModel::selectAll() {
    m_grid.selectAll();
    marksChanged(0, dataRowCount() - 1);
}

std::vector<views::ResultGrid::FormAndItem>
ResultModel::markItems(const std::vector<views::ResultGrid::FormAndItem>& items) {
    std::vector<views::ResultGrid::FormAndItem> missing = m_grid.markItems(items);
    // The whole column is announced because rows outside the given items can lose their marks.
    marksChanged(0, dataRowCount() - 1);
    return missing;
}

void ResultModel::invertSelection() {
    m_grid.invertSelection();
    marksChanged(0, dataRowCount() - 1);
}

std::string ResultModel::clearUnselected() {
    std::string shown;
    // Rows are removed here, so a dataChanged would not be enough.
    reset([&] { shown = m_grid.clearUnselected(); });
    emit refilled();
    return shown;
}

void ResultModel::toggleMark(int row) {
    if (m_grid.toggleMark(row))
        marksChanged(row - 1, row - 1);
}

void ResultModel::pressRow(int row, bool withModifier) {
    const views::ResultGrid::RowRange marked = m_grid.pressRow(row, withModifier);
    // The range is 1-based and the signal 0-based: marked rows 3 to 6 are announced as 2 to 5. An
    // empty range announces nothing.
    if (!marked.empty())
        marksChanged(marked.first - 1, marked.last - 1);
}

void ResultModel::sortByHeader(int column) {
    reset([&] { m_grid.sortByHeader(column); });
}

// Both the row that loses the highlight and the one that gains it need repainting. If the same row
// is chosen again, it is announced once.
void ResultModel::setChartRow(int row) {
    const int previous = m_grid.setChartRow(row);
    if (previous != row)
        chartRowChanged(previous);
    chartRowChanged(m_grid.chartRow());
}

void ResultModel::clearChartHighlight() { chartRowChanged(m_grid.clearChartHighlight()); }

// Accepts 0 and other rows outside the grid and ignores them, so callers can pass the grid's
// answer on unchecked. The signal spans the columns from Form to Legend.
void ResultModel::chartRowChanged(int row) {
    if (row >= 1 && row <= dataRowCount())
        emit dataChanged(index(row - 1, StatColumn::Form), index(row - 1, StatColumn::Legend), {Qt::BackgroundRole});
}

void ResultModel::setVerificationHits(std::vector<bool> hits) {
    m_grid.setVerificationHits(std::move(hits));
    // Every row is announced, however short the new list is, so that colours from an earlier list
    // also go away.
    if (dataRowCount() > 0)
        emit dataChanged(index(0, StatColumn::Mark), index(dataRowCount() - 1, StatColumn::Mark), {Qt::BackgroundRole});
}

// A table has no child rows, so a valid parent gives 0, as Qt expects of flat models.
int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dataRowCount(); }

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : StatColumn::StatColumnCount;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    // Indexes are checked here because the grid is then read with a plain row number.
    if (!index.isValid() || index.row() >= dataRowCount() || index.column() >= StatColumn::StatColumnCount)
        return {};
    const int column = index.column();
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const std::string text = m_grid.cellText(row, column);
        return text.empty() ? QVariant() : QVariant(qs(text));
    }
    case Qt::BackgroundRole: {
        const std::vector<bool>& hits = m_grid.verificationHits();
        // Where a hit entry exists it takes precedence over the grid's own cell colour. The list
        // may be shorter than the grid: with 3 entries, rows 0 to 2 use them and row 3 falls
        // through to cellBack().
        if (column == StatColumn::Mark && row < hits.size())
            return qcolour(hits[row] ? tickets::kVerifiedHitBack : tickets::kVerifiedMissBack);
        const auto back = m_grid.cellBack(row, column);
        return back ? QVariant(qcolour(*back)) : QVariant();
    }
    case Qt::ForegroundRole:
        if (column == StatColumn::Mark)
            return qcolour(views::kMarkTextColour);
        if (column == StatColumn::Item)
            return qcolour(views::kItemTextColour);
        return {};
    case Qt::FontRole: {
        // Built once on first use, since views ask for the font of each cell they paint.
        static const QFont bold = heiti(10, true); // 选 and 组合项目
        if (column == StatColumn::Mark || column == StatColumn::Item)
            return bold;
        return {};
    }
    case Qt::TextAlignmentRole:
        if (column == StatColumn::Mark)
            return int(Qt::AlignCenter);
        if (column == StatColumn::Form || column == StatColumn::Item)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= StatColumn::StatColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return qs(views::resultHeaderText(section));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::ToolTipRole) {
        const std::string_view help = backtest::columnHelp(section);
        return help.empty() ? QVariant() : QVariant(qs(std::string(help)));
    }
    return {};
}

} // namespace qxc::app
