#pragma once
// 投单操作 → 复式计算…: seven fields for the values of one 复式 bet (the digits of
// positions 1..6, the last position's numbers 00..14 separated by spaces), the count
// and cost as they are typed, or what is wrong and at which position, and a button
// that makes the bet a ticket for the next period.

#include <QDialog>
#include <array>
#include <functional>

#include "core/tickets/compound.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qxc::app {

class CompoundDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CompoundDialog(QWidget* parent = nullptr);

    void setMakeTicket(std::function<void(const tickets::CompoundBet&)> make) { m_make = std::move(make); }

    QLineEdit* field(int slot) const { return m_fields[static_cast<std::size_t>(slot)]; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* makeButton() const { return m_makeButton; }
    // The bet the fields hold; an error naming the first position that is wrong.
    Result<tickets::CompoundBet> bet() const;

private:
    void fieldsChanged();

    std::array<QLineEdit*, tickets::kCompoundSlots> m_fields{};
    std::array<QLabel*, tickets::kCompoundSlots> m_fieldCounts{};
    QLabel* m_count;
    QPushButton* m_makeButton;
    std::function<void(const tickets::CompoundBet&)> m_make;
};

} // namespace qxc::app
