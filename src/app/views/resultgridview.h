#pragma once
// The result grid CPtjsj as a table view whose leading columns (选 and 组合形态) never
// scroll sideways: when the grid is too narrow for all its columns, a scroll bar at
// its foot moves the other columns a whole column at a time, and the columns that
// scrolled out of view on the left are hidden. Every column that shows is thus a
// real column of the view, so clicks, sorting and the cells' positions need no
// translation. Its cells are painted by a ResultGridDelegate.

#include <QTableView>
#include <vector>

class QScrollBar;

namespace qxc::app {

class ResultGridView final : public QTableView {
    Q_OBJECT
public:
    explicit ResultGridView(QWidget* parent = nullptr);

    // How many leading columns stay in place (2).
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_frozen; }
    // Whether the grid scrolls sideways when its columns do not fit (a narrow grid);
    // when not, the columns show from the first one on.
    void setSidewaysScrolling(bool on);
    // The scroll bar at the grid's foot; shown only while the columns do not fit.
    QScrollBar* columnScrollBar() const { return m_columnBar; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    // Brings the scroll bar's range and place up to date with the columns' widths.
    void updateColumnBar();
    // Hides the first offset scrolling columns and shows the others.
    void showFromColumn(int offset);
    // Keeps room for the scroll bar below the cells (the view lays out its header
    // through the same margins) and puts the bar there.
    void placeColumnBar();
    std::vector<int> scrollingColumns() const;

    int m_frozen = 2;
    bool m_sideways = false;
    bool m_updating = false;
    bool m_barShown = false;
    QScrollBar* m_columnBar = nullptr;
    std::vector<int> m_scrolledAway; // columns hidden because they scrolled out of view
};

} // namespace qxc::app
