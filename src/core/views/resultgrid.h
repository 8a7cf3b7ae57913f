#pragma once
// The result grid CPtjsj as plain data: its rows (StatRows or a lazy pattern-form
// view) with the display order, the marks in 选, the range anchor and the chart row;
// the header sort, the selection commands, and the colours every producer leaves on
// the rows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shell/colour.h"
#include "core/stats/formview.h"
#include "core/stats/statrow.h"
#include "core/views/rowtable.h"

namespace qxc::views {

// Design widths in twips of columns 0..8; column 7 follows the grid's width, column 8 is hidden.
inline constexpr std::array<int, stats::StatColumnCount> kResultColumnWidthTwips = {300, 2800, 3300, 930, 930,
                                                                                    930, 930,  2000, 0};
// Below this grid width the legend column keeps 2000 twips and a horizontal scroll
// bar shows; from it on the legend takes the width beyond it.
inline constexpr int kLegendThresholdTwips = 10400;

// The widths of the result grid's columns for a grid gridWidth twips wide. From
// kLegendThresholdTwips on: the design widths, the legend taking the width beyond the
// threshold. Narrower, every column stays in the grid: 选 and the number columns keep
// their widths, the legend gives way from kNarrowLegendTwips down to kLeastLegendTwips,
// then 组合形态 and 组合项目 share what is left in their design proportion, down to
// kLeastColumnShare of their widths. Narrower still, every column keeps its least
// width (the two text columns kLeastColumnShare of theirs, the legend
// kLeastLegendTwips), and the grid scrolls sideways.
inline constexpr int kNarrowLegendTwips = 2000;
inline constexpr int kLeastLegendTwips = 1000;
inline constexpr double kLeastColumnShare = 0.5;
struct ResultColumnWidths {
    std::array<int, stats::StatColumnCount> twips{}; // column 8 stays 0 (hidden)
    bool sideways = false;                           // the columns need sideways scrolling
};
ResultColumnWidths resultColumnWidths(int gridWidth);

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

// The result grid's rows and every rule on them. The rows are either StatRows (a
// statistics run, the saved state, the result file) or a pattern-form view, whose
// rows (up to a million) are made one at a time when asked for; the display order,
// the marks of 选, the range anchor, the chart row and the verification flags are
// kept beside them. Both kinds of rows are sorted and marked by the same rules.
//
// Data rows are numbered from 1 where the grid's rules count rows (range anchor,
// chart row, toggle), from 0 where a caller reads rows by index (row, cellText).
class ResultGrid {
public:
    ResultGrid(); // the grid's one empty row

    // The producers. setRows replaces every row; no rows gives the grid's one empty
    // row. setFormView shows every item of a computed view (a view may have none).
    // Either drops the chart highlight and the verification flags.
    void setRows(std::vector<stats::StatRow> rows);
    void setRowTable(RowTable rows); // the saved state's rows, as read
    void setFormView(stats::FormView view);
    bool showsFormView() const { return m_view.has_value(); }

    // A computed form view's state, as the exit saves it: what makes the view, the
    // items shown in display order and the marked ones (view items numbered from 0 in
    // the view's own order).
    struct FormViewState {
        stats::FormViewSource source;
        std::size_t items = 0;             // the view's item count
        std::vector<std::uint32_t> order;  // the items shown; empty: every item, in the view's own order
        std::vector<std::uint32_t> marked; // ascending
        bool operator==(const FormViewState&) const = default;
    };
    // nullopt unless the grid shows a computed form view.
    std::optional<FormViewState> formViewState() const;
    // Shows view with the order and marks of state. False, with the grid as it was, when
    // they do not fit the view (another item count, an item out of range or listed twice).
    bool setFormView(stats::FormView view, const FormViewState& state);
    // The StatRows (when no form view is shown).
    const RowTable& rowTable() const { return m_rows; }

    // Why the grid lacks rows that the saved state holds (a state over the row cap),
    // set by the start-up's restore; every producer clears it (清除未选 does not: the
    // rows it would clear were never shown). Empty when the grid holds what it was given.
    void setRowsLeftOut(std::string why) { m_rowsLeftOut = std::move(why); }
    const std::string& rowsLeftOut() const { return m_rowsLeftOut; }

    std::size_t rowCount() const;
    // Data row index (0-based) as shown, with its mark; an empty row when out of range.
    stats::StatRow row(std::size_t index) const;
    // One cell of a data row, made alone (a form view makes no legend for column 1).
    std::string cellText(std::size_t index, int column) const;
    bool isMarked(std::size_t index) const;

    // Every row made, in display order (tests and small grids; a form view stays a view).
    std::vector<stats::StatRow> rows() const;
    // Every row, made when asked for; valid while the grid is not changed.
    stats::StatRowSource rowSource() const;
    // The same with only 组合形态 and 组合项目 filled in (verification needs no more).
    stats::StatRowSource formsAndItems() const;
    // The marked rows (选 not empty), in display order: the chosen items of a ticket.
    std::vector<stats::StatRow> markedRows() const;

    // Marks exactly the rows of the given form and item pairs (a pair listed twice marks
    // two such rows) and clears every other mark; the pairs no row was left for are
    // returned, in the order given.
    using FormAndItem = std::pair<std::string, std::string>;
    std::vector<FormAndItem> markItems(const std::vector<FormAndItem>& items);

    // The selection commands. A row counts as marked when its 选 is not empty (any
    // text); a mark set by a command is "√", a mark cleared is empty.
    void selectAll();       // 全选
    void invertSelection(); // 反选
    // 清除未选: the marked rows stay in their order, the others go. The grid keeps at
    // least one row: when none is marked, one row with nine empty cells is left.
    // Returns the text of status panel 3 afterwards.
    std::string clearUnselected();
    // 选 of data row (1-based) clicked: an empty cell becomes "√", any other text
    // becomes empty. False when there is no such row.
    bool toggleMark(int row);

    // A press on data row (1-based). Without a modifier the row becomes the range
    // anchor; with one (Shift, Ctrl, Alt) the rows from the anchor (row 1 while none
    // is set) to the pressed row are marked when the pressed row is not above the
    // anchor. Returns the rows marked, first > last when none.
    struct RowRange {
        int first = 1, last = 0;
        bool empty() const { return last < first; }
    };
    RowRange pressRow(int row, bool withModifier);
    int rangeAnchorRow() const { return m_rangeAnchorRow; }

    // Header click on column 0..8: every row sorted by the column's key (组合形态 by the
    // hidden order key) with the generic comparison, descending first, the direction
    // flipping after every sort whatever the column; equal keys keep their order. The
    // verification flags go. No row is made: a form view's numbers serve as keys, and
    // texts are made one row at a time, only as far as the order needs them.
    void sortByHeader(int column);
    bool sortAscendingNext() const { return m_sortAscendingNext; }

    // The chart highlight moves to data row (1-based); returns the row that lost it
    // (0 when none). clearChartHighlight puts the standard colours back on the chart
    // row and keeps its number; it returns that row (0 when nothing was highlighted).
    int setChartRow(int row);
    int clearChartHighlight();
    int chartRow() const { return m_chartRow; }
    // Back colour of a cell: the chart highlight on the chart row, else the standard.
    std::optional<Rgb> cellBack(std::size_t index, int column) const;

    // Verification: one flag per data row (hit or miss), shown until the rows are
    // replaced or sorted; empty when no verification is shown.
    void setVerificationHits(std::vector<bool> hits);
    const std::vector<bool>& verificationHits() const { return m_verificationHits; }

private:
    std::size_t viewItem(std::size_t index) const; // the view item shown at data row index
    void setMark(std::size_t index, bool marked);
    void forgetRowState();

    RowTable m_rows;                       // StatRows in display order
    std::optional<stats::FormView> m_view; // or a form view, with
    std::vector<std::uint32_t> m_order;    // its display order (empty: the view's own)
    std::vector<bool> m_viewMarks;         // and the marks of 选 by view item
    bool m_sortAscendingNext = false;
    int m_rangeAnchorRow = 0;
    int m_chartRow = 0;
    bool m_chartHighlighted = false;
    std::vector<bool> m_verificationHits;
    std::string m_rowsLeftOut;
};

// The panel-3 text after 清除未选 left count rows that show a form.
std::string shownAfterClearingText(std::size_t count);

} // namespace qxc::views
