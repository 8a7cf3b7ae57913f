#include "app/views/resultgriddelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "app/shell/gridcells.h"
#include "core/stats/statrow.h"

namespace qxc::app {

namespace {

// A cell's whole text as a tooltip that wraps: a legend or an item text has no blank
// to break at, so a zero-width space after every "★" and "-" gives the lines their
// breaks, and the rich text lets the tip wrap instead of running off the screen.
QString wrappingTip(const QString& text) {
    const QChar breakHere(0x200B);
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("★"), QStringLiteral("★") + breakHere);
    html.replace(QLatin1Char('-'), QStringLiteral("-") + breakHere);
    return QStringLiteral("<qt>") + html + QStringLiteral("</qt>");
}

} // namespace

void ResultGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == stats::Legend)
        option->textElideMode = Qt::ElideLeft;
}

void ResultGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, withoutSelection(painter, option), index);
    drawCurrentCellFrame(painter, option);
}

bool ResultGridDelegate::textFits(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    // The style keeps a margin on either side of the text inside that rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return QFontMetrics(cell.font).horizontalAdvance(cell.text) <= textRect.width() - 2 * margin;
}

bool ResultGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    const bool textColumn =
        index.column() == stats::Form || index.column() == stats::Item || index.column() == stats::Legend;
    if (event->type() != QEvent::ToolTip || !textColumn || view->toolTip().isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (textFits(option, index))
        return false; // the grid's own tooltip
    QToolTip::showText(event->globalPos(), wrappingTip(index.data(Qt::DisplayRole).toString()), view->viewport(),
                       option.rect);
    return true;
}

} // namespace qxc::app
