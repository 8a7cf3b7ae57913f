#pragma once
// Paints the result grid's cells: the legend is cut at the left, so that the newest
// runs stay in sight; a clicked cell keeps its colours (the current one is framed);
// a 组合形态, 组合项目 or legend cell too narrow for its text shows the whole text as its
// tooltip, while the grid shows tooltips at all (关闭功能提示 empties the grid's own).

#include <QStyledItemDelegate>

namespace qxc::app {

class ResultGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the text of the cell at index fits the cell as option lays it out.
    bool textFits(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace qxc::app
