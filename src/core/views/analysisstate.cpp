#include "core/views/analysisstate.h"

#include <fstream>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::views {

namespace {

constexpr std::string_view kFieldSeparator = "|";

} // namespace

std::optional<AnalysisState> parseAnalysisState(std::string_view text)
{
    const std::vector<std::string> pieces = shell::split(text, shell::kCrLf);
    if (pieces.size() < 4)
        return std::nullopt;

    AnalysisState state;
    state.cutoffText = pieces[0];
    state.shownText = pieces[1];
    if (!pieces[2].empty())
        state.ticketNames = shell::split(pieces[2], kFieldSeparator);

    // Rows: the pieces from the fourth up to the one before the last (the text ends
    // with a line break, so the last piece is what follows it).
    // Design decision: a row line with fewer than nine fields is skipped and reading
    // goes on, instead of ending the pass there, so that the rows after a damaged line
    // are not lost when the state is written again at the next exit.
    for (std::size_t i = 3; i + 1 < pieces.size(); ++i) {
        std::vector<std::string> fields = shell::split(pieces[i], kFieldSeparator);
        if (fields.size() < stats::StatColumnCount)
            continue;
        stats::StatRow row;
        for (int column = 0; column < stats::StatColumnCount; ++column)
            row[column] = std::move(fields[static_cast<std::size_t>(column)]);
        state.rows.push_back(std::move(row));
    }
    return state;
}

namespace {

// The text of the state in pieces of about a megabyte, each ending with a line.
bool emitStateText(const AnalysisState& state, const stats::StatRowSource& rows, const shell::ByteSink& sink)
{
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

std::string analysisStateText(const AnalysisState& state)
{
    std::string text;
    emitStateText(state, stats::rowSource(state.rows), [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

std::optional<AnalysisState> readAnalysisState(const std::string& path, std::int64_t maxBytes)
{
    if (shell::fileLength(path) <= maxBytes)
        return parseAnalysisState(shell::ReadTextFile(path));

    // Too large: the three lines before the rows, from the file's first bytes only.
    constexpr std::size_t kHeadBytes = 1 << 20;
    std::ifstream in(path, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t end = 0;
    for (int line = 0; line < 3 && end != std::string::npos; ++line) {
        end = head.find(shell::kCrLf, end);
        if (end != std::string::npos)
            end += shell::kCrLf.size();
    }
    if (end == std::string::npos)
        return std::nullopt;
    auto state = parseAnalysisState(shell::gbkToUtf8(std::string_view(head).substr(0, end)) + "\r\n");
    if (state)
        state->shownText = std::string(kNoDataShownText);
    return state;
}

bool writeAnalysisState(const std::string& path, const AnalysisState& state)
{
    return shell::writeTextFile(path, analysisStateText(state));
}

bool writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows,
                        std::int64_t maxBytes)
{
    // Written as it is made: the legends of a million-item form view come to gigabytes.
    std::int64_t total = 0;
    bool tooLarge = false;
    const bool written = shell::writeTextFileStreamed(path, [&](const shell::ByteSink& sink) {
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

bool writeTicketNames(const std::string& path, const std::vector<std::string>& names)
{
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
