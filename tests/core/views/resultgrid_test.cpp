#include "core/views/resultgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/shell/textutil.h"
#include "support/randomdraws.h"
#include "support/statrows.h"

namespace qxc::stats {
void PrintTo(const StatRow& row, std::ostream* out) { *out << statRowLine(row); }
} // namespace qxc::stats

namespace qxc::views {
namespace {

using qxc::testing::randomDraws;
using stats::StatRow;

TEST(ResultGrid, CellsCompareByValueOnlyWhenBothAreNumbers) {
    const struct {
        std::string_view a, b;
        int order;
    } cases[] = {
        {"9", "10", -1}, {"00005", "5", 0}, {"100", "2", 1},  {"-3", "2", -1}, {"2.5", "10", -1},
        {"", "√", -1},   {"", "0", -1},     {"9★", "10★", 1}, {"a", "b", -1},  {"10", "9x", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareCells(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareCells(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

StatRow row(std::string mark, std::string form, std::string item = "1") {
    return qxc::testing::statRow(
        {.mark = std::move(mark), .form = std::move(form), .item = std::move(item), .orderKey = "00001"});
}

std::string marks(const ResultGrid& grid) {
    std::string out;
    for (std::size_t i = 0; i < grid.rowCount(); ++i)
        out += grid.isMarked(i) ? '1' : '0';
    return out;
}

stats::FormView viewOf(const std::string& form, const draws::DrawHistory& history, int window = 3) {
    stats::FormViewInput input;
    input.history = &history;
    input.window = window;
    return stats::computeFormView(stats::dispatchForm(form), input);
}

// The two kinds of grid over the same rows: StatRows, and the form view they come from.
struct Grids {
    ResultGrid rows, view;
};

Grids gridsOf(const std::string& form, const draws::DrawHistory& history) {
    Grids grids;
    stats::FormView view = viewOf(form, history);
    grids.rows.setRows(view.rows());
    grids.view.setFormView(std::move(view));
    return grids;
}

// The rule every sort must give: a stable sort of the whole rows by the generic
// comparison on the clicked column's key.
void referenceSort(std::vector<StatRow>& rows, int clicked, bool ascending) {
    const int key = sortKeyColumn(clicked);
    std::stable_sort(rows.begin(), rows.end(), [&](const StatRow& a, const StatRow& b) {
        const int order = compareCells(a[key], b[key]);
        return ascending ? order < 0 : order > 0;
    });
}

TEST(ResultGrid, MarksToggleAndRangesRunFromTheAnchorOnBothKinds) {
    const auto history = randomDraws(60, 1);
    Grids grids = gridsOf("三重", history); // 10 rows
    for (ResultGrid* grid : {&grids.rows, &grids.view}) {
        EXPECT_TRUE(grid->toggleMark(2));
        EXPECT_FALSE(grid->toggleMark(0));
        EXPECT_FALSE(grid->toggleMark(11));
        EXPECT_TRUE(grid->pressRow(3, true).first == 1 && grid->pressRow(3, true).last == 3); // no anchor: from row 1
        EXPECT_TRUE(grid->pressRow(6, false).empty());
        EXPECT_EQ(grid->rangeAnchorRow(), 6);
        EXPECT_TRUE(grid->pressRow(4, true).empty()); // above the anchor: nothing
        const ResultGrid::RowRange range = grid->pressRow(8, true);
        EXPECT_EQ(range.first, 6);
        EXPECT_EQ(range.last, 8);
        EXPECT_TRUE(grid->pressRow(99, true).empty()); // no such row
        EXPECT_EQ(marks(*grid), "1110011100");
        grid->toggleMark(7);
        EXPECT_EQ(marks(*grid), "1110010100");
        EXPECT_EQ(grid->row(0)[stats::Mark], "√");
        EXPECT_EQ(grid->cellText(3, stats::Mark), "");
    }
    EXPECT_EQ(grids.rows.rows(), grids.view.rows());
    EXPECT_EQ(grids.rows.markedRows(), grids.view.markedRows());
}

TEST(ResultGrid, SelectAllAndInvertTreatAnyTextAsAMark) {
    ResultGrid grid;
    grid.setRows({row("", "重号1码"), row("√", "三重"), row("x", "特征连码2")});
    grid.invertSelection();
    EXPECT_EQ(marks(grid), "100");
    grid.invertSelection();
    EXPECT_EQ(grid.cellText(2, stats::Mark), "√"); // any other text comes back as "√"
    EXPECT_EQ(marks(grid), "011");
    grid.selectAll();
    EXPECT_EQ(marks(grid), "111");

    ResultGrid other;
    other.setRows({row("x", "A")});
    EXPECT_TRUE(other.toggleMark(1));
    EXPECT_EQ(other.cellText(0, stats::Mark), ""); // a click empties any text
}

TEST(ResultGrid, ClearUnselectedKeepsMarkedRowsInOrder) {
    ResultGrid grid;
    grid.setRows({row("", "A"), row("√", "B"), row("", "C"), row("?", "D"), row("", "E")});
    EXPECT_EQ(grid.clearUnselected(), "▲当前显示项目：全部形态 共2条");
    ASSERT_EQ(grid.rowCount(), 2u);
    EXPECT_EQ(grid.cellText(0, stats::Form), "B");
    EXPECT_EQ(grid.cellText(1, stats::Form), "D");
    EXPECT_EQ(grid.cellText(1, stats::Mark), "?");

    // A form view keeps the marked items in display order, and stays a view.
    const auto history = randomDraws(80, 2);
    Grids grids = gridsOf("特征连码2", history);
    for (ResultGrid* g : {&grids.rows, &grids.view}) {
        g->sortByHeader(stats::Legend);
        g->toggleMark(40);
        g->toggleMark(3);
        g->toggleMark(77);
        EXPECT_EQ(g->clearUnselected(), "▲当前显示项目：全部形态 共3条");
    }
    EXPECT_TRUE(grids.view.showsFormView());
    EXPECT_EQ(grids.view.rows(), grids.rows.rows());
}

TEST(ResultGrid, ClearUnselectedNeverLeavesTheGridWithoutARow) {
    const auto history = randomDraws(30, 3);
    for (std::vector<StatRow> rows : {std::vector<StatRow>{row("", "A"), row("", "B")},
                                      std::vector<StatRow>{row("", "A")}, std::vector<StatRow>{}}) {
        ResultGrid grid;
        grid.setRows(rows);
        EXPECT_EQ(grid.clearUnselected(), "▲当前显示项目：全部形态 共0条");
        ASSERT_EQ(grid.rowCount(), 1u);
        EXPECT_EQ(grid.row(0), StatRow{}); // all nine cells cleared
    }
    ResultGrid view;
    view.setFormView(viewOf("重号2码", history));
    EXPECT_EQ(view.clearUnselected(), "▲当前显示项目：全部形态 共0条");
    EXPECT_EQ(view.rows(), std::vector<StatRow>(1));
    // A marked row with an empty form still counts 0 in the panel.
    ResultGrid emptyForm;
    emptyForm.setRows({row("√", "")});
    EXPECT_EQ(emptyForm.clearUnselected(), "▲当前显示项目：全部形态 共0条");
}

// Every column of both kinds sorts as the reference does on the whole rows, the
// direction flipping after each sort. The history is long enough for legends that
// share their first slices, so that ties are broken further on.
TEST(ResultGrid, HeaderSortMatchesTheReferenceOnBothKinds) {
    const auto history = randomDraws(400, 5);
    for (const std::string form : {"位码99****", "特征连码2", "不定位3码出1-1", "出号再现2位"}) {
        Grids grids = gridsOf(form, history);
        std::vector<StatRow> expected = grids.rows.rows();
        grids.rows.toggleMark(3);
        grids.view.toggleMark(3);
        expected[2][stats::Mark] = "√";
        bool ascending = false;
        for (int column : {stats::Legend, stats::Item, stats::Mark, stats::Occurrences, stats::Legend,
                           stats::WantedIndex, stats::BetsNeeded, stats::Form, stats::CurrentOmission, stats::Item}) {
            EXPECT_EQ(grids.view.sortAscendingNext(), ascending);
            grids.rows.sortByHeader(column);
            grids.view.sortByHeader(column);
            referenceSort(expected, column, ascending);
            ascending = !ascending;
            ASSERT_EQ(grids.rows.rows(), expected) << form << " column " << column;
            ASSERT_EQ(grids.view.rows(), expected) << form << " column " << column;
        }
        EXPECT_TRUE(grids.view.showsFormView());
    }
}

// Texts chosen to meet the slices' edges: equal up to and beyond 40 bytes, one a
// prefix of another at the edge, numbers beside texts, long numbers.
TEST(ResultGrid, HeaderSortOfTextsAcrossSliceEdges) {
    const std::string a40(40, 'a');
    const std::vector<std::string> items = {
        a40 + "b",
        a40,
        a40 + "a",
        a40 + a40 + "z",
        a40 + a40 + "y",
        a40.substr(0, 39),
        "9",
        "00010",
        "10",
        "1" + std::string(60, '0'),
        "1" + std::string(59, '0') + "1",
        "2",
        "",
        "★",
        "1★",
        "1★★",
        a40 + "★",
    };
    std::vector<StatRow> rows;
    for (const std::string& item : items)
        rows.push_back(row("", "F", item));
    ResultGrid grid;
    grid.setRows(rows);
    for (const bool ascending : {false, true}) {
        grid.sortByHeader(stats::Item);
        referenceSort(rows, stats::Item, ascending);
        EXPECT_EQ(grid.rows(), rows);
    }
}

TEST(ResultGrid, ChartRowAndVerificationFollowTheRows) {
    const auto history = randomDraws(50, 6);
    ResultGrid grid;
    grid.setFormView(viewOf("三重", history));
    EXPECT_EQ(grid.setChartRow(7), 0);
    EXPECT_EQ(grid.setChartRow(4), 7); // row 7 gets its colours back
    EXPECT_EQ(grid.chartRow(), 4);
    EXPECT_EQ(grid.setChartRow(11), 0); // no such row: nothing moves
    EXPECT_EQ(grid.chartRow(), 4);
    EXPECT_EQ(grid.cellBack(3, stats::Form), Rgb(0x00FF00));
    EXPECT_EQ(grid.cellBack(3, stats::Item), Rgb(0x0000FF));
    EXPECT_EQ(grid.cellBack(3, stats::Legend), Rgb(0x00FF00));
    EXPECT_EQ(grid.cellBack(3, stats::Occurrences), kResultColumnBack[stats::Occurrences]);
    EXPECT_EQ(grid.cellBack(6, stats::Legend), kResultColumnBack[stats::Legend]);
    EXPECT_EQ(grid.clearChartHighlight(), 4);
    EXPECT_EQ(grid.clearChartHighlight(), 0);
    EXPECT_EQ(grid.chartRow(), 4); // the number stays
    EXPECT_EQ(grid.cellBack(3, stats::Legend), kResultColumnBack[stats::Legend]);

    grid.setVerificationHits({true, false});
    EXPECT_EQ(grid.verificationHits().size(), 10u);
    grid.sortByHeader(stats::Item);
    EXPECT_TRUE(grid.verificationHits().empty());

    grid.setChartRow(2);
    grid.setVerificationHits({true});
    grid.setRows({row("", "A")});
    EXPECT_EQ(grid.chartRow(), 0);
    EXPECT_TRUE(grid.verificationHits().empty());
    EXPECT_FALSE(grid.showsFormView());
}

TEST(ResultGrid, FormsAndItemsAndRowSourceReadTheShownRows) {
    const auto history = randomDraws(90, 8);
    Grids grids = gridsOf("重号2码", history);
    for (ResultGrid* g : {&grids.rows, &grids.view}) {
        g->sortByHeader(stats::Occurrences);
        g->toggleMark(5);
    }
    const stats::StatRowSource rows = grids.view.rowSource();
    const stats::StatRowSource items = grids.view.formsAndItems();
    ASSERT_EQ(rows.count, 45u);
    ASSERT_EQ(items.count, 45u);
    for (std::size_t i = 0; i < rows.count; ++i) {
        EXPECT_EQ(rows.rowAt(i), grids.rows.row(i));
        EXPECT_EQ(items.rowAt(i)[stats::Item], grids.rows.row(i)[stats::Item]);
        EXPECT_EQ(items.rowAt(i)[stats::Form], "重号2码");
    }
    ASSERT_EQ(grids.view.markedRows().size(), 1u);
    EXPECT_EQ(grids.view.markedRows().front(), grids.rows.row(4));
    EXPECT_EQ(grids.view.row(45), StatRow{});
}

// A saved plan's items put back as marks: exactly those rows, wherever a sort has put
// them, every other mark cleared, and the pairs without a row told in their order.
TEST(ResultGrid, MarkingItemsMarksExactlyTheirRowsAndTellsTheOnesMissing) {
    const auto history = randomDraws(60, 3);
    Grids grids = gridsOf("三重", history); // items 0 .. 9
    for (ResultGrid* g : {&grids.rows, &grids.view}) {
        g->sortByHeader(stats::Occurrences);
        g->selectAll();
        const std::vector<ResultGrid::FormAndItem> missing =
            g->markItems({{"三重", "7"}, {"重号1码", "7"}, {"三重", "2"}, {"三重", "7"}, {"三重", "x"}});
        EXPECT_EQ(missing, (std::vector<ResultGrid::FormAndItem>{{"重号1码", "7"}, {"三重", "7"}, {"三重", "x"}}));
        std::vector<std::string> marked;
        for (const StatRow& r : g->markedRows())
            marked.push_back(r[stats::Form] + " " + r[stats::Item]);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < g->rowCount(); ++i)
            if (g->cellText(i, stats::Item) == "7" || g->cellText(i, stats::Item) == "2")
                expected.push_back("三重 " + g->cellText(i, stats::Item));
        EXPECT_EQ(marked, expected);
        EXPECT_TRUE(g->markItems({}).empty());
        EXPECT_TRUE(g->markedRows().empty());
    }

    // Rows that hold a pair twice take it twice; marks of any text count as marks.
    ResultGrid twice;
    twice.setRows({row("x", "A", "1"), row("", "A", "1"), row("", "B", "1"), row("?", "C", "1")});
    EXPECT_TRUE(twice.markItems({{"A", "1"}, {"B", "1"}}).empty());
    EXPECT_EQ(marks(twice), "1010");
    EXPECT_TRUE(twice.markItems({{"A", "1"}, {"A", "1"}}).empty());
    EXPECT_EQ(marks(twice), "1100");
}

} // namespace
} // namespace qxc::views

namespace qxc {
namespace {

// The columns keep their design widths where the grid is wide enough; narrower, the
// legend and the text columns give way; too narrow for that, they scroll.
TEST(ResultColumnWidths, FollowTheGridsWidth) {
    const struct {
        int gridWidth;
        bool sideways;
        int form;   // 组合形态
        int legend; // 出现图例
    } cases[] = {
        {12400, false, 2800, 2000}, {10400, false, 2800, 0},
        {10200, false, 2249, 1001}, // just below the threshold: the legend has given way
        {9520, false, 1937, 1001},  // a 1366-pixel window
        {8350, false, 1400, 1000},  // every column at its least width, no scrolling yet
        {8300, true, 1400, 1000},   // below the least share: the least widths, scrolling
        {2680, true, 1400, 1000},   // a grid narrower than its two leading columns
    };
    for (const auto& c : cases) {
        const views::ResultColumnWidths widths = views::resultColumnWidths(c.gridWidth);
        EXPECT_EQ(widths.sideways, c.sideways) << c.gridWidth;
        EXPECT_EQ(widths.twips[stats::Form], c.form) << c.gridWidth;
        EXPECT_EQ(widths.twips[stats::Legend], c.legend) << c.gridWidth;
        EXPECT_EQ(widths.twips[stats::OrderKey], 0);
        int sum = 0;
        for (int column = 0; column <= stats::Legend; ++column)
            sum += widths.twips[std::size_t(column)];
        if (!c.sideways) { // the columns fill the grid less its frame
            EXPECT_EQ(sum, c.gridWidth - 280) << c.gridWidth;
        }
    }
}

} // namespace
} // namespace qxc
