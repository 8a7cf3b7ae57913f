#pragma once
// The history grid CPhistory as plain data: 78 columns (period, main digits, last
// position, then one distribution column per position and digit and one per
// last-position value), one data row per draw, oldest first. Every cell's text,
// colours and ball picture follow from the draws alone, so the grid's model asks
// for one cell at a time and nothing is stored per cell.
//
// The grid is styled once, over the draws it was built with (absence counts, ball
// pictures of the newest 80, row colours). Draws appended while the program runs
// (web update, import, hand entry) do not restyle it: the older rows keep the cells
// they had, and each new row is drawn as the command that added it leaves it, until
// the next start builds the grid afresh.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/shell/colour.h"

namespace qxc::draws {

inline constexpr int kPeriodColumn = 0;
inline constexpr int kDigitsColumn = 1;
inline constexpr int kLastColumn = 2;
inline constexpr int kFirstDistributionColumn = 3;                                   // position 1, digit 0
inline constexpr int kFirstLastValueColumn = kFirstDistributionColumn + kFrontSlots; // last position 00
inline constexpr int kHistoryColumnCount = kFirstLastValueColumn + kLastValues;
// Only the newest draws carry ball pictures, however long the history is.
inline constexpr int kPictureRows = 80;

// Design widths of the history grid: narrow shows the three left columns, wide all 78.
inline constexpr int kNarrowWidthTwips = 2315;
inline constexpr int kWideWidthTwips = 24860;

// Header texts: "期 号", "开奖正号", "末", then the digit of each position column and
// "00".."14" for the last-position columns.
std::string historyHeaderText(int column);
int historyColumnWidthTwips(int column);

// The column of position p (1..6) and digit d (0..9).
constexpr int distributionColumn(int position, int digit) {
    return kFirstDistributionColumn + kDigitValues * (position - 1) + digit;
}

// Which picture a hit cell of the newest draws shows.
enum class BallPicture {
    None,
    OddPosition,  // data/CPdata/ball1.jpg: positions 1, 3, 5
    EvenPosition, // data/CPdata/ball.jpg: positions 2, 4, 6
    LastPosition, // data/CPdata/ball2.jpg
};

struct HistoryCell {
    std::string text;
    std::optional<Rgb> background; // nullopt: the grid's plain background
    std::optional<Rgb> foreground; // nullopt: the grid's plain text colour
    BallPicture picture = BallPicture::None;
};

// The background of an appended row (the whole row, or its three left cells).
inline constexpr Rgb kNewRowBackground = 0xFFFF00;

// How a row appended while the program runs is drawn.
enum class NewRowKind {
    Updated,    // web update and import: the whole row yellow, its hit cells with their
                // digits and pictures, no absence counts
    HandEntered // hand entry: the three left cells yellow, the distribution area blank
};

class HistoryGrid {
public:
    explicit HistoryGrid(DrawHistory history);

    const DrawHistory& history() const { return m_history; }
    // Data rows: one per draw, or one empty row when there is no draw.
    int rowCount() const;

    // Appends draws as new rows of the given kind; the rows before them keep their cells.
    void append(const DrawHistory& draws, NewRowKind kind);
    // The rows the grid was built with; the rows from here on were appended.
    int styledRowCount() const { return m_styledRows; }
    // The kind of an appended row, nullopt for a row the grid was built with.
    std::optional<NewRowKind> newRowKind(int row) const;

    // The cell of data row (0 = oldest draw) and column; out of range gives an empty cell.
    HistoryCell cell(int row, int column) const;

    // True when draw row holds the value of distribution column (3..77).
    bool isHit(int row, int column) const;
    // The absence count shown in a distribution cell: the number of draws since the
    // column's newest hit (counting from the first row when it has none), for the
    // rows below that hit; 0 for every other cell. Counted over the rows the grid was
    // built with; an appended row shows none.
    int absenceCount(int row, int column) const;

private:
    HistoryCell styledCell(int row, int column) const;
    HistoryCell newRowCell(int row, int column, NewRowKind kind) const;

    DrawHistory m_history;
    int m_styledRows = 0;
    std::vector<NewRowKind> m_newRows; // kinds of the rows from m_styledRows on
    // Per column, the row of its newest hit among the styled rows, -1 when it has none.
    std::array<int, kHistoryColumnCount> m_newestHit{};
};

// The window caption: "中国体育彩票七星彩Velqor V" + version + "--共有历史数据 " + count + " 期".
std::string historyCaption(std::string_view version, std::size_t drawCount);

// The grid's tooltip.
inline constexpr std::string_view kHistoryGridTooltip =
    "\r\n鼠标停在最近期号，可查看奖号分布图，停在最远期号关闭显示；右击奖号区域手工输入最新数据；"
    "右击期号可删除最新一期；右击其他区域查看更多形态";

// The history grid's width (twips) after the mouse moved over the cell (row, column),
// with rows the grid's row count including the header row (row 0): over the period
// column of one of the newest 19 draws (row > rows - 20) it widens, over any other
// row of the period column (the header included) it narrows, elsewhere (another
// column, or outside the rows) it keeps currentWidth.
int historyGridWidthAfterHover(int rows, int row, int column, int currentWidth);

// What a right click over a column of the history grid does.
enum class HistoryRightClick {
    ManualEntry,      // over the main digits (column 1)
    PeriodMenu,       // over the periods (column 0): the menu with 删除最新一期…
    DistributionPage, // anywhere else: open the number-distribution page
};
HistoryRightClick historyRightClickAction(int column);

} // namespace qxc::draws
