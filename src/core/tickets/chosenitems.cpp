/*
 * Turns the marked rows of the grid into the conditions of a ticket. chosenItems passes each
 * marked row to compileItem, which recognises the form and lets the family's rules fill in the
 * rest, then sorts the results for printing. itemTextProblem recognises forms in the same way but
 * asks the family to check the item instead of compiling it.
 */
#include "core/tickets/chosenitems.h"

#include <algorithm>

#include "core/stats/family.h"

namespace qxc::tickets {

bool compileItem(std::string_view formText, std::string_view item, std::string_view latestDigits, ChosenItem& out) {
    // Cleared first, so an unrecognised form leaves a blank item and no data from an earlier use.
    out = ChosenItem{};
    const auto form = stats::readTicketForm(formText);
    if (!form)
        return false;
    out.form = *form;
    out.family = form->family;
    out.printPlace = stats::ticketPrintPlace(form->family);
    stats::familyRules(form->family).compileTicket(formText, item, latestDigits, out);
    return true;
}

std::optional<std::string> itemTextProblem(std::string_view formText, std::string_view item) {
    const auto ticketForm = stats::readTicketForm(formText);
    if (!ticketForm)
        return "组合形态无法识别";
    return stats::familyRules(ticketForm->family).itemProblem(formText, item, *ticketForm);
}

std::vector<std::string> ChosenItems::conditionLines() const {
    std::vector<std::string> lines;
    lines.reserve(items.size());
    for (const auto& item : items)
        lines.push_back(item.line);
    return lines;
}

ChosenItems chosenItems(const std::vector<stats::StatRow>& rows, std::string_view latestDigits) {
    ChosenItems chosen;
    for (const auto& row : rows) {
        if (row[stats::StatColumn::Mark].empty())
            continue;
        ChosenItem item;
        if (compileItem(row[stats::StatColumn::Form], row[stats::StatColumn::Item], latestDigits, item))
            chosen.items.push_back(std::move(item));
    }
    // Must be stable to keep row order within a place: rows with places 3, 1, 3 come out as
    // second, first, third.
    std::stable_sort(chosen.items.begin(), chosen.items.end(),
                     [](const ChosenItem& a, const ChosenItem& b) { return a.printPlace < b.printPlace; });
    return chosen;
}

} // namespace qxc::tickets
