/*
 * Builds the calculator's rows, recounts on every edit and hands a finished bet to the callback
 * set with setMakeTicket. An edit runs fieldsChanged, which parses each field for its own count
 * and then calls bet() for the total. Nothing parsed is kept between edits: the make button calls
 * bet() again, so the callback gets what the fields hold at the click.
 */
#include "app/tickets/compounddialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <bit>

#include "app/shell/qtext.h"

namespace qxc::app {

CompoundDialog::CompoundDialog(QWidget* parent)
    : QDialog(parent), m_count(new QLabel(this)), m_makeButton(new QPushButton(QStringLiteral("生成投注单"), this)) {
    setObjectName(QStringLiteral("compoundCalculator"));
    setWindowTitle(QStringLiteral("复式计算"));
    auto* grid = new QGridLayout;
    // The last slot differs from the others in label, hints and validator. Its limit of 44
    // characters fits all fifteen two-digit numbers with single spaces between them: 15 × 2 + 14.
    for (int slot = 0; slot < tickets::kCompoundSlots; ++slot) {
        const bool last = slot == tickets::kLastSlot;
        auto* name = new QLabel(last ? QStringLiteral("末位") : QStringLiteral("第%1位").arg(slot + 1), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("compoundField%1").arg(slot + 1));
        edit->setPlaceholderText(last ? QStringLiteral("00至14，以空格分开，如 03 07")
                                      : QStringLiteral("0至9的数字，如 0123"));
        edit->setToolTip(last ? QStringLiteral("末位的号码：00至14的两位数，以空格分开")
                              : QStringLiteral("第%1位的数字：0至9，连写").arg(slot + 1));
        // Only what a field may hold is typed at all; repeats and ranges are named below.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(last ? QStringLiteral("[0-9 ]{0,44}") : QStringLiteral("[0-9]{0,10}")), edit));
        auto* count = new QLabel(this);
        // Room for the largest count, 15 in the last slot, keeps the columns from shifting as
        // counts appear and vanish.
        count->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("15个")));
        grid->addWidget(name, slot, 0);
        grid->addWidget(edit, slot, 1);
        grid->addWidget(count, slot, 2);
        m_fields[static_cast<std::size_t>(slot)] = edit;
        m_fieldCounts[static_cast<std::size_t>(slot)] = count;
        connect(edit, &QLineEdit::textChanged, this, [this] { fieldsChanged(); });
    }
    m_fields[tickets::kLastSlot]->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("00 01 02 03 04 05 06 07 08 09 10 11 12 13 14")) + 12);
    m_count->setObjectName(QStringLiteral("compoundCount"));
    m_count->setWordWrap(true);
    m_makeButton->setObjectName(QStringLiteral("compoundMake"));
    m_makeButton->setToolTip(QStringLiteral("把这注复式做成下一期的投注单，加入投注单列表"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // bet() is checked again here, and without a callback the click does nothing.
    connect(m_makeButton, &QPushButton::clicked, this, [this] {
        const auto made = bet();
        if (made && m_make)
            m_make(made.value());
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_makeButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_count);
    layout->addLayout(buttons);
    // The first run waits until here because it reads every field and sets the total and the
    // button, so all of them must exist.
    fieldsChanged();
}

// Stops at the first slot that fails to parse, so the error is that of the lowest wrong position
// even when later ones are wrong too.
Result<tickets::CompoundBet> CompoundDialog::bet() const {
    tickets::CompoundBet made;
    for (int slot = 0; slot < tickets::kCompoundSlots; ++slot) {
        const auto values = tickets::parseSlotField(us(m_fields[static_cast<std::size_t>(slot)]->text()), slot);
        if (!values)
            return values.failure();
        made.values[static_cast<std::size_t>(slot)] = values.value();
    }
    return made;
}

void CompoundDialog::fieldsChanged() {
    for (int slot = 0; slot < tickets::kCompoundSlots; ++slot) {
        const auto values = tickets::parseSlotField(us(m_fields[static_cast<std::size_t>(slot)]->text()), slot);
        // A parsed field is a bit set with one bit per value, so the set bits are the count. A
        // field that fails shows no count, while the others keep theirs.
        m_fieldCounts[static_cast<std::size_t>(slot)]->setText(
            values ? QStringLiteral("%1个").arg(std::popcount(values.value())) : QString());
    }
    const auto made = bet();
    m_makeButton->setEnabled(made.ok());
    // The total's label also carries the error, so one replaces the other.
    if (!made) {
        m_count->setText(qs(made.error()));
        return;
    }
    const std::uint64_t count = made.value().count();
    m_count->setText(QStringLiteral("共%1注，%2元").arg(count).arg(count * draws::kBetPrice));
}

} // namespace qxc::app
