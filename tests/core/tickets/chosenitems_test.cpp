#include <gtest/gtest.h>

#include "core/stats/statisticsrun.h"
#include "core/tickets/chosenitems.h"
#include "support/casename.h"
#include "support/randomdraws.h"

using namespace qxc;
using tickets::itemTextProblem;

namespace {

// Every row the statistics run writes, in every family, is an item its form accepts:
// the check refuses only what the program itself never makes.
TEST(ItemTextCheck, AcceptsEveryRowOfARun) {
    const auto history = qxc::testing::randomDraws(400, 7);
    const auto rows = stats::runStatistics(history, 2, qxc::testing::seededGroupings(3)).rows;
    ASSERT_GT(rows.size(), 1800u); // forms of every family (a form whose items all hit recently gives none)
    for (const auto& row : rows)
        EXPECT_EQ(itemTextProblem(row[stats::Form], row[stats::Item]), std::nullopt)
            << row[stats::Form] << " " << row[stats::Item];
}

struct ItemCase {
    const char* form;
    const char* item;
    bool accepted;
};

class ItemTextCases : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemTextCases, AcceptsOrSaysWhy) {
    const ItemCase& c = GetParam();
    const auto problem = itemTextProblem(c.form, c.item);
    EXPECT_EQ(!problem.has_value(), c.accepted) << c.form << " " << c.item << ": " << problem.value_or("");
    if (problem) {
        EXPECT_FALSE(problem->empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ItemTextCases,
    ::testing::Values(
        // Forms generation does not recognise.
        ItemCase{"没有这种形态", "1", false}, ItemCase{"", "1", false},
        // 位码: six fields of distinct digits or "*"; with widths, each field that long.
        ItemCase{"位码", "1-2-3-4-5-67", true}, ItemCase{"位码", "*-*-012-*-*-*", true},
        ItemCase{"位码111111", "1-2-3-4-5-6", true}, ItemCase{"位码3*1111", "901-*-1-2-3-4", true},
        ItemCase{"位码111111", "abc", false}, ItemCase{"位码111111", "12-2-3-4-5-6", false},
        ItemCase{"位码", "1-2-3-4-5", false}, ItemCase{"位码", "1-2-3-4-5-66", false},
        ItemCase{"位码", "1-2-3-4-5-", false},
        // 末杀: m distinct numbers 00..14, blanks between (the trailing blank may be left out).
        ItemCase{"末杀3码", "00 01 02 ", true}, ItemCase{"末杀3码", "00 01 02", true}, ItemCase{"末杀3码", "zz", false},
        ItemCase{"末杀3码", "00 01 ", false}, ItemCase{"末杀3码", "00 01 15 ", false},
        ItemCase{"末杀3码", "00 00 01 ", false}, ItemCase{"末杀3码", "0 1 2 ", false},
        // Class patterns: the letters exactly at the marked positions.
        ItemCase{"大小分布●●●○○○", "大小大○○○", true}, ItemCase{"大小分布●●●○○○", "xyz", false},
        ItemCase{"大小分布●●●○○○", "大小○大○○", false}, ItemCase{"奇偶分布●●●○○○", "大小大○○○", false},
        ItemCase{"质合分布○○○●●●", "○○○质合质", true},
        // Whole-number families: within the form's range, no leading zero.
        ItemCase{"和除17●●○●○○", "16", true}, ItemCase{"和除17●●○●○○", "17", false},
        ItemCase{"和除17●●○●○○", "05", false}, ItemCase{"除3和●●○○○○", "4", true}, ItemCase{"除3和●●○○○○", "5", false},
        ItemCase{"二码跨度●○○○○●", "7", true}, ItemCase{"二码跨度●○○○○●", "10", false},
        ItemCase{"二码跨度○○○○○○", "7", false},
        // Digit sets and runs.
        ItemCase{"重号2码", "13", true}, ItemCase{"重号2码", "11", false}, ItemCase{"三重", "7", true},
        ItemCase{"三重", "77", false}, ItemCase{"特征连码2", "00", true}, ItemCase{"特征连码3", "12", false},
        ItemCase{"不定位3码出1-1", "137", true}, ItemCase{"不定位3码出1-1", "13a", false},
        ItemCase{"不定位3码出2-1", "137", false},
        // Per-position sets: digits at the marked positions only.
        ItemCase{"极限遗漏1位3码○○●○○○", "*-*-012-*-*-*", true},
        ItemCase{"极限遗漏1位3码○○●○○○", "012-*-*-*-*-*", false},
        ItemCase{"粘连遗漏3位2码●○●○○●", "01-*-12-*-*-89", true},
        ItemCase{"粘连遗漏3位2码●○●○○●", "01-*-12-*-*-8", false}, ItemCase{"出号再现2位", "●○○○●○", true},
        ItemCase{"出号再现2位", "●○○○○○", false}, ItemCase{"隔2分组4码出1-2", "2468-2468-2468-2468-2468-2468", true},
        ItemCase{"隔2分组4码出1-2", "2468-2468-2468-2468-2468", false},
        ItemCase{"隔2分组4码出1-2", "246-2468-2468-2468-2468-2468", false}),
    [](const ::testing::TestParamInfo<ItemCase>& param) {
        return qxc::testing::caseName(param.index, std::string(param.param.form) + " " + param.param.item +
                                                       (param.param.accepted ? " accepted" : " refused"));
    });

} // namespace
