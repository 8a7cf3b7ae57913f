/*
 * States the rule by which each family of forms decides whether a draw hits an item, one example
 * at a time. Form, item and draw go to itemMatches as text, together with the previous draw where
 * there is one. The large table covers the rules that look at a single draw; separate tests deal
 * with the previous draw, with characters that are not digits, and with texts that cannot be read.
 */
#include <gtest/gtest.h>

#include "core/stats/formmatch.h"

using namespace qxc::stats;
using qxc::draws::DrawRecord;

namespace {

// The period is the same for every draw, as the expected results turn on the digits and the last
// number alone.
DrawRecord draw(const std::string& digits, const std::string& last = "00") { return {"2020001", digits, last}; }

struct MatchCase {
    const char* form;
    const char* item;
    const char* digits;
    const char* last;
    bool hit;
};

} // namespace

TEST(ItemMatcher, HitRulesOfEveryFamily) {
    // Rows come in near pairs where one detail decides. 不定位 counts different digits, so 000000 has
    // exactly one of 0 and 9, while a grouping counts positions, so 901555 has three in 901 and
    // misses 1-2. 二码跨度 is directed: 0 − 3 + 10 = 7, but 3 − 0 = 3. In 质合分布, 1 counts as 质 and 0 as
    // 合. 和除17 adds 9 + 9 + 4 = 22 and leaves 5.
    const MatchCase cases[] = {
        {"重号1码", "3", "313456", "00", true},
        {"重号1码", "3", "312456", "00", false},
        {"重号2码", "13", "131345", "00", true},
        {"重号2码", "13", "131245", "00", false},
        {"三重", "7", "707172", "00", true},
        {"三重", "7", "770012", "00", false},
        {"特征连码2", "11", "011234", "00", true},
        {"特征连码2", "11", "111111", "00", true},
        {"特征连码2", "21", "123456", "00", false},
        {"不定位2码出1-1", "09", "000000", "00", true},
        {"不定位2码出1-1", "09", "090000", "00", false},
        {"不定位3码出0-0", "123", "456789", "00", true},
        {"不定位3码出0-0", "123", "456781", "00", false},
        {"不定位3码出1-3", "123", "456781", "00", true},
        {"极限遗漏1位2码○●○○○○", "*-09-*-*-*-*", "190000", "00", true},
        {"极限遗漏1位2码○●○○○○", "*-09-*-*-*-*", "100000", "00", true},
        {"极限遗漏1位2码○●○○○○", "*-09-*-*-*-*", "110000", "00", false},
        {"极限遗漏2位1码●○○○○●", "3-*-*-*-*-7", "300007", "00", true},
        {"极限遗漏2位1码●○○○○●", "3-*-*-*-*-7", "300008", "00", false},
        {"粘连遗漏3位2码●○●○○●", "01-*-12-*-*-89", "151198", "00", true},
        {"粘连遗漏3位2码●○●○○●", "01-*-12-*-*-89", "131197", "00", false},
        {"位码", "1-*-*-*-*-23", "155553", "00", true},
        {"位码", "1-*-*-*-*-23", "155554", "00", false},
        {"末杀2码", "00 13 ", "123456", "01", true},
        {"末杀2码", "00 13 ", "123456", "03", true},
        {"末杀2码", "00 13 ", "123456", "14", true},
        {"末杀2码", "00 13 ", "123456", "00", false},
        {"末杀2码", "00 13 ", "123456", "13", false},
        {"二码跨度●○○○○●", "7", "012343", "00", true},
        {"二码跨度●○○○○●", "7", "312340", "00", false},
        {"二码跨度●○○○○●", "3", "312340", "00", true},
        {"奇偶分布●●●○○○", "奇偶奇○○○", "123000", "00", true},
        {"奇偶分布●●●○○○", "奇偶奇○○○", "113000", "00", false},
        {"大小分布○○○●●●", "○○○大小大", "000549", "00", true},
        {"大小分布○○○●●●", "○○○大小大", "000559", "00", false},
        {"质合分布●○○○○○", "质○○○○○", "100000", "00", true},
        {"质合分布●○○○○○", "质○○○○○", "700000", "00", true},
        {"质合分布●○○○○○", "质○○○○○", "000000", "00", false},
        {"质合分布●○○○○○", "合○○○○○", "900000", "00", true},
        {"和除10●●○○○○", "5", "320000", "00", true},
        {"和除10●●○○○○", "5", "960000", "00", true},
        {"和除10●●○○○○", "5", "330000", "00", false},
        {"和除17●●○●○○", "5", "230000", "00", true},
        {"和除17●●○●○○", "5", "990400", "00", true},
        {"除3和●●○○○○", "2", "410000", "00", true},
        {"除3和●●○○○○", "2", "200000", "00", true},
        {"除3和●●○○○○", "2", "220000", "00", false},
        {"隔1分组3码出1-2", "901-901-901-901-901-901", "955555", "00", true},
        {"隔1分组3码出1-2", "901-901-901-901-901-901", "915555", "00", true},
        {"隔1分组3码出1-2", "901-901-901-901-901-901", "555555", "00", false},
        {"隔1分组3码出1-2", "901-901-901-901-901-901", "901555", "00", false},
        {"随机3分组2码出0-0", "12-34-56-78-90-13", "000050", "00", true},
    };
    // EXPECT lets the remaining rows run after a mismatch. The null previous draw suits this table
    // because it has no 出号再现 row.
    for (const auto& c : cases)
        EXPECT_EQ(itemMatches(c.form, c.item, draw(c.digits, c.last), nullptr), c.hit)
            << c.form << " " << c.item << " " << c.digits << " " << c.last;
}

TEST(ItemMatcher, RepeatFromPreviousNeedsThePreviousDraw) {
    const auto older = draw("512345");
    // Without a previous draw nothing can repeat, so the answer is false and the pointer must not
    // be followed.
    EXPECT_FALSE(itemMatches("出号再现1位", "●○○○○○", draw("500000"), nullptr));
    EXPECT_TRUE(itemMatches("出号再现1位", "●○○○○○", draw("500000"), &older));
    EXPECT_FALSE(itemMatches("出号再现1位", "●○○○○○", draw("600000"), &older));
    EXPECT_TRUE(itemMatches("出号再现2位", "●○○○○●", draw("500005"), &older));
    // Both marked positions have to repeat: the leading 5 does, but 4 against 5 at the end does
    // not.
    EXPECT_FALSE(itemMatches("出号再现2位", "●○○○○●", draw("500004"), &older));
}

TEST(ItemMatcher, CharactersThatAreNotDigitsMatchNoDigitCondition) {
    // The items are picked so that reading x as 0 would show: 0 + 2 would give residue 2, and 0,
    // 2, 3 would be 偶偶奇. Both must be false.
    const auto bad = draw("x2345y", "1a");
    EXPECT_FALSE(itemMatches("极限遗漏1位1码●○○○○○", "0-*-*-*-*-*", bad, nullptr));
    EXPECT_TRUE(itemMatches("极限遗漏1位1码○●○○○○", "*-2-*-*-*-*", bad, nullptr)) << "* puts no condition";
    EXPECT_FALSE(itemMatches("和除10●●○○○○", "2", bad, nullptr));
    EXPECT_FALSE(itemMatches("奇偶分布●●●○○○", "偶偶奇○○○", bad, nullptr));
    // A condition of zero occurrences is still met, since a damaged character is not the digit 0.
    EXPECT_TRUE(itemMatches("不定位1码出0-0", "0", bad, nullptr));
    EXPECT_TRUE(itemMatches("末杀1码", "00 ", bad, nullptr)) << "a last position outside 00..14 is none of the numbers";
    // The draw is compared with itself, so x equals x at the marked position; equal characters
    // count as a repeat only if they are digits.
    EXPECT_FALSE(itemMatches("出号再现1位", "●○○○○○", bad, &bad));
}

TEST(ItemMatcher, UnknownFormsAndDamagedItemsMatchNothing) {
    EXPECT_FALSE(itemMatches("没有这种形态", "1", draw("111111"), nullptr));
    // The digits add up to 0, so an empty item read as the number 0 would wrongly hit.
    EXPECT_FALSE(itemMatches("和除10●●○○○○", "", draw("000000"), nullptr));
    EXPECT_FALSE(itemMatches("三重", "x", draw("777777"), nullptr));
    EXPECT_FALSE(itemMatches("重号1码", "", draw("777777"), nullptr));
    EXPECT_FALSE(itemMatches("特征连码2", "", draw("777777"), nullptr));
    // No position is marked, so there is no pair to take a span from and even item 0 must miss.
    EXPECT_FALSE(itemMatches("二码跨度○○○○○○", "0", draw("777777"), nullptr));
}
