/*
 * Edits the grid's rows in place through their mark column and words the status text from the rows
 * that are left, so the removal has to be finished before the text is made.
 */
#include "core/tickets/itemselection.h"

#include <algorithm>

namespace qxc::tickets {

using stats::StatColumn;

void selectAll(std::vector<stats::StatRow>& rows) {
    for (auto& row : rows) row[StatColumn::Mark] = std::string(stats::kMarkText);
}

void invertSelection(std::vector<stats::StatRow>& rows) {
    for (auto& row : rows)
        row[StatColumn::Mark] = row[StatColumn::Mark].empty() ? std::string(stats::kMarkText) : std::string();
}

std::string shownAfterClearingText(const std::vector<stats::StatRow>& rows) {
    return shownAfterClearingText(!rows.empty() && !rows.front()[StatColumn::Form].empty() ? rows.size() : 0);
}

std::string shownAfterClearingText(std::size_t count) {
    return "▲当前显示项目：全部形态 共" + std::to_string(count) + "条";
}

std::string clearUnselected(std::vector<stats::StatRow>& rows) {
    std::erase_if(rows, [](const stats::StatRow& row) { return row[StatColumn::Mark].empty(); });
    // The filler row has an empty form, which the count below reads as 0, not 1.
    if (rows.empty()) rows.emplace_back();
    return shownAfterClearingText(rows);
}

} // namespace qxc::tickets
