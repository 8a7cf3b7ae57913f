#pragma once
// The ticket list Listtzd: one entry per ticket name with a check box. The check
// marks live only while the program runs; the names are saved with the analysis
// state. An entry is tied to its file by name only (core/tickets/ticketfile.h turns a
// name into a path, and refuses a name that is not a plain file name).
//
// Each entry keeps its name as the core read it (UTF-8 holding escapes for bytes of
// data/qxc/data that are no GBK) beside the text it shows: a name goes back to the
// file and to the ticket folder with the bytes it came with, never through QString.

#include <QListWidget>
#include <string>
#include <vector>

#include "core/tickets/ticketlist.h"

namespace qxc::app {

class TicketList final : public QListWidget {
    Q_OBJECT
public:
    explicit TicketList(QWidget* parent = nullptr);

    // Appends an unchecked entry.
    void appendTicket(const std::string& name);
    // Replaces every entry (all unchecked).
    void setNames(const std::vector<std::string>& names);
    std::vector<std::string> names() const;
    std::string nameAt(int row) const;

    // The entries with their check marks, in list order, and back.
    std::vector<tickets::TicketListEntry> entries() const;
    void setEntries(const std::vector<tickets::TicketListEntry>& entries);

    // 全选 and 反选: every entry checked, or every mark inverted; then the first entry
    // (if any) becomes the current one.
    void checkAll();
    void invertChecks();

    // The current entry's name; empty when there is none.
    std::string currentName() const;

    // True while a press of any button but the right one is being handled: the entry
    // under the mouse (its check box included) becomes the current one then, and the
    // release shows it.
    bool pressing() const { return m_pressing; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_pressing = false;
};

} // namespace qxc::app
