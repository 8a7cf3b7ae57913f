/*
 * Scrolls sideways by hiding columns instead of moving the viewport: the value of m_columnBar is
 * the number of scrolling columns hidden at the left. Resizes, column width changes and the
 * setters lead to updateColumnBar, which measures the columns, sets the bar's range and calls
 * showFromColumn; moving the bar calls showFromColumn directly. m_scrolledAway remembers which
 * columns were hidden for scrolling, apart from those hidden by the grid's owner. Hiding a column
 * itself signals a width change, so m_updating keeps these steps from setting each other off
 * again.
 */
#include "app/views/resultgridview.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "app/views/resultgriddelegate.h"

namespace qxc::app {

ResultGridView::ResultGridView(QWidget* parent)
    : QTableView(parent), m_columnBar(new QScrollBar(Qt::Horizontal, this)) {
    // setItemDelegate does not take ownership; the parent given here deletes the delegate with the
    // view.
    setItemDelegate(new ResultGridDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnBar->setObjectName(QStringLiteral("CPtjsjColumns"));
    m_columnBar->setSingleStep(1);
    m_columnBar->setPageStep(1);
    m_columnBar->hide();
    connect(m_columnBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updating)
            showFromColumn(value);
    });
    // The view's own sideways scrolling would move the leading columns too: it stays
    // at the left edge, whatever asks it to move (a cell made visible, a tilted wheel).
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // This emits the signal once more with 0, which the test above stops.
        if (value != 0)
            horizontalScrollBar()->setValue(0);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_updating)
            updateColumnBar();
    });
}

void ResultGridView::setFrozenColumnCount(int count) {
    m_frozen = std::max(0, count);
    updateColumnBar();
}

void ResultGridView::setSidewaysScrolling(bool on) {
    m_sideways = on;
    updateColumnBar();
}

void ResultGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateColumnBar();
}

std::vector<int> ResultGridView::scrollingColumns() const {
    std::vector<int> columns;
    const int count = model() ? model()->columnCount() : 0;
    for (int column = m_frozen; column < count; ++column) {
        // A column hidden for scrolling still counts, one hidden by the owner does not. With nine
        // columns, two of them frozen and the last hidden by the owner, the result is 2 to 7, also
        // while 2 and 3 are scrolled away.
        const bool scrolledAway =
            std::find(m_scrolledAway.begin(), m_scrolledAway.end(), column) != m_scrolledAway.end();
        if (scrolledAway || !isColumnHidden(column))
            columns.push_back(column);
    }
    return columns;
}

void ResultGridView::showFromColumn(int offset) {
    // Restores the former value at the end, since updateColumnBar calls this with the guard
    // already set and must keep it set.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const std::vector<int> columns = scrollingColumns();
    for (const int column : m_scrolledAway)
        setColumnHidden(column, false);
    m_scrolledAway.clear();
    for (int i = 0; i < offset && i < int(columns.size()); ++i) {
        setColumnHidden(columns[std::size_t(i)], true);
        m_scrolledAway.push_back(columns[std::size_t(i)]);
    }
    m_updating = wasUpdating;
}

void ResultGridView::updateColumnBar() {
    if (m_updating)
        return;
    m_updating = true;
    // Read before setRange, which may clamp the value, so the position survives as far as the new
    // range allows.
    const int wanted = m_columnBar->value();
    showFromColumn(0); // every column at its width, to measure

    int frozenWidth = 0;
    for (int column = 0; column < m_frozen && model() && column < model()->columnCount(); ++column)
        if (!isColumnHidden(column))
            frozenWidth += columnWidth(column);
    const std::vector<int> columns = scrollingColumns();
    // The fewest columns to scroll away so that the last one ends inside the grid.
    const int room = viewport()->width() - frozenWidth;
    int rest = 0;
    for (const int column : columns)
        rest += columnWidth(column);
    // With room 300 and widths 100, 100, 100, 120 and 80, rest falls from 500 to 400 to 300 and
    // maximum becomes 2. The bound of size minus one leaves at least one scrolling column, even if
    // it is wider than the room. Without sideways scrolling maximum stays 0, which hides the bar.
    int maximum = 0;
    while (m_sideways && maximum < int(columns.size()) - 1 && rest > room)
        rest -= columnWidth(columns[std::size_t(maximum++)]);

    m_barShown = maximum > 0;
    m_columnBar->setRange(0, maximum);
    m_columnBar->setValue(std::clamp(wanted, 0, maximum));
    placeColumnBar();
    // Called explicitly because the bar's own handler is muted while m_updating is set.
    showFromColumn(m_columnBar->value());
    m_updating = false;
}

void ResultGridView::updateGeometries() {
    // The base class sets the margins for its headers and drops the room at the foot, so the bar
    // has to be placed after it.
    QTableView::updateGeometries();
    placeColumnBar();
}

void ResultGridView::placeColumnBar() {
    const int barHeight = m_barShown ? m_columnBar->sizeHint().height() : 0;
    const QMargins margins = viewportMargins();
    // New margins resize the viewport, which can lead back here through resizeEvent; setting them
    // only on a change ends that circle.
    if (margins.bottom() != barHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), barHeight);
    m_columnBar->setVisible(m_barShown);
    if (m_barShown) {
        // The viewport's geometry is in the view's coordinates, which the bar shares as its child.
        // bottom() is the last pixel line inside, hence the + 1.
        const QRect area = viewport()->geometry();
        m_columnBar->setGeometry(area.left(), area.bottom() + 1, area.width(), barHeight);
    }
}

void ResultGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.isValid() && index.column() >= m_frozen && m_barShown) {
        // A column that scrolled away comes back as the first; one beyond the right
        // edge comes in as far as the scroll bar goes.
        const auto away = std::find(m_scrolledAway.begin(), m_scrolledAway.end(), index.column());
        if (away != m_scrolledAway.end()) {
            // m_scrolledAway is in column order, so a column's place in it is the bar value that
            // shows it first: with 2, 3 and 4 away, column 3 gives value 1 and only column 2 stays
            // hidden.
            m_columnBar->setValue(int(away - m_scrolledAway.begin()));
        } else {
            // Each setValue runs showFromColumn at once, so the column's position is measured anew
            // on every turn.
            while (m_columnBar->value() < m_columnBar->maximum() &&
                   columnViewportPosition(index.column()) + columnWidth(index.column()) > viewport()->width())
                m_columnBar->setValue(m_columnBar->value() + 1);
        }
    }
    QTableView::scrollTo(index, hint);
}

} // namespace qxc::app
