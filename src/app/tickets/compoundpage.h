#pragma once
// The ticket view's two pages: 号码, the ticket's lines (TicketView), and 复式, the
// same ticket split into 复式 bets as a player writes them on a slip, one a line,
// with the total. The split is made when the page is shown for a ticket it has not
// split yet. Ctrl+C (or 复制全部) copies every line of the page; 另存为… writes them
// as a text file (GBK, CR LF).

#include <QPlainTextEdit>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "core/tickets/ticketfile.h"

class QLabel;
class QPushButton;

namespace qxc::app {

class TicketView;

class CompoundPage final : public QWidget {
    Q_OBJECT
public:
    explicit CompoundPage(TicketView* view, QWidget* parent = nullptr);

    // The view's ticket changed: the page splits it anew when it is next shown.
    void ticketChanged();
    // Splits the view's ticket now if it has not been.
    void refresh();

    QString text() const;
    QPlainTextEdit* textView() const { return m_text; }
    QPushButton* saveButton() const { return m_save; }
    // Puts the whole page on the clipboard.
    void copyAll();
    // Writes the page to path; false (and says so under the lines) when it cannot.
    bool saveTo(const QString& path);
    // Where 另存为… asks to write (a file dialog unless replaced, as tests do).
    void setAskPath(std::function<QString(const QString& suggested)> ask) { m_askPath = std::move(ask); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void askSave();

    TicketView* m_view;
    QPlainTextEdit* m_text;
    QLabel* m_status;
    QPushButton* m_copy;
    QPushButton* m_save;
    bool m_stale = true;
    // The ticket last split: the view shows it again after a prize check, and it is
    // not split again (held weakly: the page keeps no ticket the view let go).
    std::weak_ptr<const tickets::TicketContents> m_split;
    bool m_hasBets = false;
    std::function<QString(const QString&)> m_askPath;
};

// The tab widget that holds both pages where the ticket view stands.
class TicketPages final : public QTabWidget {
    Q_OBJECT
public:
    explicit TicketPages(TicketView* view, QWidget* parent = nullptr);
    TicketView* view() const { return m_view; }
    CompoundPage* compoundPage() const { return m_page; }

private:
    TicketView* m_view;
    CompoundPage* m_page;
};

} // namespace qxc::app
