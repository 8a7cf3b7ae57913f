#include "app/views/resultmodel.h"

#include <QColor>
#include <QFont>

#include "app/shell/fonts.h"
#include "app/shell/qtext.h"
#include "core/tickets/verification.h"
#include "core/views/resultgrid.h"

namespace qxc::app {

using stats::StatColumn;

namespace {

QColor rgb(views::Rgb value) { return QColor::fromRgb(QRgb(0xFF000000u | value)); }

} // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent), m_rows(1) {}

void ResultModel::setRows(std::vector<stats::StatRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    if (m_rows.empty())
        m_rows.resize(1);
    m_chartRow = 0;
    m_chartHighlighted = false;
    m_verificationHits.clear();
    endResetModel();
}

void ResultModel::updateRows(std::vector<stats::StatRow> rows) {
    if (rows.size() != m_rows.size() || rows.empty()) {
        setRows(std::move(rows));
        return;
    }
    m_rows = std::move(rows);
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, StatColumn::StatColumnCount - 1));
}

void ResultModel::setVerificationHits(std::vector<bool> hits) {
    m_verificationHits = std::move(hits);
    m_verificationHits.resize(m_rows.size(), false);
    emit dataChanged(index(0, StatColumn::Mark), index(int(m_rows.size()) - 1, StatColumn::Mark),
                     {Qt::BackgroundRole});
}

void ResultModel::sortByHeader(int column) {
    if (column < 0 || column >= StatColumn::StatColumnCount)
        return;
    beginResetModel();
    views::sortResultRows(m_rows, column, m_sortAscendingNext);
    m_sortAscendingNext = !m_sortAscendingNext;
    m_verificationHits.clear(); // the sort restyles the grid
    endResetModel();
}

void ResultModel::toggleMark(int row) {
    if (row < 1 || row > int(m_rows.size()))
        return;
    views::toggleMark(m_rows[std::size_t(row - 1)]);
    const QModelIndex cell = index(row - 1, StatColumn::Mark);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void ResultModel::pressRow(int row, bool withModifier) {
    if (row < 1 || row > int(m_rows.size()))
        return;
    if (!withModifier) {
        m_rangeAnchorRow = row;
        return;
    }
    if (views::markRange(m_rows, m_rangeAnchorRow, row) > 0)
        emit dataChanged(index(std::max(m_rangeAnchorRow, 1) - 1, StatColumn::Mark),
                         index(row - 1, StatColumn::Mark), {Qt::DisplayRole});
}

void ResultModel::setChartRow(int row) {
    if (row < 1 || row > int(m_rows.size()))
        return;
    const int previous = m_chartRow;
    m_chartRow = row;
    m_chartHighlighted = true;
    if (previous > 0 && previous != row)
        chartRowChanged(previous);
    chartRowChanged(row);
}

void ResultModel::clearChartHighlight() {
    if (!m_chartHighlighted)
        return;
    m_chartHighlighted = false;
    chartRowChanged(m_chartRow);
}

void ResultModel::chartRowChanged(int row) {
    if (row >= 1 && row <= int(m_rows.size()))
        emit dataChanged(index(row - 1, StatColumn::Form), index(row - 1, StatColumn::Legend), {Qt::BackgroundRole});
}

int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : StatColumn::StatColumnCount;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= StatColumn::StatColumnCount)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const std::string& text = m_rows[std::size_t(index.row())][column];
        return text.empty() ? QVariant() : QVariant(qs(text));
    }
    case Qt::BackgroundRole: {
        if (column == StatColumn::Mark && std::size_t(index.row()) < m_verificationHits.size())
            return rgb(m_verificationHits[std::size_t(index.row())] ? tickets::kVerifiedHitBack
                                                                   : tickets::kVerifiedMissBack);
        const bool chart = m_chartHighlighted && index.row() + 1 == m_chartRow;
        const auto back = views::resultCellBack(column, chart);
        return back ? QVariant(rgb(*back)) : QVariant();
    }
    case Qt::ForegroundRole:
        if (column == StatColumn::Mark)
            return rgb(views::kMarkTextColour);
        if (column == StatColumn::Item)
            return rgb(views::kItemTextColour);
        return {};
    case Qt::FontRole: {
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
    if (orientation != Qt::Horizontal || section < 0 || section >= StatColumn::StatColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return qs(views::resultHeaderText(section));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace qxc::app
