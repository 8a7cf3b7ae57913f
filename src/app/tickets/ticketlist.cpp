#include "app/tickets/ticketlist.h"

#include "app/shell/qtext.h"

namespace qxc::app {

TicketList::TicketList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Listtzd"));
    setStyleSheet(QStringLiteral("QListWidget { background: #FFFF80; color: #FF0000; }"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void TicketList::appendTicket(const QString& name) {
    auto* item = new QListWidgetItem(name, this);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(Qt::Unchecked);
}

void TicketList::setNames(const std::vector<std::string>& names) {
    clear();
    for (const std::string& name : names)
        appendTicket(qs(name));
}

std::vector<std::string> TicketList::names() const {
    std::vector<std::string> result;
    result.reserve(std::size_t(count()));
    for (int i = 0; i < count(); ++i)
        result.push_back(us(item(i)->text()));
    return result;
}

std::vector<tickets::TicketListEntry> TicketList::entries() const {
    std::vector<tickets::TicketListEntry> result;
    result.reserve(std::size_t(count()));
    for (int i = 0; i < count(); ++i)
        result.push_back({us(item(i)->text()), item(i)->checkState() != Qt::Unchecked});
    return result;
}

void TicketList::setEntries(const std::vector<tickets::TicketListEntry>& entries) {
    clear();
    for (const tickets::TicketListEntry& entry : entries) {
        appendTicket(qs(entry.name));
        item(count() - 1)->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TicketList::checkAll() {
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(Qt::Checked);
    if (count() > 0)
        setCurrentRow(0);
}

void TicketList::invertChecks() {
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(item(i)->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    if (count() > 0)
        setCurrentRow(0);
}

QString TicketList::currentName() const {
    const QListWidgetItem* entry = currentItem();
    return entry ? entry->text() : QString();
}

} // namespace qxc::app
