/*
 * Shows the view's ticket split into bets, and copies or saves that text. A reset of the ticket
 * model only marks the page stale; refresh does the split, at once if the page is visible and
 * otherwise when it is shown, copied or saved. Copying and saving take their text from the widget
 * after that refresh, so they never use a stale split. TicketPages puts the view and this page
 * side by side as tabs.
 */
#include "app/tickets/compoundpage.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/qtext.h"
#include "app/tickets/ticketview.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/tickets/compound.h"

namespace qxc::app {

namespace {

const QString kNoTicketText = QStringLiteral("点击上面一份投注单，在此查看它拆成的复式投注");

// A read-only text whose Ctrl+C copies it whole.
class SlipText final : public QPlainTextEdit {
public:
    SlipText(CompoundPage* page, QWidget* parent) : QPlainTextEdit(parent), m_page(page) {}

protected:
    // Accepting the override makes Qt deliver the copy keys as a normal key press instead of
    // triggering a shortcut bound to the same keys; keyPressEvent then handles them.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
        return QPlainTextEdit::event(event);
    }
    // The base class would copy only the selection, so the copy keys are taken before it sees
    // them.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            m_page->copyAll();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    CompoundPage* m_page;
};

} // namespace

CompoundPage::CompoundPage(TicketView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_text(new SlipText(this, this)), m_status(new QLabel(this)),
      m_copy(new QPushButton(QStringLiteral("复制全部"), this)),
      m_save(new QPushButton(QStringLiteral("另存为…"), this)) {
    setObjectName(QStringLiteral("compoundPage"));
    m_text->setObjectName(QStringLiteral("compoundSlips"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth); // a slip is whole, on as many lines as it needs
    m_text->setToolTip(QStringLiteral("这份投注单拆成的复式投注，每行一注复式；Ctrl+C 复制全部"));
    m_status->setObjectName(QStringLiteral("compoundStatus"));
    m_status->setWordWrap(true);
    m_copy->setToolTip(QStringLiteral("把全部复式投注复制到剪贴板 (Ctrl+C)"));
    m_save->setObjectName(QStringLiteral("compoundSave"));
    m_save->setToolTip(QStringLiteral("把全部复式投注保存为文本文件"));
    connect(m_copy, &QPushButton::clicked, this, &CompoundPage::copyAll);
    connect(m_save, &QPushButton::clicked, this, &CompoundPage::askSave);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    // m_stale starts true, so a ticket loaded before this connection is still picked up at the
    // first refresh.
    connect(m_view->ticketModel(), &QAbstractItemModel::modelReset, this, &CompoundPage::ticketChanged);
}

// While the page is hidden only the mark is set, so going through several tickets on the other tab
// costs no split.
void CompoundPage::ticketChanged() {
    m_stale = true;
    if (isVisible())
        refresh();
}

void CompoundPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Brings text, buttons and m_hasBets in line with the view's ticket. A hint, a notice or no ticket
// at all counts as nothing to split.
void CompoundPage::refresh() {
    if (!m_stale)
        return;
    m_stale = false;
    const std::shared_ptr<const tickets::TicketContents> ticket = m_view->ticketModel()->sharedTicket();
    const bool shown =
        ticket && !m_view->showingHint() && m_view->ticketModel()->mode() != TicketViewModel::Mode::Notice;
    // Compares the object, not its contents. If ticket A gives way to a notice and returns while
    // the page is hidden, its split still stands; had the page been visible, the notice would have
    // reset m_split and A would be split again. An expired m_split locks to null, which cannot
    // match because shown requires a ticket.
    if (shown && m_split.lock() == ticket)
        return; // the same lines: the same bets
    // From here the old split no longer counts, and a message about copying or saving it would
    // mislead.
    m_hasBets = false;
    m_status->clear();
    if (!shown) {
        m_split.reset();
        m_text->setPlainText(kNoTicketText);
        m_copy->setEnabled(false);
        m_save->setEnabled(false);
        return;
    }
    // The split runs on the window's thread, which handles no events until it ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tickets::CompoundInput input = tickets::compoundInput(*ticket);
    const std::vector<tickets::CompoundBet> bets = tickets::splitIntoBets(input.numbers);
    const std::string text = tickets::slipsText(bets, input);
    QApplication::restoreOverrideCursor();
    // A ticket without numbers gets a sentence in place of bets. m_hasBets, not the text, tells
    // the two apart, so that sentence is never copied or saved.
    m_hasBets = !bets.empty();
    m_split = ticket;
    m_text->setPlainText(m_hasBets ? qs(text) : QStringLiteral("这份投注单中没有号码。"));
    m_copy->setEnabled(m_hasBets);
    m_save->setEnabled(m_hasBets);
}

QString CompoundPage::text() const { return m_text->toPlainText(); }

// refresh comes first because it may replace the text and clears the status line, which would wipe
// the message set below.
void CompoundPage::copyAll() {
    refresh();
    if (!m_hasBets)
        return;
    QApplication::clipboard()->setText(text());
    m_status->setText(QStringLiteral("已复制全部复式投注。"));
}

// With no bets it returns false without a message; only a failed write is reported in the status
// line.
bool CompoundPage::saveTo(const QString& path) {
    refresh();
    if (!m_hasBets)
        return false;
    std::string bytes = shell::utf8ToGbk(us(text()));
    std::string crlf;
    // Room for one added CR per 16 bytes: 1600 bytes reserve 1700, enough for 100 line ends. With
    // more, the string simply grows.
    crlf.reserve(bytes.size() + bytes.size() / 16);
    // Searching bytes after the conversion is sound because no second byte of a GBK character
    // equals LF. "a\nb" becomes "a\r\nb".
    for (char c : bytes) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // A relative path is resolved against the current directory, so the message names the full
    // place written to.
    const QString whole = QFileInfo(path).absoluteFilePath();
    if (!shell::writeFileAtomic(us(whole), crlf)) {
        m_status->setText(QStringLiteral("无法写入文件：") + whole);
        return false;
    }
    m_status->setText(QStringLiteral("已保存到：") + whole);
    return true;
}

// The shown ticket's name gets the suffix -复式.txt, with 投注单 standing in for an empty name. An
// empty path means the choice was cancelled, and nothing is written.
void CompoundPage::askSave() {
    const QString name = qs(m_view->ticketModel()->shownName());
    const QString suggested = (name.isEmpty() ? QStringLiteral("投注单") : name) + QStringLiteral("-复式.txt");
    const QString path = m_askPath ? m_askPath(suggested)
                                   : QFileDialog::getSaveFileName(this, QStringLiteral("复式投注另存为"), suggested,
                                                                  QStringLiteral("文本文件 (*.txt)"));
    if (!path.isEmpty())
        saveTo(path);
}

// addTab makes the view a child of this widget's pages, so the tab widget owns it from then on,
// whatever parent it had before.
TicketPages::TicketPages(TicketView* view, QWidget* parent)
    : QTabWidget(parent), m_view(view), m_page(new CompoundPage(view, this)) {
    setObjectName(QStringLiteral("ticketPages"));
    setDocumentMode(true);
    addTab(m_view, QStringLiteral("号码"));
    addTab(m_page, QStringLiteral("复式"));
    setTabToolTip(0, QStringLiteral("投注单中的号码，每行一注"));
    setTabToolTip(1, QStringLiteral("投注单拆成的复式投注：号码正好相同，每注只出现一次，金额不变"));
}

} // namespace qxc::app
