/*
 * Checks rows of a form and an item against the newest entry of a draw history, and the Chinese
 * message that sums up the outcome. Both tests build rows with row(), pass them with
 * kVerifiedDraws to tickets::verifyRows and compare the hit flags, the counts and the full message
 * text. The history runs from oldest to newest, so its order decides which draw is judged.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/tickets/verification.h"

using namespace qxc;
using stats::StatRow;

namespace {

StatRow row(std::string form, std::string item) {
    StatRow r;
    r[stats::Form] = std::move(form);
    r[stats::Item] = std::move(item);
    return r;
}

// The last entry, 123456 with 07, is the one judged; front() is the older draw.
const draws::DrawHistory kVerifiedDraws = {{"2020117", "923450", "03"}, {"2020118", "123456", "07"}};

} // namespace

TEST(Verification, EachRowAgainstTheNewestDraw) {
    // Worked on 123456: positions 1 and 2 add up to 3, positions 1 and 6 lie 5 apart, and two of
    // the digits 1, 2 and 9 occur. For 末杀2码 the item 03 07 misses because 07 was drawn.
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
        {"不认识的形态", "1", false}, // an unrecognised form is never a hit
    };
    std::vector<StatRow> rows;
    for (const auto& c : cases)
        rows.push_back(row(c.form, c.item));
    const auto result = tickets::verifyRows(rows, kVerifiedDraws);
    ASSERT_TRUE(result);
    std::size_t hits = 0;
    // The expected total comes from the table itself, each true adding 1, here 8 of 12 rows.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(result->hits[i], cases[i].hit) << cases[i].form << " " << cases[i].item;
        hits += cases[i].hit;
    }
    EXPECT_EQ(result->hitCount, hits);
    EXPECT_EQ(result->message, "第2020118期开奖号码：123456+07\n当前共有12个组合，命中" + std::to_string(hits) +
                                   "个！\n其中1个组合的形态无法识别，未参与验证：“不认识的形态”。");
}

TEST(Verification, RowsOfAnUnrecognisedFormAreNoHitsAndAreCounted) {
    const std::string head = "第2020118期开奖号码：123456+07\n";
    // The message names each unknown form once, in order of appearance, and stops after five with
    // 等. A repeated form still counts as a row, and an empty one is counted but not named.
    const struct {
        const char* what;
        std::vector<StatRow> rows;
        std::size_t hits, unrecognised;
        std::string message;
    } cases[] = {
        {"the empty row of the no-data grid",
         {StatRow{}},
         0,
         1,
         head + "当前共有1个组合，命中0个！\n其中1个组合的形态无法识别，未参与验证。"},
        {"a damaged state's row beside a hit",
         {row("不存在的形态", "xyz"), row("特征连码3", "345"), row("不存在的形态", "1")},
         1,
         2,
         head + "当前共有3个组合，命中1个！\n其中2个组合的形态无法识别，未参与验证：“不存在的形态”。"},
        {"more forms than are named",
         {row("a", "1"), row("b", "1"), row("c", "1"), row("d", "1"), row("e", "1"), row("f", "1"), row("a", "2")},
         0,
         7,
         head + "当前共有7个组合，命中0个！\n其中7个组合的形态无法识别，未参与验证：“a”、“b”、“c”、“d”、“e”等。"},
    };
    for (const auto& c : cases) {
        const auto result = tickets::verifyRows(c.rows, kVerifiedDraws);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->hitCount, c.hits) << c.what;
        EXPECT_EQ(std::count(result->hits.begin(), result->hits.end(), true), static_cast<long>(c.hits)) << c.what;
        EXPECT_EQ(result->unrecognised, c.unrecognised) << c.what;
        EXPECT_EQ(result->message, c.message) << c.what;
    }
    // The oldest draw alone: 出号再现 has no previous draw and never hits.
    const auto single = tickets::verifyRows({row("出号再现1位", "●○○○○○")}, {kVerifiedDraws.front()});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->hitCount, 0u);
    // Without a draw there is no result at all, unlike a result with no hits.
    EXPECT_FALSE(tickets::verifyRows({StatRow{}}, {}));
}
