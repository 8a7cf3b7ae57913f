#include "core/views/analysisstate.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/randomgroupings.h"

namespace qxc::views {

namespace {

constexpr std::string_view kFieldSeparator = "|";

// The state file opened for reading without blocking, and only when it is a regular
// file: a FIFO or a device put at its name hangs no reader of the ticket list.
class StateFile {
public:
    explicit StateFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat info {};
        if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
            m_notRegular = true;
        }
    }
    ~StateFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // Something is at the name but it is not a regular file (or cannot be examined).
    bool notRegular() const { return m_notRegular; }
    // Up to size bytes from offset, fewer only at the end of the file; -1 on an error
    // or when the file is not open.
    ssize_t readAt(char* out, std::size_t size, std::int64_t offset) const {
        if (m_fd < 0)
            return -1;
        return static_cast<ssize_t>(shell::readUpTo(m_fd, out, size, offset));
    }

private:
    int m_fd;
    bool m_notRegular = false;
};

// The length of the line break at text[at]; 0 when there is none. LF with the CRs
// right before it is one break (LF, CR LF, CR CR LF), so is LF CR, and a CR alone: a
// state reads the same whatever converted its line ends.
std::size_t lineBreakAt(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    if (text[at] == '\n')
        return at + 1 < text.size() && text[at + 1] == '\r' ? 2 : 1;
    if (text[at] != '\r')
        return 0;
    std::size_t end = at;
    while (end < text.size() && text[end] == '\r')
        ++end;
    return end < text.size() && text[end] == '\n' ? end - at + 1 : 1;
}

// The lines of a text without their line breaks. Walked once, in place.
class LineReader {
public:
    explicit LineReader(std::string_view text, std::size_t at = 0) : m_text(text), m_at(at) {}

    // The next piece; false past the last one (the text after the final line break,
    // which is a piece of its own, empty when the text ends with a line break).
    bool next(std::string_view& line, bool& last) {
        if (m_done)
            return false;
        std::size_t end = m_text.find_first_of("\r\n", m_at);
        last = end == std::string_view::npos;
        if (last) {
            end = m_text.size();
            m_done = true;
        }
        line = m_text.substr(m_at, end - m_at);
        m_at = last ? end : end + lineBreakAt(m_text, end);
        return true;
    }

    // Line breaks still ahead: the lines before the final piece.
    std::size_t linesLeft() const {
        if (m_done)
            return 0;
        std::size_t count = 0;
        for (std::size_t at = m_text.find_first_of("\r\n", m_at); at != std::string_view::npos;
             at = m_text.find_first_of("\r\n", at + lineBreakAt(m_text, at)))
            ++count;
        return count;
    }

    std::size_t offset() const { return m_at; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_done = false;
};

// The offset just past the third line break of text, npos when it has fewer.
std::size_t endOfHeader(std::string_view text) {
    LineReader lines(text);
    std::string_view line;
    bool last = false;
    for (int i = 0; i < 3; ++i)
        if (!lines.next(line, last) || last)
            return std::string_view::npos;
    return lines.offset();
}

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

// ---------------------------------------------------------------------------------
// The form view lines

constexpr std::string_view kViewLine = "◆形态视图";
constexpr std::string_view kGroupingsLine = "◆随机分组";
constexpr std::string_view kOrderLine = "◆显示顺序";
constexpr std::string_view kMarksLine = "◆选中";
constexpr char kViewSeparator = '\t';

std::vector<std::string_view> viewFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = line.find(kViewSeparator, begin);
        fields.push_back(line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos)
            return fields;
        begin = end + 1;
    }
}

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

std::string itemRanges(const std::vector<std::uint32_t>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i + 1;
        while (end < items.size() && items[end] == items[end - 1] + 1)
            ++end;
        if (!text.empty())
            text += ',';
        text += std::to_string(items[i]);
        if (end - i > 1) {
            text += '-';
            text += std::to_string(items[end - 1]);
        }
        i = end;
    }
    return text;
}

// The items of a range list, at most limit of them; false for a list that is not one.
bool readItemRanges(std::string_view text, std::size_t limit, std::vector<std::uint32_t>& items) {
    items.clear();
    if (text.empty())
        return true;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(',', begin);
        const std::string_view range =
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        const std::size_t dash = range.find('-');
        std::uint32_t first = 0, lastItem = 0;
        if (!readNumber(range.substr(0, dash), first))
            return false;
        lastItem = first;
        if (dash != std::string_view::npos && (!readNumber(range.substr(dash + 1), lastItem) || lastItem < first))
            return false;
        if (std::size_t(lastItem - first) + 1 > limit - std::min(limit, items.size()))
            return false;
        for (std::uint64_t item = first; item <= lastItem; ++item)
            items.push_back(std::uint32_t(item));
        if (end == std::string_view::npos)
            return true;
        begin = end + 1;
    }
}

// The form view lines from line on; nullopt when they cannot be read.
std::optional<ResultGrid::FormViewState> readViewLines(LineReader& lines, std::string_view line, bool& last) {
    ResultGrid::FormViewState view;
    const auto head = viewFields(line);
    if (head.size() != 7 || head[0] != kViewLine || !readNumber(head[3], view.source.window) ||
        view.source.window < 1 || !readNumber(head[4], view.source.draws) || !readNumber(head[6], view.items) ||
        view.items > kMaxAnalysisStateRows)
        return std::nullopt;
    view.source.formText = head[1];
    view.source.positionCode = head[2];
    view.source.newestDraw = head[5];
    bool grouped = false, ordered = false, marked = false;
    while (!last && lines.next(line, last)) {
        if (line.empty())
            continue; // a blank line an editor left, or the end of the text
        const auto fields = viewFields(line);
        if (fields[0] == kGroupingsLine && !grouped && fields.size() == view.source.groupings.size() + 1) {
            for (std::size_t g = 0; g < view.source.groupings.size(); ++g)
                view.source.groupings[g] = fields[g + 1];
            grouped = true;
        } else if (fields[0] == kOrderLine && !ordered && fields.size() == 2) {
            if (!readItemRanges(fields[1], view.items, view.order) || view.order.empty())
                return std::nullopt;
            ordered = true;
        } else if (fields[0] == kMarksLine && !marked && fields.size() == 2) {
            if (!readItemRanges(fields[1], view.items, view.marked))
                return std::nullopt;
            marked = true;
        } else {
            return std::nullopt;
        }
    }
    return view;
}

std::string viewLinesText(const ResultGrid::FormViewState& view) {
    const stats::FormViewSource& source = view.source;
    std::string text;
    auto field = [&text](std::string_view value) {
        text += kViewSeparator;
        text += value;
    };
    text += kViewLine;
    field(source.formText);
    field(source.positionCode);
    field(std::to_string(source.window));
    field(std::to_string(source.draws));
    field(source.newestDraw);
    field(std::to_string(view.items));
    text += shell::kCrLf;
    text += kGroupingsLine;
    for (const std::string& grouping : source.groupings)
        field(stats::isValidGrouping(grouping) ? std::string_view(grouping) : std::string_view());
    text += shell::kCrLf;
    if (!view.order.empty()) {
        text += kOrderLine;
        field(itemRanges(view.order));
        text += shell::kCrLf;
    }
    text += kMarksLine;
    field(itemRanges(view.marked));
    text += shell::kCrLf;
    return text;
}

// A view that the lines can say: texts without a line break, a TAB or "|", that GBK holds.
bool viewSavable(const ResultGrid::FormViewState& view) {
    auto plain = [](std::string_view text) {
        return text.find_first_of("\r\n\t|") == std::string_view::npos &&
               shell::gbkToUtf8(shell::utf8ToGbk(text)) == text;
    };
    return view.items > kMaxFormViewRowsSaved && plain(view.source.formText) && plain(view.source.positionCode) &&
           plain(view.source.newestDraw);
}

} // namespace

namespace {

// The state's header lines into state, and each row line with at least nine fields
// handed to onRow(line, fields); nullopt when the text is no state. Row lines past
// maxRows give no rows, and *leftOut is their count.
template <typename OnRow>
std::optional<AnalysisState> parseStateLines(std::string_view text, std::size_t maxRows, std::size_t* leftOut,
                                             OnRow&& onRow) {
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
    std::string_view line;
    if (!last) {
        const std::size_t rowsStart = lines.offset();
        if (lines.next(line, last) && line.substr(0, kViewLine.size()) == kViewLine) {
            state.formView = readViewLines(lines, line, last);
            if (!state.formView)
                return std::nullopt; // damaged: moved aside, never half read
            return state;
        }
        lines = LineReader(text, rowsStart);
        last = false;
    }
    // Counted before any row is made: the rows of too many lines are never built.
    if (!last) {
        if (const std::size_t count = lines.linesLeft(); count > maxRows) {
            state.shownText = std::string(kNoDataShownText);
            if (leftOut)
                *leftOut = count;
            return state;
        }
    }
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

Result<AnalysisState> parseAnalysisState(std::string_view text, std::size_t maxRows, StateRows kept,
                                         std::size_t* rowsLeftOut) {
    std::vector<stats::StatRow> rows;
    std::optional<AnalysisState> state = parseStateLines(
        text, maxRows, rowsLeftOut, [&](std::string_view, const std::string_view(&fields)[stats::StatColumnCount]) {
            if (kept == StateRows::All || (kept == StateRows::Marked && !fields[stats::Mark].empty()))
                rows.push_back(rowOf(fields));
        });
    if (!state)
        return Error{"不是分析数据：少于两个换行，或形态视图的行无法读出", ErrorCode::Malformed};
    state->rows = std::move(rows);
    return std::move(*state);
}

std::string tooManyStateRowsText(std::size_t rows) {
    return "保存的分析数据data\\qxc\\data有" + std::to_string(rows) + "行结果，多于程序能读入的" +
           std::to_string(kMaxAnalysisStateRows) + "行，这些结果（连同其中选中的项目）没有读入。";
}

std::string tooLargeStateText(std::int64_t bytes, std::int64_t maxBytes) {
    const auto megabytes = [](std::int64_t n) { return std::to_string((n + (1 << 20) - 1) >> 20); };
    return "保存的分析数据data\\qxc\\data有" + megabytes(bytes) + " MB，大于程序能读入的" + megabytes(maxBytes) +
           " MB，其中的结果（连同选中的项目）没有读入。";
}

namespace {

// The text of the state in pieces of about a megabyte, each ending with a line: the
// header, then the form view lines of state.formView, else the row of each
// appendRow(i, text) for i < rows.
template <typename AppendRow>
bool emitStateText(const AnalysisState& state, std::size_t rows, AppendRow&& appendRow, const shell::ByteSink& sink) {
    constexpr std::size_t kPiece = 1 << 20;
    std::string text;
    text += state.cutoffText;
    text += shell::kCrLf;
    text += state.shownText;
    text += shell::kCrLf;
    text += shell::join(state.ticketNames, kFieldSeparator);
    text += shell::kCrLf;
    if (state.formView)
        return sink(text + viewLinesText(*state.formView));
    for (std::size_t i = 0; i < rows; ++i) {
        appendRow(i, text);
        text += shell::kCrLf;
        if (text.size() >= kPiece) {
            if (!sink(text))
                return false;
            text.clear();
        }
    }
    return sink(text);
}

void appendRowFields(const stats::StatRow& row, std::string& text) {
    for (int column = 0; column < stats::StatColumnCount; ++column) {
        if (column > 0)
            text += kFieldSeparator;
        text += row[column];
    }
}

bool emitStateText(const AnalysisState& state, const stats::StatRowSource& rows, const shell::ByteSink& sink) {
    return emitStateText(
        state, rows.count, [&rows](std::size_t i, std::string& text) { appendRowFields(rows.rowAt(i), text); }, sink);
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

namespace {

Error notAState(const std::string& path) { return Error{"分析数据文件" + path + "不是分析数据", ErrorCode::Malformed}; }

} // namespace

StateRead readAnalysisStateFile(const std::string& path, std::int64_t maxBytes, StateRows kept) {
    StateRead read;
    const std::int64_t length = shell::fileLength(path);
    if (length == 0 || (length < 0 && !std::filesystem::exists(std::filesystem::symlink_status(path))))
        return read; // no saved state
    if (length < 0) {
        read.failure = Error{"分析数据文件" + path + "不是普通文件", ErrorCode::Unreadable}; // a folder, say
        return read;
    }
    if (length <= maxBytes) {
        auto bytes = shell::readFileBytes(path);
        // A NUL byte is never written by the exit: the file is damaged.
        if (!bytes) {
            read.failure = bytes.failure();
            return read;
        }
        if (bytes->find('\0') != std::string::npos) {
            read.failure = notAState(path);
            return read;
        }
        std::string text = shell::gbkToUtf8(*bytes);
        bytes = std::string(); // the file's bytes go before the rows are read
        std::size_t leftOut = 0;
        if (kept != StateRows::Table) {
            if (Result<AnalysisState> parsed = parseAnalysisState(text, kMaxAnalysisStateRows, kept, &leftOut))
                read.state = std::move(parsed).value();
        } else {
            // The rows stay in the text, which the table takes as its buffer.
            RowTable table(std::move(text));
            const std::string_view buffer = table.buffer();
            table.reserve(static_cast<std::size_t>(std::count(buffer.begin(), buffer.end(), '\n')));
            read.state =
                parseStateLines(buffer, kMaxAnalysisStateRows, &leftOut,
                                [&](std::string_view line, const std::string_view(&fields)[stats::StatColumnCount]) {
                                    table.appendLine(line, fields);
                                });
            read.table = std::move(table);
        }
        if (!read.state)
            read.failure = notAState(path);
        if (leftOut > 0)
            read.rowsLeftOut = tooManyStateRowsText(leftOut);
        return read;
    }

    // Too large: the three lines before the rows, from the file's first bytes only.
    constexpr std::size_t kHeadBytes = 1 << 20;
    const StateFile file(path);
    std::string head(kHeadBytes, '\0');
    const ssize_t got = file.readAt(head.data(), head.size(), 0);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::size_t end = endOfHeader(head);
    if (end == std::string::npos || head.find('\0') < end) {
        read.failure = notAState(path);
        return read;
    }
    if (Result<AnalysisState> parsed = parseAnalysisState(shell::gbkToUtf8(std::string_view(head).substr(0, end)),
                                                          kMaxAnalysisStateRows, StateRows::None))
        read.state = std::move(parsed).value();
    if (read.state) {
        read.state->shownText = std::string(kNoDataShownText);
        read.rowsLeftOut = tooLargeStateText(length, maxBytes);
    } else {
        read.failure = notAState(path);
    }
    return read;
}

Result<AnalysisState> readAnalysisState(const std::string& path, std::int64_t maxBytes, StateRows kept) {
    StateRead read = readAnalysisStateFile(path, maxBytes, kept);
    if (read.failure)
        return std::move(*read.failure);
    if (!read.state)
        return Error{"没有保存的分析数据" + path, ErrorCode::NotFound};
    return std::move(*read.state);
}

namespace {

// The file's first bytes up to the end of its third line break (and one byte past it,
// which may belong to the break); all of them when it has fewer.
std::string fileHead(const StateFile& file) {
    constexpr std::size_t kChunk = 1 << 16;
    std::string head;
    for (;;) {
        const std::size_t at = head.size();
        head.resize(at + kChunk);
        const ssize_t got = file.readAt(head.data() + at, kChunk, static_cast<std::int64_t>(at));
        head.resize(at + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got < static_cast<ssize_t>(kChunk))
            break;
        const std::size_t end = endOfHeader(head);
        if (end != std::string::npos && end + 2 < head.size())
            break;
    }
    return head;
}

} // namespace

std::vector<std::string> readTicketNames(const std::string& path) {
    // The three lines before the rows only, however large the file.
    const std::string head = fileHead(StateFile(path));
    const auto state = parseAnalysisState(shell::gbkToUtf8(std::string_view(head).substr(0, endOfHeader(head))),
                                          kMaxAnalysisStateRows, StateRows::None);
    return state ? state->ticketNames : std::vector<std::string>{};
}

StateLoad loadAnalysisState(const std::string& path, std::int64_t maxBytes, StateRows kept) {
    StateRead read = readAnalysisStateFile(path, maxBytes, kept);
    StateLoad load;
    load.state = std::move(read.state);
    load.table = std::move(read.table);
    load.rowsLeftOut = std::move(read.rowsLeftOut);
    if (read.failure) {
        const std::string backup = path + std::string(kUnreadableStateSuffix);
        load.failure = shell::renameFile(path, backup)
                           ? Error{std::string(kUnreadableStateKeptMessage), ErrorCode::Unreadable}
                           : Error{std::string(kUnreadableStateNotKeptMessage), ErrorCode::Unwritable};
    }
    return load;
}

Result<void> restoreFormView(ResultGrid& grid, const ResultGrid::FormViewState& saved,
                             const draws::DrawHistory& history) {
    if (!grid.setFormView(stats::remakeFormView(saved.source, history), saved))
        return Error{std::string(kFormViewNotRestoredText), ErrorCode::Refused};
    return {};
}

namespace {

Error unwritableState(const std::string& path) { return Error{"分析数据文件无法写入：" + path, ErrorCode::Unwritable}; }

// Writes the state made by emit (a function of a sink) unless its text passes
// maxBytes; then the state is written as the next start would read it, without rows.
template <typename Emit>
Result<void> writeStateCapped(const std::string& path, const AnalysisState& state, bool tooManyRows,
                              std::int64_t maxBytes, Emit&& emit) {
    // Written as it is made: the legends of a million-item form view come to gigabytes.
    std::int64_t total = 0;
    bool tooLarge = tooManyRows;
    const bool written = !tooLarge && shell::updateTextFileStreamed(path, [&](const shell::ByteSink& sink) {
        return emit([&](std::string_view piece) {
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
    withoutRows.formView.reset();
    return writeAnalysisState(path, withoutRows);
}

} // namespace

Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state) {
    if (!shell::updateFileAtomic(path, shell::utf8ToGbk(analysisStateText(state))))
        return unwritableState(path);
    return {};
}

Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows,
                                std::int64_t maxBytes) {
    AnalysisState header = state;
    header.rows.clear();
    header.formView.reset();
    return writeStateCapped(path, header, rows.count > kMaxAnalysisStateRows, maxBytes,
                            [&](const shell::ByteSink& sink) { return emitStateText(header, rows, sink); });
}

Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state, const ResultGrid& grid,
                                std::int64_t maxBytes) {
    AnalysisState header = state;
    header.rows.clear();
    header.formView.reset();
    if (grid.showsFormView()) {
        if (auto view = grid.formViewState(); view && viewSavable(*view)) {
            header.formView = std::move(view);
            return writeAnalysisState(path, header);
        }
        return writeAnalysisState(path, header, grid.rowSource(), maxBytes);
    }
    const RowTable& table = grid.rowTable();
    return writeStateCapped(path, header, table.size() > kMaxAnalysisStateRows, maxBytes,
                            [&](const shell::ByteSink& sink) {
                                return emitStateText(
                                    header, table.size(),
                                    [&table](std::size_t i, std::string& text) { table.appendRowLine(i, text); }, sink);
                            });
}

Result<void> writeTicketNames(const std::string& path, const std::vector<std::string>& names) {
    // Line 3 as the reader finds it: after the second line break, up to the third.
    // Line breaks stay as they were; only line 3's text changes.
    constexpr std::size_t kChunk = 1 << 20;
    std::int64_t lineStart = -1, lineEnd = -1;
    bool nul = false; // a NUL before line 3's end: the reader refuses the file
    bool endsFile = false;
    const StateFile file(path);
    if (file.notRegular()) // a FIFO, a device or a folder: neither read nor replaced
        return Error{"分析数据文件" + path + "不是普通文件，没有读取。", ErrorCode::Malformed};
    {
        const std::string head = fileHead(file);
        LineReader lines(head);
        std::string_view line;
        bool last = false;
        int read = 0;
        while (read < 3 && lines.next(line, last)) {
            ++read;
            if (read == 3) {
                lineStart = static_cast<std::int64_t>(line.data() - head.data());
                lineEnd = lineStart + static_cast<std::int64_t>(line.size());
                endsFile = last;
            }
            if (last)
                break;
        }
        if (lineEnd >= 0)
            nul = head.find('\0') < std::size_t(lineEnd);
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
    const Result<void> written = shell::writeFileAtomicStreamed(path, [&](const shell::ByteSink& sink) {
        std::string buffer(kChunk, '\0');
        // Copies the bytes from at up to end (-1: the end of the file).
        auto copy = [&](std::int64_t at, std::int64_t end) {
            while (end < 0 || at < end) {
                const std::int64_t want = end < 0 ? std::int64_t(kChunk) : std::min<std::int64_t>(kChunk, end - at);
                const ssize_t got = file.readAt(buffer.data(), static_cast<std::size_t>(want), at);
                if (got < 0)
                    return false;
                if (got == 0)
                    return end < 0;
                if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
                    return false;
                at += got;
            }
            return true;
        };
        if (!copy(0, lineStart) || !sink(namesLine))
            return false;
        if (endsFile)
            return sink(shell::kCrLf); // line 3 ended the file: it ends with a line break now
        return copy(lineEnd, -1);
    });
    return written ? Result<void>() : unwritableState(path);
}

} // namespace qxc::views
