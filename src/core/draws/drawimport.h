#pragma once
// Draws imported from a file that a player downloaded from a results site (menu
// "从文件导入开奖数据…", qxc-cli import).
//
// The file: text or CSV, GBK or UTF-8 (with or without a byte-order mark; UTF-16
// with one), one draw a line, newest or oldest first (or in any order):
//
//   2026129 123456 14            period of 7 digits, the six digits together, the last number
//   26129,1,2,3,4,5,6,4          period of 5 digits ("20" is put in front), digits apart
//   2026129,12345614             the digits and the last number joined: 7 digits for a
//                                one-digit last number, 8 for a two-digit one
//   "2026129","2026-11-10","1 2 3 4 5 6","14"   a date column anywhere, quotes
//
// Fields are split at blanks, tabs, commas, semicolons, "|", "+" and quotes (their
// full-width forms too). A date (2026-11-10, 2026/11/10, 2026.11.10, 2026年11月10日,
// 20261110) or a time (21:30, 21:30:00) is dropped, and so is every word without a
// digit (a weekday, "期"). A line whose first remaining field is not a number is a
// header or a note and is skipped, as blank lines are; any other line must then be a
// period, the main digits and the last number, or it is malformed.
//
// The rules against the history (oldest first):
// - a draw the history holds is compared: equal is fine, a difference is reported and
//   never overwritten; a period of a year inside the history's range that it holds
//   no line of is refused (the history file keeps draws in order and cannot take it);
// - draws older than the history's first draw are left out, and so is the partial
//   first year of a file imported into an empty history (the history file starts
//   every year at 001);
// - the other draws are appended in period order, each joining its year (YearEnds):
//   the next sequence of a year the history holds (an earlier year than the newest
//   one too), or 001 of the year after the newest. A period that does not follow is
//   a gap: it and every later draw of its year are refused, and of every later year
//   too when the gap is before a new year. The first draw of a new year waits for
//   the player's word while the year before seems to end early (unendedYearBefore):
//   without it, it and every later year's draw are refused (YearNotEnded);
// - lines without a draw (headers, notes) are skipped and named;
// - a period listed twice is a duplicate (both lines are refused when they differ),
//   a last number above 14 is refused (the game's last position runs 00..14 since
//   2020100, 0..9 before), and a malformed line is reported with its line number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/historycheck.h"
#include "core/draws/newdraws.h"
#include "core/draws/stalehistory.h"
#include "core/shell/appdir.h"
#include "core/shell/result.h"

namespace qxc::draws {

enum class ImportProblemKind {
    Malformed,    // a line that is not a draw
    LastTooLarge, // a last number above its era's range (14, or 9 before 2020100)
    Duplicate,    // a period listed on more than one line
    Differs,      // a draw the history holds, with other numbers
    NotInHistory, // a period inside the history's range that the history does not hold
    AfterGap,     // a new draw at or after a gap in the periods
    Unwritten,    // the history file refused the draw's year
    YearNotEnded, // a draw of a new year while the year before seems to end early (unendedYearBefore)
};

struct ImportProblem {
    std::size_t line = 0; // 1-based line of the file
    std::string period;   // the period as read (7 digits), empty when none could be read
    ImportProblemKind kind = ImportProblemKind::Malformed;
    std::string detail; // what is wrong, for the message (may be empty)
};

// A draw read from the file, with its line.
struct ImportedDraw {
    DrawRecord draw;
    std::size_t line = 0;
};

// How many skipped lines an import keeps to name; the rest are counted.
inline constexpr std::size_t kNamedSkippedLines = 20;

// A line without a draw that was skipped (a header, a note, a stray word).
struct SkippedLine {
    std::size_t line = 0;
    std::string excerpt; // its first characters, control characters shown as "?"
    bool operator==(const SkippedLine&) const = default;
};

struct ImportFile {
    std::vector<ImportedDraw> draws;     // every well-formed draw, in file order
    std::vector<SkippedLine> skipped;    // the first kNamedSkippedLines of the lines skipped that were not blank
    std::size_t skippedCount = 0;        // all of them
    std::vector<ImportProblem> problems; // malformed lines and last numbers out of their era's range
    std::vector<std::string> listed;     // every period the file names (for the gap check)
};

// Reads the file's bytes, in any encoding shell::textToUtf8 reads.
ImportFile parseImportFile(std::string_view bytes);

struct ImportPlan {
    DrawHistory append;                  // the new draws in period order, to append
    std::size_t present = 0;             // draws the history holds, equal
    std::size_t leftOut = 0;             // draws older than the history's first draw
    std::vector<ImportProblem> problems; // in line order
    PeriodGap gap;                       // the first gap that stopped the appending, when there was one
    bool stoppedAtGap = false;
    // The year whose seemingly early end held back the draws of the next (YearNotEnded).
    std::optional<UnendedYear> unended;
};

// What importing file into history would do; nothing is written. yearEnded: the
// player said the year the history ends in is over, so the next year's draws are
// taken however early it ends.
ImportPlan planImport(const ImportFile& file, const DrawHistory& history, bool yearEnded = false);

struct ImportOutcome {
    DrawHistory appended; // the draws the history file holds now, in order
    std::size_t present = 0;
    std::size_t leftOut = 0;
    std::vector<ImportProblem> problems; // in line order
    HistoryCheck check;                  // the history afterwards, checked once
    std::vector<std::string> listed;     // every period the file names
    // Why nothing was imported at all: a history file that is not sound (Malformed),
    // the data in use by another program (Busy), a period not drawn by today (Refused).
    std::optional<Error> refusal;
    DrawHistory historyBefore;          // the history file's draws the import was planned against
    std::optional<UnendedYear> unended; // ImportPlan::unended
    std::vector<SkippedLine> skipped;   // ImportFile::skipped
    std::size_t skippedCount = 0;       // ImportFile::skippedCount
    bool foundNoDraw = false;           // the file holds no line that reads as a draw at all (kNoDrawInFileMessage)
    // True when every draw of the file was present and equal, appended or left out.
    bool clean() const { return problems.empty() && !refusal && !foundNoDraw; }
};

// The import of the window and the CLI: through addNewDraws, so against the history
// file of dir as read under the data lock, it plans, then appends year by year (one
// atomic write per year, in order; a year the file refuses ends it there, and its
// draws and every later one are reported as unwritten), then checks the longer
// history once for gaps and repeats. A history file that is not sound is refused
// before anything is planned or written, and a file that offers a period not drawn
// by today is refused whole (addNewDraws).
ImportOutcome importDraws(std::string_view fileBytes, const shell::AppDir& dir, const shell::LocalTime& today,
                          bool yearEnded = false);

// "第12行 2026129期：与历史数据不一致，没有改动（历史 123456 14，文件 123456 13）": one problem as the window
// and the command line show it.
std::string importProblemText(const ImportProblem& problem);

// The window's message after an import: what was appended, what the history already
// held, and each refused line (at most maxLines of them, then how many more).
std::string importSummaryText(const ImportOutcome& outcome, std::size_t maxLines = 20);

// Told when the file holds no line that reads as a draw (an empty file, a saved error
// page, a binary file).
inline constexpr std::string_view kNoDrawInFileMessage =
    "文件中没有找到开奖数据（每行须为期号、6个开奖正号和末位号码，例如“2026129 123456 14”），没有导入任何数据。";

// "第3行：不含开奖号码，已跳过（“abc,def”）".
std::string skippedLineText(const SkippedLine& skipped);
// The count skipped lines for the window's message (at most maxLines of skipped
// named), beginning with a line break; empty when none.
std::string skippedLinesText(const std::vector<SkippedLine>& skipped, std::size_t count, std::size_t maxLines = 5);

// Told when the file could not be read.
std::string unreadableImportFileMessage(std::string_view path);

// Far above any file of draws (the whole history is under 100 KB as text).
inline constexpr std::uint64_t kMaxImportFileBytes = 64u << 20;

// The bytes of a file to import, read without blocking (a FIFO or a device at its
// name is refused, never waited on) and only when it holds at most
// kMaxImportFileBytes; otherwise the message to tell, naming the file.
Result<std::string> readImportFile(const std::string& path);

} // namespace qxc::draws
