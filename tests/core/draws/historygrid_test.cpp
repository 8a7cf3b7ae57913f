#include "core/draws/historygrid.h"

#include <gtest/gtest.h>

#include "support/historytext.h"

namespace qxc::draws {
namespace {

using qxc::testing::draw;

// Draws 2020001.. with the given digits and last positions.
DrawHistory history(const std::vector<std::pair<std::string, std::string>>& numbers) {
    DrawHistory draws;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::string sequence = std::to_string(i + 1);
        draws.push_back(
            draw("2020" + std::string(3 - sequence.size(), '0') + sequence, numbers[i].first, numbers[i].second));
    }
    return draws;
}

TEST(HistoryGrid, HitCellsShowTheirColumnsValue) {
    const HistoryGrid grid(history({{"123456", "14"}}));
    ASSERT_EQ(grid.rowCount(), 1);
    for (int position = 1; position <= 6; ++position) {
        const int column = distributionColumn(position, position);
        EXPECT_TRUE(grid.isHit(0, column)) << position;
        EXPECT_EQ(grid.cell(0, column).text, std::to_string(position));
    }
    EXPECT_TRUE(grid.isHit(0, 77));
    EXPECT_EQ(grid.cell(0, 77).text, "14");
    EXPECT_EQ(grid.cell(0, 0).text, "2020001");
    EXPECT_EQ(grid.cell(0, 1).text, "123456");
    EXPECT_EQ(grid.cell(0, 2).text, "14");
    int hits = 0;
    for (int column = kFirstDistributionColumn; column < kHistoryColumnCount; ++column)
        hits += grid.isHit(0, column);
    EXPECT_EQ(hits, 7);
}

TEST(HistoryGrid, AbsenceCountsRunBelowEachColumnsNewestHit) {
    // Position 1 holds 1, 2, 1, 3, 3: digit 1 was last hit in row 3, digit 2 in row 2,
    // digit 3 in the newest row, digit 0 never.
    const HistoryGrid grid(
        history({{"100000", "00"}, {"200000", "00"}, {"100000", "00"}, {"300000", "00"}, {"300000", "05"}}));
    const struct {
        int digit;
        std::vector<std::string> texts; // rows 1..5 of the column
    } cases[] = {
        {1, {"1", "", "1", "1", "2"}},
        {2, {"", "2", "1", "2", "3"}},
        {3, {"", "", "", "3", "3"}},    // the newest draw is a hit: no counts at all
        {0, {"1", "2", "3", "4", "5"}}, // never drawn: counts from the first row
    };
    for (const auto& c : cases)
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(grid.cell(row, distributionColumn(1, c.digit)).text, c.texts[std::size_t(row)])
                << "digit " << c.digit << " row " << row + 1;

    // Last position: 00 hit in row 4, 05 in row 5.
    EXPECT_EQ(grid.cell(4, kFirstLastValueColumn).text, "1");
    EXPECT_EQ(grid.cell(4, kFirstLastValueColumn + 5).text, "05");
    EXPECT_EQ(grid.cell(3, kFirstLastValueColumn + 5).text, "");
}

TEST(HistoryGrid, ColoursFollowPositionAndRowParity) {
    const HistoryGrid grid(history({{"000000", "00"}, {"111111", "01"}, {"000000", "00"}}));
    // Absence cells: grey text; darker in the columns of positions 2, 4, 6.
    const HistoryCell oddPosition = grid.cell(2, distributionColumn(1, 1));
    EXPECT_EQ(oddPosition.text, "1");
    EXPECT_EQ(oddPosition.foreground, Rgb{0x808080});
    EXPECT_EQ(oddPosition.background, Rgb{0xE0E0E0});
    EXPECT_EQ(grid.cell(2, distributionColumn(2, 1)).background, Rgb{0xC0C0C0});
    EXPECT_EQ(grid.cell(2, kFirstLastValueColumn + 1).background, Rgb{0xE0E0E0});
    // Hit cells and empty cells above a column's newest hit keep their column's shading.
    EXPECT_EQ(grid.cell(0, distributionColumn(1, 0)).background, std::nullopt);
    EXPECT_EQ(grid.cell(0, distributionColumn(2, 0)).background, Rgb{0xE6FDE1});
    EXPECT_EQ(grid.cell(0, distributionColumn(6, 0)).background, Rgb{0xE6FDE1});
    EXPECT_EQ(grid.cell(0, kFirstLastValueColumn).background, Rgb{0xC0FFFF});
    const HistoryCell aboveHit = grid.cell(0, distributionColumn(2, 1));
    EXPECT_EQ(aboveHit.text, "");
    EXPECT_EQ(aboveHit.background, Rgb{0xE6FDE1});
    EXPECT_EQ(aboveHit.foreground, std::nullopt);
    // Odd data rows: red digits, blue last position; even rows add their backgrounds.
    EXPECT_EQ(grid.cell(0, kPeriodColumn).background, std::nullopt);
    EXPECT_EQ(grid.cell(0, kDigitsColumn).foreground, Rgb{0xFF0000});
    EXPECT_EQ(grid.cell(0, kLastColumn).foreground, Rgb{0x0000FF});
    EXPECT_EQ(grid.cell(1, kPeriodColumn).background, Rgb{0xC0FFC0});
    EXPECT_EQ(grid.cell(1, kDigitsColumn).background, Rgb{0xFFD1CE});
    EXPECT_EQ(grid.cell(1, kDigitsColumn).foreground, Rgb{0xFF0000});
    EXPECT_EQ(grid.cell(1, kLastColumn).background, Rgb{0xFFD1CE});
    EXPECT_EQ(grid.cell(1, kLastColumn).foreground, Rgb{0x0000FF});
}

TEST(HistoryGrid, BallPicturesOnlyOnTheNewestEightyDraws) {
    const struct {
        int draws;
        int firstPictureRow;
    } cases[] = {{100, 20}, {80, 0}, {50, 0}};
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> numbers(std::size_t(c.draws), {"135790", "07"});
        const HistoryGrid grid(history(numbers));
        for (int row = 0; row < c.draws; ++row) {
            const bool pictured = row >= c.firstPictureRow;
            EXPECT_EQ(grid.cell(row, distributionColumn(1, 1)).picture,
                      pictured ? BallPicture::OddPosition : BallPicture::None)
                << c.draws << " draws, row " << row + 1;
            EXPECT_EQ(grid.cell(row, distributionColumn(2, 3)).picture,
                      pictured ? BallPicture::EvenPosition : BallPicture::None);
            EXPECT_EQ(grid.cell(row, kFirstLastValueColumn + 7).picture,
                      pictured ? BallPicture::LastPosition : BallPicture::None);
            // Digit text stays over the picture; cells that are no hit get none.
            EXPECT_EQ(grid.cell(row, distributionColumn(1, 1)).text, "1");
            EXPECT_EQ(grid.cell(row, distributionColumn(1, 2)).picture, BallPicture::None);
        }
    }
}

TEST(HistoryGrid, DamagedDrawsAndAnEmptyHistoryGiveNoHits) {
    const HistoryGrid grid(history({{"12a4", "x1"}, {"", "15"}}));
    EXPECT_TRUE(grid.isHit(0, distributionColumn(1, 1)));
    EXPECT_FALSE(grid.isHit(0, distributionColumn(3, 0)));
    EXPECT_FALSE(grid.isHit(1, kFirstLastValueColumn + 1)); // 15 is beyond the last position's range
    EXPECT_EQ(grid.cell(0, distributionColumn(5, 0)).text, "1");
    EXPECT_EQ(grid.cell(5, 3).text, "");
    EXPECT_EQ(grid.cell(0, 99).text, "");

    const HistoryGrid empty(DrawHistory{});
    EXPECT_EQ(empty.rowCount(), 1); // the grid keeps one empty data row
    for (int column = 0; column < kHistoryColumnCount; ++column)
        EXPECT_EQ(empty.cell(0, column).text, "") << column;
}

// Rows loaded at start keep every cell when draws are appended; the new rows are drawn
// as the command that added them leaves them.
TEST(HistoryGrid, AppendedDrawsLeaveTheOlderRowsAsTheyWere) {
    std::vector<std::pair<std::string, std::string>> numbers(std::size_t(100), {"135790", "07"});
    numbers[40] = {"246801", "03"};
    const HistoryGrid before(history(numbers));
    HistoryGrid grid = before;
    // Hits in columns whose older rows show counts (digit 2 at position 1, last 03).
    const DrawHistory updated{draw("2020101", "200000", "03"), draw("2020102", "212345", "14")};
    const DrawHistory typed{draw("2020103", "999999", "09")};
    grid.append(updated, NewRowKind::Updated);
    grid.append(typed, NewRowKind::HandEntered);

    ASSERT_EQ(grid.rowCount(), 103);
    EXPECT_EQ(grid.styledRowCount(), 100);
    EXPECT_EQ(grid.history().size(), 103u);
    for (int row = 0; row < 100; ++row) {
        EXPECT_FALSE(grid.newRowKind(row));
        for (int column = 0; column < kHistoryColumnCount; ++column) {
            const HistoryCell was = before.cell(row, column);
            const HistoryCell is = grid.cell(row, column);
            ASSERT_EQ(is.text, was.text) << "row " << row << ", column " << column;
            ASSERT_EQ(is.background, was.background) << "row " << row << ", column " << column;
            ASSERT_EQ(is.foreground, was.foreground) << "row " << row << ", column " << column;
            ASSERT_EQ(is.picture, was.picture) << "row " << row << ", column " << column;
        }
    }
    EXPECT_EQ(grid.cell(99, distributionColumn(1, 2)).text, "59"); // digit 2 last seen in row 41
    EXPECT_EQ(grid.cell(99, kFirstLastValueColumn + 3).text, "59");
    EXPECT_EQ(grid.cell(20, distributionColumn(1, 1)).picture, BallPicture::OddPosition);

    // A web update's or an import's rows: yellow across, hits with pictures, no counts.
    EXPECT_EQ(grid.newRowKind(100), NewRowKind::Updated);
    EXPECT_EQ(grid.cell(100, kPeriodColumn).text, "2020101");
    EXPECT_EQ(grid.cell(100, kDigitsColumn).foreground, Rgb(0xFF0000));
    EXPECT_EQ(grid.cell(100, kLastColumn).foreground, Rgb(0x0000FF));
    for (int column : {0, 1, 2, 3, 40, 77})
        EXPECT_EQ(grid.cell(100, column).background, kNewRowBackground) << column;
    EXPECT_EQ(grid.cell(101, distributionColumn(1, 2)).text, "2");
    EXPECT_EQ(grid.cell(101, distributionColumn(1, 2)).picture, BallPicture::OddPosition);
    EXPECT_EQ(grid.cell(101, kFirstLastValueColumn + 14).picture, BallPicture::LastPosition);
    EXPECT_EQ(grid.cell(101, distributionColumn(1, 0)).text, "");
    EXPECT_EQ(grid.absenceCount(101, distributionColumn(1, 0)), 0);

    // A hand entry: the three left cells yellow, nothing in the distribution area.
    EXPECT_EQ(grid.newRowKind(102), NewRowKind::HandEntered);
    for (int column : {0, 1, 2})
        EXPECT_EQ(grid.cell(102, column).background, kNewRowBackground);
    EXPECT_EQ(grid.cell(102, kDigitsColumn).text, "999999");
    for (int column : {distributionColumn(1, 9), distributionColumn(1, 0), kFirstLastValueColumn + 9}) {
        EXPECT_EQ(grid.cell(102, column).text, "") << column;
        EXPECT_FALSE(grid.cell(102, column).background) << column;
    }

    // An empty grid's one empty row gives way to the first appended draw.
    HistoryGrid empty(DrawHistory{});
    empty.append(typed, NewRowKind::Updated);
    EXPECT_EQ(empty.rowCount(), 1);
    EXPECT_EQ(empty.cell(0, kPeriodColumn).text, "2020103");
    EXPECT_EQ(empty.newRowKind(0), NewRowKind::Updated);
}

TEST(HistoryGrid, HeadersWidthsAndCaption) {
    EXPECT_EQ(historyHeaderText(0), "期 号");
    EXPECT_EQ(historyHeaderText(1), "开奖正号");
    EXPECT_EQ(historyHeaderText(2), "末");
    EXPECT_EQ(historyHeaderText(3), "0");
    EXPECT_EQ(historyHeaderText(62), "9");
    EXPECT_EQ(historyHeaderText(63), "00");
    EXPECT_EQ(historyHeaderText(77), "14");
    EXPECT_EQ(historyColumnWidthTwips(0) + historyColumnWidthTwips(1) + historyColumnWidthTwips(2), 2030);
    EXPECT_EQ(historyColumnWidthTwips(40), 300);
    EXPECT_EQ(historyCaption("4.0.0.32", 3012), "中国体育彩票七星彩Velqor V4.0.0.32--共有历史数据 3012 期");
}

TEST(HistoryGridWidth, WidensOverTheNewest19PeriodsAndNarrowsOverOthers) {
    const int wide = kWideWidthTwips;
    const int narrow = kNarrowWidthTwips;
    const int other = 5000; // some width the grid has now
    const struct {
        const char* what;
        int rows, row, column, expected;
    } cases[] = {
        {"100 draws: draw 82", 101, 82, 0, wide},
        {"100 draws: the newest", 101, 100, 0, wide},
        {"100 draws: draw 81", 101, 81, 0, narrow},
        {"100 draws: the header", 101, 0, 0, narrow},
        {"18 draws: the header", 19, 0, 0, wide},
        {"19 draws: the oldest", 20, 1, 0, wide},
        {"19 draws: the header", 20, 0, 0, narrow},
        {"another column keeps the width", 101, 100, 1, other},
        {"a distribution column keeps the width", 101, 5, 40, other},
        {"below the rows keeps the width", 101, 101, 0, other},
        {"outside the grid keeps the width", 101, -1, 0, other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyGridWidthAfterHover(c.rows, c.row, c.column, other), c.expected) << c.what;
}

} // namespace
} // namespace qxc::draws
