#pragma once
// Status panel 2 when the statistics are older than the history: the cut-off period
// of the shown statistics lies before the newest draw, so the shown figures leave
// out the draws since; the panel says so and asks for a new run.

#include <string>
#include <string_view>

namespace qxc::stats {

// The period of a cut-off text ("★统计截止期号：2026120", with or without the
// notice below); empty when the text names no period (没有数据, 请重新执行统计).
std::string cutoffPeriod(std::string_view cutoffText);

// "★统计截止期号：2026120（已过时，请重新执行统计）" when the text's period is before
// newestPeriod; empty when it is not, or names no period.
std::string outdatedCutoffText(std::string_view cutoffText, std::string_view newestPeriod);

} // namespace qxc::stats
