#pragma once
// The statistics run: for every form of the catalogue, the candidate item that has
// stayed away longest over the window of the N newest omissions, as one StatRow.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/shell/settingvalues.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statrow.h"

namespace qxc::stats {

// The progress bar's maximum during a run.
inline constexpr int kRunProgressMaximum = 3846;

// Called with the progress bar's new value after every step of the run.
using RunProgress = std::function<void(int value)>;

struct RunResult {
    std::vector<StatRow> rows; // in run order, order keys filled in
};

// Runs the whole catalogue over history (oldest first) with window N >= 1.
// Forms of a random grouping whose stored value is not six permutations give no row.
RunResult runStatistics(const draws::DrawHistory& history, int window, const RandomGroupings& groupings,
                        const RunProgress& progress = {});

// Window N from the text of the settings box, by the settings' rule.
using shell::windowFromText;

// Texts of the run.
inline constexpr std::string_view kZeroWindowMessage = "您在参数设置区设置欲出指数分析0次遗漏，至少需要1次！";
inline constexpr std::string_view kRunQuestion = "执行数据统计时间约为五分钟左右。确定要开始吗？";
inline constexpr std::string_view kEmptyHistoryMessage = "没有开奖数据，无法执行统计，请先更新开奖数据！";
inline constexpr std::string_view kWaitCutoffText = "★统计截止期号：请稍等......";
inline constexpr std::string_view kWaitShownText = "▲当前显示项目：请稍等......";
inline constexpr std::string_view kAllFormsEntry = "★全部形态";

std::string cutoffText(std::string_view newestPeriod);  // "★统计截止期号：" + period
std::string shownAllFormsText(std::size_t rowCount);    // "▲当前显示项目：全部形态 共n条"
std::string runElapsedText(const std::string& elapsed); // "■统计用时：" + elapsed

} // namespace qxc::stats
