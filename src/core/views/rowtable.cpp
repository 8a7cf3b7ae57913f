/*
 * Keeps result rows as byte offsets into one shared text, so that marking and reordering work on
 * small records. Rows come in either as views into a text handed over whole or as cells copied to
 * the text's end. A changed mark is kept beside the offsets and laid over the stored text when a
 * cell or line is read. Reordering replaces the records first and rewrites the text only when less
 * than half of it is still held.
 */
#include "core/views/rowtable.h"

namespace qxc::views {

using stats::StatColumnCount;

RowTable::RowTable(const std::vector<stats::StatRow>& rows) {
    m_rows.reserve(rows.size());
    for (const stats::StatRow& row : rows)
        append(row);
}

RowTable::RowTable(std::string text) : m_text(std::move(text)) {}

// line must point into m_text itself, because start is the distance between the two pointers. The
// stored offsets stay right when a later append moves the buffer; views into it do not.
void RowTable::appendLine(std::string_view line, const std::string_view (&cells)[StatColumnCount]) {
    Row row;
    row.start = static_cast<std::uint64_t>(line.data() - m_text.data());
    for (int column = 0; column < StatColumnCount; ++column)
        row.ends[std::size_t(column)] =
            static_cast<std::uint32_t>(cells[column].data() + cells[column].size() - line.data());
    m_heldBytes += row.ends.back();
    m_rows.push_back(row);
}

void RowTable::append(const stats::StatRow& row) {
    Row added;
    added.start = m_text.size();
    for (int column = 0; column < StatColumnCount; ++column) {
        if (column > 0)
            m_text += '|';
        m_text += row[column];
        // An end is counted from the row's start and leaves out the separator: cells "a" and "bc"
        // lie as "a|bc" with ends 1 and 4.
        added.ends[std::size_t(column)] = static_cast<std::uint32_t>(m_text.size() - added.start);
    }
    m_heldBytes += added.ends.back();
    m_rows.push_back(added);
}

std::string_view RowTable::cell(std::size_t index, int column) const {
    const Row& row = m_rows[index];
    if (column == stats::Mark && row.mark != MarkAsRead)
        return row.mark == MarkSet ? stats::kMarkText : std::string_view();
    // The + 1 steps over the separator: with ends 1 and 4, cell 1 begins at 2 and has 4 - 2 = 2
    // bytes.
    const std::size_t begin = column == 0 ? 0 : row.ends[std::size_t(column - 1)] + 1;
    return std::string_view(m_text).substr(row.start + begin, row.ends[std::size_t(column)] - begin);
}

stats::StatRow RowTable::row(std::size_t index) const {
    stats::StatRow row;
    for (int column = 0; column < StatColumnCount; ++column)
        row[column] = std::string(cell(index, column));
    return row;
}

void RowTable::appendRowLine(std::size_t index, std::string& out) const {
    const Row& row = m_rows[index];
    const std::string_view line = std::string_view(m_text).substr(row.start, row.ends.back());
    if (row.mark == MarkAsRead) {
        out += line;
        return;
    }
    // The mark inside the stored line is out of date here, so cell() supplies the current one.
    out += cell(index, stats::Mark);
    out += line.substr(row.ends[0]); // from the "|" after 选
}

void RowTable::setMark(std::size_t index, bool marked) { m_rows[index].mark = marked ? MarkSet : MarkCleared; }

void RowTable::reorder(const std::vector<std::uint32_t>& places) {
    std::vector<Row> rows;
    rows.reserve(places.size());
    std::size_t held = 0;
    for (const std::uint32_t place : places) {
        rows.push_back(m_rows[place]);
        held += rows.back().ends.back();
    }
    m_rows = std::move(rows);
    m_heldBytes = held;
    if (m_heldBytes < m_text.size() / 2)
        compact();
}

void RowTable::compact() {
    std::string text;
    text.reserve(m_heldBytes);
    for (Row& row : m_rows) {
        const std::size_t start = text.size();
        // Copies from the old m_text, which must stay whole until the loop ends. The ends are
        // relative to start and need no change.
        text.append(m_text, row.start, row.ends.back());
        row.start = start;
    }
    m_text = std::move(text);
}

std::vector<stats::StatRow> RowTable::rows() const {
    std::vector<stats::StatRow> out;
    out.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        out.push_back(row(i));
    return out;
}

stats::StatRowSource RowTable::rowSource() const {
    return {m_rows.size(), [this](std::size_t i) { return row(i); }};
}

} // namespace qxc::views
