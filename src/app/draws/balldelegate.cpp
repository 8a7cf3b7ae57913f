/*
 * Paints a table cell in layers: the style's item without its text, then the picture, then the
 * text, and the frame last so that nothing covers it. A cell without a pixmap goes to the base
 * class and gets just the frame added.
 */
#include "app/draws/balldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "app/draws/historymodel.h"
#include "app/shell/gridcells.h"

namespace qxc::app {

void BallDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant picture = index.data(HistoryModel::PictureRole);
    if (!picture.canConvert<QPixmap>()) {
        QStyledItemDelegate::paint(painter, withoutSelection(painter, option), index);
        drawCurrentCellFrame(painter, option);
        return;
    }
    QStyleOptionViewItem item = withoutSelection(painter, option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // Left in the option, the text would be drawn by the style under the pixmap and then a second
    // time on top of it.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QPixmap pixmap = picture.value<QPixmap>();
    const QRect area = item.rect.adjusted(1, 1, -1, -1);
    // Fitted, not stretched: a 40x20 picture in an 18x18 area becomes 18x9 and is then centred.
    QSize size = pixmap.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(area.center());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, pixmap);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(foreground.canConvert<QColor>() ? foreground.value<QColor>() : item.palette.color(QPalette::Text));
    painter->setFont(item.font);
    painter->drawText(item.rect, Qt::AlignCenter, text);
    painter->restore();
    drawCurrentCellFrame(painter, option);
}

} // namespace qxc::app
