#include "app/tickets/ticketlist.h"

#include <QMouseEvent>

#include "app/shell/qtext.h"

namespace qxc::app {

namespace {

constexpr int kNameRole = Qt::UserRole + 1; // the name's bytes as the core holds them

} // namespace

TicketList::TicketList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Listtzd"));
    setStyleSheet(QStringLiteral("QListWidget { background: #FFFF80; color: #FF0000; }"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void TicketList::appendTicket(const std::string& name) {
    auto* item = new QListWidgetItem(qs(name), this);
    item->setData(kNameRole, QByteArray(name.data(), qsizetype(name.size())));
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(Qt::Unchecked);
}

void TicketList::setNames(const std::vector<std::string>& names) {
    clear();
    for (const std::string& name : names)
        appendTicket(name);
}

std::string TicketList::nameAt(int row) const {
    const QListWidgetItem* entry = item(row);
    if (!entry)
        return {};
    const QByteArray bytes = entry->data(kNameRole).toByteArray();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::vector<std::string> TicketList::names() const {
    std::vector<std::string> result;
    result.reserve(std::size_t(count()));
    for (int i = 0; i < count(); ++i)
        result.push_back(nameAt(i));
    return result;
}

std::vector<tickets::TicketListEntry> TicketList::entries() const {
    std::vector<tickets::TicketListEntry> result;
    result.reserve(std::size_t(count()));
    for (int i = 0; i < count(); ++i)
        result.push_back({nameAt(i), item(i)->checkState() != Qt::Unchecked});
    return result;
}

void TicketList::setEntries(const std::vector<tickets::TicketListEntry>& entries) {
    clear();
    for (const tickets::TicketListEntry& entry : entries) {
        appendTicket(entry.name);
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

std::string TicketList::currentName() const { return nameAt(currentRow()); }

void TicketList::mousePressEvent(QMouseEvent* event) {
    // The right button's release opens the context menu and shows nothing: an entry it
    // makes current is shown at once.
    m_pressing = event->button() != Qt::RightButton;
    QListWidget::mousePressEvent(event);
    // A press on an entry's check box toggles the mark without always moving the
    // current entry; the entry clicked is the one the user means to see.
    if (QListWidgetItem* under = itemAt(event->position().toPoint()); under && under != currentItem())
        setCurrentItem(under);
    m_pressing = false;
}

} // namespace qxc::app
