#pragma once
// The result grid CPtjsj as plain data: what a header click sorts by, how two cells
// compare, the marks in 选, and the colours every producer leaves on the rows.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::views {

using Rgb = std::uint32_t; // 0xRRGGBB

// Design widths in twips of columns 0..8; column 7 follows the grid's width, column 8 is hidden.
inline constexpr std::array<int, stats::StatColumnCount> kResultColumnWidthTwips = {300, 2800, 3300, 930, 930,
                                                                                    930, 930, 2000, 0};
// Below this grid width the legend column keeps 2000 twips and a horizontal scroll
// bar shows; from it on the legend takes the width beyond it.
inline constexpr int kLegendThresholdTwips = 10400;

std::string_view resultHeaderText(int column);

// Standard row styling: back colours of columns 0..7, red 选 and yellow 组合项目 text.
inline constexpr std::array<Rgb, 8> kResultColumnBack = {0xFFFFFF, 0xFCE8DC, 0xFC6849, 0xA7FAAB,
                                                         0xDEE6FE, 0xFFFFC0, 0xEDFEED, 0xFAD7B4};
inline constexpr Rgb kMarkTextColour = 0xFF0000;
inline constexpr Rgb kItemTextColour = 0xFFFF00;
// The row whose trend chart was opened last: 组合形态 and the legend green, the item blue.
std::optional<Rgb> chartHighlightBack(int column);
// Back colour of a cell: the chart highlight on the chart row, else the standard one.
std::optional<Rgb> resultCellBack(int column, bool chartRow);

// The column a header click sorts by: 组合形态 sorts by the hidden order key.
int sortKeyColumn(int clickedColumn);

// The grid's generic comparison: two texts that both read entirely as numbers
// compare by value, any other pair as text in code-point order. <0, 0, >0.
int compareCells(std::string_view a, std::string_view b);

// Sorts the data rows by the key of clickedColumn; equal keys keep their order.
void sortResultRows(std::vector<stats::StatRow>& rows, int clickedColumn, bool ascending);

// 选 clicked: an empty cell becomes "√", any other text becomes empty.
void toggleMark(stats::StatRow& row);

// Shift/Ctrl/Alt press on data row pressedRow (1-based) with the anchor anchorRow
// (1-based; 0 = none yet, counts as row 1): marks anchor..pressed when pressed is
// not above the anchor. Returns the number of rows marked.
int markRange(std::vector<stats::StatRow>& rows, int anchorRow, int pressedRow);

} // namespace qxc::views
