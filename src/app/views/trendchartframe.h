#pragma once
// The trend chart 走势图: the grey frame frameZST that floats over the window and moves,
// and inside it the black chart surface Frame4 that paints a views::TrendChart (the
// core's geometry in twips, turned into pixels by the twips helper). A left drag on
// the surface moves the frame, a right press closes it; the value labels ignore the
// mouse; the two shift buttons move the drawing sideways.

#include <QFrame>

#include "app/shell/floatingframe.h"
#include "core/views/trendchart.h"

class QPushButton;

namespace qxc::app {

class TrendChartSurface final : public QFrame {
    Q_OBJECT
public:
    explicit TrendChartSurface(QWidget* parent = nullptr);

    void setChart(views::TrendChart chart);
    const views::TrendChart& chart() const { return m_chart; }
    // "->" (steps 1) and "<-" (steps −1).
    void shift(int steps);
    // True when a point of the surface (pixels) lies on a shown value label.
    bool onValueLabel(QPoint point) const;

    QPushButton* shiftLeftButton() const { return m_shiftLeft; }   // "->"
    QPushButton* shiftRightButton() const { return m_shiftRight; } // "<-"

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    views::TrendChart m_chart;
    bool m_drawn = false; // false until a chart is set: the design title only
    QPushButton* m_shiftLeft;
    QPushButton* m_shiftRight;
};

class TrendChartFrame final : public FloatingFrame {
    Q_OBJECT
public:
    explicit TrendChartFrame(QWidget* parent = nullptr);

    TrendChartSurface* surface() const { return m_surface; }
    // 走势图: draws the chart of a result row and shows the frame where it stands.
    void 走势图(std::string_view formText, std::string_view itemText, std::string_view legend);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TrendChartSurface* m_surface;
    bool m_pressOnLabel = false; // until the release: the moves do not drag
};

} // namespace qxc::app
