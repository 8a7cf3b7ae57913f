#pragma once
// The ten random regroupings of positions. Grouping n (1..10) is stored as key
// "随" + n of section s in data\qxc\sz.ini: six permutations of the digits 0..9,
// one per position, joined by "-" (65 characters).

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qxc::stats {

// The stored values of "随1".."随10", as read (possibly empty or damaged).
using RandomGroupings = std::array<std::string, 10>;

// Ten new groupings drawn from rng: for each position a pool of "0".."9", ten
// times an index picked uniformly among the remaining entries.
RandomGroupings drawRandomGroupings(std::mt19937_64& rng);

// True when value is six permutations of 0..9 joined by "-".
bool isValidGrouping(const std::string& value);

RandomGroupings readRandomGroupings(const std::string& settingsPath);
// True when any of "随1".."随10" is missing or not six permutations of 0..9 (a first
// run killed while it wrote them, a damaged file): start-up then repairs them.
bool randomGroupingsMissing(const std::string& settingsPath);

// Draws ten new groupings from a clock-seeded generator and writes them as
// "随1".."随10", all ten in one atomic write of the settings file. False when the
// file could not be written. The window then shows kRegroupedCutoffText in status
// panel 2.
[[nodiscard]] bool 随机分组(const std::string& settingsPath);

// Makes anew, alone, each grouping that is missing or not valid, and keeps the valid
// ones (a damaged 随1 does not replace 随2..随10); one atomic write. The numbers n
// (1..10) of the groupings made; empty when every one was valid or the file could
// not be written (written is then false).
std::vector<int> repairRandomGroupings(const std::string& settingsPath, bool* written = nullptr);

inline constexpr std::string_view kRegroupedCutoffText = "★统计截止期号：请重新执行统计";
inline constexpr std::string_view kRegroupedMessage = "随机分组操作成功，软件共产生10个重新分组，请执行数据统计操作！";

} // namespace qxc::stats
