/*
 * Draws the rows of a TicketViewModel as text in a scroll area, asking the model for a row only
 * when it is painted, hit or copied. The vertical scroll bar's value is itself the index of the
 * top row, so painting, mouse hits and jumps share that one number. New content goes into the
 * model first, and contentChanged then drops the old selection, makes room for the winner buttons,
 * sets the scroll ranges and returns to the top. Mouse, keyboard and winner jumps meet in
 * selectRows, which sets the anchor and caret that painting and copying read back.
 */
#include "app/tickets/ticketview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

#include "app/shell/qtext.h"

namespace qxc::app {

namespace {

constexpr int kTextMargin = 4; // pixels left of every line and above the first
const QColor kSelectedBackground = QColor(0xCC, 0xE8, 0xFF);

} // namespace

TicketView::TicketView(QWidget* parent)
    : QAbstractScrollArea(parent), m_model(new TicketViewModel(this)), m_previousWinner(new QToolButton(this)),
      m_nextWinner(new QToolButton(this)) {
    setObjectName(QStringLiteral("tzh"));
    setFocusPolicy(Qt::WheelFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    // One step is one row here, but 20 pixels on the horizontal bar below.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    m_previousWinner->setObjectName(QStringLiteral("tzhPreviousWinner"));
    m_previousWinner->setText(QStringLiteral("上一个中奖"));
    m_previousWinner->setToolTip(QStringLiteral("上一个中奖 (Shift+F3)"));
    m_nextWinner->setObjectName(QStringLiteral("tzhNextWinner"));
    m_nextWinner->setText(QStringLiteral("下一个中奖"));
    m_nextWinner->setToolTip(QStringLiteral("下一个中奖 (F3)"));
    connect(m_previousWinner, &QToolButton::clicked, this, [this] { goToPreviousWinner(); });
    connect(m_nextWinner, &QToolButton::clicked, this, [this] { goToNextWinner(); });
    // Runs last, as it needs the model and both buttons to exist; it gives the view its first
    // layout.
    contentChanged();
}

void TicketView::showHint() {
    m_model->showHint();
    contentChanged();
}

void TicketView::showTicket(std::shared_ptr<const tickets::TicketContents> ticket, std::string name) {
    m_model->showTicket(std::move(ticket), std::move(name));
    contentChanged();
}

void TicketView::showChecked(std::shared_ptr<const tickets::TicketContents> ticket, tickets::PrizeCheck check,
                             std::string name) {
    m_model->showChecked(std::move(ticket), std::move(check), std::move(name));
    contentChanged();
}

void TicketView::showNotice(const QString& text, std::string name) {
    m_model->showNotice(text, std::move(name));
    contentChanged();
}

// The caret may lie above the anchor after an upward drag: anchor 7 and caret 3 give 3..7. Callers
// that count or paint rely on first <= last.
std::pair<int, int> TicketView::selectedRows() const {
    if (m_anchor < 0 || m_caret < 0)
        return {-1, -1};
    return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

void TicketView::selectRows(int anchor, int caret) {
    const int rows = m_model->showingHint() ? 0 : m_model->rowCount();
    if (rows == 0) {
        m_anchor = m_caret = -1;
    } else {
        // Rows past the end are pulled back to the last one: with 10 rows a caret of 14 becomes 9.
        // A drag below the last line therefore selects up to the end, and mouseMoveEvent need not
        // check its row.
        m_anchor = std::clamp(anchor, 0, rows - 1);
        m_caret = std::clamp(caret, 0, rows - 1);
    }
    viewport()->update();
}

void TicketView::selectAllRows() { selectRows(0, m_model->rowCount() - 1); }

QString TicketView::selectedNumbersText() const {
    const auto [first, last] = selectedRows();
    const tickets::TicketContents* ticket = m_model->ticket();
    if (!ticket || first < 0)
        return {};
    // A view row is used directly as a line index of the ticket, so the model's rows and the
    // ticket's lines must keep the same numbering.
    const std::string text = tickets::numberLinesText(*ticket, std::size_t(first), std::size_t(last));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

bool TicketView::copyNumbers() {
    const QString text = selectedNumbersText();
    // With nothing to copy the clipboard keeps what it held.
    if (text.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}

bool TicketView::goToNextWinner() {
    const tickets::PrizeCheck* check = m_model->check();
    if (!check || check->winners == 0 || !m_model->ticket())
        return false;
    const tickets::TicketContents& ticket = *m_model->ticket();
    auto row = tickets::nextWinner(ticket, *check, m_caret < 0 ? tickets::kBeforeFirstLine : std::size_t(m_caret));
    // No winner after the caret: search once more from the top. With winners on rows 4 and 9 and
    // the caret on 9, this gives 4. The row is dereferenced below without another test, which
    // rests on the winners count checked at the start.
    if (!row)
        row = tickets::nextWinner(ticket, *check, tickets::kBeforeFirstLine);
    selectRows(int(*row), int(*row));
    showRow(int(*row));
    return true;
}

bool TicketView::goToPreviousWinner() {
    const tickets::PrizeCheck* check = m_model->check();
    if (!check || check->winners == 0 || !m_model->ticket())
        return false;
    const tickets::TicketContents& ticket = *m_model->ticket();
    // Without a selection the search starts at lineCount(), one past the last index, so that the
    // last line is a candidate too. The second search wraps round to the bottom in the same way.
    auto row = tickets::previousWinner(ticket, *check, m_caret < 0 ? ticket.lineCount() : std::size_t(m_caret));
    if (!row)
        row = tickets::previousWinner(ticket, *check, ticket.lineCount());
    selectRows(int(*row), int(*row));
    showRow(int(*row));
    return true;
}

// A row already among the whole visible ones causes no scrolling, so stepping between close
// winners leaves the lines still. Otherwise the row lands a third of the way down, with context
// above it: row 100 with 30 visible puts row 90 on top, and row 5 gives 0, not -5.
void TicketView::showRow(int row) {
    const int first = firstVisibleRow();
    const int visible = visibleRowCount();
    if (row < first || row >= first + visible)
        scrollToRow(std::max(0, row - visible / 3));
}

int TicketView::rowAt(int y) const { return firstVisibleRow() + std::max(0, y - kTextMargin) / lineHeight(); }

void TicketView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_model->showingHint()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int row = rowAt(int(event->position().y()));
    if (row >= m_model->rowCount()) {
        selectRows(-1, -1);
        return;
    }
    // Shift keeps the anchor and moves only the caret, so repeated Shift+clicks grow or shrink the
    // same selection.
    if (event->modifiers() & Qt::ShiftModifier && m_anchor >= 0)
        selectRows(m_anchor, row);
    else
        selectRows(row, row);
}

void TicketView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const int y = int(event->position().y());
    // Outside the viewport each move event scrolls one line. This comes before rowAt, which reads
    // the scroll bar and so has to see the new top row.
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    selectRows(m_anchor, rowAt(y));
}

void TicketView::placeButtons() {
    const tickets::PrizeCheck* check = m_model->check();
    const bool shown = m_model->mode() == TicketViewModel::Mode::Checked && check && check->winners > 0;
    // The bar takes its height from the viewport's bottom margin; a height of 0 gives that space
    // back to the lines.
    const int height = shown ? m_nextWinner->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, height);
    m_previousWinner->setVisible(shown);
    m_nextWinner->setVisible(shown);
    // Comes after setVisible, because positionButtons does nothing while the button is hidden.
    positionButtons();
}

void TicketView::positionButtons() {
    // isHidden tells whether the button itself was hidden, not whether it is on screen, so the bar
    // is also placed while the window has yet to be shown.
    if (m_nextWinner->isHidden())
        return;
    const int height = viewportMargins().bottom();
    const QRect area = viewport()->geometry();
    const int width = std::max(m_previousWinner->sizeHint().width(), m_nextWinner->sizeHint().width());
    // QRect::bottom() is the last pixel row inside: a viewport at 0 and 300 high gives 299, and
    // the bar starts at 300.
    const int top = area.bottom() + 1; // the margin lies right under the lines
    m_previousWinner->setGeometry(area.left(), top, width, height);
    m_nextWinner->setGeometry(area.left() + width + 2, top, width, height);
}

int TicketView::lineHeight() const { return QFontMetrics(font()).height() + 2; }

int TicketView::firstVisibleRow() const { return verticalScrollBar()->value(); }

// Counts whole lines only: 310 pixels with 20-pixel lines give 306 / 20 = 15. The minimum of 1
// keeps the page step and the scroll range usable in a very low view.
int TicketView::visibleRowCount() const { return std::max(1, (viewport()->height() - kTextMargin) / lineHeight()); }

void TicketView::scrollToRow(int row) { verticalScrollBar()->setValue(row); }

void TicketView::contentChanged() {
    const QFontMetrics metrics(font());
    int width = 0;
    if (!m_model->showingHint()) {
        // The width is an estimate from the head texts and one number line, since measuring each
        // row would cost too much on a large ticket. A wider row further down does not extend the
        // horizontal range.
        for (const QString& text : m_model->headTexts(200))
            width = std::max(width, metrics.horizontalAdvance(text));
        // A number line with the longest label the prize check may add.
        for (tickets::PrizeTier tier : {tickets::PrizeTier::First, tickets::PrizeTier::Yuan3000})
            width =
                std::max(width, metrics.horizontalAdvance(QStringLiteral("000000+00") + qs(tickets::prizeLabel(tier))));
    }
    m_rowWidth = width + 2 * kTextMargin;
    m_anchor = m_caret = -1;
    // Must precede updateScrollBars: the bar changes the viewport's height and with it the number
    // of rows that fit.
    placeButtons();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void TicketView::updateScrollBars() {
    const int rows = m_model->showingHint() ? 0 : m_model->rowCount();
    const int visible = visibleRowCount();
    // The largest value puts the last row at the bottom: 100 rows with 15 visible stop at 85,
    // showing 85..99. When all rows fit the range is 0..0.
    verticalScrollBar()->setRange(0, std::max(0, rows - visible));
    verticalScrollBar()->setPageStep(visible);
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, m_model->showingHint() ? 0 : std::max(0, m_rowWidth - width));
    horizontalScrollBar()->setPageStep(std::max(1, width));
}

void TicketView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeButtons();
    updateScrollBars();
}

// The vertical distance is in rows, not pixels, so the viewport is repainted instead of having its
// contents shifted by it.
void TicketView::scrollContentsBy(int, int) { viewport()->update(); }

QString TicketView::cutLineTip(const QPoint& at) const {
    if (m_model->showingHint())
        return {};
    const int row = rowAt(at.y());
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const QString text = m_model->index(row).data().toString();
    const int right = kTextMargin + QFontMetrics(font()).horizontalAdvance(text) - horizontalScrollBar()->value();
    // Any sideways scroll hides the start of the line, so only an unscrolled line can be whole. In
    // a viewport 400 pixels wide, a text of 380 ends at 384, within 396, and gets no tip; one of
    // 500 does.
    if (horizontalScrollBar()->value() == 0 && right <= viewport()->width() - kTextMargin)
        return {}; // whole in sight
    // A line has few blanks to wrap at: "-" and "+" break it too.
    QString html = text.toHtmlEscaped();
    // U+200B is an invisible place to break. Escaping comes first, and its entities contain
    // neither sign, so these replacements cannot split one. The qt tag makes the tip rich text,
    // which wraps.
    html.replace(QLatin1Char('-'), QStringLiteral("-") + QChar(0x200B));
    html.replace(QLatin1Char('+'), QStringLiteral("+") + QChar(0x200B));
    return QStringLiteral("<qt>") + html + QStringLiteral("</qt>");
}

bool TicketView::viewportEvent(QEvent* event) {
    // A line cut at the view's edge (a long 组号条件 or 附加条件 line) shows whole as
    // the tooltip of the line, while the view shows tooltips at all.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = cutLineTip(help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, viewport());
            // Handled here, or the base class would go on to show the view's general tooltip
            // instead.
            return true;
        }
    }
    // The viewport changes height without the view changing its own when the horizontal
    // scroll bar comes or goes: the buttons follow its bottom edge, never over a line.
    if (event->type() == QEvent::Resize) {
        positionButtons();
        updateScrollBars();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TicketView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAllRows();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyNumbers();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        if (event->modifiers() & Qt::ShiftModifier)
            goToPreviousWinner();
        else
            goToNextWinner();
        return;
    }
    // Home and End move only the scroll bar; the selection stays where it was.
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
    // One row more than fits whole, so that the strip left at the bottom shows the upper part of
    // the next line instead of staying blank.
    const int last = std::min(m_model->rowCount() - 1, first + visibleRowCount());
    const qreal left = kTextMargin - horizontalScrollBar()->value();
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    const auto [selectedFirst, selectedLast] = selectedRows();
    for (int row = first; row <= last; ++row) {
        // Without a selection both bounds are -1 and no row matches. The fill comes before the
        // text, and spans the viewport's width however far the text is scrolled sideways.
        if (row >= selectedFirst && row <= selectedLast)
            painter.fillRect(QRect(0, kTextMargin + (row - first) * height, viewport()->width(), height),
                             kSelectedBackground);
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
