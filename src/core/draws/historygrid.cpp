/*
 * Turns a draw history into the cells of a trend grid: period, digits and last position on the
 * left, then one column per possible value. The constructor scans the draws once and fixes both
 * the styled row count and the newest hit of each value column. Rows appended later go after the
 * styled ones and take a simpler look, leaving those two untouched. cell() is the entry point: it
 * checks the range, then picks the new-row or the styled path, and both ask isHit whether a value
 * was drawn. The free functions supply headers, widths, the caption and mouse reactions.
 */
#include "core/draws/historygrid.h"

#include <utility>

#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

constexpr Rgb kEvenPositionBack = 0xE6FDE1; // distribution columns of positions 2, 4, 6
constexpr Rgb kLastValueBack = 0xC0FFFF;    // last-position columns
constexpr Rgb kAbsenceText = 0x808080;
constexpr Rgb kAbsenceBackEven = 0xC0C0C0;  // absence cells of positions 2, 4, 6
constexpr Rgb kAbsenceBackOther = 0xE0E0E0; // every other absence cell
constexpr Rgb kDigitsText = 0xFF0000;
constexpr Rgb kLastText = 0x0000FF;
constexpr Rgb kEvenRowPeriodBack = 0xC0FFC0;
constexpr Rgb kEvenRowNumberBack = 0xFFD1CE;

bool isDistribution(int column) { return column >= kFirstDistributionColumn && column < kHistoryColumnCount; }

// Position 1..6 of a digit column, 7 for the last-position columns.
int positionOf(int column) {
    // Each front position owns a run of kDigitValues columns, so with ten values the column at
    // offset 23 is position 3, and digitOf gives it digit 3. Only meaningful for distribution
    // columns: the division has no guard for the columns before them.
    return column >= kFirstLastValueColumn ? kPositions : (column - kFirstDistributionColumn) / kDigitValues + 1;
}

// The digit of a front position's distribution column.
int digitOf(int column) { return (column - kFirstDistributionColumn) % kDigitValues; }

bool isEvenPositionColumn(int column) {
    const int position = positionOf(column);
    return position <= kFrontPositions && position % 2 == 0;
}

} // namespace

std::string historyHeaderText(int column) {
    switch (column) {
    case kPeriodColumn:
        return "期 号";
    case kDigitsColumn:
        return "开奖正号";
    case kLastColumn:
        return "末";
    default:
        break;
    }
    if (column >= kFirstLastValueColumn && column < kHistoryColumnCount) {
        // Padded to the width of a stored last position, so value 7 reads "07". Hit cells reuse
        // this text as their content.
        return shell::zeroPadded(column - kFirstLastValueColumn, static_cast<int>(kLastChars));
    }
    if (isDistribution(column))
        return std::string(1, char('0' + digitOf(column)));
    return {};
}

// Twips are 1/1440 inch: at 96 dpi one pixel is 15 twips, so a value column of 300 is 20 pixels
// wide.
int historyColumnWidthTwips(int column) {
    switch (column) {
    case kPeriodColumn:
        return 830;
    case kDigitsColumn:
        return 870;
    case kLastColumn:
        return 330;
    default:
        return 300;
    }
}

// The row count is read from m_history, not from the parameter, which is already moved from; this
// needs m_history to be declared before m_styledRows.
HistoryGrid::HistoryGrid(DrawHistory history) : m_history(std::move(history)), m_styledRows(int(m_history.size())) {
    m_newestHit.fill(-1);
    // Runs from the newest row to the oldest, so the first hit met in a column is its newest and
    // later ones leave it alone. A column without any hit keeps -1.
    for (int row = int(m_history.size()) - 1; row >= 0; --row) {
        const DrawRecord& draw = m_history[std::size_t(row)];
        for (int position = 1; position <= kFrontPositions; ++position) {
            if (std::size_t(position) > draw.digits.size())
                break;
            const char c = draw.digits[std::size_t(position - 1)];
            // Any other character would give a column index outside this position's run.
            if (c >= '0' && c <= '9') {
                int& newest = m_newestHit[std::size_t(distributionColumn(position, c - '0'))];
                if (newest < 0)
                    newest = row;
            }
        }
        if (const int value = lastValueOf(draw.last); value >= 0) {
            int& newest = m_newestHit[std::size_t(kFirstLastValueColumn + value)];
            if (newest < 0)
                newest = row;
        }
    }
}

int HistoryGrid::rowCount() const { return m_history.empty() ? 1 : int(m_history.size()); }

// m_newRows stays parallel to the tail of m_history beyond m_styledRows, one kind per appended
// draw. m_newestHit is not updated, so absence counts in the styled rows do not change when draws
// arrive.
void HistoryGrid::append(const DrawHistory& draws, NewRowKind kind) {
    m_history.insert(m_history.end(), draws.begin(), draws.end());
    m_newRows.insert(m_newRows.end(), draws.size(), kind);
}

std::optional<NewRowKind> HistoryGrid::newRowKind(int row) const {
    const int index = row - m_styledRows;
    if (index < 0 || index >= int(m_newRows.size()))
        return std::nullopt;
    return m_newRows[std::size_t(index)];
}

// Covers styled and appended rows alike. Digits shorter than the position count as a miss.
bool HistoryGrid::isHit(int row, int column) const {
    if (row < 0 || row >= int(m_history.size()) || !isDistribution(column))
        return false;
    const DrawRecord& draw = m_history[std::size_t(row)];
    if (column >= kFirstLastValueColumn)
        return lastValueOf(draw.last) == column - kFirstLastValueColumn;
    const std::size_t index = std::size_t(positionOf(column) - 1);
    return index < draw.digits.size() && draw.digits[index] == char('0' + digitOf(column));
}

// Counts only the run of misses after a column's newest hit; misses before that hit give 0. With
// the newest hit in row 95, row 98 shows 3. A column never hit has -1, so row 0 shows 1 and the
// count equals the number of rows so far.
int HistoryGrid::absenceCount(int row, int column) const {
    if (row < 0 || row >= m_styledRows || !isDistribution(column))
        return 0;
    const int newest = m_newestHit[std::size_t(column)];
    return row > newest ? row - newest : 0;
}

HistoryCell HistoryGrid::cell(int row, int column) const {
    if (row < 0 || row >= int(m_history.size()) || column < 0 || column >= kHistoryColumnCount)
        return {}; // also the one empty row of an empty history
    if (const std::optional<NewRowKind> kind = newRowKind(row))
        return newRowCell(row, column, *kind);
    return styledCell(row, column);
}

HistoryCell HistoryGrid::newRowCell(int row, int column, NewRowKind kind) const {
    const DrawRecord& draw = m_history[std::size_t(row)];
    HistoryCell cell;
    switch (column) {
    case kPeriodColumn:
        cell.text = draw.period;
        break;
    case kDigitsColumn:
        cell.text = draw.digits;
        if (kind == NewRowKind::Updated)
            cell.foreground = kDigitsText;
        break;
    case kLastColumn:
        cell.text = draw.last;
        if (kind == NewRowKind::Updated)
            cell.foreground = kLastText;
        break;
    default:
        // Returns before the background is set below, so a hand-entered row is coloured only in
        // its three text columns.
        if (kind == NewRowKind::HandEntered)
            return cell;
        if (isHit(row, column)) {
            cell.text = historyHeaderText(column);
            const int position = positionOf(column);
            cell.picture = position == kPositions ? BallPicture::LastPosition
                           : position % 2 == 1    ? BallPicture::OddPosition
                                                  : BallPicture::EvenPosition;
        }
        break;
    }
    cell.background = kNewRowBackground;
    return cell;
}

HistoryCell HistoryGrid::styledCell(int row, int column) const {
    HistoryCell cell;
    const DrawRecord& draw = m_history[std::size_t(row)];
    const bool evenRow = row % 2 == 1; // data rows are numbered from 1
    switch (column) {
    case kPeriodColumn:
        cell.text = draw.period;
        if (evenRow)
            cell.background = kEvenRowPeriodBack;
        return cell;
    case kDigitsColumn:
        cell.text = draw.digits;
        cell.foreground = kDigitsText;
        if (evenRow)
            cell.background = kEvenRowNumberBack;
        return cell;
    case kLastColumn:
        cell.text = draw.last;
        cell.foreground = kLastText;
        if (evenRow)
            cell.background = kEvenRowNumberBack;
        return cell;
    default:
        break;
    }

    if (column >= kFirstLastValueColumn)
        cell.background = kLastValueBack;
    else if (isEvenPositionColumn(column))
        cell.background = kEvenPositionBack;

    if (isHit(row, column)) {
        cell.text = historyHeaderText(column);
        // Measured against the styled rows, not all rows, so appending draws does not take the
        // balls from rows that already have them.
        if (row >= m_styledRows - kPictureRows) {
            const int position = positionOf(column);
            cell.picture = position == kPositions ? BallPicture::LastPosition
                           : position % 2 == 1    ? BallPicture::OddPosition
                                                  : BallPicture::EvenPosition;
        }
        return cell;
    }
    // Replaces the column background chosen above; a miss older than the newest hit has count 0
    // and stays an empty cell in its column colour.
    if (const int count = absenceCount(row, column); count > 0) {
        cell.text = std::to_string(count);
        cell.foreground = kAbsenceText;
        cell.background = isEvenPositionColumn(column) ? kAbsenceBackEven : kAbsenceBackOther;
    }
    return cell;
}

std::string historyCaption(std::string_view version, std::size_t drawCount) {
    std::string caption = "中国体育彩票七星彩Velqor V";
    caption += version;
    caption += "--共有历史数据 ";
    caption += std::to_string(drawCount);
    caption += " 期";
    return caption;
}

int historyGridWidthAfterHover(int rows, int row, int column, int currentWidth) {
    if (column != kPeriodColumn || row < 0 || row >= rows)
        return currentWidth;
    // Wide for the last 19 rows: of 100 rows, 81 to 99 widen the grid and 80 narrows it. With
    // fewer than 20 rows every row widens it. Hovering elsewhere keeps the current width.
    return row > rows - 20 ? kWideWidthTwips : kNarrowWidthTwips;
}

HistoryRightClick historyRightClickAction(int column) {
    if (column == kDigitsColumn)
        return HistoryRightClick::ManualEntry;
    // Everything else, the last-position text column included, leads to the distribution page.
    return column == kPeriodColumn ? HistoryRightClick::PeriodMenu : HistoryRightClick::DistributionPage;
}

} // namespace qxc::draws
