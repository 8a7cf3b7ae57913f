#pragma once
// The ticket view tzh: the lines of TicketViewModel, one line of text each, painted
// only where they are on screen. Nothing is measured or stored per line, so a ticket
// of every 15,000,000 numbers scrolls like one of five; the vertical scroll bar counts
// lines, the horizontal one pixels. The hint wraps inside the view's width.

#include <QAbstractScrollArea>
#include <memory>

#include "app/tickets/ticketviewmodel.h"

namespace qxc::app {

class TicketView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TicketView(QWidget* parent = nullptr);

    TicketViewModel* ticketModel() const { return m_model; }

    // Each shows its content from the first line and the first column on.
    void showHint();
    void showTicket(std::shared_ptr<const tickets::TicketContents> ticket);
    void showChecked(std::shared_ptr<const tickets::TicketContents> ticket, tickets::PrizeCheck check);
    bool showingHint() const { return m_model->showingHint(); }

    // The line at the top of the view, and how many lines fit.
    int firstVisibleRow() const;
    int visibleRowCount() const;
    void scrollToRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void contentChanged();
    void updateScrollBars();
    int lineHeight() const;

    TicketViewModel* m_model;
    int m_rowWidth = 0; // pixels, the widest line the view expects
};

} // namespace qxc::app
