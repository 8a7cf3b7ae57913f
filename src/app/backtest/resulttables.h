#pragma once

#include <QHeaderView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>

// The read-only tables of the backtest and wanted-index check windows.
namespace qxc::app {

// A cell that cannot be edited; numbers stand to the right.
inline QStandardItem* resultCell(const QString& text, bool number) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A table over `model` without row numbers, its columns sized by `resize`.
inline QTableView* resultTable(QStandardItemModel* model, QHeaderView::ResizeMode resize, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(resize);
    return view;
}

} // namespace qxc::app
