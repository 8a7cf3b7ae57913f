#include "core/draws/analysisstate.h"

#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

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

std::string stateText(const AnalysisState& state, const stats::StatRowSource& rows)
{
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
    }
    return text;
}

} // namespace

std::string analysisStateText(const AnalysisState& state)
{
    return stateText(state, stats::rowSource(state.rows));
}

std::optional<AnalysisState> readAnalysisState(const std::string& path)
{
    return parseAnalysisState(shell::ReadTextFile(path));
}

bool writeAnalysisState(const std::string& path, const AnalysisState& state)
{
    return shell::writeTextFile(path, analysisStateText(state));
}

bool writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows)
{
    return shell::writeTextFile(path, stateText(state, rows));
}

} // namespace qxc::draws
