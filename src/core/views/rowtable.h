#pragma once
// The result grid's StatRows held compactly: the cells of every row lie in one text
// buffer, each row as its line of the state file (the nine cells joined by "|"), and
// a row keeps only where its line starts, where each cell ends and whether its mark
// was changed since. A million rows of the saved state take their text and 48 bytes
// each, instead of nine strings a row (about 300 bytes) beside it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::views {

class RowTable {
public:
    RowTable() = default;
    explicit RowTable(const std::vector<stats::StatRow>& rows);

    // Takes text as the buffer without copying it; rows are then added by
    // appendLine from lines that lie in it (a state file's text, read once).
    explicit RowTable(std::string text);
    // A row whose nine cells are the first nine "|"-separated fields of line, a view
    // into the buffer given to the constructor; the caller has found nine.
    void appendLine(std::string_view line, const std::string_view (&cells)[stats::StatColumnCount]);
    // A row copied into the buffer.
    void append(const stats::StatRow& row);
    void reserve(std::size_t rows) { m_rows.reserve(rows); }
    std::string_view buffer() const { return m_text; }

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    std::string_view cell(std::size_t row, int column) const;
    stats::StatRow row(std::size_t row) const;
    // The row as a line of the state file: its nine cells joined by "|", appended to out.
    void appendRowLine(std::size_t row, std::string& out) const;

    // 选: any text counts as a mark; a mark set is "√", one cleared is empty.
    bool isMarked(std::size_t row) const { return !cell(row, stats::Mark).empty(); }
    void setMark(std::size_t row, bool marked);

    // Keeps the rows at places, in that order (a sort's order, the rows a command
    // keeps); a place may not be listed twice. The buffer is made anew when most of
    // its text would belong to rows no longer held.
    void reorder(const std::vector<std::uint32_t>& places);

    std::vector<stats::StatRow> rows() const;
    // Row i made when asked for; valid while the table lives unchanged.
    stats::StatRowSource rowSource() const;

private:
    enum : std::uint8_t { MarkAsRead = 0, MarkSet = 1, MarkCleared = 2 };
    struct Row {
        std::uint64_t start = 0;                                  // the row's line in the buffer
        std::array<std::uint32_t, stats::StatColumnCount> ends{}; // each cell's end, from start
        std::uint8_t mark = MarkAsRead;
    };
    static_assert(sizeof(Row) <= 48);

    void compact();

    std::string m_text;
    std::vector<Row> m_rows;
    std::size_t m_heldBytes = 0; // the bytes of the lines of the rows held
};

} // namespace qxc::views
