#include "core/views/analysisstate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::views {

namespace {

constexpr std::string_view kFieldSeparator = "|";

// The lines of a text split at LF, each without the CR before its LF: the state reads
// the same whether it was saved with CR LF or LF line ends. Walked once, in place.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    // The next piece; false past the last one (the text after the final line break,
    // which is a piece of its own, empty when the text ends with a line break).
    bool next(std::string_view& line, bool& last) {
        if (m_done)
            return false;
        std::size_t end = m_text.find('\n', m_at);
        last = end == std::string_view::npos;
        if (last) {
            end = m_text.size();
            m_done = true;
        }
        line = m_text.substr(m_at, end - m_at);
        if (!last && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_at = end + 1;
        return true;
    }

    // Line breaks still ahead: the lines before the final piece.
    std::size_t linesLeft() const {
        return m_done ? 0
                      : static_cast<std::size_t>(
                            std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_at), m_text.end(), '\n'));
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_done = false;
};

// The first count fields of line split at "|"; fewer when the line has fewer. Fields
// beyond them are not even looked at, so a long line costs nothing in memory.
std::size_t firstFields(std::string_view line, std::string_view* fields, std::size_t count) {
    std::size_t found = 0;
    std::size_t begin = 0;
    while (found < count) {
        const std::size_t end = line.find(kFieldSeparator, begin);
        fields[found++] = line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (end == std::string_view::npos)
            break;
        begin = end + kFieldSeparator.size();
    }
    return found;
}

} // namespace

namespace {

// The state's header lines into state, and each row line with at least nine fields
// handed to onRow(line, fields); nullopt when the text is no state.
template <typename OnRow>
std::optional<AnalysisState> parseStateLines(std::string_view text, std::size_t maxRows, OnRow&& onRow) {
    LineReader lines(text);
    std::string_view header[3];
    bool last = false;
    for (std::string_view& line : header) {
        if (!lines.next(line, last))
            return std::nullopt;
    }

    AnalysisState state;
    state.cutoffText = header[0];
    state.shownText = header[1];
    // A ticket name is never empty: empty fields (a line of bars) give no entry.
    for (std::size_t begin = 0; begin <= header[2].size();) {
        std::size_t end = header[2].find(kFieldSeparator, begin);
        if (end == std::string_view::npos)
            end = header[2].size();
        if (end > begin)
            state.ticketNames.emplace_back(header[2].substr(begin, end - begin));
        begin = end + kFieldSeparator.size();
    }

    // Rows: the lines from the fourth on; the piece after the final line break is
    // not a row (the text ends with a line break).
    // Design decision: a row line with fewer than nine fields is skipped and reading
    // goes on, instead of ending the pass there, so that the rows after a damaged line
    // are not lost when the state is written again at the next exit.
    // Counted before any row is made: the rows of too many lines are never built.
    if (!last && lines.linesLeft() > maxRows) {
        state.shownText = std::string(kNoDataShownText);
        return state;
    }
    std::string_view line;
    while (!last && lines.next(line, last)) {
        if (last)
            break;
        std::string_view fields[stats::StatColumnCount];
        if (firstFields(line, fields, stats::StatColumnCount) < stats::StatColumnCount)
            continue;
        onRow(line, fields);
    }
    return state;
}

stats::StatRow rowOf(const std::string_view (&fields)[stats::StatColumnCount]) {
    stats::StatRow row;
    for (int column = 0; column < stats::StatColumnCount; ++column)
        row[column] = std::string(fields[column]);
    return row;
}

} // namespace

std::optional<AnalysisState> parseAnalysisState(std::string_view text, std::size_t maxRows, StateRows kept) {
    std::vector<stats::StatRow> rows;
    std::optional<AnalysisState> state =
        parseStateLines(text, maxRows, [&](std::string_view, const std::string_view(&fields)[stats::StatColumnCount]) {
            if (kept == StateRows::All || (kept == StateRows::Marked && !fields[stats::Mark].empty()))
                rows.push_back(rowOf(fields));
        });
    if (state)
        state->rows = std::move(rows);
    return state;
}

namespace {

// The text of the state in pieces of about a megabyte, each ending with a line.
bool emitStateText(const AnalysisState& state, const stats::StatRowSource& rows, const shell::ByteSink& sink) {
    constexpr std::size_t kPiece = 1 << 20;
    std::string text;
    text += state.cutoffText;
    text += shell::kCrLf;
    text += state.shownText;
    text += shell::kCrLf;
    text += shell::join(state.ticketNames, kFieldSeparator);
    text += shell::kCrLf;
    for (std::size_t i = 0; i < rows.count; ++i) {
        const stats::StatRow row = rows.rowAt(i);
        for (int column = 0; column < stats::StatColumnCount; ++column) {
            if (column > 0)
                text += kFieldSeparator;
            text += row[column];
        }
        text += shell::kCrLf;
        if (text.size() >= kPiece) {
            if (!sink(text))
                return false;
            text.clear();
        }
    }
    return sink(text);
}

} // namespace

std::string analysisStateText(const AnalysisState& state) {
    std::string text;
    emitStateText(state, stats::rowSource(state.rows), [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

StateRead readAnalysisStateFile(const std::string& path, std::int64_t maxBytes, StateRows kept) {
    StateRead read;
    const std::int64_t length = shell::fileLength(path);
    if (length == 0 || (length < 0 && !std::filesystem::exists(std::filesystem::symlink_status(path))))
        return read; // no saved state
    if (length < 0) {
        read.unreadable = true; // a folder or another thing that is not a file
        return read;
    }
    if (length <= maxBytes) {
        auto bytes = shell::readFileBytes(path);
        // A NUL byte is never written by the exit: the file is damaged.
        if (!bytes || bytes->find('\0') != std::string::npos) {
            read.unreadable = true;
            return read;
        }
        std::string text = shell::gbkToUtf8(*bytes);
        bytes.reset();
        if (kept != StateRows::Lazy) {
            read.state = parseAnalysisState(text, kMaxAnalysisStateRows, kept);
            read.unreadable = !read.state;
            return read;
        }
        // The rows stay in the text; only where each one lies is kept.
        std::vector<std::pair<std::size_t, std::size_t>> rowLines;
        read.state = parseStateLines(
            text, kMaxAnalysisStateRows, [&](std::string_view line, const std::string_view(&)[stats::StatColumnCount]) {
                rowLines.emplace_back(static_cast<std::size_t>(line.data() - text.data()), line.size());
            });
        read.unreadable = !read.state;
        if (read.state)
            read.rowText = std::make_shared<const StateRowText>(StateRowText{std::move(text), std::move(rowLines)});
        return read;
    }

    // Too large: the three lines before the rows, from the file's first bytes only.
    constexpr std::size_t kHeadBytes = 1 << 20;
    std::ifstream in(path, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t end = 0;
    for (int line = 0; line < 3 && end != std::string::npos; ++line) {
        end = head.find('\n', end);
        if (end != std::string::npos)
            ++end;
    }
    if (end == std::string::npos || head.find('\0') < end) {
        read.unreadable = true;
        return read;
    }
    read.state = parseAnalysisState(shell::gbkToUtf8(std::string_view(head).substr(0, end)), kMaxAnalysisStateRows,
                                    StateRows::None);
    if (read.state)
        read.state->shownText = std::string(kNoDataShownText);
    read.unreadable = !read.state;
    return read;
}

std::optional<AnalysisState> readAnalysisState(const std::string& path, std::int64_t maxBytes, StateRows kept) {
    return readAnalysisStateFile(path, maxBytes, kept).state;
}

std::vector<std::string> readTicketNames(const std::string& path) {
    // The three lines before the rows only, however large the file.
    constexpr std::size_t kChunk = 1 << 16;
    std::ifstream in(path, std::ios::binary);
    std::string head;
    std::size_t breaks = 0;
    std::size_t end = std::string::npos;
    while (in && end == std::string::npos) {
        const std::size_t at = head.size();
        head.resize(at + kChunk);
        in.read(head.data() + at, static_cast<std::streamsize>(kChunk));
        head.resize(at + static_cast<std::size_t>(in.gcount()));
        for (std::size_t i = at; i < head.size() && end == std::string::npos; ++i)
            if (head[i] == '\n' && ++breaks == 3)
                end = i + 1;
    }
    const auto state = parseAnalysisState(shell::gbkToUtf8(std::string_view(head).substr(0, end)),
                                          kMaxAnalysisStateRows, StateRows::None);
    return state ? state->ticketNames : std::vector<std::string>{};
}

stats::StatRowSource StateRowText::rows() const {
    return {lines.size(), [this](std::size_t i) {
                std::string_view fields[stats::StatColumnCount];
                firstFields(std::string_view(text).substr(lines[i].first, lines[i].second), fields,
                            stats::StatColumnCount);
                return rowOf(fields);
            }};
}

StateLoad loadAnalysisState(const std::string& path, std::int64_t maxBytes, StateRows kept) {
    StateRead read = readAnalysisStateFile(path, maxBytes, kept);
    StateLoad load;
    load.state = std::move(read.state);
    load.rowText = std::move(read.rowText);
    if (read.unreadable) {
        const std::string backup = path + std::string(kUnreadableStateSuffix);
        load.message = shell::renameFile(path, backup) ? std::string(kUnreadableStateKeptMessage)
                                                       : std::string(kUnreadableStateNotKeptMessage);
        load.kept = load.message == kUnreadableStateKeptMessage;
        load.unreadable = true;
    }
    return load;
}

namespace {

Error unwritableState(const std::string& path) { return Error{"分析数据文件无法写入：" + path, ErrorCode::Unwritable}; }

} // namespace

Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state) {
    if (!shell::updateFileAtomic(path, shell::utf8ToGbk(analysisStateText(state))))
        return unwritableState(path);
    return {};
}

Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows,
                                std::int64_t maxBytes) {
    // Written as it is made: the legends of a million-item form view come to gigabytes.
    std::int64_t total = 0;
    bool tooLarge = rows.count > kMaxAnalysisStateRows;
    const bool written = !tooLarge && shell::updateTextFileStreamed(path, [&](const shell::ByteSink& sink) {
        return emitStateText(state, rows, [&](std::string_view piece) {
            total += static_cast<std::int64_t>(piece.size());
            if (total > maxBytes) {
                tooLarge = true; // gives up this write; the old file stays until the next one
                return false;
            }
            return sink(piece);
        });
    });
    if (!tooLarge)
        return written ? Result<void>() : unwritableState(path);
    AnalysisState withoutRows = state;
    withoutRows.shownText = std::string(kNoDataShownText);
    withoutRows.rows.clear();
    return writeAnalysisState(path, withoutRows);
}

Result<void> writeTicketNames(const std::string& path, const std::vector<std::string>& names) {
    // Line 3 as the reader finds it: it starts after the second LF and ends at the
    // third, less the CR before that LF; without a third LF it runs to the end of the
    // file. Lines end as they ended before; only line 3's text changes.
    constexpr std::size_t kChunk = 1 << 20;
    std::int64_t lineStart = -1, lineEnd = -1;
    bool crBeforeEnd = false; // the byte before line 3's LF is a CR
    bool nul = false;         // a NUL before line 3's end: the reader refuses the file
    {
        std::ifstream in(path, std::ios::binary);
        std::string buffer(kChunk, '\0');
        std::int64_t offset = 0;
        int breaks = 0;
        char previous = '\0';
        while (in && lineEnd < 0) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < got && lineEnd < 0; ++i) {
                const std::int64_t at = offset + static_cast<std::int64_t>(i);
                nul = nul || buffer[i] == '\0';
                if (buffer[i] == '\n') {
                    ++breaks;
                    if (breaks == 2) {
                        lineStart = at + 1;
                    } else if (breaks == 3) {
                        crBeforeEnd = previous == '\r' && at > lineStart;
                        lineEnd = crBeforeEnd ? at - 1 : at;
                    }
                }
                previous = buffer[i];
            }
            offset += static_cast<std::int64_t>(got);
        }
        if (lineStart >= 0 && lineEnd < 0)
            lineEnd = offset; // line 3 is the file's last piece
    }
    const std::string namesLine = shell::utf8ToGbk(shell::join(names, kFieldSeparator));
    if (lineStart < 0 || nul) {
        // Not a state the rewrite can keep: a file with something in it is kept as
        // data.bak before a state with the no-data texts and the names replaces it.
        if (shell::fileLength(path) > 0 && !shell::renameFile(path, path + std::string(kUnreadableStateSuffix)))
            return Error{std::string(kUnreadableStateNotKeptMessage), ErrorCode::Unwritable};
        AnalysisState state;
        state.cutoffText = std::string(kNoDataCutoffText);
        state.shownText = std::string(kNoDataShownText);
        state.ticketNames = names;
        return writeAnalysisState(path, state);
    }
    const bool written = shell::writeFileAtomicStreamed(path, [&](const shell::ByteSink& sink) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::string buffer(kChunk, '\0');
        // Copies the bytes from the reading position up to end (-1: the end of the file).
        auto copy = [&](std::int64_t end) {
            std::int64_t at = in.tellg();
            while (end < 0 || at < end) {
                const std::int64_t want = end < 0 ? std::int64_t(kChunk) : std::min<std::int64_t>(kChunk, end - at);
                in.read(buffer.data(), static_cast<std::streamsize>(want));
                const auto got = static_cast<std::size_t>(in.gcount());
                if (got == 0)
                    return end < 0 && !in.bad();
                if (!sink(std::string_view(buffer.data(), got)))
                    return false;
                at += static_cast<std::int64_t>(got);
            }
            return true;
        };
        if (!copy(lineStart) || !sink(namesLine))
            return false;
        in.clear();
        in.seekg(lineEnd);
        if (!in.good())
            return false;
        if (in.peek() == std::char_traits<char>::eof())
            return sink(shell::kCrLf); // line 3 ended the file: it ends with a line break now
        return copy(-1);
    });
    return written ? Result<void>() : unwritableState(path);
}

} // namespace qxc::views
