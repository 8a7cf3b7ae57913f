/*
 * Turns mouse events on a handle widget into dragging and hiding the whole frame. The constructor
 * filters the events of the frame itself and of its parent, and setHandle can move the first
 * filter to another widget. Dragging, showing and a parent resize all end in keepInsideParent.
 */
#include "app/shell/floatingframe.h"

#include <QMouseEvent>

#include "app/shell/twips.h"
#include "core/views/windowlayout.h"

namespace qxc::app {

FloatingFrame::FloatingFrame(QWidget* parent) : QFrame(parent) {
    setHandle(this);
    if (parent)
        parent->installEventFilter(this);
}

void FloatingFrame::keepInsideParent() {
    const QWidget* area = parentWidget();
    if (!area)
        return;
    const views::Box inside = views::keepInside({x(), y(), width(), height()}, area->width(), area->height());
    if (inside.left != x() || inside.top != y())
        move(inside.left, inside.top);
}

// setPlaceTwips does not clamp, so a place set outside the parent is corrected here.
void FloatingFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    keepInsideParent();
}

// handle must not be null; the previous one stops being filtered.
void FloatingFrame::setHandle(QWidget* handle) {
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    m_handle->installEventFilter(this);
}

QPoint FloatingFrame::placeTwips() const { return {twips::fromPixels(x()), twips::fromPixels(y()) + kCentralTopTwips}; }

// Reverses placeTwips: a y of 885 twips is the parent's top edge, 0.
void FloatingFrame::setPlaceTwips(QPoint place) {
    move(twips::toPixels(place.x()), twips::toPixels(place.y() - kCentralTopTwips));
}

bool FloatingFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && watched != m_handle) {
        if (event->type() == QEvent::Resize)
            keepInsideParent();
        // False lets the parent still handle its own event.
        return false;
    }
    if (watched != m_handle)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressPoint = mouse->position().toPoint();
        if (mouse->button() == Qt::RightButton) {
            hide();
            emit closedByUser();
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::LeftButton) {
            // Positions are relative to the handle, which moves along: pressed at x 10 and now at
            // 25, the frame shifts by 15 and the pointer is at 10 again.
            move(pos() + mouse->position().toPoint() - m_pressPoint);
            keepInsideParent();
            emit movedByUser();
        }
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace qxc::app
