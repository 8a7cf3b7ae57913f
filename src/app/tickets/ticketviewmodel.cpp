/*
 * Serves a list view with one row per ticket line, or a single row of hint or notice text. The
 * show calls swap mode, name, ticket and check inside one model reset; the mode and the presence
 * of a ticket then decide row count, texts and colours. No row is stored, so texts and spans are
 * made again at each request. lineText does not check its row, so its callers here do that first.
 */
#include "app/tickets/ticketviewmodel.h"

#include <QColor>

#include "app/shell/qcolour.h"
#include "app/shell/qtext.h"

namespace qxc::app {

TicketViewModel::TicketViewModel(QObject* parent) : QAbstractListModel(parent) {}

// m_notice keeps its old text; lineText reads it only in Notice mode.
void TicketViewModel::showHint() {
    beginResetModel();
    m_mode = Mode::Hint;
    m_name.clear();
    m_ticket.reset();
    m_check.reset();
    endResetModel();
}

// A null ticket falls back to the hint and drops name, so Plain and Checked are never entered
// without a ticket.
void TicketViewModel::showTicket(std::shared_ptr<const tickets::TicketContents> ticket, std::string name) {
    if (!ticket) {
        showHint();
        return;
    }
    beginResetModel();
    m_mode = Mode::Plain;
    m_name = std::move(name);
    m_ticket = std::move(ticket);
    m_check.reset();
    endResetModel();
}

// check is later read with ticket at the same line index, so it must be the result for this very
// ticket.
void TicketViewModel::showChecked(std::shared_ptr<const tickets::TicketContents> ticket, tickets::PrizeCheck check,
                                  std::string name) {
    if (!ticket) {
        showHint();
        return;
    }
    beginResetModel();
    m_mode = Mode::Checked;
    m_name = std::move(name);
    m_ticket = std::move(ticket);
    m_check = std::move(check);
    endResetModel();
}

// With the ticket reset, rowCount gives one row and colours gives none. lineText must test for
// Notice before its missing-ticket test, which would return the hint instead.
void TicketViewModel::showNotice(const QString& text, std::string name) {
    beginResetModel();
    m_mode = Mode::Notice;
    m_name = std::move(name);
    m_notice = text;
    m_ticket.reset();
    m_check.reset();
    endResetModel();
}

int TicketViewModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has rows.
    if (parent.isValid())
        return 0;
    if (m_mode == Mode::Hint || !m_ticket)
        return 1;
    // A QListView counts rows in an int; no ticket the program writes comes near.
    return int(std::min<std::size_t>(m_ticket->lineCount(), std::size_t(INT_MAX)));
}

QString TicketViewModel::lineText(int row) const {
    if (m_mode == Mode::Notice)
        return m_notice;
    if (m_mode == Mode::Hint || !m_ticket)
        return qs(tickets::kViewHint);
    const auto i = std::size_t(row);
    if (m_mode == Mode::Checked && m_check)
        return qs(tickets::checkedLineText(*m_ticket, *m_check, i));
    return qs(m_ticket->line(i));
}

QVariant TicketViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return lineText(index.row());
    case Qt::ForegroundRole:
        return qcolour(tickets::kViewText);
    default:
        return {};
    }
}

std::vector<tickets::ColourSpan> TicketViewModel::colours(int row) const {
    if (m_mode == Mode::Hint || !m_ticket || row < 0 || row >= rowCount())
        return {};
    const auto i = std::size_t(row);
    if (m_mode == Mode::Checked && m_check)
        return tickets::checkedLineColours(*m_ticket, *m_check, i);
    return tickets::viewLineColours(*m_ticket, i);
}

QList<QTextLayout::FormatRange> TicketViewModel::formats(int row) const {
    const std::vector<tickets::ColourSpan> spans = colours(row);
    QList<QTextLayout::FormatRange> result;
    if (spans.empty())
        return result;
    // Spans count code points; a QString counts UTF-16 units, two for a character
    // beyond the basic plane (a user name may hold one).
    const QString text = lineText(row);
    // Example: "A", a character beyond the basic plane, "B" is 4 units and gives {0, 1, 3, 4}, so
    // 3 characters. A span with start 1 and length 1 becomes start 1, length 3 - 1 = 2.
    std::vector<int> unitOf; // code point k starts at unit unitOf[k]; one more entry for the end
    unitOf.reserve(std::size_t(text.size()) + 1);
    for (int unit = 0; unit < text.size(); ++unit) {
        unitOf.push_back(unit);
        // An unpaired surrogate counts as a character of its own.
        if (text.at(unit).isHighSurrogate() && unit + 1 < text.size() && text.at(unit + 1).isLowSurrogate())
            ++unit;
    }
    unitOf.push_back(int(text.size()));
    const std::size_t characters = unitOf.size() - 1;
    for (const tickets::ColourSpan& span : spans) {
        if (span.start >= characters || span.length == 0)
            continue;
        // A span running past the text is cut: start 1, length 5 over 3 characters ends at 3, the
        // extra entry.
        const std::size_t end = std::min(characters, span.start + span.length);
        QTextLayout::FormatRange range;
        range.start = unitOf[span.start];
        range.length = unitOf[end] - range.start;
        range.format.setForeground(qcolour(span.colour));
        result.push_back(range);
    }
    return result;
}

QStringList TicketViewModel::headTexts(int limit) const {
    QStringList texts;
    if (m_mode == Mode::Hint || !m_ticket) {
        texts << lineText(0);
        return texts;
    }
    const int rows = rowCount();
    // limit bounds the texts collected, not the rows visited: skipped number lines do not count,
    // so a long ticket may be walked to its end.
    for (int row = 0; row < rows && texts.size() < limit; ++row) {
        if (std::size_t(row) >= m_ticket->bodyStart() && m_ticket->number(std::size_t(row)))
            continue; // a plain number line: all of them are as wide as one
        texts << lineText(row);
    }
    return texts;
}

} // namespace qxc::app
