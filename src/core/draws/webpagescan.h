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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/draws/stalehistory.h"
#include "core/shell/elapsed.h"
#include "core/shell/result.h"

namespace qxc::draws {

struct PageScan {
    DrawHistory draws; // the new draws in draw order, to append to the history
    // Set when the page was refused as a whole for offering a period that cannot have
    // been drawn yet (draws is then empty): the first such period.
    std::string implausiblePeriod;
    // Set when the page was refused as a whole (draws is then empty), Refused with why:
    // a period that cannot have been drawn yet (implausiblePageMessage), a period listed
    // twice with other numbers, or a draw the history holds with other numbers.
    std::optional<Error> refusal;
    // Set when the draws of a new year were not taken because the year before seems
    // to end early (unendedYearBefore) and yearEnded was not given.
    std::optional<UnendedYear> unended;
    // Set when a period the page names could not be read as a draw: the draws of its
    // year from there on were not taken, and this tells so.
    std::string notice;
    bool found() const { return !draws.empty(); }
    bool plausible() const { return implausiblePeriod.empty(); }
};

// Scans page for the draws that follow the draws of history, for every year the page
// names up to currentYear (the year of today's date):
// - a year the history holds continues at its newest sequence + 1, an earlier year
//   than the newest one too (its line grows); the year after the newest year begins
//   at 001; any other year cannot follow and is not taken;
// - within a year, the scan stops at the first period whose cell is missing or whose
//   digits or last position do not read as a draw; draws after such a gap are not
//   taken (a cell that is there but does not read is told in notice), and the next
//   year is still searched from 001;
// - the first draw of a new year is taken only when the year before may well be
//   over (unendedYearBefore, with the draws taken before it), or yearEnded;
//   otherwise neither it nor any later year is taken, and unended says why;
// - a period listed twice with other numbers, or a period the history holds listed
//   with other numbers, refuses the whole page (conflict);
// - a last position of one digit is written with a leading zero ("7" -> "07").
// An empty history is searched for the current year only, from 001. A newest draw
// whose period is not 7 digits, or a current year before the newest draw's, finds
// nothing.
PageScan scanResultsPage(std::string_view pageText, const DrawHistory& history, int currentYear,
                         bool yearEnded = false);

// The same for the downloaded page file (readResultsPage); a missing file finds nothing.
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
PageScan scanResultsPage(std::string_view pageText, const DrawHistory& history, const shell::LocalTime& today,
                         bool yearEnded = false);
PageScan scanResultsPageFile(const std::string& pagePath, const DrawHistory& history, const shell::LocalTime& today);

// The downloaded page's bytes as UTF-8 text: GBK, UTF-8, or UTF-16 with or without a
// byte-order mark (shell::textToUtf8).
std::string resultsPageText(std::string_view bytes);
// The same for the page file; a missing file gives an empty text.
std::string readResultsPage(const std::string& pagePath);

// Told when a page was refused.
std::string implausiblePageMessage(std::string_view period);

// What the window shows and plays after an update.
inline constexpr std::string_view kNoNewDrawsMessage = "中国体育彩票七星彩还没有最新数据，请稍候再试！";
inline constexpr std::string_view kNewDrawsSound = "3";
inline constexpr Rgb kNewDrawBackground = kNewRowBackground; // the whole row of a new draw

} // namespace qxc::draws
