#pragma once
// Verification: every row of the result grid, marked or not, tested against the
// newest draw through the family recognition of its form text. A row whose form is
// recognised by no test counts as a hit (the empty row of the no-data grid does).

#include <optional>
#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/stats/statrow.h"

namespace qxc::tickets {

// Column 0's background after verification.
inline constexpr unsigned kVerifiedHitBack = 0xFFFF00;  // yellow
inline constexpr unsigned kVerifiedMissBack = 0xFFFFFF; // white

struct Verification {
    std::vector<bool> hits; // one per row, in row order
    std::size_t hitCount = 0;
    // "第P期开奖号码：DDDDDD+LL" line break "当前共有N个组合，命中H个！"
    std::string message;
};

// nullopt when the history holds no draw (there is nothing to verify against).
std::optional<Verification> verifyRows(const std::vector<stats::StatRow>& rows, const draws::DrawHistory& history);
// The same over rows made one at a time.
std::optional<Verification> verifyRows(const stats::StatRowSource& rows, const draws::DrawHistory& history);

} // namespace qxc::tickets
