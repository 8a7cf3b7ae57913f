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
    std::string cutoffText; // status panel 2
    std::string shownText;  // status panel 3
    std::vector<std::string> ticketNames;
    std::vector<stats::StatRow> rows;

    bool operator==(const AnalysisState&) const = default;
};

// The most rows a saved state holds: the largest form view, a position code whose six
// positions are all windows, has 10^6 items. A state with more row lines was not
// written by the program; like a state too large, it keeps its status texts and
// ticket names but not its rows, which would take a few hundred bytes of memory for
// each line of ten bytes.
inline constexpr std::size_t kMaxAnalysisStateRows = 1'000'000;

// The state in text, its lines ended by CR LF or LF; nullopt when it has fewer than
// two line breaks (not even the status lines: no state). Empty ticket names are
// dropped. Row lines with fewer than nine fields are skipped, the others
// kept; fields beyond the ninth are ignored. More than maxRows row lines give no rows
// and status panel 3 reads kNoDataShownText.
std::optional<AnalysisState> parseAnalysisState(std::string_view text, std::size_t maxRows = kMaxAnalysisStateRows);
std::string analysisStateText(const AnalysisState& state);

// A saved state larger than this keeps its status texts and ticket names but not its
// rows: they were a form view with long legends (a million rows of kilobytes each),
// which would not fit in memory again. Status panel 3 then reads kNoDataShownText;
// the rows come back by clicking the form.
inline constexpr std::int64_t kMaxAnalysisStateBytes = 256LL << 20;

// What reading the state file found. A missing or empty file is no saved state. A
// file that is there but is not a state (it cannot be read, holds a NUL byte, or
// has fewer than two line breaks, so not even its status lines) is unreadable.
struct StateRead {
    std::optional<AnalysisState> state;
    bool unreadable = false;
};
// Reads the state whatever its line ends (CR LF or LF), in one pass over the text:
// memory stays within a small multiple of the file, whatever its lines hold.
StateRead readAnalysisStateFile(const std::string& path, std::int64_t maxBytes = kMaxAnalysisStateBytes);
// The state alone: nullopt for no saved state and for an unreadable one.
std::optional<AnalysisState> readAnalysisState(const std::string& path, std::int64_t maxBytes = kMaxAnalysisStateBytes);

// The start-up's read (window and CLI): an unreadable state is moved aside to
// path + ".bak" (replacing an older one) before anything can write a new state over
// it, and the message says so.
struct StateLoad {
    std::optional<AnalysisState> state;
    bool unreadable = false;
    bool kept = false;   // moved to the .bak file
    std::string message; // to tell the user when unreadable
};
StateLoad loadAnalysisState(const std::string& path, std::int64_t maxBytes = kMaxAnalysisStateBytes);

inline constexpr std::string_view kUnreadableStateSuffix = ".bak";
inline constexpr std::string_view kUnreadableStateKeptMessage =
    "保存的分析数据文件data\\qxc\\data无法读取，已原样另存为data\\qxc\\data.bak，本次从没有数据的状态开始。";
inline constexpr std::string_view kUnreadableStateNotKeptMessage =
    "保存的分析数据文件data\\qxc\\data无法读取，也没能另存为data\\qxc\\data.bak，请先将它复制保存。";
bool writeAnalysisState(const std::string& path, const AnalysisState& state);
// The same with the rows made one at a time from rows (state.rows is not used) and
// written as they are made, so that a grid of a million rows is written without
// holding its rows or its text whole. Rows whose text would pass maxBytes, or more
// than kMaxAnalysisStateRows of them, which the next start would not read, are not
// written at all: the state is then written as readAnalysisState would return it,
// without rows.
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
