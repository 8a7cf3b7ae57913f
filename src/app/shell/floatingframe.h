#pragma once
// The floating frames of the window (settings, number panel, trend chart): a press
// on the handle remembers the point, moving with exactly the left button held drags
// the frame so that the point stays under the pointer, a right-button press hides it.
// The frame is kept inside its parent: dragged, shown, or when the parent is resized,
// it moves as little as needed to lie inside (a frame larger than the parent covers
// it, and a drag brings any part of it into sight).

#include <QFrame>
#include <QPoint>
#include <functional>

namespace qxc::app {

class FloatingFrame : public QFrame {
    Q_OBJECT
public:
    explicit FloatingFrame(QWidget* parent = nullptr);

    // Presses on handle (the frame itself by default, or an inner frame) drag and close this frame.
    void setHandle(QWidget* handle);

    // Place in twips inside the window's form area (the design's coordinates).
    QPoint placeTwips() const;
    void setPlaceTwips(QPoint place);
    // Moves the frame into its parent where it lies partly outside.
    void keepInsideParent();

signals:
    // After a right-button press has hidden the frame.
    void closedByUser();
    // While the player drags the frame.
    void movedByUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_handle = nullptr;
    QPoint m_pressPoint;
};

// The design's form area begins at the toolbar's top; the window's parts below the
// toolbar are placed in a central area that begins this many twips lower.
inline constexpr int kCentralTopTwips = 885;

} // namespace qxc::app
