#pragma once
// The ticket view tzh: the lines of TicketViewModel, one line of text each, painted
// only where they are on screen. Nothing is measured or stored per line, so a ticket
// of every 15,000,000 numbers scrolls like one of five; the vertical scroll bar counts
// lines, the horizontal one pixels. The hint wraps inside the view's width.
//
// Lines can be selected (a click, a drag, Shift+click, Ctrl+A) and their numbers
// copied (Ctrl+C, or the context menu's 复制号码) as plain number lines. After a prize
// check with winners, F3 / Shift+F3 and the buttons 下一个中奖 / 上一个中奖 under the
// lines select the next or previous winning line, from the selected one, and bring it
// into view; past the last winner the search starts again from the top.

#include <QAbstractScrollArea>
#include <QToolButton>
#include <memory>
#include <string>
#include <utility>

#include "app/tickets/ticketviewmodel.h"

namespace qxc::app {

class TicketView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TicketView(QWidget* parent = nullptr);

    TicketViewModel* ticketModel() const { return m_model; }

    // Each shows its content from the first line and the first column on.
    void showHint();
    void showTicket(std::shared_ptr<const tickets::TicketContents> ticket, std::string name = {});
    void showChecked(std::shared_ptr<const tickets::TicketContents> ticket, tickets::PrizeCheck check,
                     std::string name = {});
    void showNotice(const QString& text, std::string name);
    bool showingHint() const { return m_model->showingHint(); }

    // The selected lines, first..last; (-1, -1) when none.
    std::pair<int, int> selectedRows() const;
    void selectRows(int anchor, int caret);
    void selectAllRows();
    // The numbers of the selected lines, one "DDDDDD+LL" and CR LF each.
    QString selectedNumbersText() const;
    // Puts selectedNumbersText on the clipboard; false when it holds no number.
    bool copyNumbers();
    // The winner jumps; false when the view holds no winner.
    bool goToNextWinner();
    bool goToPreviousWinner();

    // The line at the top of the view, and how many lines fit.
    int firstVisibleRow() const;
    int visibleRowCount() const;
    void scrollToRow(int row);
    // The whole text of the line at a viewport point, as a tooltip, when the view cuts
    // it (or has scrolled sideways); empty when it shows whole.
    QString cutLineTip(const QPoint& at) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void contentChanged();
    void updateScrollBars();
    void placeButtons();    // shows or hides the winner bar and makes room for it
    void positionButtons(); // puts the bar right under the viewport
    int lineHeight() const;
    int rowAt(int y) const;
    void showRow(int row);

    TicketViewModel* m_model;
    QToolButton* m_previousWinner;
    QToolButton* m_nextWinner;
    int m_rowWidth = 0;              // pixels, the widest line the view expects
    int m_anchor = -1, m_caret = -1; // the selection: rows from anchor to caret
};

} // namespace qxc::app
