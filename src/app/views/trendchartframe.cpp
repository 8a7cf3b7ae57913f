/*
 * Shows the trend chart of one form and item in a floating frame. 走势图() builds the chart and its
 * point tooltips and hands both to the surface, which keeps them and repaints. Chart coordinates
 * stay in twips; they become pixels only when painting or testing a position, and a pointer
 * position is turned back into twips. The shift buttons change the stored chart in place. The
 * frame filters the surface's mouse events so that value labels take no part in dragging.
 */
#include "app/views/trendchartframe.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include "app/shell/fonts.h"
#include "app/shell/qcolour.h"
#include "app/shell/qtext.h"
#include "app/shell/twips.h"

namespace qxc::app {

namespace chart = views::chart;

namespace {

// Pixels per twip at the screen's logical dpi (1/15 at 96 dpi).
double pixelsPerTwip() { return twips::toPixels(14400) / 14400.0; }

// Keeps fractions of a pixel; callers that need whole pixels round the result. At 96 dpi a width
// of 300 twips becomes 20 pixels.
QRectF place(const chart::LabelPlace& p) {
    const double s = pixelsPerTwip();
    return {p.left * s, p.top * s, p.width * s, p.height * s};
}

QPointF point(const views::ChartPoint& p) {
    const double s = pixelsPerTwip();
    return {p.x * s, p.y * s};
}

// A label stores only its corner, as all labels share one size. Painting and the mouse test both
// use this rectangle, so they agree on where a label is.
QRectF labelRect(const views::ChartLabel& label) {
    const double s = pixelsPerTwip();
    return {label.left * s, label.top * s, chart::kValueLabelWidth * s, chart::kValueLabelHeight * s};
}

QString buttonStyle(Rgb back) { return QStringLiteral("background: %1;").arg(cssColour(back)); }

} // namespace

TrendChartSurface::TrendChartSurface(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame4"));
    // The selector limits the colour to this widget; a bare background rule would also reach its
    // child widgets. It must match the object name set above.
    setStyleSheet(QStringLiteral("#Frame4 { background: %1; }").arg(cssColour(chart::kSurfaceBack)));
    setAutoFillBackground(true);
    setGeometry(twips::rect(chart::kSurfaceLeft, chart::kSurfaceTop, chart::kSurfaceWidth, chart::kSurfaceHeight));
    setToolTip(qs(chart::kSurfaceTip));

    m_shiftLeft = new QPushButton(QStringLiteral("->"), this);
    m_shiftLeft->setObjectName(QStringLiteral("Command3_1"));
    m_shiftLeft->setGeometry(place(chart::kShiftLeftButton).toRect());
    m_shiftLeft->setStyleSheet(buttonStyle(chart::kShiftLeftBack));
    m_shiftRight = new QPushButton(QStringLiteral("<-"), this);
    m_shiftRight->setObjectName(QStringLiteral("Command3_2"));
    m_shiftRight->setGeometry(place(chart::kShiftRightButton).toRect());
    m_shiftRight->setStyleSheet(buttonStyle(chart::kShiftRightBack));
    for (QPushButton* button : {m_shiftLeft, m_shiftRight}) {
        // Clicking a shift button leaves the keyboard focus where it was; the result grid pages by
        // wheel only while it has the focus.
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    // The button marked "->" shifts by 1 and the one marked "<-" by -1.
    connect(m_shiftLeft, &QPushButton::clicked, this, [this] { shift(1); });
    connect(m_shiftRight, &QPushButton::clicked, this, [this] { shift(-1); });
}

// Takes over the chart and its tips, where tip k belongs to point k. Once m_drawn is set it stays
// set, so the design title is not shown again.
void TrendChartSurface::setChart(views::TrendChart chart, std::vector<std::string> pointTips) {
    m_chart = std::move(chart);
    m_pointTips = std::move(pointTips);
    m_drawn = true;
    m_shiftLeft->setVisible(m_chart.shiftButtons);
    m_shiftRight->setVisible(m_chart.shiftButtons);
    update();
}

void TrendChartSurface::shift(int steps) {
    // The tips need no update, because they are found by point index and not by position.
    views::shiftChart(m_chart, steps);
    update();
}

// Expects pixels within the surface. The whole label box counts, not just the text painted in it.
bool TrendChartSurface::onValueLabel(QPoint at) const {
    if (!m_drawn)
        return false;
    for (const views::ChartLabel& label : m_chart.labels)
        if (labelRect(label).contains(at))
            return true;
    return false;
}

QString TrendChartSurface::tooltipAt(QPoint at) const {
    // The option 关闭功能提示 empties the surface's tooltip, and the points' go with it.
    if (m_drawn && !toolTip().isEmpty()) {
        // The division reverses the painting scale: at 96 dpi, pixel 20 is twip 300. A negative
        // index, or one without a tip, falls back to the surface's own tooltip.
        const double s = pixelsPerTwip();
        const int k = views::pointAt(m_chart, at.x() / s, at.y() / s);
        if (k >= 0 && std::size_t(k) < m_pointTips.size())
            return qs(m_pointTips[std::size_t(k)]);
    }
    return toolTip();
}

// Tooltips are handled here because the text depends on the pointer's position, while a widget's
// own tooltip is one text for its whole area. An empty text hides a tip still on screen.
bool TrendChartSurface::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = tooltipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QFrame::event(event);
}

// Paints in layers, each over the one before: the frame's background, the title and values, the
// average line, the polyline, then the value labels. Before the first chart only the design title
// and the captions appear.
void TrendChartSurface::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const double s = pixelsPerTwip();

    // Title and the four values.
    painter.setFont(heiti(10.5, true));
    painter.setPen(qcolour(chart::kTitleColour));
    painter.drawText(place(chart::kTitlePlace), Qt::AlignCenter | Qt::TextDontClip,
                     m_drawn ? qs(m_chart.title) : qs(chart::kDesignTitle));
    painter.setFont(heiti(9));
    // The order must match kValueCaptions, as both are read with the same index.
    const long long values[4] = {m_chart.occurrences, m_chart.maxOmission, m_chart.average, m_chart.current};
    for (int i = 0; i < 4; ++i) {
        const chart::ValueCaption& caption = chart::kValueCaptions[i];
        painter.setPen(qcolour(caption.colour));
        painter.drawText(place(caption.captionPlace), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         qs(caption.caption));
        if (m_drawn)
            painter.drawText(place(caption.valuePlace), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                             QString::number(values[i]));
    }
    if (!m_drawn)
        return;

    // The average line across the whole frame, where ever it falls.
    QPen average(qcolour(chart::kAverageColour), 1, Qt::DotLine);
    painter.setPen(average);
    painter.drawLine(QPointF(0, m_chart.averageY * s), QPointF(chart::kOuterWidth * s, m_chart.averageY * s));

    // The polyline: red where it rises or stays, yellow where it falls; the stub hidden.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The margin of 2 pixels keeps lines just outside the edge from being dropped while part of
    // their width still shows.
    const QRectF visible = QRectF(rect()).adjusted(-2, -2, 2, 2);
    for (const views::ChartSegment& segment : m_chart.segments) {
        if (!segment.visible)
            continue;
        const QLineF line(point(segment.from), point(segment.to));
        // Skips a segment only when both ends lie beyond the same side. One from x = -50 to -10 is
        // skipped; one from -50 to 5 is drawn.
        if (std::max(line.x1(), line.x2()) < visible.left() || std::min(line.x1(), line.x2()) > visible.right())
            continue;
        painter.setPen(QPen(qcolour(segment.colour), chart::kSegmentWidth));
        painter.drawLine(line);
    }

    // The value labels, centred on their points; the text of a label whose point is in
    // view stays inside the surface (the first one would reach past its left edge).
    painter.setFont(heiti(7.5));
    painter.setPen(qcolour(chart::kValueColour));
    // Must come after setFont(), since the text widths are measured with the painter's current
    // font.
    const QFontMetricsF metrics(painter.font());
    for (std::size_t k = 0; k < m_chart.labels.size(); ++k) {
        const views::ChartLabel& label = m_chart.labels[k];
        const QRectF box = labelRect(label);
        if (box.right() < visible.left() || box.left() > visible.right())
            continue;
        const QString text = qs(label.text);
        const double textWidth = metrics.horizontalAdvance(text) + 2;
        QRectF textBox(box.center().x() - textWidth / 2, box.top(), textWidth, box.height());
        // Labels and points pair up by index; a label without a point uses the centre of its own
        // box.
        const double pointX = k < m_chart.points.size() ? m_chart.points[k].x * s : box.center().x();
        constexpr double kEdge = 2; // pixels kept between a label and the surface's edge
        // With a point at x = 5 and a text box 30 pixels wide, the box runs from -10 to 20 and is
        // moved to 2 to 32. If the point is out of view the box is left alone, so the label slides
        // out together with its point.
        if (pointX >= 0 && pointX <= width()) {
            if (textBox.left() < kEdge)
                textBox.moveLeft(kEdge);
            else if (textBox.right() > width() - kEdge)
                textBox.moveRight(width() - kEdge);
        }
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextDontClip, text);
    }
}

TrendChartFrame::TrendChartFrame(QWidget* parent) : FloatingFrame(parent) {
    setObjectName(QStringLiteral("frameZST"));
    setStyleSheet(QStringLiteral("#frameZST { background: %1; }").arg(cssColour(chart::kOuterBack)));
    setAutoFillBackground(true);
    resize(twips::size(chart::kOuterWidth, chart::kOuterHeight));
    setPlaceTwips({chart::kDesignLeft, chart::kDesignTop});
    m_surface = new TrendChartSurface(this);
    setHandle(m_surface);
    hide();
}

// Stores the function, not the draws; it is called anew for each chart, so the tips follow the
// history of that moment.
void TrendChartFrame::setHistorySource(std::function<const draws::DrawHistory&()> history) {
    m_history = std::move(history);
}

// Can be called again while a chart is showing: the frame is hidden first and appears again only
// when the new chart is in place.
void TrendChartFrame::走势图(std::string_view formText, std::string_view itemText, std::string_view legend) {
    hide();
    views::TrendChart chart = views::trendChart(formText, itemText, legend);
    // A static empty history lets the expression below yield a reference in both cases, without
    // copying the draws. With no source set, the chart is still drawn.
    static const draws::DrawHistory none;
    // The tips are worked out before the chart is moved into the surface, because they read it.
    std::vector<std::string> tips = views::pointTooltips(chart, m_history ? m_history() : none);
    m_surface->setChart(std::move(chart), std::move(tips));
    show();
    // Puts the frame above its sibling widgets, which may overlap it.
    raise();
}

bool TrendChartFrame::eventFilter(QObject* watched, QEvent* event) {
    // The value labels do not react to the mouse: a press on one neither drags nor closes.
    if (watched == m_surface) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressOnLabel = m_surface->onValueLabel(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (m_pressOnLabel)
                return true;
            break;
        case QEvent::MouseMove:
            // Moves are held back until the button is released, even after the pointer has left
            // the label, so a press that began on a label cannot turn into a drag.
            if (m_pressOnLabel)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            // Ends the blocking; the release itself still goes to the base class.
            m_pressOnLabel = false;
            break;
        default:
            break;
        }
    }
    return FloatingFrame::eventFilter(watched, event);
}

} // namespace qxc::app
