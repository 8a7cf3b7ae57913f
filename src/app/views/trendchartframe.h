#pragma once
// The trend chart 走势图: the grey frame frameZST that floats over the window and moves,
// and inside it the black chart surface Frame4 that paints a views::TrendChart (the
// core's geometry in twips, turned into pixels by the twips helper). A left drag on
// the surface moves the frame, a right press closes it; the value labels ignore the
// mouse; the two shift buttons move the drawing sideways.

#include <QFrame>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/floatingframe.h"
#include "core/draws/drawrecord.h"
#include "core/views/trendchart.h"

class QPushButton;

namespace qxc::app {

class TrendChartSurface final : public QFrame {
    Q_OBJECT
public:
    explicit TrendChartSurface(QWidget* parent = nullptr);

    // The chart, and the tooltips of its points (views::pointTooltips).
    void setChart(views::TrendChart chart, std::vector<std::string> pointTips = {});
    const views::TrendChart& chart() const { return m_chart; }
    // The tooltip shown with the pointer at a point of the surface (pixels): the
    // periods of the point there, or the surface's own tooltip; nothing while the
    // option 关闭功能提示 has emptied the surface's tooltip.
    QString tooltipAt(QPoint point) const;
    // "->" (steps 1) and "<-" (steps −1).
    void shift(int steps);
    // True when a point of the surface (pixels) lies on a shown value label.
    bool onValueLabel(QPoint point) const;

    QPushButton* shiftLeftButton() const { return m_shiftLeft; }   // "->"
    QPushButton* shiftRightButton() const { return m_shiftRight; } // "<-"

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    views::TrendChart m_chart;
    std::vector<std::string> m_pointTips;
    bool m_drawn = false; // false until a chart is set: the design title only
    QPushButton* m_shiftLeft;
    QPushButton* m_shiftRight;
};

class TrendChartFrame final : public FloatingFrame {
    Q_OBJECT
public:
    explicit TrendChartFrame(QWidget* parent = nullptr);

    TrendChartSurface* surface() const { return m_surface; }
    // Where the points' periods come from: the window's history, oldest first.
    void setHistorySource(std::function<const draws::DrawHistory&()> history);
    // 走势图: draws the chart of a result row and shows the frame where it stands.
    void 走势图(std::string_view formText, std::string_view itemText, std::string_view legend);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TrendChartSurface* m_surface;
    std::function<const draws::DrawHistory&()> m_history;
    bool m_pressOnLabel = false; // until the release: the moves do not drag
};

} // namespace qxc::app
