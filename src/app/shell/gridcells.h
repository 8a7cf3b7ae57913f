#pragma once
// How the grids paint a clicked cell: their cells keep their own colours (Qt's
// selection colour would hide them), and the current cell, when the view shows one,
// gets a thin frame instead.

#include <QPainter>
#include <QStyleOptionViewItem>

namespace qxc::app {

// The option with the selection and the focus taken off, for painting the cell as
// it is. The view has already painted the row's panel under the cell, in the
// selection colour for a selected cell; the cell's own ground covers it first, so
// that a cell without a back colour of its own shows the grid's base colour.
inline QStyleOptionViewItem withoutSelection(QPainter* painter, const QStyleOptionViewItem& option) {
    painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    return plain;
}

// A one-pixel frame inside the cell when option marks it as the current cell.
inline void drawCurrentCellFrame(QPainter* painter, const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_HasFocus))
        return;
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::WindowText), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace qxc::app
