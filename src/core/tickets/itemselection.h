#pragma once
// The selection commands on the result grid's rows: mark all, invert the marks,
// remove every unmarked row. A row counts as marked when its column 0 is not empty
// (any text, not only "√").

#include <string>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::tickets {

// 全选: every row's column 0 becomes "√".
void selectAll(std::vector<stats::StatRow>& rows);

// 反选: an empty column 0 becomes "√", any other text becomes empty.
void invertSelection(std::vector<stats::StatRow>& rows);

// 清除未选: removes every unmarked row, keeping the marked ones in their order. The
// grid never runs out of rows: when nothing is left (no row was marked, or there were
// none) one row with all nine fields empty remains. Returns the text of status
// panel 3 afterwards ("▲当前显示项目：全部形态 共N条", N = 0 when the first row's form
// is empty).
std::string clearUnselected(std::vector<stats::StatRow>& rows);

// The panel-3 text for rows as 清除未选 leaves them.
std::string shownAfterClearingText(const std::vector<stats::StatRow>& rows);
// The same for count rows that show a form (0 for the grid's one empty row).
std::string shownAfterClearingText(std::size_t count);

} // namespace qxc::tickets
