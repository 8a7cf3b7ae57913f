#pragma once
// The one path by which new draws go into the history file data\CPdata\qxcdata.h:
// the web update of the window and of qxc-cli, the import from a file, hand entry
// and the merge of a newer package's shipped draws all append through addNewDraws, which does the whole
// read-modify-write of the file under the data lock, so that two writers at once (an update and an import, two
// programs) never build a year's line from a read made before the other's write.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/historycheck.h"
#include "core/draws/historyfile.h"
#include "core/draws/stalehistory.h"
#include "core/shell/appdir.h"
#include "core/shell/elapsed.h"

namespace qxc::draws {

// What a source offers once it has seen the history as it is under the lock: the
// draws to append (in order, each following the one before it), or why none is
// taken, and the periods it knows to exist (for the check of the history after).
struct DrawChoice {
    DrawHistory draws;
    std::optional<Error> refusal; // set (Refused, say): nothing is appended, and this is told
    std::vector<std::string> knownPeriods;
    // Set when the source's draws of a new year were held back because this year
    // seems to end early (unendedYearBefore) and the player did not say it is over.
    std::optional<UnendedYear> unended;
};

struct NewDrawsOutcome {
    DrawHistory before; // the history file's draws as read under the lock (all before the bad line)
    // The draws written, and what failed: Malformed when the history file is not
    // sound and Busy when another program held the data lock for the whole wait
    // (nothing was chosen or written for either), Refused or Unwritable otherwise.
    HistoryAppend append;
    HistoryCheck check;                 // the history after the append, with the known periods: its gaps and repeats
    std::optional<UnendedYear> unended; // DrawChoice::unended
    std::string notice; // what else the player is told of the source (a page's cell that could not be read)
    // choose ran: the history was read under the lock.
    bool done() const {
        return !append.failure ||
               (append.failure->code != ErrorCode::Malformed && append.failure->code != ErrorCode::Busy);
    }
};

// Under the data lock: reads the history file; a file that is not sound is refused
// with its message ("开奖数据文件第N行有误：…") before anything else; otherwise choose
// picks, from the draws read, what to append; a choice that offers a period the
// calendar rules out by today (mayBeDrawnBy), among its draws or its known periods,
// is refused whole (notYetDrawnMessage); otherwise appendDraws writes it, one atomic
// write per year, each draw joining its year (YearEnds). The lock is released before
// it returns.
NewDrawsOutcome addNewDraws(const shell::AppDir& dir, const shell::LocalTime& today,
                            const std::function<DrawChoice(const DrawHistory&)>& choose);

// Told when a source other than the results page offers a period not drawn yet.
std::string notYetDrawnMessage(std::string_view period);

// The web update's append: the draws of the results page (UTF-8 text) that follow
// the history as read under the lock, the page refused whole when it offers a period
// that today's date rules out or contradicts itself or the history (scanResultsPage);
// the page's periods are the known ones. yearEnded: the player said the year the
// history ends in is over, so a new year's draws are taken however early it ends.
NewDrawsOutcome addPageDraws(const shell::AppDir& dir, std::string_view pageText, const shell::LocalTime& today,
                             bool yearEnded = false);

// What removeNewestDrawOf did, and the history file's draws afterwards.
struct RemovedDraw {
    HistoryRemoval removal;
    DrawHistory after;
};

// The window's "删除最新一期": under the data lock, the newest draw of the history
// file taken out when it is still period (removeNewestDraw); Busy when another
// program held the lock for the whole wait.
RemovedDraw removeNewestDrawOf(const shell::AppDir& dir, std::string_view period);

// "确定要从历史数据中删除最新一期第2026133期（621892 05）吗？…"
std::string removeNewestQuestion(const DrawRecord& newest);

} // namespace qxc::draws
