#pragma once
// The saved analysis state data\qxc\data, written at exit and read once at start:
// line 1 status panel 2, line 2 status panel 3, line 3 the ticket names joined by
// "|", then one result row a line (nine fields joined by "|"). GBK, CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::views {

struct AnalysisState {
    std::string cutoffText;  // status panel 2
    std::string shownText;   // status panel 3
    std::vector<std::string> ticketNames;
    std::vector<stats::StatRow> rows;

    bool operator==(const AnalysisState&) const = default;
};

// The state in text; nullopt when it splits into fewer than four pieces at CR LF
// (no saved state). Row lines with fewer than nine fields are skipped, the others
// kept; fields beyond the ninth are ignored.
std::optional<AnalysisState> parseAnalysisState(std::string_view text);
std::string analysisStateText(const AnalysisState& state);

// A saved state larger than this keeps its status texts and ticket names but not its
// rows: they were a form view with long legends (a million rows of kilobytes each),
// which would not fit in memory again. Status panel 3 then reads kNoDataShownText;
// the rows come back by clicking the form.
inline constexpr std::int64_t kMaxAnalysisStateBytes = 256LL << 20;

std::optional<AnalysisState> readAnalysisState(const std::string& path,
                                               std::int64_t maxBytes = kMaxAnalysisStateBytes);
bool writeAnalysisState(const std::string& path, const AnalysisState& state);
// The same with the rows made one at a time from rows (state.rows is not used) and
// written as they are made, so that a grid of a million rows is written without
// holding its rows or its text whole. Rows whose text would pass maxBytes, which the
// next start would not read, are not written at all: the state is then written as
// readAnalysisState would return it, without rows.
bool writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows,
                        std::int64_t maxBytes = kMaxAnalysisStateBytes);

// Replaces the ticket names (line 3) of the state at path and keeps every other byte
// of it, so that the list is saved as soon as it changes without writing the result
// grid; the file is copied through in pieces and replaced atomically. A file that is
// no saved state (missing, fewer than three lines) is replaced by a state with the
// no-data texts, the names and no rows.
bool writeTicketNames(const std::string& path, const std::vector<std::string>& names);

// The status texts shown when there is no saved state.
inline constexpr std::string_view kNoDataCutoffText = "★统计截止期号：没有数据";
inline constexpr std::string_view kNoDataShownText = "▲当前显示项目：没有形态 共0条";

} // namespace qxc::views
