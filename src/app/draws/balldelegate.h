#pragma once
// Paints a history cell's ball picture under its digit; cells without a picture are
// painted as usual. A clicked cell keeps its colours; the current one is framed.

#include <QStyledItemDelegate>

namespace qxc::app {

class BallDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qxc::app
