#pragma once
// Verification: every row of the result grid, marked or not, tested against the
// newest draw through the family recognition of its form text. A row whose form is
// recognised by no test is no hit: it is counted and its form named in the message.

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
    std::size_t unrecognised = 0;               // rows whose form no test recognises
    std::vector<std::string> unrecognisedForms; // their forms (not empty), each once, the first kNamedUnrecognisedForms
    // "第P期开奖号码：DDDDDD+LL" line break "当前共有N个组合，命中H个！", then, when some
    // rows were not recognised, a line "其中U个组合的形态无法识别，未参与验证：“F1”、“F2”。"
    std::string message;
};

inline constexpr std::size_t kNamedUnrecognisedForms = 5;

// nullopt when the history holds no draw (there is nothing to verify against).
std::optional<Verification> verifyRows(const std::vector<stats::StatRow>& rows, const draws::DrawHistory& history);
// The same over rows made one at a time.
std::optional<Verification> verifyRows(const stats::StatRowSource& rows, const draws::DrawHistory& history);

} // namespace qxc::tickets
