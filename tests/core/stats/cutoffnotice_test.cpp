/*
 * Pins when outdatedCutoffText asks for a new run: the issue number in the cutoff text must be
 * complete and lower than the newest one, otherwise the result is empty.
 */
#include "core/stats/cutoffnotice.h"

#include <gtest/gtest.h>

namespace qxc::stats {
namespace {

TEST(CutoffNotice, AsksForANewRunWhenTheHistoryIsNewer) {
    // Also used as input below: text that already carries the request must come back without a
    // second one.
    const std::string outdated = "★统计截止期号：2026120（已过时，请重新执行统计）";
    const struct {
        std::string_view cutoff, newest, expected;
    } cases[] = {
        {"★统计截止期号：2026120", "2026128", outdated},
        {"★统计截止期号：2026128", "2026128", ""}, // up to date
        {"★统计截止期号：2026128", "2026120", ""}, // a draw removed since: not older
        {"★统计截止期号：2025150", "2026001", "★统计截止期号：2025150（已过时，请重新执行统计）"},
        {outdated, "2026130", "★统计截止期号：2026120（已过时，请重新执行统计）"}, // shown text kept
        {"★统计截止期号：没有数据", "2026128", ""},
        {"★统计截止期号：请重新执行统计", "2026128", ""},
        {"★统计截止期号：20261", "2026128", ""},
        {"", "2026128", ""},
        {"★统计截止期号：2026120", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outdatedCutoffText(c.cutoff, c.newest), c.expected) << c.cutoff << " / " << c.newest;
}

} // namespace
} // namespace qxc::stats
