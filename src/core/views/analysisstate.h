#pragma once
// The saved analysis state data\qxc\data, written at exit and read once at start:
// line 1 status panel 2, line 2 status panel 3, line 3 the ticket names joined by
// "|", then one result row a line (nine fields joined by "|"). GBK, CR LF.
//
// A large computed form view is saved as what makes it instead of its rows (which
// come to hundreds of megabytes): after line 3, lines that begin with "◆" and hold
// fields joined by TAB, never nine "|"-separated fields, so that a reader of rows
// skips them:
//   ◆形态视图 TAB form TAB position code TAB window TAB draws TAB newest draw TAB items
//   ◆随机分组 TAB the ten stored groupings (empty for one that was not valid)
//   ◆显示顺序 TAB the items shown, in display order   (only when not the view's own)
//   ◆选中 TAB the marked items
// Items are numbered from 0 in the view's own order and listed as "a" or "a-b" (a run
// of ascending numbers), joined by ",".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/stats/formview.h"
#include "core/stats/statrow.h"
#include "core/views/resultgrid.h"
#include "core/views/rowtable.h"

namespace qxc::views {

struct AnalysisState {
    std::string cutoffText; // status panel 2
    std::string shownText;  // status panel 3
    std::vector<std::string> ticketNames;
    std::vector<stats::StatRow> rows;
    // A form view saved as what makes it (no rows then).
    std::optional<ResultGrid::FormViewState> formView = std::nullopt;

    bool operator==(const AnalysisState&) const = default;
};

// A computed form view with more items than this is saved as what makes it; a smaller
// one as its rows (at most about 25 MB of legends, written in a tenth of a second).
inline constexpr std::size_t kMaxFormViewRowsSaved = 10'000;

// The most rows a saved state holds: the largest form view, a position code whose six
// positions are all windows, has 10^6 items. A state with more row lines was not
// written by the program; like a state too large, it keeps its status texts and
// ticket names but not its rows, which would take a few hundred bytes of memory for
// each line of ten bytes.
inline constexpr std::size_t kMaxAnalysisStateRows = 1'000'000;

// Which rows a read makes: every one, only the marked ones (a ticket's chosen items,
// the others never made), none (the texts and names alone), or every one kept in a
// RowTable that takes the file's text as it is (the window's grid, verification).
enum class StateRows { All, Marked, None, Table };

// The state in text, its lines ended by CR LF, LF, LF CR, CR CR LF or CR alone (mixed
// alike); Malformed when it has fewer than two line breaks (not even the status lines:
// no state) or its form view lines cannot be read. Empty ticket names are dropped.
// Row lines with fewer than nine fields are skipped, the others kept (as kept says;
// Table keeps none here); fields beyond the ninth are ignored. More than maxRows row
// lines give no rows and status panel 3 reads kNoDataShownText; rowsLeftOut, when
// given, is then set to their count.
Result<AnalysisState> parseAnalysisState(std::string_view text, std::size_t maxRows = kMaxAnalysisStateRows,
                                         StateRows kept = StateRows::All, std::size_t* rowsLeftOut = nullptr);
std::string analysisStateText(const AnalysisState& state);

// A saved state larger than this keeps its status texts and ticket names but not its
// rows: they were a form view with long legends (a million rows of kilobytes each),
// which would not fit in memory again (the exit saves such a view as what makes it).
// Status panel 3 then reads kNoDataShownText.
inline constexpr std::int64_t kMaxAnalysisStateBytes = 256LL << 20;

// What reading the state file found. A missing or empty file is no saved state. A
// file that is there but is not a state is a failure: Unreadable when it cannot be
// read (a folder, say), Malformed when it holds a NUL byte or fewer than two line
// breaks (not even its status lines) or form view lines that cannot be read.
// A state whose rows were not read (more than kMaxAnalysisStateRows lines of them, or
// a file larger than the byte cap) keeps its rows in the file but not in the read:
// rowsLeftOut says why, in a text for the user that names the cap.
struct StateRead {
    std::optional<AnalysisState> state;
    std::optional<Error> failure; // set: no state, the file is there but is none
    RowTable table;               // StateRows::Table: the rows
    std::string rowsLeftOut;      // why the file's rows were not read; empty when they were
};
// Reads the state whatever its line ends, in one pass over the text:
// memory stays within a small multiple of the file, whatever its lines hold.
StateRead readAnalysisStateFile(const std::string& path, std::int64_t maxBytes = kMaxAnalysisStateBytes,
                                StateRows kept = StateRows::All);
// The state alone: NotFound for no saved state, StateRead's failure for an unreadable one.
Result<AnalysisState> readAnalysisState(const std::string& path, std::int64_t maxBytes = kMaxAnalysisStateBytes,
                                        StateRows kept = StateRows::All);
// The ticket names (line 3) alone, from the file's first lines only; none when the
// file is missing or no state.
std::vector<std::string> readTicketNames(const std::string& path);

// The start-up's read (window and CLI): an unreadable state is moved aside to
// path + ".bak" (replacing an older one) before anything can write a new state over
// it, and the message says so.
struct StateLoad {
    std::optional<AnalysisState> state;
    RowTable table; // StateRows::Table
    std::string rowsLeftOut;
    // Set when the file was there but unreadable, with the text to tell the user:
    // Unreadable when it was moved to the .bak file (kUnreadableStateKeptMessage),
    // Unwritable when it could not be and stays as it was (kUnreadableStateNotKeptMessage).
    std::optional<Error> failure;
    bool unreadable() const { return failure.has_value(); }
    bool kept() const { return failure && failure->code == ErrorCode::Unreadable; }
};
StateLoad loadAnalysisState(const std::string& path, std::int64_t maxBytes = kMaxAnalysisStateBytes,
                            StateRows kept = StateRows::All);

inline constexpr std::string_view kUnreadableStateSuffix = ".bak";
inline constexpr std::string_view kUnreadableStateKeptMessage =
    "保存的分析数据文件data\\qxc\\data无法读取，已原样另存为data\\qxc\\data.bak，本次从没有数据的状态开始。";
inline constexpr std::string_view kUnreadableStateNotKeptMessage =
    "保存的分析数据文件data\\qxc\\data无法读取，也没能另存为data\\qxc\\data.bak，请先将它复制保存。";
// A file that holds the state's text already is left as it is (not rewritten, its
// time kept): an exit that changed nothing flushes nothing to the disk.
// Unwritable ("分析数据文件无法写入：PATH") when it cannot be written.
Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state);
// What the exit saves of the grid: its rows, or a computed form view of more than
// kMaxFormViewRowsSaved items as what makes it (state.rows and state.formView are not
// used). The rows of a RowTable are written as their lines.
Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state, const ResultGrid& grid,
                                std::int64_t maxBytes = kMaxAnalysisStateBytes);
// The same with the rows made one at a time from rows (state.rows is not used) and
// written as they are made, so that a grid of a million rows is written without
// holding its rows or its text whole. Rows whose text would pass maxBytes, or more
// than kMaxAnalysisStateRows of them, which the next start would not read, are not
// written at all: the state is then written as readAnalysisState would return it,
// without rows.
Result<void> writeAnalysisState(const std::string& path, const AnalysisState& state, const stats::StatRowSource& rows,
                                std::int64_t maxBytes = kMaxAnalysisStateBytes);

// Replaces the ticket names (line 3) of the state at path and keeps every other byte
// of it, so that the list is saved as soon as it changes without writing the result
// grid; the file is copied through in pieces and replaced atomically. Line 3 is found
// as the reader finds it (after the second line break, up to the third), so that a
// state saved with LF, CR LF, LF CR or mixed line ends keeps its texts and rows; a
// line 3 that ends the file gets a CR LF after it. A file that is no saved state
// (missing, empty, fewer than two line breaks, a NUL byte before line 3's end) is replaced by
// a state with the no-data texts, the names and no rows, after a file with anything
// in it has been moved to path + ".bak" (Unwritable with kUnreadableStateNotKeptMessage,
// and nothing written, when it cannot be).
Result<void> writeTicketNames(const std::string& path, const std::vector<std::string>& names);

// The status texts shown when there is no saved state.
inline constexpr std::string_view kNoDataCutoffText = "★统计截止期号：没有数据";
inline constexpr std::string_view kNoDataShownText = "▲当前显示项目：没有形态 共0条";

// The window keeps such a file as it is until a statistics run or a form view
// replaces the grid, and makes no ticket from its marks meanwhile; the CLI refuses.
inline constexpr std::string_view kRowsLeftOutKeptText =
    "文件保持原样；重新执行统计或查看形态之后，退出时才以新的结果替换它。";
inline constexpr std::string_view kNoTicketFromRowsLeftOut = "选中的项目没有全部读入，不能据此制作投注单。";
// A saved form view that cannot be made again as it was (not one of the program's).
inline constexpr std::string_view kFormViewNotRestoredText =
    "保存的形态视图无法按原样重新计算，其中的结果（连同选中的项目）没有读入。";

// The texts of rowsLeftOut.
std::string tooManyStateRowsText(std::size_t rows);
std::string tooLargeStateText(std::int64_t bytes, std::int64_t maxBytes);

// A state whose form view lines say what makes the view: the view made again over
// history and shown in grid with its order and marks. Refused (kFormViewNotRestoredText),
// with the grid left as it was, when the view cannot be made again as it was saved
// (another number of items).
Result<void> restoreFormView(ResultGrid& grid, const ResultGrid::FormViewState& saved,
                             const draws::DrawHistory& history);

} // namespace qxc::views
