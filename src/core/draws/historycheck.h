#pragma once
// The check of the history after draws reached it (web update, import): inside each
// year the periods must run from 001 without a gap or a repeat. Periods known to exist
// beyond the newest draw of their year (listed by the results page or the imported
// file, but not appended; an earlier year's too) extend the check: one missing between
// the newest draw of its year and a later known one is a gap the player should fill, and that is what the window shows
// in status panel 4 instead of its usual text until it is filled.

#include <string>
#include <vector>

#include "core/draws/drawrecord.h"

namespace qxc::draws {

// Draws first..last (sequences) of year are missing; last == 0 means the whole year.
struct PeriodGap {
    int year = 0;
    int first = 0;
    int last = 0;
    bool operator==(const PeriodGap&) const = default;
};

struct HistoryCheck {
    std::vector<PeriodGap> gaps;       // in period order
    std::vector<std::string> repeated; // periods the history holds more than once
    bool clean() const { return gaps.empty() && repeated.empty(); }
};

// Checks history (oldest first) and the periods known to follow it (any order; those
// the history holds, and those of a year before its newest year that it holds no
// line of, are ignored). Periods that are not 7 digits are ignored.
HistoryCheck checkHistory(const DrawHistory& history, const std::vector<std::string>& knownLater = {});

// "2026年缺少第128期", "2026年缺少第128至130期", "缺少2025年的开奖数据".
std::string gapText(const PeriodGap& gap);

// The warning for status panel 4: the gaps and repeats joined by "；" (the first few,
// then "等"); empty when the check is clean.
std::string historyWarningText(const HistoryCheck& check);

} // namespace qxc::draws
