#pragma once
// The chosen items of a ticket: the marked rows of the result grid, each form read
// by ticket generation's order of tests (stats::readTicketForm) and compiled into
// what the number enumeration tests and what the ticket file prints as a condition
// line. A marked row whose form no test recognises is ignored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/family.h"
#include "core/stats/formdescription.h"
#include "core/stats/statrow.h"

namespace qxc::tickets {

// Digits allowed at one position: bit d for digit d.
using DigitMask = stats::DigitMask;
using stats::kAllDigits;

// A chosen item: what its family's record (stats/family.h) compiled from the row.
// Items print in their family's place (printPlace), then in row order.
using ChosenItem = stats::TicketCondition;

struct ChosenItems {
    std::vector<ChosenItem> items; // family order, then row order within a family

    std::vector<std::string> conditionLines() const;
};

// The marked rows (column 0 not empty) of rows, in row order. latestDigits is the
// newest draw's main number (six characters), put in place of the "●" of 出号再现.
ChosenItems chosenItems(const std::vector<stats::StatRow>& rows, std::string_view latestDigits);

// One row as a chosen item, whether marked or not; false when no test recognises it.
bool compileItem(std::string_view formText, std::string_view itemText, std::string_view latestDigits, ChosenItem& item);

// Whether a (form, item) pair given by hand is one generation reads as meant: the form
// is recognised and its parameters are usable, and the item has the shape of that
// form's candidates (the texts the statistics run and the pattern-form view write).
// nullopt when accepted; otherwise a sentence saying what the form's items look like
// (or that the form is not recognised). compileItem itself stays lenient, because the
// saved rows it reads are the program's own.
std::optional<std::string> itemTextProblem(std::string_view formText, std::string_view itemText);

} // namespace qxc::tickets
