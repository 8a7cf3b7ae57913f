/*
 * Turns mouse and wheel events on the result grid into commands. The constructor installs this
 * object as a filter on two viewports, and eventFilter() sends each event to cellEvent() or
 * headerEvent(). From there it goes to the model, the chart, the form list or one of the callbacks
 * in m_widgets. A handler that returns true keeps the event from the view; false lets the view
 * handle it as well. View rows count from 0 and the model's row commands from 1, so 1 is added on
 * the way.
 */
#include "app/views/resultgridinteractions.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/shell/qtext.h"
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "app/views/trendchartframe.h"

namespace qxc::app {

using stats::StatColumn;

ResultGridInteractions::ResultGridInteractions(CommandContext context, ResultGridWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {
    ResultGridView* view = m_widgets.view;
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true); // moving over the grid narrows the history grid
    // A scroll area gets its mouse and wheel events through its viewport, so the filters sit on
    // the viewports and not on the view or header.
    view->viewport()->installEventFilter(this);
    view->horizontalHeader()->viewport()->installEventFilter(this);
    // The view is the connection's context object, so the connection ends when the view is
    // destroyed. Sorting emits no refilled() and does not come through here.
    connect(m_widgets.model, &ResultModel::refilled, view, [view] {
        view->scrollToTop();
        view->setCurrentIndex({});
    });
}

bool ResultGridInteractions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widgets.view->viewport())
        return cellEvent(event);
    if (watched == m_widgets.view->horizontalHeader()->viewport())
        return headerEvent(event);
    return QObject::eventFilter(watched, event);
}

bool ResultGridInteractions::headerEvent(QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
        m_widgets.popUpContextMenu(mouse->globalPosition().toPoint());
        return true;
    }
    // The position is in header viewport coordinates; logicalIndexAt() allows for scrolling and
    // hidden sections and gives -1 beyond the last column. The result is thus a model column.
    const int column = m_widgets.view->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
    if (column < 0)
        return false;
    m_widgets.model->sortByHeader(column);
    m_context.play(QStringLiteral("ok"));
    // False lets the header finish its own handling of the release.
    return false;
}

bool ResultGridInteractions::cellEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        m_widgets.pointerMoved();
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_widgets.view->indexAt(mouse->position().toPoint());
        if (!index.isValid())
            return false;
        const bool modifier = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // A press without a modifier is passed on too, because the model sets the range anchor
        // from it. A press on view row 4 arrives as data row 5.
        m_widgets.model->pressRow(index.row() + 1, modifier);
        if (modifier)
            m_context.play(QStringLiteral("ok"));
        // The view still needs the press for its own focus and current cell; wheel() depends on
        // that focus.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            m_widgets.popUpContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
        // The cell under the pointer at release decides the action, even if the press was on
        // another cell.
        const QModelIndex index = m_widgets.view->indexAt(mouse->position().toPoint());
        if (index.isValid())
            released(index.row() + 1, index.column());
        return false;
    }
    case QEvent::Wheel:
        return wheel(event);
    default:
        return false;
    }
}

// The column picks the action; a release in a column not listed here does nothing.
void ResultGridInteractions::released(int row, int column) {
    ResultModel* model = m_widgets.model;
    switch (column) {
    case StatColumn::Legend: {
        model->setChartRow(row);
        // row() counts from 0, unlike setChartRow(). It returns a copy, which keeps the texts
        // alive while the chart call reads them.
        const stats::StatRow shown = model->row(row - 1);
        m_widgets.chart->走势图(shown[StatColumn::Form], shown[StatColumn::Item], shown[StatColumn::Legend]);
        m_context.play(QStringLiteral("ok"));
        break;
    }
    case StatColumn::Item: {
        const views::ResultGrid& grid = model->grid();
        if (m_widgets.loadIntoShownPanel(qs(grid.cellText(std::size_t(row - 1), StatColumn::Form)),
                                         qs(grid.cellText(std::size_t(row - 1), StatColumn::Item))))
            m_context.play(QStringLiteral("ok"));
        break;
    }
    case StatColumn::Mark:
        model->toggleMark(row);
        break;
    case StatColumn::Form: {
        const QString form = qs(model->grid().cellText(std::size_t(row - 1), StatColumn::Form));
        QListWidget* list = m_widgets.formList;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == form) {
                list->setCurrentRow(i);
                break;
            }
        }
        m_context.play(QStringLiteral("ok"));
        break;
    }
    default:
        break;
    }
}

bool ResultGridInteractions::wheel(QEvent* event) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    ResultGridView* view = m_widgets.view;
    // Without the focus the event goes on to the view, which scrolls in its usual way.
    if (!view->hasFocus())
        return false;
    const QPoint delta = wheel->angleDelta();
    if (wheel->modifiers() != Qt::NoModifier) {
        // Any held key only scrolls as a plain wheel turn would, never a page.
        if (delta.y() != 0) {
            QScrollBar* bar = view->verticalScrollBar();
            // A notch is 120 units of angleDelta. With 3 lines per notch, a delta of 120 lowers
            // the bar's value by 3 and one of -120 raises it by 3. The division is in whole
            // numbers, so a delta of 30 gives 90 / 120 = 0 and no movement.
            bar->setValue(bar->value() - delta.y() * QApplication::wheelScrollLines() / 120);
        }
        return true;
    }
    // Only a delta of exactly one notch pages. Finer touchpad steps, a merged 240 or a sideways
    // turn go to the view's normal scrolling.
    if (delta.x() == 0 && (delta.y() == 120 || delta.y() == -120) && wheel->buttons() == Qt::NoButton) {
        // One notch is one screen (Page Down / Page Up). The notch is not also
        // scrolled by lines, so that paging never skips rows.
        view->verticalScrollBar()->triggerAction(delta.y() < 0 ? QAbstractSlider::SliderPageStepAdd
                                                               : QAbstractSlider::SliderPageStepSub);
        return true;
    }
    return false;
}

} // namespace qxc::app
