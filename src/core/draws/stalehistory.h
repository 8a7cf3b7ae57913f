#pragma once
// Whether the history is probably behind the draws held by today, and the text of
// status panel 4 that says so (or names a gap, which comes first).
//
// The estimate: the game draws three times a week, on Tuesday, Friday and Sunday, and
// a day's draw counts from 22:00 on (the results are out by then). A year holds fewer
// draws than it has draw days, the days of the Spring Festival break above all: the
// shortfall is read from the history's own complete years (the smaller of the two
// newest, 5 when it holds none) and taken off in January and February, by then whole.
// The estimate is rough by a draw or two, so fewer than kStaleDraws is no news.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/shell/elapsed.h"

namespace qxc::draws {

// How many draws a history that holds kStaleDraws fewer than the estimate is told.
inline constexpr int kStaleDraws = 3;

// Draws probably held after the newest draw of history by now; 0 for an empty history,
// a newest period that cannot be read, or one after now.
int probablyMissingDraws(const DrawHistory& history, const shell::LocalTime& now);

// Draws that year probably had in all, less the ones history holds of it (its newest
// sequence), by the same estimate: its draw days less the shortfall of the complete
// years before it. Never below 0.
int probablyMissingOfYear(const DrawHistory& history, int year);

// A year that the history seems to end early: the first draw of the next year waits
// for the player's word that it is over.
struct UnendedYear {
    int year = 0;
    int missing = 0; // probablyMissingOfYear, at least kStaleDraws
    bool operator==(const UnendedYear&) const = default;
};

// When period is 001 of the year after the newest year of history and that year
// probably lacks kStaleDraws draws or more: that year; nullopt otherwise (a period
// that continues a year, the first draw of an empty history, an old year that may
// well be over).
std::optional<UnendedYear> unendedYearBefore(const DrawHistory& history, std::string_view period);

// "2026年似乎还缺约23期，确定2026年已经结束吗？"
std::string yearEndQuestion(const UnendedYear& unended);
// Why the draws of the next year were not taken: "2026年似乎还缺约23期，2027年的开奖数据没有写入".
std::string yearNotEndedText(const UnendedYear& unended);

// "开奖数据可能已过期：最新为2026128期，约缺9期，请更新或导入" when probablyMissingDraws is at
// least kStaleDraws; empty otherwise.
std::string staleHistoryText(const DrawHistory& history, const shell::LocalTime& now);

// The periods of history that the calendar rules out by now (mayBeDrawnBy), named
// with today's date, since the computer's clock may be what is wrong; empty when none.
std::string impossiblePeriodsText(const DrawHistory& history, const shell::LocalTime& now);

// Status panel 4 for the history as it stands: impossiblePeriodsText first, then the gap and repeat warning of
// checkHistory(history, knownLater) when there is one, else staleHistoryText, else
// empty (the panel's usual text).
std::string historyNoticeText(const DrawHistory& history, const std::vector<std::string>& knownLater,
                              const shell::LocalTime& now);

} // namespace qxc::draws
