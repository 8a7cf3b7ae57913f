#include "app/tickets/ticketview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include "app/shell/qtext.h"

namespace qxc::app {

namespace {

constexpr int kTextMargin = 4; // pixels left of every line and above the first

} // namespace

TicketView::TicketView(QWidget* parent) : QAbstractScrollArea(parent), m_model(new TicketViewModel(this)) {
    setObjectName(QStringLiteral("tzh"));
    setFocusPolicy(Qt::WheelFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    contentChanged();
}

void TicketView::showHint() {
    m_model->showHint();
    contentChanged();
}

void TicketView::showTicket(std::shared_ptr<const tickets::TicketContents> ticket) {
    m_model->showTicket(std::move(ticket));
    contentChanged();
}

void TicketView::showChecked(std::shared_ptr<const tickets::TicketContents> ticket, tickets::PrizeCheck check) {
    m_model->showChecked(std::move(ticket), std::move(check));
    contentChanged();
}

int TicketView::lineHeight() const { return QFontMetrics(font()).height() + 2; }

int TicketView::firstVisibleRow() const { return verticalScrollBar()->value(); }

int TicketView::visibleRowCount() const {
    return std::max(1, (viewport()->height() - kTextMargin) / lineHeight());
}

void TicketView::scrollToRow(int row) { verticalScrollBar()->setValue(row); }

void TicketView::contentChanged() {
    const QFontMetrics metrics(font());
    int width = 0;
    if (!m_model->showingHint()) {
        for (const QString& text : m_model->headTexts(200))
            width = std::max(width, metrics.horizontalAdvance(text));
        // A number line with the longest label the prize check may add.
        for (tickets::PrizeTier tier : {tickets::PrizeTier::First, tickets::PrizeTier::Yuan3000})
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("000000+00") +
                                                              qs(tickets::prizeLabel(tier))));
    }
    m_rowWidth = width + 2 * kTextMargin;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void TicketView::updateScrollBars() {
    const int rows = m_model->showingHint() ? 0 : m_model->rowCount();
    const int visible = visibleRowCount();
    verticalScrollBar()->setRange(0, std::max(0, rows - visible));
    verticalScrollBar()->setPageStep(visible);
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, m_model->showingHint() ? 0 : std::max(0, m_rowWidth - width));
    horizontalScrollBar()->setPageStep(std::max(1, width));
}

void TicketView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TicketView::scrollContentsBy(int, int) { viewport()->update(); }

void TicketView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (event->key() == Qt::Key_End) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TicketView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QColor black = m_model->index(0).data(Qt::ForegroundRole).value<QColor>();
    painter.setPen(black);
    const QRect area = viewport()->rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, 0);
    if (m_model->showingHint()) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_model->index(0).data().toString());
        return;
    }
    const int height = lineHeight();
    const int first = firstVisibleRow();
    const int last = std::min(m_model->rowCount() - 1, first + visibleRowCount());
    const qreal left = kTextMargin - horizontalScrollBar()->value();
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    for (int row = first; row <= last; ++row) {
        QTextLayout layout(m_model->index(row).data().toString(), font());
        layout.setTextOption(option);
        layout.setFormats(m_model->formats(row));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            continue;
        const qreal top = kTextMargin + (row - first) * height + (height - line.height()) / 2;
        layout.draw(&painter, QPointF(left, top));
    }
}

} // namespace qxc::app
