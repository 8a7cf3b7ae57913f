/*
 * Lets a child frame be dragged and closed through an event filter on its handle, and converts its
 * pixel position to and from design twips. Every mouse event of the handle passes through
 * eventFilter, which consumes presses and moves.
 */
#include "app/shell/floatingframe.h"

#include <QMouseEvent>

#include "app/shell/twips.h"

namespace qxc::app {

FloatingFrame::FloatingFrame(QWidget* parent) : QFrame(parent) { setHandle(this); }

void FloatingFrame::setHandle(QWidget* handle) {
    // The old handle loses the filter first, so only one widget drags the frame. The new handle
    // must not be null.
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    m_handle->installEventFilter(this);
}

QPoint FloatingFrame::placeTwips() const { return {twips::fromPixels(x()), twips::fromPixels(y()) + kCentralTopTwips}; }

void FloatingFrame::setPlaceTwips(QPoint place) {
    move(twips::toPixels(place.x()), twips::toPixels(place.y() - kCentralTopTwips));
}

bool FloatingFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_handle)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The point is in the handle's coordinates: pressed at x 10 and moved to x 14, the frame
        // shifts by 4.
        m_pressPoint = mouse->position().toPoint();
        if (mouse->button() == Qt::RightButton) {
            hide();
            emit closedByUser();
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::LeftButton)
            move(pos() + mouse->position().toPoint() - m_pressPoint);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace qxc::app
