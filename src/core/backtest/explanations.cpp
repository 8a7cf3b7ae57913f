/*
 * Keeps one fixed help text per result column in a single table and serves it two ways: one entry
 * by column index, or all non-empty entries joined ahead of the command descriptions. Rewording a
 * constant therefore changes tooltip and guide together. Nothing here is mutable, so calls may
 * come in any order.
 */
#include "core/backtest/explanations.h"

#include <array>

#include "core/stats/statrow.h"

namespace qxc::backtest {
namespace {

constexpr std::string_view kMark = "选：打“√”的行是选中的组合。制作投单、历史回测时，号码必须满足所有选中的组合"
                                   "（容错为T时，可以有T个不满足）。";
constexpr std::string_view kForm = "组合形态：一类条件，如“位码”“大小分布●●○○○○”“末杀3码”。●标出它看的位置。";
constexpr std::string_view kItem = "组合项目：这一形态中本次统计挑出的具体条件，即在统计窗口里“欠出”最多的那一个。";
constexpr std::string_view kWanted =
    "欲出概率：不是概率。它是（从这个项目倒数第N次出现以来经过的期数）×所需注数÷这一族形态的除数，"
    "N是参数区“欲出指数统计近N次遗漏”；大致是把窗口里“少出的次数”按比例放大的一个分数。"
    "不同族的形态除数不同，数值之间不能相比。每期开奖都与过去无关：不论一个项目多久没出，"
    "它下一期出现的机会都是 所需注数÷15,000,000。";
// For an item needing 1,500,000 bets the two quotients give a chance of 0.1 and an average wait of
// 10 draws.
constexpr std::string_view kBets =
    "所需注数：只按这一个项目投注需要买多少注（全部15,000,000注中满足它的有多少注）。"
    "它下一期出现的机会就是 所需注数÷15,000,000，平均要等 15,000,000÷所需注数 期才出现一次。";
constexpr std::string_view kOccurrences = "出现次数：这个项目在全部历史开奖中出现过多少期。";
constexpr std::string_view kOmission =
    "当前遗漏：从这个项目最近一次出现到现在经过了多少期。遗漏得久并不会让它更容易出现："
    "每期开奖都与过去无关，它下一期出现的机会仍是 所需注数÷15,000,000。";
constexpr std::string_view kLegend = "出现图例：这个项目历次出现之间的遗漏期数，从旧到新，用★隔开；最后一段是当前遗漏。"
                                     "点击它可以看这个项目的走势图。";

// Position in the list is the column index, so the order must follow stats::StatColumn. The
// trailing empty view makes the last column read as having no help.
constexpr std::array<std::string_view, stats::StatColumnCount> kHelp{
    kMark, kForm, kItem, kWanted, kBets, kOccurrences, kOmission, kLegend, std::string_view{}};

} // namespace

// An index outside the table, negative included, gives an empty view. The views point at string
// literals, so they stay valid after the call.
std::string_view columnHelp(int column) {
    return column >= 0 && column < static_cast<int>(kHelp.size()) ? kHelp[static_cast<std::size_t>(column)]
                                                                  : std::string_view{};
}

std::string analysisGuide() {
    std::string text = "【统计结果的各列】\n";
    for (std::string_view help : kHelp)
        if (!help.empty())
            text += std::string(help) + "\n";
    // The figures below are typed into the text, not computed, so they must be kept in step by
    // hand; 26.8% is 0.53577 ÷ 2.
    text += "形态视图（在左边的形态列表里点一个形态）列出这一形态的全部项目，各列的意思与上面相同。\n"
            "\n【命令】\n"
            "执行统计：按参数区的“欲出指数统计近N次遗漏”，对全部3,657个形态各挑出一个项目，列在统计结果中。"
            "统计只描述过去的开奖，不能预测下一期。\n"
            "验证组合：看选中的组合在最新一期开奖中是否成立。\n"
            "欲出概率检验：对最近K期，每期只用它之前的开奖做一次统计，看欲出概率排名靠前的组合是否比随机更常命中。"
            "每组旁的黑线是随机波动范围（随机期望±2倍标准误差）；只有超出判断界限才算“显著”。"
            "同一段开奖上试的统计次数N和检验期数K越多，越容易碰巧出现一个“显著”，窗口会为此提高界限。\n"
            "历史回测：对最近K期，每期用它之前的开奖做出投单，看它会中多少。金额只计三等至六等的固定奖，"
            "固定奖平均只返还投入的26.8%（每注2元平均返还0.53577元）；一等奖和二等奖是浮动奖金，另行计数。"
            "“随机波动范围”是随机投注同样的号码时，累计奖金有95%机会落在其中的范围（按全部开奖精确计算）；"
            "窗口还写出随机投注同样的号码赢得至少这么多的机会。在同一段开奖上试的方案越多，越容易有一种碰巧显得好，"
            "窗口会写出多次尝试中最好的一种也只是运气的机会。\n"
            "方案：把选中的组合、号码面板、容错和每期自动选取的规则存起来，以后可以再回测。"
            "自动选取不会选会使投单变空的组合，而是改选排在其后的组合。\n"
            "容错：号码可以不满足的组合个数。\n"
            "根据选定条件制作完全投单／随机投单：把满足选中组合的号码全部（或随机若干注）写成投注单。\n"
            "投单兑奖：用最新一期开奖核对投注单中了什么奖。\n"
            "号码面板：限定每个位置可以用哪些数字、第7位可以用哪些号码。\n"
            "\n每期开奖都是随机的，与过去无关。本软件的统计、检验和回测只能说明过去，不能提高中奖的机会。";
    return text;
}

} // namespace qxc::backtest
