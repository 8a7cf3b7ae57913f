// Chance's distribution of a ticket's fixed-tier winnings: on one draw against a walk
// over all 15,000,000 draws; over many targets against a direct convolution and a
// simulation; and the 2.5 % and 97.5 % points and the tail as defined.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "core/backtest/chancedistribution.h"
#include "core/backtest/chancespread.h"
#include "core/tickets/chosenitems.h"
#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketgeneration.h"
#include "support/bruteticket.h"

using namespace qxc;
using namespace qxc::backtest;
using qxc::testing::markedRow;
using qxc::testing::panelOf;

namespace {

using Distribution = std::shared_ptr<const DrawDistribution>;

tickets::GeneratedNumbers ticketOf(std::vector<std::uint32_t> bodies, std::vector<std::uint8_t> lasts) {
    tickets::GeneratedNumbers ticket;
    ticket.bodies = std::move(bodies);
    ticket.lasts = std::move(lasts);
    return ticket;
}

std::array<int, 6> bodyDigits(std::uint32_t body) {
    std::array<int, 6> digits{};
    for (int p = 5; p >= 0; --p) {
        digits[static_cast<std::size_t>(p)] = static_cast<int>(body % 10);
        body /= 10;
    }
    return digits;
}

// The winnings of every draw, each number priced by the prize check's tier of it.
std::map<std::uint64_t, std::uint64_t> bruteDistribution(const tickets::GeneratedNumbers& ticket) {
    std::array<std::array<long long, 2>, 7> prize{};
    for (int k = 0; k <= 6; ++k)
        for (int last = 0; last < 2; ++last) {
            std::string drawn = "000000";
            for (int p = k; p < 6; ++p)
                drawn[static_cast<std::size_t>(p)] = '5';
            prize[static_cast<std::size_t>(k)][static_cast<std::size_t>(last)] =
                tickets::prizeAmount(tickets::prizeTier({0, 3}, drawn, last ? "03" : "04"));
        }
    std::vector<tickets::TicketNumber> numbers;
    for (std::size_t i = 0; i < ticket.size(); ++i)
        numbers.push_back(ticket.at(i));
    std::vector<std::array<int, 6>> digits;
    for (const auto& n : numbers)
        digits.push_back(bodyDigits(n.body));
    std::map<std::uint64_t, std::uint64_t> histogram;
    std::vector<int> agree(numbers.size());
    for (std::uint32_t drawn = 0; drawn < 1'000'000; ++drawn) {
        const auto d = bodyDigits(drawn);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            int k = 0;
            for (std::size_t p = 0; p < 6; ++p)
                k += digits[i][p] == d[p];
            agree[i] = k;
        }
        for (int last = 0; last < 15; ++last) {
            long long w = 0;
            for (std::size_t i = 0; i < numbers.size(); ++i)
                w += prize[static_cast<std::size_t>(agree[i])][numbers[i].last == last];
            ++histogram[static_cast<std::uint64_t>(w)];
        }
    }
    return histogram;
}

std::map<std::uint64_t, std::uint64_t> asMap(const DrawDistribution& d) {
    std::map<std::uint64_t, std::uint64_t> map;
    for (std::size_t i = 0; i < d.values.size(); ++i)
        map[d.values[i] * kPrizeUnit] = d.draws[i];
    return map;
}

Distribution made(DrawDistribution d) { return std::make_shared<const DrawDistribution>(std::move(d)); }

// A hand-made distribution: value in units → draws; the rest of the draws win 0.
Distribution handMade(std::map<std::uint64_t, std::uint64_t> atoms) {
    std::uint64_t rest = 15'000'000;
    for (const auto& [v, n] : atoms)
        rest -= n;
    if (rest > 0)
        atoms[0] += rest;
    DrawDistribution d;
    for (const auto& [v, n] : atoms) {
        d.values.push_back(v);
        d.draws.push_back(n);
    }
    return made(std::move(d));
}

// The total over the targets by a plain double loop, one target after another.
std::map<std::uint64_t, double> directTotal(const std::vector<Distribution>& targets) {
    std::map<std::uint64_t, double> total{{0, 1.0}};
    for (const auto& t : targets) {
        std::map<std::uint64_t, double> next;
        for (const auto& [v, p] : total)
            for (std::size_t i = 0; i < t->values.size(); ++i)
                next[v + t->values[i]] += p * static_cast<double>(t->draws[i]) / 15e6;
        total = std::move(next);
    }
    return total;
}

} // namespace

TEST(ChanceDistribution, OneDrawAsEveryDrawPaysTheTicket) {
    tickets::GeneratedNumbers tolerant = ticketOf({1, 10, 11, 123456, 123457}, {0, 3, 12});
    tolerant.tolerance = 1;
    tolerant.bodyFailures = {0, 1, 0, 1, 0};
    tolerant.lastFailures = {0, 1, 0};
    tolerant.starts = {0, 3, 5, 8, 10, 13};
    const struct {
        const char* what;
        tickets::GeneratedNumbers ticket;
    } cases[] = {
        {"one number", ticketOf({123456}, {7})},
        {"bodies agreeing in many ways", ticketOf({0, 1, 10, 100, 110, 990000}, {0, 3})},
        {"near one another", ticketOf({123456, 123450, 120000, 654321}, {14})},
        {"one body, every last value", ticketOf({555555}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
        {"bodies holding different last values", tolerant},
        {"no number", ticketOf({}, {3})},
    };
    for (const auto& c : cases) {
        const DrawDistribution d = drawDistribution(c.ticket);
        EXPECT_EQ(asMap(d), bruteDistribution(c.ticket)) << c.what;
    }
}

TEST(ChanceDistribution, LargeTicketsKeepTheExactMeanAndSpread) {
    // Generation's tickets with and without tolerance, up to the whole game: the
    // distribution's mean is |S| × 8,036,550 / 15,000,000 yuan and its variance the
    // exact one computed from the pairs' agreement sets.
    const struct {
        const char* what;
        std::vector<stats::StatRow> rows;
        int tolerance;
    } cases[] = {
        {"the whole game", {}, 0},
        {"one position's half", {markedRow("大小分布●○○○○○", "大○○○○○")}, 0},
        {"a sum and a kill", {markedRow("和除10●●○○○○", "3"), markedRow("末杀3码", "00 01 02 ")}, 0},
        {"tolerance over kills",
         {markedRow("位码", "0123-4567-*-*-*-*"), markedRow("和除10●●○○○○", "3"),
          markedRow("末杀5码", "00 01 02 03 04 "), markedRow("末杀1码", "05 ")},
         2},
    };
    for (const auto& c : cases) {
        const auto ticket =
            tickets::generateNumbers(tickets::ticketCandidates(false, views::PanelSelection::everything()),
                                     tickets::chosenItems(c.rows, "000000"), c.tolerance);
        ASSERT_GT(ticket.size(), 1000u) << c.what;
        const DrawDistribution d = drawDistribution(ticket);
        std::uint64_t draws = 0;
        for (std::uint64_t n : d.draws)
            draws += n;
        EXPECT_EQ(draws, 15'000'000u) << c.what;
        const double mean = static_cast<double>(ticket.size()) * 8'036'550 / 15e6;
        EXPECT_NEAR(d.mean() * kPrizeUnit, mean, 1e-6 * mean) << c.what;
        const double variance = fixedPrizeVariance(ticket);
        EXPECT_NEAR(d.variance() * kPrizeUnit * kPrizeUnit, variance, 1e-6 * variance + 1e-6) << c.what;
    }
}

TEST(ChanceDistribution, TheTotalIsTheConvolutionOfTheTargets) {
    // Few atoms (one number), a ticket whose total has many atoms over a wide grid (so
    // that the transform serves), and targets with different tickets.
    std::mt19937 random(7);
    std::vector<std::uint32_t> bodies;
    for (int i = 0; i < 2500; ++i)
        bodies.push_back(static_cast<std::uint32_t>(random() % 1'000'000));
    std::sort(bodies.begin(), bodies.end());
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    const Distribution one = made(drawDistribution(ticketOf({123456}, {7})));
    const Distribution wide = made(drawDistribution(ticketOf(bodies, {0, 1, 2, 3, 4, 5, 6})));
    const Distribution other = made(drawDistribution(ticketOf({1, 10, 11, 123456}, {0, 3})));
    ASSERT_GT(wide->values.size(), 500u);
    const struct {
        const char* what;
        std::vector<Distribution> targets;
    } cases[] = {
        {"one number, 6 targets", {one, one, one, one, one, one}},
        {"many atoms, 2 targets", {wide, wide}},
        {"changing tickets", {one, other, one, other, wide}},
        // Two tickets that win alike (another body, the same shape): one group.
        {"equal distributions apart", {one, made(drawDistribution(ticketOf({654321}, {3}))), one}},
    };
    for (const auto& c : cases) {
        const auto direct = directTotal(c.targets);
        const TotalDistribution total = exactTotal(c.targets);
        ASSERT_FALSE(total.values.empty()) << c.what;
        std::map<std::uint64_t, double> got;
        for (std::size_t i = 0; i < total.values.size(); ++i)
            got[total.values[i]] = total.probabilities[i];
        double worst = 0;
        for (const auto& [v, p] : direct)
            worst = std::max(worst, std::fabs(p - (got.count(v) ? got[v] : 0.0)));
        for (const auto& [v, p] : got)
            if (!direct.count(v))
                worst = std::max(worst, p);
        // The transform may misplace at most 2 × 10⁻¹¹ of folded tails.
        EXPECT_LT(worst, 3e-11) << c.what;
    }
}

TEST(ChanceDistribution, ExactAgainstSimulation) {
    // A 1,000-number ticket over 30 targets: the exact points and tail against 100,000
    // replicates of 30 random draws.
    const auto ticket =
        tickets::generateNumbers(tickets::ticketCandidates(true, panelOf("01234", {0, 1, 2, 3})),
                                 tickets::chosenItems({markedRow("位码", "01-0-0-*-*-*")}, "000000"), 0);
    ASSERT_EQ(ticket.size(), 2u * 125 * 4);
    const Distribution d = made(drawDistribution(ticket));
    const std::vector<Distribution> targets(30, d);
    const std::uint64_t mean = static_cast<std::uint64_t>(30 * d->mean() * kPrizeUnit);
    for (std::uint64_t won : {mean / 2, mean + 300, 2 * mean}) {
        const ChanceOfTotal exact = chanceOfTotal(targets, won);
        const ChanceOfTotal simulated = chanceOfTotal(targets, won, 11, 100'000, false);
        ASSERT_TRUE(exact.exact);
        ASSERT_FALSE(simulated.exact);
        EXPECT_EQ(simulated.replicates, 100'000u);
        const double se = std::sqrt(exact.atLeast * (1 - exact.atLeast) / 1e5);
        EXPECT_NEAR(simulated.atLeast, exact.atLeast, 4.5 * se + 1e-9) << won;
        EXPECT_NEAR(simulated.standardError, se, 0.1 * se + 1e-9) << won;
        // The sample's points sit where the exact distribution is near 2.5 % and 97.5 %:
        // P(total ≤ point) reaches the level within sampling error, P(total < point)
        // does not pass it.
        for (const auto& [point, level] : {std::pair{simulated.low, 0.025}, std::pair{simulated.high, 0.975}}) {
            const double tolerance = 4.5 * std::sqrt(level * (1 - level) / 1e5);
            const double upTo = 1 - chanceOfTotal(targets, point + 5).atLeast;
            const double below = 1 - chanceOfTotal(targets, point).atLeast;
            EXPECT_GE(upTo, level - tolerance) << point;
            EXPECT_LE(below, level + tolerance) << point;
        }
    }
}

TEST(ChanceDistribution, PointsAndTailAsDefined) {
    // One target of a made-up ticket: 0 yuan on 14,250,000 draws (95 %), 5 yuan on
    // exactly 375,000 (2.5 %), 500 on 300,000 (2 %), 3000 on 75,000 (0.5 %).
    const Distribution d = handMade({{1, 375'000}, {100, 300'000}, {600, 75'000}});
    const std::vector<Distribution> one{d};
    const struct {
        std::uint64_t won;
        double atLeast;
    } cases[] = {
        {0, 1.0}, {1, 0.05}, {5, 0.05}, {6, 0.025}, {500, 0.025}, {501, 0.005}, {3000, 0.005}, {3001, 0.0},
    };
    for (const auto& c : cases) {
        const ChanceOfTotal chance = chanceOfTotal(one, c.won);
        EXPECT_NEAR(chance.atLeast, c.atLeast, 1e-12) << c.won;
        // P(total ≤ 0) = 0.95 ≥ 0.025: the low point is 0; P(total ≤ 5) = 0.975 exactly.
        EXPECT_EQ(chance.low, 0u);
        EXPECT_EQ(chance.high, 5u);
    }
    // Two targets: P(total = 0) = 0.9025, ≤ 5: 0.9025 + 2 × 0.95 × 0.025 = 0.95,
    // ≤ 10: + 0.025² = 0.950625, ≤ 500: + 2 × 0.95 × 0.02 = 0.988625.
    const ChanceOfTotal two = chanceOfTotal({d, d}, 505);
    EXPECT_EQ(two.low, 0u);
    EXPECT_EQ(two.high, 500u);
    // P(total ≥ 505) = 1 − P(≤ 500) − ...: 505 is 500 + 5 (2 × 0.02 × 0.025), then 1000,
    // 3000 and more.
    double below = 0.9025 + 2 * 0.95 * 0.025 + 0.025 * 0.025 + 2 * 0.95 * 0.02;
    EXPECT_NEAR(two.atLeast, 1 - below, 1e-12);
    EXPECT_TRUE(chanceOfTotal({}, 0).atLeast == 1.0);
}

TEST(ChanceDistribution, BestOfManyTries) {
    EXPECT_DOUBLE_EQ(bestOfTries(0.05, 1), 0.05);
    EXPECT_NEAR(bestOfTries(0.05, 20), 1 - std::pow(0.95, 20), 1e-15);
    EXPECT_NEAR(bestOfTries(0.034, 20), 0.50, 0.005);
    EXPECT_NEAR(bestOfTries(1e-9, 3), 3e-9 - 3e-18, 1e-24); // no loss to 1 − (1 − p)^m
    EXPECT_DOUBLE_EQ(bestOfTries(1.0, 5), 1.0);
    EXPECT_DOUBLE_EQ(bestOfTries(0.0, 5), 0.0);
}
