// The backtest against tickets built number by number on each target's history and
// priced by the prize check's tiers.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/backtest/backtest.h"
#include "core/tickets/verification.h"
#include "support/bruteticket.h"
#include "support/randomdraws.h"

using namespace qxc;
using namespace qxc::backtest;
using qxc::testing::bruteScore;
using qxc::testing::bruteTicket;
using qxc::testing::markedRow;
using qxc::testing::panelOf;
using qxc::testing::randomDraws;

// Targets are the newest k draws, but none before period 2020100. The history holds periods
// 2020095 to 2020106 at indexes 0 to 11, so 2020100 sits at index 5 and at most 7 draws can be
// targets.
TEST(TargetDraws, TheNewestKCutTo2020100) {
    // 2020095 .. 2020106
    const draws::DrawHistory history = randomDraws(12, 1, {.firstPeriod = 2020095, .oldGameLasts = true});
    const struct {
        long long k;
        std::size_t first, count;
        bool cut;
    } cases[] = {
        {3, 9, 3, false}, {7, 5, 7, false}, {8, 5, 7, true}, {30, 5, 7, true}, {0, 12, 0, false},
    };
    // k = 7 starts exactly at index 12 - 7 = 5 and is not cut; k = 8 would start at index 4,
    // period 2020099, so it keeps 7 targets and reports the cut. k = 0 gives an empty range that
    // starts past the end, at 12, also without a cut.
    for (const auto& c : cases) {
        const TargetDraws targets = targetDraws(history, c.k);
        EXPECT_EQ(targets.first, c.first) << c.k;
        EXPECT_EQ(targets.count, c.count) << c.k;
        EXPECT_EQ(targets.cut, c.cut) << c.k;
    }
    // A period that is not seven digits is today's, as the game judges it: it does not
    // end the targets.
    draws::DrawHistory damaged = history;
    // Index 10 lies inside the newest three (9 to 11), so if this period were taken for an old one
    // the count below would drop under 3.
    damaged[10].period = "2020-05";
    EXPECT_EQ(targetDraws(damaged, 3).count, 3u);
    // All five draws are from 2019, before the first allowed period: nothing is left, and cut
    // tells this apart from a request for no targets.
    const TargetDraws none = targetDraws(randomDraws(5, 2, {.firstPeriod = 2019001, .oldGameLasts = true}), 30);
    EXPECT_EQ(none.count, 0u);
    EXPECT_TRUE(none.cut);
}

// Checks runBacktest against an independent slow path: bruteTicket builds the ticket for each
// target and bruteScore prices it. Bets, tiers, money and the held flag must agree for every
// target, with tolerance 0, 1 and 2.
TEST(Backtest, EachTargetAsTheBruteForceTicketOnItsHistoryWouldHaveDone) {
    const struct Case {
        const char* what;
        std::vector<stats::StatRow> rows;
        std::string digits;
        std::vector<int> lasts;
        int tolerance;
    } cases[] = {
        {"nothing chosen, a small panel", {}, "0123", {0, 5, 14}, 0},
        {"出号再现 follows each target's newest draw",
         {markedRow("出号再现1位", "●○○○○○"), markedRow("出号再现1位", "○○○○○●")},
         "024689",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         0},
        {"with tolerance and kills",
         {markedRow("位码", "0123-3456-*-*-*-*"), markedRow("末杀3码", "02 05 11 "),
          markedRow("大小分布●●○○○○", "小大○○○○"), markedRow("出号再现1位", "○○●○○○")},
         "012345",
         {0, 2, 5, 7, 11, 14},
         1},
        {"tolerance 2, whole-number items",
         {markedRow("和除10●●○○○○", "5"), markedRow("重号1码", "2"), markedRow("末杀1码", "03 ")},
         "2345",
         {1, 3, 4},
         2},
    };
    // Thirty draws with six targets leave 24 older ones, so the first target also has a draw
    // before it.
    const draws::DrawHistory history = randomDraws(30, 7, {.firstPeriod = 2020090, .oldGameLasts = true});
    // Every target should hold some numbers near it: put a few of them on the panel.
    for (const auto& c : cases) {
        BacktestRequest request;
        request.rows = c.rows;
        request.panelShown = true;
        request.panel = panelOf(c.digits, c.lasts);
        request.tolerance = c.tolerance;
        request.draws = 6;
        const std::vector<TargetOutcome> outcomes = runBacktest(history, request);
        ASSERT_EQ(outcomes.size(), 6u) << c.what;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            // Outcomes run from the oldest target to the newest: outcome 0 belongs to index 30 - 6
            // = 24 and outcome 5 to the last draw, 29.
            const std::size_t index = history.size() - 6 + i;
            const draws::DrawRecord& target = history[index];
            // The ticket is built from the draw just before the target, never from the target
            // itself. Rows such as 出号再现 depend on that draw, so passing history[index] here would
            // let the ticket know the result it is scored on.
            const auto ticket = bruteTicket(c.rows, request.panel, c.tolerance, history[index - 1]);
            const auto expected = bruteScore(ticket, target);
            const TargetOutcome& outcome = outcomes[i];
            EXPECT_EQ(outcome.period, target.period);
            EXPECT_EQ(outcome.drawText(), target.digits + "+" + target.last);
            EXPECT_EQ(outcome.bets, ticket.size()) << c.what << " " << target.period;
            EXPECT_EQ(outcome.tiers, expected.tiers) << c.what << " " << target.period;
            EXPECT_EQ(outcome.won, expected.won) << c.what << " " << target.period;
            // A ticket holds a number at most once, so the first tier counts 1 when the drawn
            // number is in it and 0 otherwise.
            EXPECT_EQ(outcome.held, expected.tiers[0] == 1) << c.what << " " << target.period;
        }
    }
}

// Buys all 1,000,000 × 15 numbers, so the tier counts depend only on the rules and not on which
// number was drawn. Any slip in matching or in tier order shows up as a wrong count.
TEST(Backtest, TheWholeGameWinsEveryTierAsOftenAsThePrizeTableCounts) {
    BacktestRequest request; // nothing chosen, the panel hidden: all 15,000,000 numbers
    request.draws = 2;
    // With two targets, the first record serves only as the history of the second; the damaged
    // third record is the last target.
    const draws::DrawHistory history{
        {"2026127", "513748", "08"}, {"2026128", "938625", "08"}, {"2026129", "0x3456", "99"}};
    const auto outcomes = runBacktest(history, request);
    ASSERT_EQ(outcomes.size(), 2u);
    // Counts from first to sixth tier. The money below covers the last four: 54 × 3000 + 1971 ×
    // 500 + 31590 × 30 + 1188270 × 5 = 8,036,550 yuan. The first two tiers have floating prizes
    // and add nothing.
    const std::array<std::uint64_t, 6> table{1, 14, 54, 1971, 31590, 1188270};
    EXPECT_EQ(outcomes[0].bets, 15'000'000u);
    EXPECT_EQ(outcomes[0].tiers, table);
    EXPECT_EQ(outcomes[0].won, 8'036'550u);
    EXPECT_TRUE(outcomes[0].held);
    EXPECT_EQ(outcomes[0].variance, 0); // every draw pays the whole game alike
    // A damaged draw matches nothing where it is damaged ("x" at position 2, last 99):
    // every last value then scores as the last 05 does.
    std::vector<tickets::TicketNumber> lastFive;
    // One last value is enough: 99 equals none of the 15 possible ones, so scoring a million
    // numbers and multiplying by 15 stands in for brute-forcing all 15,000,000.
    for (std::uint32_t body = 0; body < 1'000'000; ++body)
        lastFive.push_back({body, 5});
    const auto expected = bruteScore(lastFive, history[2]);
    for (std::size_t tier = 0; tier < 6; ++tier)
        EXPECT_EQ(outcomes[1].tiers[tier], 15 * expected.tiers[tier]) << tier;
    EXPECT_EQ(outcomes[1].won, 15 * expected.won);
    // Ten digits at the damaged position times 15 last values make 150.
    EXPECT_EQ(outcomes[1].tiers[3], 150u); // 5+0: the five usable positions, any digit at position 2
}

// summarize adds up the targets, and the chance baseline scales the whole game's fixed prizes to
// the number of bets. The middle target is the whole game, so the totals are easy to follow: a bet
// costs 2 yuan, and 15,000,008 bets cost 30,000,016.
TEST(Backtest, SummaryAndTheChanceBaseline) {
    std::vector<TargetOutcome> outcomes(3);
    outcomes[0].bets = 7;
    outcomes[0].tiers = {0, 0, 0, 0, 1, 2};
    outcomes[0].won = 40;
    outcomes[1].bets = 15'000'000;
    outcomes[1].tiers = {1, 14, 54, 1971, 31590, 1188270};
    outcomes[1].won = 8'036'550;
    outcomes[1].held = true;
    outcomes[2].bets = 1;
    const BacktestSummary s = summarize(outcomes);
    EXPECT_EQ(s.targets, 3u);
    EXPECT_EQ(s.bets, 15'000'008u);
    EXPECT_EQ(s.cost, 30'000'016u);
    EXPECT_EQ(s.won, 8'036'590u);
    // The result is a loss of 21,963,426 yuan, so net has to be signed although bets, cost and won
    // are compared as unsigned values.
    EXPECT_EQ(s.net, 8'036'590LL - 30'000'016LL);
    EXPECT_EQ(s.held, 1u);
    EXPECT_EQ(s.tiers[5], 1188272u);
    // 15,000,008 × 8,036,550 / 15,000,000 = 8,036,554.2861... yuan
    EXPECT_EQ(s.expectedWonCents, 803'655'429);
    // Each bet has one chance in 15,000,000 of being the drawn number, so the expected count goes
    // slightly above 1 here.
    EXPECT_NEAR(s.expectedHeld, 15'000'008.0 / 15e6, 1e-12);

    // Rounding happens once, on the total: 3 bets give 3 × 0.53577 = 1.60731, shown as 1.61,
    // whereas three times the rounded 0.54 would give 1.62.
    const struct {
        long long bets;
        const char* text;
    } cases[] = {{0, "0.00"},           {1, "0.54"}, {100, "53.58"},
                 {100'000, "53577.00"}, {3, "1.61"}, {15'000'000, "8036550.00"}};
    for (const auto& c : cases) {
        const long double exact = static_cast<long double>(c.bets) * 8036550.0L / 15000000.0L;
        EXPECT_EQ(expectedWonCents(c.bets), std::llround(exact * 100)) << c.bets;
        EXPECT_EQ(centsText(expectedWonCents(c.bets)), c.text) << c.bets;
    }
    // The sign must survive the split into yuan and cents.
    EXPECT_EQ(centsText(-1234), "-12.34");
    EXPECT_NE(summarySentence(s).find("3期共投入30000016元，中奖8036590元，随机投注同样注数的期望中奖8036554.29元"),
              std::string::npos)
        << summarySentence(s);
    EXPECT_NE(summarySentence(s).find("另中一等奖1注、二等奖14注（浮动奖金，未计入金额）"), std::string::npos)
        << summarySentence(s);
}

TEST(Backtest, WhereTheResultLiesAgainstChance) {
    // One target whose ticket wins 10 yuan on 2 % of the draws, 20 on 96 % and 30 on
    // 2 %: chance's band is 20..20 (P(≤ 10) = 0.02 < 0.025, P(≤ 20) = 0.98 ≥ 0.975).
    DrawDistribution lumpy;
    // Values count in steps of 5 yuan, so 2, 4 and 6 mean 10, 20 and 30 yuan. The entries of draws
    // run parallel to them and add up to all 15,000,000 possible results.
    lumpy.values = {2, 4, 6};
    lumpy.draws = {300'000, 14'400'000, 300'000};
    const auto distribution = std::make_shared<const DrawDistribution>(lumpy);
    const struct {
        std::uint64_t won;
        AgainstChance where;
        const char* words;
    } cases[] = {
        {10, AgainstChance::Below,
         "奖金有95%的机会在20元至20元之间（随机波动范围），实际奖金10元低于这个范围；随机投注同样的号码，"
         "赢得至少这么多的机会是1.000000（约100.00%）（精确计算）"},
        {20, AgainstChance::Within,
         "实际奖金20元在这个范围之内；随机投注同样的号码，赢得至少这么多的机会是0.980000（约98.00%）"},
        {30, AgainstChance::Above,
         "实际奖金30元高于这个范围；随机投注同样的号码，赢得至少这么多的机会是0.020000（约2.00%）"},
        {35, AgainstChance::Above, "赢得至少这么多的机会是0.000000（约0.00%）"},
    };
    // The stated chance is that of winning at least the actual amount, so the amount itself
    // counts: 10 yuan gives 1, 20 gives 0.96 + 0.02 = 0.98, and 30 gives 0.02. 35 is more than any
    // result pays and gives 0.
    for (const auto& c : cases) {
        std::vector<TargetOutcome> outcomes(1);
        outcomes[0].bets = 10;
        outcomes[0].won = c.won;
        outcomes[0].distribution = distribution;
        const BacktestSummary s = summarize(outcomes);
        ASSERT_TRUE(s.chance);
        // Both ends are 20 because the middle payout alone covers the band, so a result of exactly
        // 20 has to count as within it.
        EXPECT_EQ(s.chance->low, 20u);
        EXPECT_EQ(s.chance->high, 20u);
        EXPECT_EQ(againstChance(s), c.where) << c.won;
        EXPECT_NE(summarySentence(s).find(c.words), std::string::npos) << summarySentence(s);
        EXPECT_NE(summarySentence(s).find(
                      "以上金额只计三等至六等的固定奖：固定奖平均只返还投入的26.8%（每注2元平均返还0.53577元）"),
                  std::string::npos)
            << summarySentence(s);
    }
    // Targets without a distribution (made by hand) say nothing of chance's band.
    std::vector<TargetOutcome> bare(2);
    bare[0].bets = 400;
    bare[0].won = 700;
    // Variances of the targets add, not their deviations: 2500 + 7500 = 10000, whose root is the
    // 100 expected below.
    bare[0].variance = 2500;
    bare[1].variance = 7500;
    const BacktestSummary s = summarize(bare);
    EXPECT_FALSE(s.chance);
    EXPECT_DOUBLE_EQ(s.sd(), 100);
    // Without a band there is nothing to be above or below, so the answer falls back to Within,
    // however large the win.
    EXPECT_EQ(againstChance(s), AgainstChance::Within);
    // 400 bets expect 400 × 0.53577 = 214.31 yuan, and 700 - 214.31 = 485.69.
    EXPECT_NE(summarySentence(s).find("标准差为100.00元；实际奖金比随机期望多485.69元。以上金额只计"),
              std::string::npos)
        << summarySentence(s);
    EXPECT_NE(summarySentence(s).find("未中一等奖和二等奖"), std::string::npos) << summarySentence(s);
    const struct {
        std::uint64_t first, second;
        const char* words;
    } floating[] = {
        {1, 14, "另中一等奖1注、二等奖14注（浮动奖金，未计入金额）"},
        {0, 2, "另中二等奖2注（浮动奖金，未计入金额）"},
        {3, 0, "另中一等奖3注（浮动奖金，未计入金额）"},
        {0, 0, ""},
    };
    // A tier with no wins is left out of the words, and with neither tier won the text is empty.
    for (const auto& f : floating)
        EXPECT_EQ(floatingPrizeWords(f.first, f.second), f.words);
}

// Pins the exact bytes of the table: the UTF-8 byte order mark first, CRLF line ends, and a last
// column that carries the balance along. The first line gives 40 - 20 = 20, the second 20 + 0 - 20
// = 0.
TEST(Backtest, CsvTable) {
    TargetOutcome first;
    first.period = "2026127";
    first.digits = "513748";
    first.last = "08";
    first.bets = 10;
    first.tiers = {0, 0, 0, 0, 1, 2};
    first.won = 40;
    TargetOutcome second = first;
    second.period = "2026128";
    second.tiers = {0, 0, 0, 0, 0, 0};
    second.won = 0;
    EXPECT_EQ(backtestCsvText({first, second}),
              "\xEF\xBB\xBF期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏\r\n"
              "2026127,513748+08,10,20,0,0,0,0,1,2,40,20\r\n"
              "2026128,513748+08,10,20,0,0,0,0,0,0,0,0\r\n");
}

// With a pick rule on, every target's line tells its picked items as the CLI's PICKED
// lines do (a target where the rule found nothing says nothing); without, no column.
TEST(Backtest, CsvWithThePickedItems) {
    TargetOutcome first;
    first.period = "2026127";
    first.digits = "513748";
    first.last = "08";
    first.bets = 10;
    // Form and item are joined by a space and the pairs by a bar. The item's own trailing space is
    // kept, so it also appears before the line end in the table.
    first.picked = {{"大小分布●●○○○○", "小大○○○○"}, {"末杀2码", "03 11 "}};
    TargetOutcome second = first;
    second.period = "2026128";
    second.picked = {};
    TargetOutcome third = first;
    third.period = "2026129";
    // A comma and a quote in the text force the CSV field into quotes, with the inner quote
    // doubled.
    third.picked = {{"形,态", "项\"目"}};
    EXPECT_EQ(pickedText(first), "大小分布●●○○○○ 小大○○○○|末杀2码 03 11 ");
    EXPECT_EQ(backtestCsvText({first, second, third}, true),
              "\xEF\xBB\xBF期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏,选取的组合\r\n"
              "2026127,513748+08,10,20,0,0,0,0,0,0,0,-20,大小分布●●○○○○ 小大○○○○|末杀2码 03 11 \r\n"
              "2026128,513748+08,10,20,0,0,0,0,0,0,0,-40,\r\n"
              "2026129,513748+08,10,20,0,0,0,0,0,0,0,-60,\"形,态 项\"\"目\"\r\n");
    // The column depends on the argument alone: this target has picked items, yet without the
    // argument neither the heading nor the field appears.
    EXPECT_EQ(backtestCsvText({first}),
              "\xEF\xBB\xBF期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏\r\n"
              "2026127,513748+08,10,20,0,0,0,0,0,0,0,-20\r\n");
}

// Compares the per-item report with tickets::verifyRows run target by target, then checks the
// tolerance table by running the backtest again with each tolerance.
TEST(Backtest, WhatEachItemDidAsVerificationCountsIt) {
    const struct Case {
        const char* what;
        std::vector<stats::StatRow> rows;
        // For example, 4 of 10 digits allowed at one position give 0.4, killing 3 of 15 last
        // values leaves 12 / 15 = 0.8, and two positions each bound to one half of the digits give
        // 0.5 × 0.5 = 0.25.
        std::vector<double> chances; // of each item alone, counted by hand
    } cases[] = {
        {"per-position items and a kill",
         {markedRow("位码", "0123-*-*-*-*-*"), markedRow("末杀3码", "02 05 11 "),
          markedRow("大小分布●●○○○○", "小大○○○○")},
         {0.4, 0.8, 0.25}},
        {"出号再现 against each target's newest draw, a whole-number item, an unusable row",
         {markedRow("出号再现1位", "●○○○○○"), markedRow("和除10●●○○○○", "5"), markedRow("不是形态", "1"),
          markedRow("出号再现1位", "○○○○○●")},
         {0.1, 0.1, 0.1}},
    };
    const draws::DrawHistory history = randomDraws(40, 9, {.firstPeriod = 2020090, .digitRange = 4});
    const std::size_t k = 12;
    for (const auto& c : cases) {
        BacktestRequest request;
        request.rows = c.rows;
        request.draws = static_cast<long long>(k);
        const auto outcomes = runBacktest(history, request);
        ASSERT_EQ(outcomes.size(), k) << c.what;

        // Verification's hits of the usable rows against each target.
        std::vector<stats::StatRow> usable;
        // The row with an unknown form gets no entry in the report, so it is dropped here too;
        // otherwise the indexes of usable, held and chances would no longer line up.
        for (const auto& row : c.rows)
            if (row[stats::Form] != "不是形态")
                usable.push_back(row);
        // One slot more than there are rows, since a target can fail anything from none to all of
        // them.
        std::vector<std::size_t> held(usable.size(), 0), failureDraws(usable.size() + 1, 0);
        std::vector<std::vector<std::string>> failed(usable.size());
        for (std::size_t i = 0; i < k; ++i) {
            const std::size_t index = history.size() - k + i;
            // The copy ends with the target itself, hence the + 1: verification judges the rows
            // against the newest draw it is given.
            const draws::DrawHistory upToTarget(history.begin(),
                                                history.begin() + static_cast<std::ptrdiff_t>(index) + 1);
            const auto verified = tickets::verifyRows(usable, upToTarget);
            ASSERT_TRUE(verified);
            std::size_t failures = 0;
            for (std::size_t r = 0; r < usable.size(); ++r) {
                held[r] += verified->hits[r];
                failures += !verified->hits[r];
                if (!verified->hits[r])
                    failed[r].push_back(history[index].period);
            }
            EXPECT_EQ(outcomes[i].failures(), failures) << c.what << " " << i;
            ++failureDraws[failures];
        }
        const ItemReport report = itemReport(outcomes);
        ASSERT_EQ(report.items.size(), usable.size()) << c.what;
        for (std::size_t r = 0; r < usable.size(); ++r) {
            EXPECT_EQ(report.items[r].form, usable[r][stats::Form]) << c.what;
            EXPECT_EQ(report.items[r].item, usable[r][stats::Item]) << c.what;
            EXPECT_EQ(report.items[r].used, k) << c.what;
            EXPECT_EQ(report.items[r].held, held[r]) << c.what << " " << r;
            // The expectation is the item's own chance times the 12 targets, so a chance of 0.4
            // gives 4.8.
            EXPECT_NEAR(report.items[r].expected, c.chances[r] * static_cast<double>(k), 1e-9) << c.what << " " << r;
            EXPECT_EQ(report.items[r].failedPeriods, failed[r]) << c.what << " " << r;
        }
        // Slot n counts the targets on which exactly n items failed, so the slots add up to k.
        EXPECT_EQ(report.failureDraws, failureDraws) << c.what;
        // "With 容错 T the drawn number would have been in the ticket": the backtest with
        // tolerance T holds it exactly so often.
        for (std::size_t t = 0; t < report.inTicketWith.size(); ++t) {
            // The request shows no panel, so only the items decide: the drawn number is in the
            // ticket when no more than t of them fail.
            request.tolerance = static_cast<int>(t);
            EXPECT_EQ(report.inTicketWith[t], summarize(runBacktest(history, request)).held) << c.what << " " << t;
        }
    }
}

// Items recorded on the outcomes add two further tables after the draws, each set off by an empty
// line: one line per item, then one per number of failures.
TEST(Backtest, CsvWithTheItems) {
    TargetOutcome first;
    first.period = "2026127";
    first.digits = "513748";
    first.last = "08";
    first.bets = 10;
    // The kill names 08, the last value drawn, so it fails on both targets. Its chance needs 14.0,
    // as 14 / 15 in integers would be 0; over two targets it adds up to 1.867.
    first.items = {{"位码", "5-*-*-*-*-*", true, 0.1}, {"末杀1码", "08 ", false, 14.0 / 15}};
    TargetOutcome second = first;
    second.period = "2026128";
    // The targets now have one and two failures. The last column accumulates: tolerance 0 holds no
    // target, 1 holds the first, and 2 holds both.
    second.items[0].held = false;
    EXPECT_EQ(backtestCsvText({first, second}),
              "\xEF\xBB\xBF期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏\r\n"
              "2026127,513748+08,10,20,0,0,0,0,0,0,0,-20\r\n"
              "2026128,513748+08,10,20,0,0,0,0,0,0,0,-40\r\n"
              "\r\n形态,项目,使用期数,成立期数,随机期望成立期数,未成立的期号\r\n"
              "位码,5-*-*-*-*-*,2,1,0.200,2026128\r\n"
              "末杀1码,08 ,2,0,1.867,2026127 2026128\r\n"
              "\r\n失败项数,期数,容错为此数时开奖号码在投单中的期数\r\n"
              "0,0,0\r\n"
              "1,1,1\r\n"
              "2,1,2\r\n");
}
