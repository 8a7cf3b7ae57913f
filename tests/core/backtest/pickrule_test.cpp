// Items picked afresh before each target: the rule on rows written by hand, and a
// backtest whose targets never see their own draw or any later one.

#include <gtest/gtest.h>

#include "core/backtest/backtest.h"
#include "core/backtest/pickrule.h"
#include "core/stats/statisticsrun.h"
#include "support/bruteticket.h"
#include "support/randomdraws.h"

using namespace qxc;
using namespace qxc::backtest;
using qxc::testing::bruteScore;
using qxc::testing::bruteTicket;
using qxc::testing::markedRow;
using qxc::testing::panelOf;
using qxc::testing::randomDraws;
using qxc::testing::seededGroupings;

namespace {

// Checks picking by rule twice: pickRows on six handwritten rows, then runBacktest on random
// draws. The second test repeats each target's pick by hand, running the statistics on the draws
// before the target and passing the rows to pickRows, and compares forms, items and, for two
// targets, the whole ticket and its score. It then adds one draw and runs again, so that a target
// which looked ahead would change. The helpers here build the rows and rules that both parts use.
stats::StatRow runRow(std::string form, std::string item, std::string wanted, std::string bets) {
    stats::StatRow row;
    row[stats::Form] = std::move(form);
    row[stats::Item] = std::move(item);
    row[stats::WantedIndex] = std::move(wanted);
    row[stats::BetsNeeded] = std::move(bets);
    return row;
}

// An empty optional leaves that end of the bets range open, and an empty form list admits every
// form. The window counts for the backtest, which must run its statistics with the same one.
PickRule ruleOf(std::size_t count, std::vector<std::string> forms = {}, std::optional<long long> minBets = {},
                std::optional<long long> maxBets = {}, int window = 1) {
    PickRule rule;
    rule.count = count;
    rule.forms = std::move(forms);
    rule.minBets = minBets;
    rule.maxBets = maxBets;
    rule.window = window;
    return rule;
}

// Also checks that each picked row carries the mark, which runRow leaves unset, so pickRows must
// have put it there.
std::vector<std::string> itemsOf(const std::vector<stats::StatRow>& rows) {
    std::vector<std::string> items;
    for (const auto& row : rows) {
        EXPECT_EQ(row[stats::Mark], "√");
        items.push_back(row[stats::Item]);
    }
    return items;
}

} // namespace

TEST(PickRule, RankByWantedIndexAmongTheListedFormsAndBets) {
    // A run as the statistics would write it: form, item, 欲出概率, 所需注数.
    const std::vector<stats::StatRow> run{
        runRow("位码", "a", "120", "1500000"),           runRow("大小分布●●○○○○", "b", "300", "3750000"),
        runRow("大小分布○○●●○○", "c", "300", "3750000"), runRow("末杀3码", "d", "90", "12000000"),
        runRow("出号再现1位", "e", "500", "1500000"),    runRow("大小分布●●●○○○", "f", "299", "1875000"),
    };
    // Rows are ranked by the wanted index, highest first: e has 500, b and c tie at 300 and keep
    // their run order, f follows with 299. A count above the number of matching rows, such as 9
    // with three in range, simply gives those that match.
    const struct {
        const char* what;
        PickRule rule;
        std::vector<std::string> picked;
    } cases[] = {
        {"all rows, ties in run order", ruleOf(3), {"e", "b", "c"}},
        {"a family by its name", ruleOf(2, {"大小分布"}), {"b", "c"}},
        {"one form by its text", ruleOf(5, {"大小分布●●●○○○", "位码"}), {"f", "a"}},
        {"bets within a range", ruleOf(9, {}, 1'800'000, 4'000'000), {"b", "c", "f"}},
        {"a lower bound only", ruleOf(9, {}, 10'000'000), {"d"}},
        {"nothing listed exists", ruleOf(4, {"三重"}), {}},
        {"no rule", ruleOf(0), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemsOf(pickRows(run, c.rule)), c.picked) << c.what;

    // Both ends must be plain numbers with the low one not above the high one. Equal ends are
    // fine, blanks are not, and 15000001 is one more than the 15,000,000 numbers of today's game.
    const struct {
        const char* text;
        bool ok;
        long long low, high;
    } ranges[] = {{"1000-200000", true, 1000, 200000},
                  {"5-5", true, 5, 5},
                  {"9-1", false, 0, 0},
                  {"-5", false, 0, 0},
                  {"1-", false, 0, 0},
                  {"a-b", false, 0, 0},
                  {"1-15000001", false, 0, 0},
                  {"1 - 2", false, 0, 0}};
    for (const auto& r : ranges) {
        long long low = 0, high = 0;
        EXPECT_EQ(parseBetsRange(r.text, low, high), r.ok) << r.text;
        // A refused text promises nothing about low and high, so they are compared only after
        // success.
        if (r.ok) {
            EXPECT_EQ(low, r.low) << r.text;
            EXPECT_EQ(high, r.high) << r.text;
        }
    }
}

TEST(PickRule, NoTargetSeesItsOwnDrawOrALaterOne) {
    draws::DrawHistory history = randomDraws(70, 21, {.firstPeriod = 2020080});
    BacktestRequest request;
    request.rows = {markedRow("末杀2码", "03 04 ")};
    // Window 2 here must match the 2 given to runStatistics below, or the two picks would rest on
    // different statistics.
    request.pick = ruleOf(2, {"位码", "大小分布"}, {}, {}, 2);
    request.groupings = seededGroupings(4);
    request.panelShown = true;
    request.panel = panelOf("01234567", {0, 1, 2, 3, 4, 5, 6});
    request.draws = 5;
    const std::vector<TargetOutcome> before = runBacktest(history, request);
    ASSERT_EQ(before.size(), 5u);

    // Each target: the fixed item and the rule's picks from the run on the draws
    // before it, made into the ticket number by number.
    for (std::size_t i = 0; i < before.size(); ++i) {
        // With 70 draws and five targets the indexes run from 65 to 69, oldest target first.
        const std::size_t index = history.size() - 5 + i;
        // The end of the range is exclusive: the target at index 65 gets draws 0 to 64 and not its
        // own.
        const draws::DrawHistory upTo(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(index));
        const auto picked = pickRows(stats::runStatistics(upTo, 2, request.groupings).rows, request.pick);
        ASSERT_EQ(picked.size(), 2u);
        ASSERT_EQ(before[i].picked.size(), 2u);
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(before[i].picked[p].first, picked[p][stats::Form]);
            EXPECT_EQ(before[i].picked[p].second, picked[p][stats::Item]);
        }
        // The first two tickets are rebuilt by brute force from the fixed row and the picks. The
        // draw before the target goes into the ticket, the target's own draw only into the score.
        if (i < 2) {
            std::vector<stats::StatRow> rows = request.rows;
            rows.insert(rows.end(), picked.begin(), picked.end());
            const auto ticket = bruteTicket(rows, request.panel, 0, history[index - 1]);
            EXPECT_EQ(before[i].bets, ticket.size()) << i;
            EXPECT_EQ(before[i].tiers, bruteScore(ticket, history[index]).tiers) << i;
        }
        // One fixed item and two picks.
        EXPECT_EQ(before[i].items.size(), 3u);
    }

    // A fabricated draw after the last target changes nothing before it.
    history.push_back({std::to_string(std::stoll(history.back().period) + 1), "999999", "14"});
    // Six targets out of 71 draws start at index 65 again, so after[i] and before[i] are the same
    // target. Asking for five would shift every pair by one.
    request.draws = 6;
    const std::vector<TargetOutcome> after = runBacktest(history, request);
    ASSERT_EQ(after.size(), 6u);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].period, before[i].period);
        EXPECT_EQ(after[i].picked, before[i].picked) << i;
        EXPECT_EQ(after[i].bets, before[i].bets) << i;
        EXPECT_EQ(after[i].tiers, before[i].tiers) << i;
        EXPECT_EQ(after[i].won, before[i].won) << i;
        EXPECT_EQ(after[i].variance, before[i].variance) << i;
        EXPECT_EQ(after[i].failures(), before[i].failures()) << i;
    }
    EXPECT_EQ(after[5].period, history.back().period);
}
