// The words the grid's headers and the guide give the player: each says what its
// column is from its definition, and the guide holds them all beside the commands.

#include <gtest/gtest.h>

#include <string>

#include "core/backtest/explanations.h"
#include "core/stats/statrow.h"

using namespace qxc;
using qxc::backtest::analysisGuide;
using qxc::backtest::columnHelp;

// Looks for key phrases, not the full text: the wording around them may change, but the phrases
// must stay letter for letter.
TEST(Explanations, TheColumnsSayWhatTheyAre) {
    const struct {
        int column;
        std::vector<std::string> words;
    } cases[] = {
        {stats::WantedIndex,
         {"不是概率", "倒数第N次出现以来经过的期数", "所需注数÷这一族形态的除数", "数值之间不能相比",
          "每期开奖都与过去无关", "下一期出现的机会都是 所需注数÷15,000,000"}},
        {stats::BetsNeeded, {"所需注数÷15,000,000", "平均要等 15,000,000÷所需注数 期"}},
        {stats::CurrentOmission, {"遗漏得久并不会让它更容易出现", "所需注数÷15,000,000"}},
        {stats::Legend, {"用★隔开", "当前遗漏"}},
    };
    for (const auto& c : cases)
        for (const auto& words : c.words)
            EXPECT_NE(std::string(columnHelp(c.column)).find(words), std::string::npos) << c.column << " " << words;
    // A column without help and an index just outside either end of the range give an empty text.
    EXPECT_TRUE(columnHelp(stats::OrderKey).empty());
    EXPECT_TRUE(columnHelp(-1).empty());
    EXPECT_TRUE(columnHelp(stats::StatColumnCount).empty());
}

TEST(Explanations, TheGuideHoldsEveryColumnAndCommand) {
    const std::string guide = analysisGuide();
    // An empty string is found in any string, so a column with empty help passes here and needs no
    // skipping.
    for (int column = 0; column < stats::StatColumnCount; ++column)
        EXPECT_NE(guide.find(std::string(columnHelp(column))), std::string::npos) << column;
    // 0.53577 is a number's mean fixed prize in yuan per draw, 8,036,550 / 15,000,000. The figures
    // are matched as text, so rounding them differently in the guide fails the test.
    for (const char* command : {"执行统计：", "验证组合：", "欲出概率检验：", "历史回测：", "方案：", "容错：",
                                "投单兑奖：", "号码面板：", "形态视图", "26.8%", "0.53577"})
        EXPECT_NE(guide.find(command), std::string::npos) << command;
}
