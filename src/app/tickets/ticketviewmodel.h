#pragma once
// The lines of the ticket view tzh: the hint, a ticket as it was written (digits red,
// last position blue), a ticket after the prize check (labels, matching digits), or
// one line of notice about an entry that has no ticket to show (its file is gone or
// too large). Beside the lines the model keeps the name of the entry they belong to:
// the prize check checks that entry, whatever the list's current one is.
// One row per line of the file. The ticket is kept compactly by the core (about four
// bytes per number) and texts and colours are made only for the rows a view asks
// for, so a ticket of every 15,000,000 numbers opens like a small one.

#include <QAbstractListModel>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketfile.h"

namespace qxc::app {

class TicketViewModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Mode { Hint, Plain, Checked, Notice };

    explicit TicketViewModel(QObject* parent = nullptr);

    // One reset each. name: the list entry shown (bytes as the core holds them).
    void showHint();
    void showTicket(std::shared_ptr<const tickets::TicketContents> ticket, std::string name = {});
    void showChecked(std::shared_ptr<const tickets::TicketContents> ticket, tickets::PrizeCheck check,
                     std::string name = {});
    void showNotice(const QString& text, std::string name);

    Mode mode() const { return m_mode; }
    bool showingHint() const { return m_mode == Mode::Hint; }
    const std::string& shownName() const { return m_name; }
    const tickets::TicketContents* ticket() const { return m_ticket.get(); }
    std::shared_ptr<const tickets::TicketContents> sharedTicket() const { return m_ticket; }
    const tickets::PrizeCheck* check() const { return m_check ? &*m_check : nullptr; }

    // The colour spans of row (characters counted in code points, later spans over
    // earlier ones, black below them) and the same as text formats of the row's
    // QString (UTF-16 positions).
    std::vector<tickets::ColourSpan> colours(int row) const;
    QList<QTextLayout::FormatRange> formats(int row) const;

    // The rows that are not numbers (the head, damaged lines): what decides how wide
    // the view's rows must be. At most limit of them.
    QStringList headTexts(int limit) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString lineText(int row) const;

    Mode m_mode = Mode::Hint;
    std::string m_name;
    QString m_notice;
    std::shared_ptr<const tickets::TicketContents> m_ticket;
    std::optional<tickets::PrizeCheck> m_check;
};

} // namespace qxc::app
