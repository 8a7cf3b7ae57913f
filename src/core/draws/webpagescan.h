#pragma once
// The web update's reading of the results-history page: it looks for the periods
// that follow the newest draw, year by year, by three markers of the page text
// (UTF-8, as read from the downloaded file), and nothing else of its layout:
//
//   >2026151<            the period cell: ">" + 4-digit year + 3-digit sequence + "<"
//   ...fred">1,2,3,4,5,6,  the first "fred" after the period cell; the main digits start
//                        6 characters after its "f" and are read from the 12 characters
//                        there, commas removed
//   ...>14</font>        from 20 characters after the digits' start, the text between
//                        the next ">" and the next "</font>" is the last position
//
// Offsets count characters (code points), not bytes. The page comes from outside:
// whatever it holds, the scan yields only well-formed draws (7-digit period, six
// digits, last position 00..14) and takes time linear in the page's length.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/shell/elapsed.h"
#include "core/shell/result.h"

namespace qxc::draws {

struct PageScan {
    DrawHistory draws; // the new draws in draw order, to append to the history
    // Set when the page was refused as a whole for offering a period that cannot have
    // been drawn yet (draws is then empty): the first such period.
    std::string implausiblePeriod;
    bool found() const { return !draws.empty(); }
    bool plausible() const { return implausiblePeriod.empty(); }
};

// Scans page for the draws that follow the newest draw of history, for every year
// from the newest draw's year to currentYear (the year of today's date):
// - the newest draw's year continues at its sequence + 1, every later year at 001;
// - within a year, the scan stops at the first period whose cell is missing or whose
//   digits or last position do not read as a draw; draws after such a gap are not
//   taken, and the next year is still searched from 001;
// - a year after one that gained nothing is not searched: its draws would not follow;
// - a last position of one digit is written with a leading zero ("7" -> "07").
// An empty history is searched for the current year only, from 001. A newest draw
// whose period is not 7 digits, or a current year before the newest draw's, finds
// nothing.
PageScan scanResultsPage(std::string_view pageText, const DrawHistory& history, int currentYear);

// The same for the downloaded page file, read from GBK; a missing file finds nothing.
PageScan scanResultsPageFile(const std::string& pagePath, const DrawHistory& history, int currentYear);

// Every period the page names in a period cell, in page order: the draws it lists,
// for the check of the history after an update (a period after a gap is not taken
// but tells what is missing).
std::vector<std::string> pagePeriods(std::string_view pageText);

// The scan of the update: scanResultsPage up to today's year, and the whole page
// refused (nothing found, implausiblePeriod set) when it names, in any period cell,
// a period that the date rules out, as a page made to fill the history with periods
// not yet drawn does: a draw it would take is named first, then the page's other
// periods in page order.
PageScan scanResultsPage(std::string_view pageText, const DrawHistory& history, const shell::LocalTime& today);
PageScan scanResultsPageFile(const std::string& pagePath, const DrawHistory& history, const shell::LocalTime& today);

// Told when a page was refused.
std::string implausiblePageMessage(std::string_view period);

// What applyScannedDraws wrote: the draws the file took, the year whose write
// failed, or why nothing was written (a refused page, a damaged history file, draws
// that do not follow the file's newest one).
using AppliedScan = HistoryAppend;

// The update's write: the scan's draws through appendDraws, so that the window and
// the CLI show only draws that the file holds. A year that the file refuses ends it
// there; the years before it stay written. A page refused as implausible writes
// nothing and fails Refused with implausiblePageMessage.
AppliedScan applyScannedDraws(const std::string& historyPath, const PageScan& scan);

// What the window shows and plays after an update.
inline constexpr std::string_view kNoNewDrawsMessage = "中国体育彩票七星彩还没有最新数据，请稍候再试！";
inline constexpr std::string_view kNewDrawsSound = "3";
inline constexpr Rgb kNewDrawBackground = kNewRowBackground; // the whole row of a new draw

} // namespace qxc::draws
