#include "core/views/analysisstate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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

std::optional<AnalysisState> parseAnalysisState(std::string_view text, std::size_t maxRows) {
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
        stats::StatRow row;
        for (int column = 0; column < stats::StatColumnCount; ++column)
            row[column] = std::string(fields[column]);
        state.rows.push_back(std::move(row));
    }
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

StateRead readAnalysisStateFile(const std::string& path, std::int64_t maxBytes) {
    StateRead read;
    const std::int64_t length = shell::fileLength(path);
    if (length == 0 || (length < 0 && !std::filesystem::exists(std::filesystem::symlink_status(path))))
        return read; // no saved state
    if (length < 0) {
        read.unreadable = true; // a folder or another thing that is not a file
        return read;
    }
    if (length <= maxBytes) {
        const auto bytes = shell::readFileBytes(path);
        // A NUL byte is never written by the exit: the file is damaged.
        if (!bytes || bytes->find('\0') != std::string::npos) {
            read.unreadable = true;
            return read;
        }
        read.state = parseAnalysisState(shell::gbkToUtf8(*bytes));
        read.unreadable = !read.state;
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
    read.state = parseAnalysisState(shell::gbkToUtf8(std::string_view(head).substr(0, end)));
    if (read.state)
        read.state->shownText = std::string(kNoDataShownText);
    read.unreadable = !read.state;
    return read;
}

std::optional<AnalysisState> readAnalysisState(const std::string& path, std::int64_t maxBytes) {
    return readAnalysisStateFile(path, maxBytes).state;
}

StateLoad loadAnalysisState(const std::string& path, std::int64_t maxBytes) {
    StateRead read = readAnalysisStateFile(path, maxBytes);
    StateLoad load;
    load.state = std::move(read.state);
    if (read.unreadable) {
        const std::string backup = path + std::string(kUnreadableStateSuffix);
        load.message = shell::renameFile(path, backup) ? std::string(kUnreadableStateKeptMessage)
                                                       : std::string(kUnreadableStateNotKeptMessage);
        load.kept = load.message == kUnreadableStateKeptMessage;
        load.unreadable = true;
    }
    return load;
}

bool writeAnalysisState(const std::string& path, const AnalysisState& state) {
    return shell::writeTextFile(path, analysisStateText(state));
}

bool writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows,
                        std::int64_t maxBytes) {
    // Written as it is made: the legends of a million-item form view come to gigabytes.
    std::int64_t total = 0;
    bool tooLarge = rows.count > kMaxAnalysisStateRows;
    const bool written = !tooLarge && shell::writeTextFileStreamed(path, [&](const shell::ByteSink& sink) {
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
        return written;
    AnalysisState withoutRows = state;
    withoutRows.shownText = std::string(kNoDataShownText);
    withoutRows.rows.clear();
    return writeAnalysisState(path, withoutRows);
}

bool writeTicketNames(const std::string& path, const std::vector<std::string>& names) {
    // Where line 3 starts and ends: after the second CR LF, at the third.
    constexpr std::size_t kChunk = 1 << 20;
    std::int64_t lineStart = -1, lineEnd = -1;
    {
        std::ifstream in(path, std::ios::binary);
        std::string buffer(kChunk, '\0');
        std::int64_t offset = 0;
        int breaks = 0;
        bool afterCr = false;
        while (in && lineEnd < 0) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < got && lineEnd < 0; ++i) {
                if (afterCr && buffer[i] == '\n') {
                    ++breaks;
                    if (breaks == 2)
                        lineStart = offset + static_cast<std::int64_t>(i) + 1;
                    else if (breaks == 3)
                        lineEnd = offset + static_cast<std::int64_t>(i) - 1;
                }
                afterCr = buffer[i] == '\r';
            }
            offset += static_cast<std::int64_t>(got);
        }
    }
    const std::string namesLine = shell::utf8ToGbk(shell::join(names, kFieldSeparator));
    if (lineEnd < 0) {
        AnalysisState state;
        state.cutoffText = std::string(kNoDataCutoffText);
        state.shownText = std::string(kNoDataShownText);
        state.ticketNames = names;
        return writeAnalysisState(path, state);
    }
    return shell::writeFileAtomicStreamed(path, [&](const shell::ByteSink& sink) {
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
        in.seekg(lineEnd);
        return in.good() && copy(-1);
    });
}

} // namespace qxc::views
