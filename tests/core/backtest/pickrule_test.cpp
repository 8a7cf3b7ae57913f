// Items picked afresh before each target: the rule on rows written by hand, and a
// backtest whose targets never see their own draw or any later one.

#include <gtest/gtest.h>

#include <algorithm>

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

// Only these four columns are given; the rest of the row is left to statRow. The strings are taken
// by value and moved on, so literals can be passed directly.
stats::StatRow runRow(std::string form, std::string item, std::string wanted, std::string bets) {
    return qxc::testing::statRow(
        {.form = std::move(form), .item = std::move(item), .wanted = std::move(wanted), .bets = std::move(bets)});
}

// Arguments left out mean no form filter, no bound on bets and a window of 1. A count of 0 serves
// below as the case of no rule at all.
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

// Also expects the "√" mark on each row, so a test that compares items through this helper checks
// that picked rows come back marked.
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
    // By index the run orders as e 500, b and c 300, f 299, a 120, d 90. A count of 3 takes e, b,
    // c, the tie keeping run order. The family name takes in b, c and f, while the full text with
    // its marks takes f alone. Bets from 1,800,000 to 4,000,000 keep b and c at 3,750,000 and f at
    // 1,875,000. A count above the number of matching rows returns just those rows.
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

    // Equal ends are a valid range; reversed ends, a missing end, blanks and an upper end of
    // 15000001 are refused.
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
        // The outputs are compared only for accepted text; what a refused text leaves in them is
        // not part of the test.
        if (r.ok) {
            EXPECT_EQ(low, r.low) << r.text;
            EXPECT_EQ(high, r.high) << r.text;
        }
    }
}

// Two checks in turn: the picks of each target are worked out again from the earlier draws alone,
// then a draw is appended and the earlier outcomes must stay the same.
TEST(PickRule, NoTargetSeesItsOwnDrawOrALaterOne) {
    draws::DrawHistory history = randomDraws(70, 21, {.firstPeriod = 2020080});
    BacktestRequest request;
    request.rows = {markedRow("末杀2码", "03 04 ")};
    // The window of 2 has to match the one given to runStatistics in the loop below, or the
    // expected picks would come from a different run.
    request.pick = ruleOf(2, {"位码", "大小分布"}, {}, {}, 2);
    request.groupings = seededGroupings(4);
    request.panelShown = true;
    request.panel = panelOf("01234567", {0, 1, 2, 3, 4, 5, 6});
    request.draws = 5;
    const std::vector<TargetOutcome> before = runBacktest(history, request);
    ASSERT_EQ(before.size(), 5u);

    // Each target: the fixed item and the rule's picks from the run on the draws
    // before it, made into the ticket number by number. The panel leaves out 8 and 9,
    // so a 位码 item of them alone would empty the ticket: the rule passes over it.
    std::size_t passedOver = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The targets are the last five draws, so with 70 draws index runs from 65 to 69.
        const std::size_t index = history.size() - 5 + i;
        // The end of the range is exclusive: the copy stops at the draw before the target, which
        // keeps the target's own result out of the statistics.
        const draws::DrawHistory upTo(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(index));
        // The whole ranking is needed here, not just the first two rows, because each row passed
        // over is replaced by a later one.
        const auto ranked = rankedRows(stats::runStatistics(upTo, 2, request.groupings).rows, request.pick);
        std::vector<stats::StatRow> rows = request.rows;
        std::vector<std::pair<std::string, std::string>> picked;
        std::vector<bool> skipped;
        for (const auto& row : ranked) {
            // picked also holds the rows passed over, so they are subtracted: three entries with
            // one of them skipped make two kept, and the walk ends.
            if (picked.size() - static_cast<std::size_t>(std::count(skipped.begin(), skipped.end(), true)) == 2)
                break;
            // The row goes in on trial, so it is judged together with the fixed item and the picks
            // already kept, not by itself.
            rows.push_back(row);
            const bool empty = tickets::generateNumbers(tickets::ticketCandidates(true, request.panel),
                                                        tickets::chosenItems(rows, history[index - 1].digits), 0)
                                   .size() == 0;
            // Taken out again, so that the next row is tried without it.
            if (empty)
                rows.pop_back();
            // A row passed over is recorded too, which keeps picked and skipped the same length
            // and in the same order.
            picked.emplace_back(row[stats::Form], row[stats::Item]);
            skipped.push_back(empty);
        }
        EXPECT_EQ(before[i].picked, picked) << i;
        // The flags are compared only when a row was passed over; without one the outcome leaves
        // skipped empty instead of filling it with false.
        if (std::count(skipped.begin(), skipped.end(), true) > 0) {
            EXPECT_EQ(before[i].skipped, skipped) << i;
        }
        passedOver += static_cast<std::size_t>(std::count(skipped.begin(), skipped.end(), true));
        // The first two targets are also checked against a ticket built by brute force. It is made
        // from the draw before the target, and the target itself comes in only for the scoring.
        // The check for more than zero numbers keeps two empty tickets from agreeing by accident.
        if (i < 2) {
            const auto ticket = bruteTicket(rows, request.panel, 0, history[index - 1]);
            EXPECT_EQ(before[i].bets, ticket.size()) << i;
            EXPECT_GT(ticket.size(), 0u) << i;
            EXPECT_EQ(before[i].tiers, bruteScore(ticket, history[index]).tiers) << i;
        }
        // One fixed item and two kept picks; rows passed over do not count as items.
        EXPECT_EQ(before[i].items.size(), 3u);
    }
    // Without a single row passed over, the test would not have exercised that path.
    EXPECT_GT(passedOver, 0u);

    // A fabricated draw after the last target changes nothing before it.
    history.push_back({std::to_string(std::stoll(history.back().period) + 1), "999999", "14"});
    // One more target for the one more draw: 71 - 6 is 65, as 70 - 5 was, so the first five
    // outcomes line up index by index with those before.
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

// An item may be repeated among the fixed ones, or be fixed and picked as well. Either way the
// outcome has to equal that of a request naming it once.
TEST(PickRule, AnItemCountsOnceHoweverItArrives) {
    const draws::DrawHistory history = randomDraws(60, 5, {.firstPeriod = 2020080});
    const stats::StatRow x = markedRow("位码", "0123-*-*-*-*-*");
    const stats::StatRow kill = markedRow("末杀2码", "00 01 ");
    // The top pick of the first target, given also as a fixed item.
    const std::size_t first = history.size() - 4;
    // These are the draws before the first of the four targets, so this run is the one the rule
    // sees for outcome 0.
    const draws::DrawHistory upTo(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(first));
    // Window and groupings are the same as in fixedAndPicked below; otherwise the row found here
    // need not be the one the backtest picks.
    const auto top = pickRows(stats::runStatistics(upTo, 1, seededGroupings(2)).rows, ruleOf(1, {"大小分布"}));
    ASSERT_EQ(top.size(), 1u);

    BacktestRequest once;
    once.rows = {x, kill};
    once.tolerance = 1;
    once.draws = 4;
    // The variants are copies of once, so they differ from it only in the fields set afterwards.
    BacktestRequest twice = once;
    twice.rows = {x, kill, x};
    BacktestRequest fixedAndPicked = once;
    fixedAndPicked.rows = {x, kill, top[0]};
    fixedAndPicked.pick = ruleOf(1, {"大小分布"});
    fixedAndPicked.groupings = seededGroupings(2);
    BacktestRequest onlyFixed = once;
    onlyFixed.rows = {x, kill, top[0]};

    const auto a = runBacktest(history, once);
    const auto b = runBacktest(history, twice);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].bets, a[i].bets) << i;
        EXPECT_EQ(b[i].tiers, a[i].tiers) << i;
        // x, kill, x come out as two items, not three.
        EXPECT_EQ(b[i].items.size(), 2u) << i;
        EXPECT_EQ(b[i].failures(), a[i].failures()) << i;
    }
    const ItemReport report = itemReport(b);
    ASSERT_EQ(report.items.size(), 2u);
    // Once for each of the four targets; counting the repeated x separately would give 8.
    EXPECT_EQ(report.items[0].used, 4u);
    EXPECT_EQ(report.failureDraws, itemReport(a).failureDraws);

    // Only the first outcome is compared below, since top[0] was ranked for that target and later
    // ones may pick another row.
    const auto c = runBacktest(history, fixedAndPicked);
    const auto d = runBacktest(history, onlyFixed);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].picked,
              (std::vector<std::pair<std::string, std::string>>{{top[0][stats::Form], top[0][stats::Item]}}));
    // A pick that is already a fixed item is still listed as picked and is not marked as passed
    // over, yet it adds nothing: x, kill and the shared row make three items.
    EXPECT_TRUE(c[0].skipped.empty());
    EXPECT_EQ(c[0].items.size(), 3u);
    EXPECT_EQ(c[0].bets, d[0].bets);
    EXPECT_EQ(c[0].failures(), d[0].failures());
}

TEST(PickRule, PicksThatWouldEmptyTheTicketArePassedOverAndEmptyTicketsCounted) {
    const draws::DrawHistory history = randomDraws(60, 8, {.firstPeriod = 2020080});
    // The run gives one row a form: the 大小分布 rows of the highest index disagree at
    // some position often enough, and beside 位码 0 at position 1 a row with 大 there
    // leaves no number. Three picks, walked by hand: a row is passed over when, added to
    // the rows taken, generation leaves no number.
    BacktestRequest request;
    request.rows = {markedRow("位码", "0-*-*-*-*-*")};
    request.pick = ruleOf(3, {"大小分布"});
    request.groupings = seededGroupings(3);
    request.draws = 5;
    const auto outcomes = runBacktest(history, request);
    ASSERT_EQ(outcomes.size(), 5u);
    std::size_t passedOver = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const auto& o = outcomes[i];
        const std::size_t index = history.size() - 5 + i;
        const draws::DrawHistory upTo(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(index));
        // Each target starts again from the fixed items; picks kept for one target do not carry
        // over to the next.
        std::vector<stats::StatRow> rows = request.rows;
        std::vector<std::pair<std::string, std::string>> picked;
        std::vector<bool> skipped;
        std::size_t used = 0;
        for (const auto& row : rankedRows(stats::runStatistics(upTo, 1, request.groupings).rows, request.pick)) {
            if (used == 3)
                break;
            rows.push_back(row);
            const bool empty = tickets::generateNumbers(tickets::ticketCandidates(false, request.panel),
                                                        tickets::chosenItems(rows, ""), 0)
                                   .size() == 0;
            if (empty)
                rows.pop_back();
            // Adds 1 for a kept row and 0 for one passed over.
            used += !empty;
            picked.emplace_back(row[stats::Form], row[stats::Item]);
            skipped.push_back(empty);
        }
        // Shows that the walk ended because three rows were kept, not because the ranking ran out.
        EXPECT_EQ(used, 3u) << o.period;
        EXPECT_EQ(o.picked, picked) << o.period;
        const auto passed = static_cast<std::size_t>(std::count(skipped.begin(), skipped.end(), true));
        // With nothing passed over the outcome holds an empty vector, not one of false flags.
        EXPECT_EQ(o.skipped, passed > 0 ? skipped : std::vector<bool>{}) << o.period;
        passedOver += passed;
        // The text puts "-" before a pick that was passed over. Comparing the search result with
        // the flag checks both directions: skipped picks have the sign and kept ones do not.
        for (std::size_t p = 0; p < picked.size(); ++p)
            EXPECT_EQ(pickedText(o).find("-" + picked[p].first + " " + picked[p].second) != std::string::npos,
                      static_cast<bool>(skipped[p]));
        EXPECT_GT(o.bets, 0u) << o.period;
        EXPECT_EQ(o.items.size(), 4u) << o.period;
    }
    EXPECT_GT(passedOver, 0u);
    // The sentence gives the total over all targets, so it is compared with the sum gathered in
    // the loop.
    EXPECT_NE(skippedSentence(outcomes).find("选取时跳过了" + std::to_string(passedOver) + "个会使投单为空的组合"),
              std::string::npos)
        << skippedSentence(outcomes);
    EXPECT_TRUE(summarize(outcomes).emptyPeriods.empty());

    // Fixed items that contradict each other: every ticket empty, each target counted.
    BacktestRequest contradicting;
    // The first position would have to be both 1 and 2, so no number satisfies both items.
    contradicting.rows = {markedRow("位码", "1-*-*-*-*-*"), markedRow("位码", "2-*-*-*-*-*")};
    contradicting.draws = 3;
    const auto empty = runBacktest(history, contradicting);
    const BacktestSummary s = summarize(empty);
    ASSERT_EQ(s.emptyPeriods.size(), 3u);
    EXPECT_EQ(emptySentence(s.emptyPeriods), "有3期的投单是空的：" + empty[0].period + "、" + empty[1].period + "、" +
                                                 empty[2].period +
                                                 "（这些期的组合连同号码面板和容错不允许任何号码，没有投注）。");
    // No empty periods, no sentence.
    EXPECT_EQ(emptySentence({}), "");
    // The chance is still worked out when nothing was bet: its range shrinks to 0 through 0, and
    // reaching at least that is certain.
    ASSERT_TRUE(s.chance);
    EXPECT_EQ(s.chance->low, 0u);
    EXPECT_EQ(s.chance->high, 0u);
    EXPECT_DOUBLE_EQ(s.chance->atLeast, 1.0);
}
