/*
 * Checks the operations on the mark column of the statistics grid: marking all rows, inverting the
 * marks, and removing the rows without one. The operations change the list in place, and the
 * removal also returns the panel text with the number of rows left.
 */
#include <gtest/gtest.h>

#include "core/tickets/itemselection.h"

using namespace qxc;
using stats::StatRow;

namespace {

// The order key is filled so that a row with only its mark, form and item emptied would still
// differ from StatRow{}.
StatRow row(std::string mark, std::string form, std::string item = "1") {
    StatRow r;
    r[stats::Mark] = std::move(mark);
    r[stats::Form] = std::move(form);
    r[stats::Item] = std::move(item);
    r[stats::OrderKey] = "00001";
    return r;
}

std::vector<std::string> marks(const std::vector<StatRow>& rows) {
    std::vector<std::string> result;
    for (const auto& r : rows) result.push_back(r[stats::Mark]);
    return result;
}

} // namespace

TEST(ItemSelection, SelectAllAndInvert) {
    std::vector<StatRow> rows = {row("", "重号1码"), row("√", "三重"), row("x", "特征连码2")};
    tickets::invertSelection(rows);
    EXPECT_EQ(marks(rows), (std::vector<std::string>{"√", "", ""}));
    tickets::invertSelection(rows);
    // Any text other than "√" counted as marked and comes back as "√".
    EXPECT_EQ(marks(rows), (std::vector<std::string>{"", "√", "√"}));
    tickets::selectAll(rows);
    EXPECT_EQ(marks(rows), (std::vector<std::string>{"√", "√", "√"}));
}

// Any text in the mark keeps a row, so D stays with its "?". The panel counts the rows left, not
// those removed.
TEST(ItemSelection, ClearUnselectedKeepsMarkedRowsInOrder) {
    std::vector<StatRow> rows = {row("", "A"), row("√", "B"), row("", "C"), row("?", "D"), row("", "E")};
    const std::string text = tickets::clearUnselected(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][stats::Form], "B");
    EXPECT_EQ(rows[1][stats::Form], "D");
    EXPECT_EQ(text, "▲当前显示项目：全部形态 共2条");

    std::vector<StatRow> one = {row("", "A"), row("√", "B"), row("", "C")};
    EXPECT_EQ(tickets::clearUnselected(one), "▲当前显示项目：全部形态 共1条");
    EXPECT_EQ(one.size(), 1u);
}

TEST(ItemSelection, ClearUnselectedNeverLeavesTheGridWithoutARow) {
    // Two rows, one row and no row at all end alike: a single blank row, which the panel counts as
    // 0.
    for (std::vector<StatRow> rows : {std::vector<StatRow>{row("", "A"), row("", "B")}, std::vector<StatRow>{row("", "A")},
                                      std::vector<StatRow>{}}) {
        EXPECT_EQ(tickets::clearUnselected(rows), "▲当前显示项目：全部形态 共0条");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], StatRow{}); // all nine cells cleared
    }
    // A marked row with an empty form still counts 0 in the panel.
    std::vector<StatRow> rows = {row("√", "")};
    EXPECT_EQ(tickets::clearUnselected(rows), "▲当前显示项目：全部形态 共0条");
}
