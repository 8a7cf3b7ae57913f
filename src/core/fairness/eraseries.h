#pragma once
// The draws of one era as seven sequences of values, the form every statistic of the
// history's health is computed on: the old game (before 2020100, last position 0..9)
// and today's (from 2020100, last position 0..14) are never mixed.

#include <array>
#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"

namespace qxc::fairness {

struct EraSeries {
    draws::Era era = draws::Era::Today;
    std::vector<std::string> periods; // oldest first
    // values[p][i]: the value at position p + 1 (p = 6 the last position) of draw i.
    std::array<std::vector<int>, draws::kPositions> values;

    int draws() const { return static_cast<int>(periods.size()); }
    // m, the number of values of position p (0-based) in this era: 10, or 15 for today's last.
    int valueCount(int p) const { return valueCount(era, p); }
    static int valueCount(draws::Era era, int p) {
        return p == draws::kFrontPositions ? draws::lastValueCount(era) : draws::kDigitValues;
    }
};

// The well-formed draws of history whose period lies in era, in the history's order.
EraSeries eraSeries(const draws::DrawHistory& history, draws::Era era);

// "old" / "today", as the command line names an era, and its Chinese name.
const char* eraKey(draws::Era era);
const char* eraName(draws::Era era); // "旧规则（2020100期以前）" / "现行规则（2020100期起）"

} // namespace qxc::fairness
