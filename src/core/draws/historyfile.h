#pragma once
// The draw history file data\CPdata\qxcdata.h: one section "h", one line per year,
// "YYYY=" followed by the year's draws, 8 characters each (6 digits, 2-digit last
// position), without separators. A draw's sequence number is its place in the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/shell/result.h"

namespace qxc::draws {

inline constexpr std::string_view kHistorySection = "h";

// The history file read and checked line by line. Lines end with CR LF, LF, CR or
// LF CR alike, and a UTF-8 byte-order mark before the first line is dropped. Section
// h starts at a header "[h]" (either case of the name, blanks around it or the name
// allowed) and ends at the next header; a later header of section h continues it
// (an older writer left files with two). Inside it, blank lines are skipped and
// every other line must be "YYYY=" followed by whole groups of 8
// characters, each six digits and a last position 00..14 (the old game's 0..9 were
// written with two digits as well), at most 999 of them, the years ascending. A
// line that breaks the rule is never read in part: a stray character would shift
// every later draw of its year. The first such line ends the reading; the draws of
// the lines before it are kept, and the message names the line ("开奖数据文件第N行有误：…",
// N counted from the file's first line). A missing or empty file (or one of blank
// lines only) reads as sound and empty; a file with any other text but no section h
// is not a history (notHistory, its first such line the bad one), and neither is one
// of more than kMaxHistoryDraws draws.
inline constexpr std::size_t kMaxHistoryDraws = 100'000;
// The file's own cap, read before anything else: 100,000 draws take 0.8 MB.
inline constexpr std::uint64_t kMaxHistoryBytes = 16u << 20;
inline constexpr std::string_view kNotHistoryMessage = "开奖数据文件不是七星彩开奖数据：其中没有开奖数据一节（“[h]”）";
struct HistoryRead {
    DrawHistory draws;       // the draws of the sound lines, in file order
    std::size_t badLine = 0; // the first bad line of the file (from 1); 0 when the file is sound
    // Set when it is not, with what to tell the user: Malformed for a bad line or no
    // section h, TooLarge beyond kMaxHistoryDraws or kMaxHistoryBytes, Unreadable for
    // a file that cannot be read.
    std::optional<Error> failure;
    bool notHistory = false; // text, but no section h
    bool ok() const { return badLine == 0; }
    std::string message() const { return failure ? failure->message : std::string(); }
};
HistoryRead readHistoryText(std::string_view fileText); // the whole file, UTF-8
// A file that exists but cannot be read, is not a regular file or is larger than
// kMaxHistoryBytes is not sound either (badLine 1); the messages of the file's faults
// name it.
HistoryRead readHistoryFile(const std::string& path);

// Why draws are not appended to a file read as read: its message and the request to mend the line.
std::string damagedHistoryRefusal(const HistoryRead& read);

// The draws of readHistoryFile: everything before the first bad line.
DrawHistory loadHistory(const std::string& path);

// What appendDraws wrote.
struct HistoryAppend {
    DrawHistory written;       // the draws the file holds now that it did not before, in draw order
    std::string unwrittenYear; // the year whose write failed ("2026"); the years before it stay written
    // Why not every draw was written: Malformed for a history file that is not sound,
    // Busy for the data lock held elsewhere, Refused for draws that may not be added,
    // Unwritable for a year's write that failed (unwrittenYearMessage).
    std::optional<Error> failure;
    bool complete() const { return !failure; }
    // Nothing was written because the file or a draw was refused, not for a failed write.
    bool refused() const { return failure && failure->code != ErrorCode::Unwritable; }
    std::string message() const { return failure ? failure->message : std::string(); }
};

// history with the draws added, in period order (the order of the file).
DrawHistory withDraws(DrawHistory history, const DrawHistory& added);

// Why a draw was refused that joins no year of the file (YearEnds::mayTake).
std::string notFollowingMessage(std::string_view period, const YearEnds& ends);

// Told when the history file refused a year's draws (a full disk, a read-only file).
std::string unwrittenYearMessage(std::string_view year);

// The write of new draws into the history file at path, without the data lock (the
// callers take it through addNewDraws). The file is read and checked first
// (readHistoryFile): a file that is not sound is never written, and the refusal is
// its message. Each new draw must be well formed
// (7-digit period, six digits, last position 00..14) and join the file's draws and the
// new ones before it (YearEnds::mayTake): the next sequence of a year the file holds
// (an earlier year's line grows too), or 001 of the year after the newest; into an
// empty file any period may come first (the file keeps no periods, so it is stored as
// its year's 001). The whole file is then written anew,
// CR LF: section h as one "[h]" followed by one line per year, from the draws read
// and the new ones, in place of every section h the file had; the lines of other
// sections as they were. One atomic write per year that gains draws, in year order;
// a failed write ends it there (the years before it stay written) and names its year.
HistoryAppend appendDraws(const std::string& path, const DrawHistory& draws);

// What removeNewestDraw did.
struct HistoryRemoval {
    std::optional<DrawRecord> removed; // the draw the file no longer holds
    std::optional<Error> failure;      // Malformed, Refused (the newest is another), Unwritable
};

// Takes the newest draw (the last of the newest year's line; a line left without a
// draw goes) out of the history file at path in one atomic write, when it is still
// period: the draw the player was asked about. Without the data lock (the callers
// take it through removeNewestDrawOf).
HistoryRemoval removeNewestDraw(const std::string& path, std::string_view period);

// "开奖数据文件第N行有误：" + what.
std::string badHistoryLineMessage(std::size_t line, std::string_view what);

} // namespace qxc::draws
