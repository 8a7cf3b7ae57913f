#include "app/draws/historymodel.h"

#include "app/shell/qcolour.h"
#include "app/shell/qtext.h"
#include "core/draws/webpagescan.h"

namespace qxc::app {

namespace {

// A row added while the program runs, drawn as the command that added it left it.
draws::HistoryCell newRowCell(draws::HistoryCell cell, HistoryModel::NewRow kind, bool hit, int column) {
    const bool left = column < draws::kFirstDistributionColumn;
    if (kind == HistoryModel::NewRow::HandEntered) {
        if (left) {
            cell.background = draws::kNewDrawBackground;
            return cell;
        }
        return {};
    }
    cell.background = draws::kNewDrawBackground;
    if (!left && !hit) {
        cell.text.clear();
        cell.foreground.reset();
    }
    return cell;
}

} // namespace

HistoryModel::HistoryModel(QString pictureFolder, QObject* parent)
    : QAbstractTableModel(parent), m_pictureFolder(std::move(pictureFolder)), m_grid(draws::DrawHistory{}) {}

void HistoryModel::setHistory(draws::DrawHistory history) {
    beginResetModel();
    m_firstNewRow = int(history.size());
    m_newRows.clear();
    m_grid = draws::HistoryGrid(std::move(history));
    endResetModel();
}

void HistoryModel::appendDraws(const draws::DrawHistory& draws, NewRow kind) {
    if (draws.empty())
        return;
    draws::DrawHistory history = m_grid.history();
    history.insert(history.end(), draws.begin(), draws.end());
    beginResetModel();
    m_newRows.insert(m_newRows.end(), draws.size(), kind);
    m_grid = draws::HistoryGrid(std::move(history));
    endResetModel();
}

std::optional<HistoryModel::NewRow> HistoryModel::newRow(int row) const {
    const int index = row - m_firstNewRow;
    if (index < 0 || index >= int(m_newRows.size()))
        return std::nullopt;
    return m_newRows[std::size_t(index)];
}

int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.rowCount(); }

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : draws::kHistoryColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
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
    draws::HistoryCell cell = m_grid.cell(index.row(), index.column());
    if (const std::optional<NewRow> kind = newRow(index.row()))
        cell = newRowCell(std::move(cell), *kind, m_grid.isHit(index.row(), index.column()), index.column());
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
    const std::size_t slot = which == draws::BallPicture::EvenPosition   ? 0
                             : which == draws::BallPicture::OddPosition ? 1
                                                                        : 2;
    if (!m_pictureLoaded[slot]) {
        static const char* const names[] = {"ball.jpg", "ball1.jpg", "ball2.jpg"};
        m_pictures[slot].load(m_pictureFolder + QLatin1String(names[slot]));
        m_pictureLoaded[slot] = true;
    }
    return m_pictures[slot];
}

} // namespace qxc::app
