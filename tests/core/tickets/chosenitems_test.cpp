#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/stats/formmatch.h"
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

// A family's condition on a ticket and its test of a drawn number are one rule: for
// an item of every family, a number passes the ticket's condition (its positions,
// its body test, its removed last values) exactly when the draw test holds for it as
// the draw after the newest one.
TEST(ChosenItem, EveryFamilysTicketConditionIsItsDrawTest) {
    const draws::DrawRecord newest{"2026100", "591734", "07"};
    const struct {
        std::string_view form, item;
    } rows[] = {
        {"重号1码", "7"},
        {"重号2码", "37"},
        {"三重", "5"},
        {"特征连码2", "12"},
        {"出号再现2位", "●○○○○●"},
        {"不定位3码出1-2", "059"},
        {"极限遗漏1位3码○○●○○○", "*-*-147-*-*-*"},
        {"极限遗漏2位2码●○○○○●", "01-*-*-*-*-89"},
        {"粘连遗漏3位2码●●●○○○", "12-34-56-*-*-*"},
        {"末杀3码", "00 07 14 "},
        {"二码跨度○●○○●○", "4"},
        {"奇偶分布●●●○○○", "奇偶奇○○○"},
        {"大小分布○○●●●●", "○○大小大小"},
        {"质合分布●○●○●○", "质○合○质○"},
        {"和除17●●○●○○", "5"},
        {"除3和●●●●○○", "4"},
        {"隔2分组3码出2-3", "024-246-468-681-813-135"},
        {"随机1分组2码出1-1", "01-23-45-67-89-90"},
        {"位码", "13-24-*-*-*-5"},
    };
    std::mt19937 random(31);
    for (const auto& row : rows) {
        tickets::ChosenItem item;
        ASSERT_TRUE(tickets::compileItem(row.form, row.item, newest.digits, item)) << row.form;
        const auto form = stats::recognizeForm(row.form);
        ASSERT_TRUE(form) << row.form;
        const stats::ItemMatcher matcher(*form, row.item);
        int held = 0, failed = 0;
        for (int n = 0; n < 20000; ++n) {
            std::array<int, 6> d{};
            std::string digits;
            for (auto& digit : d) {
                digit = static_cast<int>(random() % 10);
                digits += static_cast<char>('0' + digit);
            }
            const int last = static_cast<int>(random() % 15);
            bool passes =
                item.acceptsBody(d) && std::find(item.killed.begin(), item.killed.end(), last) == item.killed.end();
            for (std::size_t p = 0; p < 6; ++p)
                passes = passes && ((item.positions[p] >> d[p]) & 1u);
            const draws::DrawRecord number{"", digits, (last < 10 ? "0" : "") + std::to_string(last)};
            ASSERT_EQ(passes, matcher.matches(number, &newest)) << row.form << " " << row.item << ": " << digits;
            (passes ? held : failed)++;
        }
        EXPECT_GT(held, 0) << row.form; // both outcomes met: the comparison is not empty
        EXPECT_GT(failed, 0) << row.form;
    }
}

} // namespace
