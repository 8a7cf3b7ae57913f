#include "core/views/resultgrid.h"

#include <gtest/gtest.h>

namespace qxc::views {
namespace {

TEST(ResultGrid, CellsCompareByValueOnlyWhenBothAreNumbers) {
    const struct {
        std::string_view a, b;
        int order;
    } cases[] = {
        {"9", "10", -1},   {"00005", "5", 0},  {"100", "2", 1},   {"-3", "2", -1}, {"2.5", "10", -1},
        {"", "√", -1},     {"", "0", -1},      {"9★", "10★", 1}, {"a", "b", -1},  {"10", "9x", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareCells(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareCells(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(ResultGrid, MarksToggleAndRangesRunFromTheAnchor) {
    stats::StatRow row;
    toggleMark(row);
    EXPECT_EQ(row[stats::Mark], "√");
    toggleMark(row);
    EXPECT_EQ(row[stats::Mark], "");
    row[stats::Mark] = std::string(1, 'x');
    toggleMark(row);
    EXPECT_EQ(row[stats::Mark], "");

    std::vector<stats::StatRow> rows(6);
    EXPECT_EQ(markRange(rows, 5, 3), 0);
    EXPECT_EQ(markRange(rows, 0, 2), 2);  // no anchor: from row 1
    EXPECT_EQ(markRange(rows, 5, 99), 2); // never beyond the last row
    std::string marks;
    for (const auto& r : rows)
        marks += r[stats::Mark].empty() ? '0' : '1';
    EXPECT_EQ(marks, "110011");
}

} // namespace
} // namespace qxc::views
