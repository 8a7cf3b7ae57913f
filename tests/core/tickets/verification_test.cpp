#include <gtest/gtest.h>

#include "core/tickets/verification.h"
#include "support/statrows.h"

using namespace qxc;
using stats::StatRow;

using qxc::testing::statRow;

namespace {

const draws::DrawHistory kVerifiedDraws = {{"2020117", "923450", "03"}, {"2020118", "123456", "07"}};

} // namespace

TEST(Verification, EachRowAgainstTheNewestDraw) {
    const struct {
        const char* form;
        const char* item;
        bool hit;
    } cases[] = {
        {"重号1码", "1", false},
        {"特征连码3", "345", true},
        {"末杀2码", "03 07 ", false},
        {"末杀2码", "03 08 ", true},
        {"不定位3码出2-2", "129", true},
        {"极限遗漏1位2码○○●○○○", "*-*-23-*-*-*", true},
        {"奇偶分布●●●○○○", "奇偶奇○○○", true},
        {"和除10●●○○○○", "3", true},
        {"二码跨度●○○○○●", "5", true},
        // 出号再现 compares with the draw before the newest: positions 2..5 repeat.
        {"出号再现2位", "○●○○●○", true},
        {"出号再现1位", "●○○○○○", false},
        {"不认识的形态", "1", true}, // an unrecognised form counts as a hit
    };
    std::vector<StatRow> rows;
    for (const auto& c : cases)
        rows.push_back(statRow("", c.form, c.item));
    const auto result = tickets::verifyRows(rows, kVerifiedDraws);
    ASSERT_TRUE(result);
    std::size_t hits = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(result->hits[i], cases[i].hit) << cases[i].form << " " << cases[i].item;
        hits += cases[i].hit;
    }
    EXPECT_EQ(result->hitCount, hits);
    EXPECT_EQ(result->message,
              "第2020118期开奖号码：123456+07\n当前共有12个组合，命中" + std::to_string(hits) + "个！");
}

TEST(Verification, TheEmptyRowOfTheNoDataGridIsOneHit) {
    const auto result = tickets::verifyRows({StatRow{}}, kVerifiedDraws);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->hitCount, 1u);
    EXPECT_EQ(result->message, "第2020118期开奖号码：123456+07\n当前共有1个组合，命中1个！");
    // The oldest draw alone: 出号再现 has no previous draw and never hits.
    const auto single = tickets::verifyRows({statRow("", "出号再现1位", "●○○○○○")}, {kVerifiedDraws.front()});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->hitCount, 0u);
    EXPECT_FALSE(tickets::verifyRows({StatRow{}}, {}));
}
