#pragma once
// The ticket list Listtzd: one entry per ticket name with a check box. The check
// marks live only while the program runs; the names are saved with the analysis
// state. An entry is tied to its file by name only (core/tickets/ticketfile.h turns a
// name into a path, and refuses a name that is not a plain file name).

#include <QListWidget>
#include <vector>

#include "core/tickets/ticketfile.h"

namespace qxc::app {

class TicketList final : public QListWidget {
    Q_OBJECT
public:
    explicit TicketList(QWidget* parent = nullptr);

    // Appends an unchecked entry.
    void appendTicket(const QString& name);
    // Replaces every entry (all unchecked).
    void setNames(const std::vector<std::string>& names);
    std::vector<std::string> names() const;

    // The entries with their check marks, in list order, and back.
    std::vector<tickets::TicketListEntry> entries() const;
    void setEntries(const std::vector<tickets::TicketListEntry>& entries);

    // 全选 and 反选: every entry checked, or every mark inverted; then the first entry
    // (if any) becomes the current one.
    void checkAll();
    void invertChecks();

    // The current entry's name; empty when there is none.
    QString currentName() const;
};

} // namespace qxc::app
