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

#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/shell/elapsed.h"

namespace qxc::draws {

// How many draws a history that holds kStaleDraws fewer than the estimate is told.
inline constexpr int kStaleDraws = 3;

// Draws probably held after the newest draw of history by now; 0 for an empty history,
// a newest period that cannot be read, or one after now.
int probablyMissingDraws(const DrawHistory& history, const shell::LocalTime& now);

// "开奖数据可能已过期：最新为2026128期，约缺9期，请更新或导入" when probablyMissingDraws is at
// least kStaleDraws; empty otherwise.
std::string staleHistoryText(const DrawHistory& history, const shell::LocalTime& now);

// Status panel 4 for the history as it stands: the gap and repeat warning of
// checkHistory(history, knownLater) when there is one, else staleHistoryText, else
// empty (the panel's usual text).
std::string historyNoticeText(const DrawHistory& history, const std::vector<std::string>& knownLater,
                              const shell::LocalTime& now);

} // namespace qxc::draws
