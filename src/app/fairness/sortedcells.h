#pragma once
// A cell of the fairness windows' tables: its text shown, its number sorted by.

#include <QStandardItem>
#include <QString>

namespace qxc::app {

// The role that holds the number a column sorts by.
inline constexpr int kSortedCellRole = Qt::UserRole + 1;

inline QStandardItem* sortedCell(const QString& text, double sortValue, bool number) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortValue, kSortedCellRole);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace qxc::app
