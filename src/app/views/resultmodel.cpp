#include "app/views/resultmodel.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <numeric>

#include "app/shell/fonts.h"
#include "app/shell/qtext.h"
#include "core/tickets/itemselection.h"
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
    m_view.reset();
    m_order.clear();
    m_viewMarks.clear();
    m_cachedIndex = SIZE_MAX;
    m_rows = std::move(rows);
    if (m_rows.empty())
        m_rows.resize(1);
    m_chartRow = 0;
    m_chartHighlighted = false;
    m_verificationHits.clear();
    endResetModel();
}

void ResultModel::setFormView(stats::FormView view) {
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_order.clear();
    m_viewMarks.assign(view.rowCount(), false);
    m_cachedIndex = SIZE_MAX;
    m_view = std::move(view);
    m_chartRow = 0;
    m_chartHighlighted = false;
    m_verificationHits.clear();
    endResetModel();
}

void ResultModel::updateRows(std::vector<stats::StatRow> rows) {
    if (rows.size() != std::size_t(dataRowCount()) || rows.empty()) {
        setRows(std::move(rows));
        return;
    }
    m_view.reset();
    m_order.clear();
    m_viewMarks.clear();
    m_rows = std::move(rows);
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, StatColumn::StatColumnCount - 1));
}

void ResultModel::materialise() const {
    if (!m_view)
        return;
    std::vector<stats::StatRow> rows;
    rows.reserve(m_view->rowCount());
    for (int i = 0; i < dataRowCount(); ++i)
        rows.push_back(row(i));
    m_rows = std::move(rows);
    m_view.reset();
    m_order.clear();
    m_viewMarks.clear();
    m_cachedIndex = SIZE_MAX;
}

const std::vector<stats::StatRow>& ResultModel::rows() const {
    materialise();
    return m_rows;
}

stats::StatRowSource ResultModel::rowSource() const {
    return {std::size_t(dataRowCount()), [this](std::size_t i) { return row(int(i)); }};
}

stats::StatRowSource ResultModel::formsAndItems() const {
    return {std::size_t(dataRowCount()), [this](std::size_t i) {
                stats::StatRow row;
                if (!m_view)
                    return m_rows[i];
                const std::size_t item = viewIndex(int(i));
                row[StatColumn::Form] = m_view->formText(item);
                row[StatColumn::Item] = m_view->itemText(item);
                return row;
            }};
}

std::vector<stats::StatRow> ResultModel::markedRows() const {
    std::vector<stats::StatRow> marked;
    for (int i = 0; i < dataRowCount(); ++i) {
        if (m_view ? bool(m_viewMarks[viewIndex(i)]) : !m_rows[std::size_t(i)][StatColumn::Mark].empty())
            marked.push_back(row(i));
    }
    return marked;
}

void ResultModel::selectAll() {
    if (!m_view) {
        std::vector<stats::StatRow> rows = m_rows;
        tickets::selectAll(rows);
        updateRows(std::move(rows));
        return;
    }
    std::fill(m_viewMarks.begin(), m_viewMarks.end(), true);
    if (dataRowCount() > 0)
        emit dataChanged(index(0, StatColumn::Mark), index(dataRowCount() - 1, StatColumn::Mark), {Qt::DisplayRole});
}

void ResultModel::invertSelection() {
    if (!m_view) {
        std::vector<stats::StatRow> rows = m_rows;
        tickets::invertSelection(rows);
        updateRows(std::move(rows));
        return;
    }
    m_viewMarks.flip();
    if (dataRowCount() > 0)
        emit dataChanged(index(0, StatColumn::Mark), index(dataRowCount() - 1, StatColumn::Mark), {Qt::DisplayRole});
}

std::string ResultModel::clearUnselected() {
    if (!m_view) {
        std::vector<stats::StatRow> rows = m_rows;
        const std::string shown = tickets::clearUnselected(rows);
        updateRows(std::move(rows));
        return shown;
    }
    std::vector<std::uint32_t> kept;
    for (int i = 0; i < dataRowCount(); ++i)
        if (m_viewMarks[viewIndex(i)])
            kept.push_back(std::uint32_t(viewIndex(i)));
    if (kept.empty()) {
        setRows({}); // the grid's one empty row
        return tickets::shownAfterClearingText(0);
    }
    // Fewer rows: the grid's row state goes, as it does for StatRows.
    beginResetModel();
    m_order = std::move(kept);
    m_chartRow = 0;
    m_chartHighlighted = false;
    m_verificationHits.clear();
    endResetModel();
    return tickets::shownAfterClearingText(m_order.size());
}

int ResultModel::dataRowCount() const {
    if (!m_view)
        return int(m_rows.size());
    // The order holds every item once it is sorted, and the marked ones after 清除未选.
    return m_order.empty() ? int(m_view->rowCount()) : int(m_order.size());
}

std::size_t ResultModel::viewIndex(int index) const {
    return m_order.empty() ? std::size_t(index) : std::size_t(m_order[std::size_t(index)]);
}

stats::StatRow ResultModel::row(int index) const {
    if (index < 0 || index >= dataRowCount())
        return {};
    if (!m_view)
        return m_rows[std::size_t(index)];
    const std::size_t item = viewIndex(index);
    if (item != m_cachedIndex) {
        m_cachedRow = m_view->row(item);
        m_cachedIndex = item;
    }
    stats::StatRow row = m_cachedRow;
    row[StatColumn::Mark] = m_viewMarks[item] ? std::string(stats::kMarkText) : std::string();
    return row;
}

std::string ResultModel::cell(int index, int column) const {
    if (!m_view)
        return m_rows[std::size_t(index)][column];
    const std::size_t item = viewIndex(index);
    switch (column) {
    case StatColumn::Mark:
        return m_viewMarks[item] ? std::string(stats::kMarkText) : std::string();
    case StatColumn::WantedIndex:
        return std::to_string(m_view->wantedIndex(item));
    case StatColumn::BetsNeeded:
        return std::to_string(m_view->betsNeeded(item));
    case StatColumn::Occurrences:
        return std::to_string(m_view->occurrences(item));
    case StatColumn::CurrentOmission:
        return std::to_string(m_view->currentOmission(item));
    default:
        if (item != m_cachedIndex) {
            m_cachedRow = m_view->row(item);
            m_cachedIndex = item;
        }
        return m_cachedRow[column];
    }
}

// The same order as views::sortResultRows gives the rows as StatRows: stable, by the
// generic comparison. The numeric columns compare the view's numbers (their texts are
// plain decimals, which the comparison orders by value); the text columns make only
// the key column's texts.
void ResultModel::sortFormView(int column) {
    const int key = views::sortKeyColumn(column);
    if (key < 0 || key >= StatColumn::StatColumnCount)
        return;
    const bool ascending = m_sortAscendingNext;
    const int count = dataRowCount();
    std::vector<std::uint32_t> order(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = std::uint32_t(viewIndex(i));
    auto sortBy = [&](auto value) {
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return ascending ? value(a) < value(b) : value(b) < value(a);
        });
    };
    const stats::FormView& view = *m_view;
    switch (key) {
    case StatColumn::Mark:
        // "√" against empty: the mark sorts after no mark.
        sortBy([this](std::uint32_t i) { return bool(m_viewMarks[i]); });
        break;
    case StatColumn::WantedIndex:
        sortBy([&view](std::uint32_t i) { return view.wantedIndex(i); });
        break;
    case StatColumn::BetsNeeded:
        sortBy([&view](std::uint32_t i) { return view.betsNeeded(i); });
        break;
    case StatColumn::Occurrences:
        sortBy([&view](std::uint32_t i) { return view.occurrences(i); });
        break;
    case StatColumn::CurrentOmission:
        sortBy([&view](std::uint32_t i) { return view.currentOmission(i); });
        break;
    default: {
        std::vector<std::string> keys(view.rowCount());
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = view.row(i)[key];
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int compared = views::compareCells(keys[a], keys[b]);
            return ascending ? compared < 0 : compared > 0;
        });
        break;
    }
    }
    m_order = std::move(order);
}

void ResultModel::setVerificationHits(std::vector<bool> hits) {
    m_verificationHits = std::move(hits);
    m_verificationHits.resize(std::size_t(dataRowCount()), false);
    if (dataRowCount() == 0)
        return;
    emit dataChanged(index(0, StatColumn::Mark), index(dataRowCount() - 1, StatColumn::Mark),
                     {Qt::BackgroundRole});
}

void ResultModel::sortByHeader(int column) {
    if (column < 0 || column >= StatColumn::StatColumnCount)
        return;
    beginResetModel();
    if (m_view)
        sortFormView(column);
    else
        views::sortResultRows(m_rows, column, m_sortAscendingNext);
    m_sortAscendingNext = !m_sortAscendingNext;
    m_verificationHits.clear(); // the sort restyles the grid
    endResetModel();
}

void ResultModel::toggleMark(int row) {
    if (row < 1 || row > dataRowCount())
        return;
    if (m_view) {
        const std::size_t item = viewIndex(row - 1);
        m_viewMarks[item] = !m_viewMarks[item];
    } else {
        views::toggleMark(m_rows[std::size_t(row - 1)]);
    }
    const QModelIndex cell = index(row - 1, StatColumn::Mark);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void ResultModel::pressRow(int row, bool withModifier) {
    if (row < 1 || row > dataRowCount())
        return;
    if (!withModifier) {
        m_rangeAnchorRow = row;
        return;
    }
    int marked = 0;
    if (m_view) {
        for (int r = std::max(m_rangeAnchorRow, 1); r <= row; ++r, ++marked)
            m_viewMarks[viewIndex(r - 1)] = true;
    } else {
        marked = views::markRange(m_rows, m_rangeAnchorRow, row);
    }
    if (marked > 0)
        emit dataChanged(index(std::max(m_rangeAnchorRow, 1) - 1, StatColumn::Mark),
                         index(row - 1, StatColumn::Mark), {Qt::DisplayRole});
}

void ResultModel::setChartRow(int row) {
    if (row < 1 || row > dataRowCount())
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
    if (row >= 1 && row <= dataRowCount())
        emit dataChanged(index(row - 1, StatColumn::Form), index(row - 1, StatColumn::Legend), {Qt::BackgroundRole});
}

int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dataRowCount(); }

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : StatColumn::StatColumnCount;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= dataRowCount() || index.column() >= StatColumn::StatColumnCount)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const std::string text = cell(index.row(), column);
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
