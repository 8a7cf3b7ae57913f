// The exact variance of a ticket's fixed-tier winnings on a random draw, against a
// walk over all 15,000,000 draws and against the sum over every pair of its numbers.

#include <gtest/gtest.h>

#include <array>
#include <vector>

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

tickets::GeneratedNumbers plainTicket(std::vector<std::uint32_t> bodies, std::vector<std::uint8_t> lasts) {
    tickets::GeneratedNumbers ticket;
    ticket.bodies = std::move(bodies);
    ticket.lasts = std::move(lasts);
    return ticket;
}

std::vector<tickets::TicketNumber> numbersOf(const tickets::GeneratedNumbers& ticket) {
    std::vector<tickets::TicketNumber> numbers;
    for (std::size_t i = 0; i < ticket.size(); ++i)
        numbers.push_back(ticket.at(i));
    return numbers;
}

std::array<int, 6> digitsOf(std::uint32_t body) {
    std::array<int, 6> digits{};
    for (int p = 5; p >= 0; --p) {
        digits[static_cast<std::size_t>(p)] = static_cast<int>(body % 10);
        body /= 10;
    }
    return digits;
}

// The prize of `front` positions in place and the last one or not, as the prize
// check says it for a number against a draw.
std::array<std::array<long long, 2>, 7> prizeTable() {
    std::array<std::array<long long, 2>, 7> table{};
    for (int k = 0; k <= 6; ++k)
        for (int last = 0; last < 2; ++last) {
            std::string drawn = "000000";
            for (int p = k; p < 6; ++p)
                drawn[static_cast<std::size_t>(p)] = '5';
            table[static_cast<std::size_t>(k)][static_cast<std::size_t>(last)] =
                tickets::prizeAmount(tickets::prizeTier({0, 3}, drawn, last ? "03" : "04"));
        }
    return table;
}

} // namespace

TEST(ChanceSpread, OneNumberAndTheWholeGame) {
    EXPECT_EQ(fixedPrizeMoneyOverAllDraws(), 8'036'550);
    EXPECT_EQ(jointFixedPrizeOverAllDraws(6, true), 1'036'887'750);
    // 1,036,887,750 / 15,000,000 − 0.53577²
    EXPECT_NEAR(fixedPrizeVariance(plainTicket({123456}, {7})), 1'036'887'750 / 15e6 - 0.53577 * 0.53577, 1e-9);
    EXPECT_NEAR(fixedPrizeVariance(plainTicket({123456}, {7})), 68.8388005, 1e-7);
    EXPECT_EQ(fixedPrizeVariance(plainTicket({}, {7})), 0);
    // Every number: W is 8,036,550 on every draw.
    const tickets::GeneratedNumbers all = tickets::generateNumbers(
        tickets::ticketCandidates(false, views::PanelSelection::everything()), tickets::ChosenItems{}, 0);
    ASSERT_EQ(all.size(), 15'000'000u);
    EXPECT_EQ(fixedPrizeVariance(all), 0);
}

TEST(ChanceSpread, SmallTicketsAsEveryDrawPaysThem) {
    // Numbers that agree in many ways; one ticket with bodies of different last values,
    // as tolerance makes them (T = 1: the body that failed an item admits only the
    // values no 末杀 removes).
    tickets::GeneratedNumbers tolerant = plainTicket({1, 10, 11, 123456, 123457}, {0, 3, 12});
    tolerant.tolerance = 1;
    tolerant.bodyFailures = {0, 1, 0, 1, 0};
    tolerant.lastFailures = {0, 1, 0};
    tolerant.starts = {0, 3, 5, 8, 10, 13};
    const std::vector<tickets::GeneratedNumbers> tickets{
        plainTicket({0, 1, 10, 100, 110, 990000}, {0, 3}),
        plainTicket({123456, 123450, 120000, 654321}, {14}),
        plainTicket({555555}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
        tolerant,
    };
    // Σ W and Σ W² over every draw, each number priced by the prize check's table.
    const auto prize = prizeTable();
    std::vector<std::vector<tickets::TicketNumber>> numbers;
    for (const auto& ticket : tickets)
        numbers.push_back(numbersOf(ticket));
    ASSERT_EQ(numbers[3].size(), 13u);
    std::vector<long long> sums(tickets.size(), 0), squares(tickets.size(), 0);
    std::vector<std::vector<int>> front(tickets.size());
    for (std::uint32_t drawn = 0; drawn < 1'000'000; ++drawn) {
        const auto d = digitsOf(drawn);
        for (std::size_t t = 0; t < tickets.size(); ++t) {
            front[t].clear();
            for (const auto& number : numbers[t]) {
                const auto n = digitsOf(number.body);
                int k = 0;
                for (std::size_t p = 0; p < 6; ++p)
                    k += n[p] == d[p];
                front[t].push_back(k);
            }
        }
        for (int last = 0; last < 15; ++last)
            for (std::size_t t = 0; t < tickets.size(); ++t) {
                long long w = 0;
                for (std::size_t i = 0; i < numbers[t].size(); ++i)
                    w += prize[static_cast<std::size_t>(front[t][i])][numbers[t][i].last == last];
                sums[t] += w;
                squares[t] += w * w;
            }
    }
    for (std::size_t t = 0; t < tickets.size(); ++t) {
        EXPECT_EQ(sums[t], static_cast<long long>(numbers[t].size()) * 8'036'550) << t;
        const long double mean = static_cast<long double>(sums[t]) / 15e6L;
        const long double variance = static_cast<long double>(squares[t]) / 15e6L - mean * mean;
        EXPECT_NEAR(fixedPrizeVariance(tickets[t]), static_cast<double>(variance), 1e-6) << t;
    }
}

TEST(ChanceSpread, GeneratedTicketsAsTheSumOverTheirPairs) {
    // Tickets of generation with and without tolerance; the pairs' agreement sets
    // counted one pair at a time.
    const struct {
        const char* what;
        std::vector<stats::StatRow> rows;
        std::string digits;
        std::vector<int> lasts;
        int tolerance;
    } cases[] = {
        {"a small panel", {}, "038", {0, 7}, 0},
        {"an item and a kill",
         {markedRow("位码", "01-*-*-*-*-*"), markedRow("末杀2码", "00 05 ")},
         "0159",
         {0, 5, 9, 14},
         0},
        {"tolerance over two kills",
         {markedRow("位码", "0-1-*-*-*-*"), markedRow("末杀2码", "00 05 "), markedRow("末杀1码", "09 ")},
         "014",
         {0, 5, 9, 13},
         1},
        // Three sets of last values: 05 is removed by two items, 06 by one, 07 by none.
        {"tolerance 2",
         {markedRow("和除10●●○○○○", "3"), markedRow("位码", "0-*-*-*-*-*"), markedRow("末杀2码", "05 06 "),
          markedRow("末杀1码", "05 ")},
         "012",
         {5, 6, 7},
         2},
    };
    std::array<std::array<long long, 2>, 7> joint{};
    for (int agree = 0; agree <= 6; ++agree)
        for (int last = 0; last < 2; ++last)
            joint[static_cast<std::size_t>(agree)][static_cast<std::size_t>(last)] =
                jointFixedPrizeOverAllDraws(agree, last == 1);
    for (const auto& c : cases) {
        const auto ticket = tickets::generateNumbers(tickets::ticketCandidates(true, panelOf(c.digits, c.lasts)),
                                                     tickets::chosenItems(c.rows, "000000"), c.tolerance);
        const auto numbers = numbersOf(ticket);
        ASSERT_GT(numbers.size(), 10u) << c.what;
        ASSERT_LT(numbers.size(), 5000u) << c.what;
        std::vector<std::array<int, 6>> digits;
        for (const auto& n : numbers)
            digits.push_back(digitsOf(n.body));
        long double pairSum = 0;
        for (std::size_t i = 0; i < numbers.size(); ++i)
            for (std::size_t j = 0; j < numbers.size(); ++j) {
                int agree = 0;
                for (std::size_t p = 0; p < 6; ++p)
                    agree += digits[i][p] == digits[j][p];
                pairSum += joint[static_cast<std::size_t>(agree)][numbers[i].last == numbers[j].last];
            }
        const long double mean = static_cast<long double>(numbers.size()) * 8'036'550 / 15e6L;
        const long double variance = pairSum / 15e6L - mean * mean;
        EXPECT_NEAR(fixedPrizeVariance(ticket), static_cast<double>(variance), 1e-6 * static_cast<double>(variance))
            << c.what;
    }
}
