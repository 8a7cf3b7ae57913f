#pragma once
// The history grid CPhistory: a view of the draw history, 78 columns, one row per
// draw, oldest first. Texts, colours and the ball pictures of the newest draws come
// from the core's HistoryGrid cell by cell; nothing is stored per cell.

#include <QAbstractTableModel>
#include <QPixmap>
#include <array>
#include <optional>

#include "core/draws/historygrid.h"

namespace qxc::app {

class HistoryModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        PictureRole = Qt::UserRole + 1, // QPixmap of a hit cell of the newest draws; text is painted over it
    };

    // pictureFolder: AppDir + "data/CPdata/", holding ball.jpg, ball1.jpg, ball2.jpg.
    explicit HistoryModel(QString pictureFolder, QObject* parent = nullptr);

    // How a row added while the program runs is drawn until the next start restyles
    // the whole grid (draws::NewRowKind).
    using NewRow = draws::NewRowKind;

    // Replaces the whole history (one reset); no row counts as new.
    void setHistory(draws::DrawHistory history);
    // Appends draws at the end of the history as new rows of the given kind; the older
    // rows keep their cells (absence counts, pictures, colours). Draws that go before
    // the newest one (an earlier year's line grows) rebuild the grid in period order.
    void appendDraws(const draws::DrawHistory& draws, NewRow kind);
    // The kind of a row added since the last setHistory, or nullopt.
    std::optional<NewRow> newRow(int row) const;
    const draws::HistoryGrid& grid() const { return m_grid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPixmap picture(draws::BallPicture which) const;

    QString m_pictureFolder;
    draws::HistoryGrid m_grid;
    // Loaded on first use; a missing or unreadable file gives a null picture.
    mutable std::array<QPixmap, 3> m_pictures;
    mutable std::array<bool, 3> m_pictureLoaded{};
};

} // namespace qxc::app
