/*
 * Serves the draw history to a Qt view, asking the core's grid for a cell's text, colours and
 * picture at the moment the view wants them. Rows change through a full replacement or an append,
 * both wrapped in the reset or insert notices that keep attached views in step. An append becomes
 * an insertion, a reset or a complete rebuild, depending on where the draws belong.
 */
#include "app/draws/historymodel.h"

#include "app/shell/qcolour.h"
#include "app/shell/qtext.h"
#include "core/draws/historyfile.h"

namespace qxc::app {

HistoryModel::HistoryModel(QString pictureFolder, QObject* parent)
    : QAbstractTableModel(parent), m_pictureFolder(std::move(pictureFolder)), m_grid(draws::DrawHistory{}) {}

void HistoryModel::setHistory(draws::DrawHistory history) {
    beginResetModel();
    m_grid = draws::HistoryGrid(std::move(history));
    endResetModel();
}

void HistoryModel::appendDraws(const draws::DrawHistory& draws, NewRow kind) {
    // Without this return, front() below would be called on an empty list, or the insert would
    // announce a last row before its first.
    if (draws.empty())
        return;
    // An empty history shows one empty row, which the first draw replaces.
    if (m_grid.history().empty()) {
        // A reset and not an insert: with one first draw the row count stays at 1, so no row is
        // added at all.
        beginResetModel();
        m_grid.append(draws, kind);
        endResetModel();
        return;
    }
    // A draw that grows an earlier year's line goes before the newest year's draws:
    // the grid is built afresh in period order.
    if (draws.front().period < m_grid.history().back().period) {
        // This path ends in setHistory, so kind is not used and earlier new-row marks are dropped.
        setHistory(draws::withDraws(m_grid.history(), draws));
        return;
    }
    // Taken before the append, as the notice needs the old size: 100 draws plus 3 new ones
    // announce rows 100 to 102.
    const int first = int(m_grid.history().size());
    beginInsertRows({}, first, first + int(draws.size()) - 1);
    m_grid.append(draws, kind);
    endInsertRows();
}

std::optional<HistoryModel::NewRow> HistoryModel::newRow(int row) const { return m_grid.newRowKind(row); }

// A table's cells have no children, so a valid parent has no rows.
int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.rowCount(); }

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : draws::kHistoryColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Views ask for many roles per cell. Sorting out the unsupported ones first avoids building a
    // HistoryCell for nothing.
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::DisplayRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case PictureRole:
        break;
    default:
        return {};
    }
    const draws::HistoryCell cell = m_grid.cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.text.empty() ? QVariant() : QVariant(qs(cell.text));
    case Qt::BackgroundRole:
        return cell.background ? QVariant(qcolour(*cell.background)) : QVariant();
    case Qt::ForegroundRole:
        return cell.foreground ? QVariant(qcolour(*cell.foreground)) : QVariant();
    default: // PictureRole
        if (cell.picture == draws::BallPicture::None)
            return {};
        const QPixmap pixmap = picture(cell.picture);
        // A picture that could not be loaded counts as no picture, just like a cell that has none.
        return pixmap.isNull() ? QVariant() : QVariant(pixmap);
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= draws::kHistoryColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return qs(draws::historyHeaderText(section));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QPixmap HistoryModel::picture(draws::BallPicture which) const {
    const std::size_t slot = which == draws::BallPicture::EvenPosition  ? 0
                             : which == draws::BallPicture::OddPosition ? 1
                                                                        : 2;
    // The flag is set even when loading fails, so a missing file is tried once and not at every
    // repaint.
    if (!m_pictureLoaded[slot]) {
        // The order must match the slots above: even position, odd position, then the remaining
        // kind. The folder must end in a slash, since the name is simply appended.
        static const char* const names[] = {"ball.jpg", "ball1.jpg", "ball2.jpg"};
        m_pictures[slot].load(m_pictureFolder + QLatin1String(names[slot]));
        m_pictureLoaded[slot] = true;
    }
    return m_pictures[slot];
}

} // namespace qxc::app
