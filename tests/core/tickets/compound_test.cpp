// 复式 bets: every split holds exactly the ticket's numbers, each once, in no more bets
// than the plain decision trees, and in no fewer than the lower bound.

#include <gtest/gtest.h>

#include <random>

#include "core/tickets/compound.h"
#include "core/tickets/ticketgeneration.h"
#include "support/bruteticket.h"

using namespace qxc;
using namespace qxc::tickets;
using qxc::testing::markedRow;

namespace {

// Calls visit for every number of bet.
template <class Visit>
void forEachNumber(const CompoundBet& bet, Visit&& visit) {
    std::vector<std::uint32_t> bodies = {0};
    for (int p = 0; p < 6; ++p) {
        std::vector<std::uint32_t> longer;
        for (std::uint32_t b : bodies)
            for (std::uint32_t d = 0; d < 10; ++d)
                if (bet.values[static_cast<std::size_t>(p)] >> d & 1u)
                    longer.push_back(b * 10 + d);
        bodies = std::move(longer);
    }
    for (std::uint32_t body : bodies)
        for (int l = 0; l < 15; ++l)
            if (bet.values[kLastSlot] >> l & 1u)
                visit(TicketNumber{body, static_cast<std::uint8_t>(l)});
}

// Every number of every bet, counted: exact when each number of the set is met once
// and nothing else is met.
::testing::AssertionResult holdsExactly(const std::vector<CompoundBet>& bets, const NumberSet& numbers) {
    NumberSet seen;
    std::uint64_t met = 0;
    std::string fault;
    for (const CompoundBet& bet : bets) {
        for (std::uint16_t v : bet.values)
            if (v == 0)
                return ::testing::AssertionFailure() << "a bet with an empty position";
        forEachNumber(bet, [&](TicketNumber n) {
            if (!fault.empty())
                return;
            if (!numbers.contains(n))
                fault = numberText(n) + " is in a bet but not in the set";
            else if (seen.contains(n))
                fault = numberText(n) + " is in two bets";
            seen.add(n);
            ++met;
        });
        if (!fault.empty())
            return ::testing::AssertionFailure() << fault;
    }
    if (met != numbers.size())
        return ::testing::AssertionFailure() << met << " numbers in the bets, " << numbers.size() << " in the set";
    return ::testing::AssertionSuccess();
}

NumberSet generatedSet(const std::vector<stats::StatRow>& rows, int tolerance,
                       const draws::PanelSelection& panel = draws::PanelSelection::everything()) {
    const GeneratedNumbers generated =
        generateNumbers(ticketCandidates(true, panel), chosenItems(rows, "351168"), tolerance);
    NumberSet set;
    for (std::size_t i = 0; i < generated.size(); ++i)
        set.add(generated.at(i));
    return set;
}

// Checks every method and the bounds on one set; returns the best split's size.
std::size_t checkAllMethods(const NumberSet& set, const std::string& what) {
    const std::uint64_t plainFront = treeBetCount(set, kFrontFirstOrder);
    const std::uint64_t plainLast = treeBetCount(set, kLastFirstOrder);
    const auto front = treeBets(set, kFrontFirstOrder);
    const auto plain = splitIntoBets(set, CompoundMethod::Plain);
    const auto best = splitIntoBets(set, CompoundMethod::Best);
    EXPECT_EQ(front.size(), plainFront) << what;
    EXPECT_TRUE(holdsExactly(plain, set)) << what << " (plain)";
    EXPECT_TRUE(holdsExactly(best, set)) << what << " (best)";
    EXPECT_EQ(plain.size(), std::min(plainFront, plainLast)) << what;
    EXPECT_LE(best.size(), plain.size()) << what;
    EXPECT_LE(betLowerBound(set, best), best.size()) << what;
    EXPECT_EQ(totalBets(best), set.size()) << what;
    return best.size();
}

} // namespace

TEST(Compound, OneCompoundIsOneBetAndDisjointCompoundsAtMostTheirCount) {
    const auto one = parseCompoundText("0123-5-79-2-468-1-03 07");
    ASSERT_TRUE(one) << one.error();
    NumberSet set;
    auto addBet = [&set](const CompoundBet& bet) { forEachNumber(bet, [&set](TicketNumber n) { set.add(n); }); };
    addBet(one.value());
    const auto split = splitIntoBets(set);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0], one.value());
    EXPECT_EQ(slipText(split[0]), "第1位 0123 · 第2位 5 · 第3位 79 · 第4位 2 · 第5位 468 · 第6位 1 · 末位 03 07 · "
                                  "共48注 96元");
    EXPECT_EQ(betLowerBound(set), 1u);

    // Three disjoint compounds that no tree order separates in three branches.
    for (const char* text : {"456-0-0-0-0-0-00 01", "0-0123-0-0-0-0-02", "9-9-9-9-9-9-00 01 02 03 04 05 06 07 08 09"})
        addBet(parseCompoundText(text).value());
    EXPECT_LE(checkAllMethods(set, "four disjoint compounds"), 4u);
}

TEST(Compound, EveryFamilysFullTicketWithAndWithoutTolerance) {
    const std::vector<std::vector<stats::StatRow>> tickets = {
        {},
        {markedRow("位码", "13-35-*-*-*-*")},
        {markedRow("大小分布●●●○○○", "小小大○○○")},
        {markedRow("末杀2码", "03 07 ")},
        {markedRow("特征连码2", "35")},
        {markedRow("出号再现1位", "○○○○○●")},
        {markedRow("奇偶分布●●●○○○", "奇奇奇○○○")},
        {markedRow("和除10●●○○○○", "6")},
        {markedRow("除2和●●○○○○", "1")},
        {markedRow("二码跨度●●○○○○", "2")},
        {markedRow("不定位2码出0-0", "15")},
        {markedRow("重号1码", "3")},
        {markedRow("三重", "5")},
        {markedRow("极限遗漏2位1码●●○○○○", "1-1-*-*-*-*")},
        {markedRow("质合分布●●○○○○", "合合○○○○")},
        {markedRow("位码", "13-35-*-*-*-*"), markedRow("大小分布○○●●●●", "○○大大小小"),
         markedRow("末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")},
    };
    for (std::size_t t = 0; t < tickets.size(); ++t) {
        const std::string what = "ticket " + std::to_string(t);
        const NumberSet set = generatedSet(tickets[t], 0);
        const std::size_t bets = checkAllMethods(set, what);
        if (t <= 3) {
            EXPECT_EQ(bets, 1u) << what; // one compound already
        }
        // 重号 and 三重: numbers with a digit at exactly some positions, where a fooling
        // set proves the split the fewest.
        if (t == 11 || t == 12) {
            EXPECT_EQ(betLowerBound(set, splitIntoBets(set)), bets) << what;
        }
    }
    // 容错: numbers that fail one or two of the items.
    const std::vector<stats::StatRow> several = {markedRow("位码", "13-35-*-*-*-*"),
                                                 markedRow("大小分布●●●○○○", "小小大○○○"),
                                                 markedRow("末杀2码", "03 07 "), markedRow("和除10●●○○○○", "6")};
    for (int tolerance : {1, 2})
        checkAllMethods(generatedSet(several, tolerance), "tolerance " + std::to_string(tolerance));
}

TEST(Compound, RandomSetsOfEverySize) {
    std::mt19937_64 random(20270103);
    // Random numbers over a few values per position, so that the trees share branches,
    // and over the whole game.
    for (int round = 0; round < 6; ++round) {
        const int width = round < 3 ? 3 : 10;
        const std::uint64_t count = round % 3 == 0 ? 40 : round % 3 == 1 ? 2'000 : 30'000;
        NumberSet set;
        std::uniform_int_distribution<int> digit(0, width - 1), last(0, width == 10 ? 14 : 2);
        while (set.size() < std::min<std::uint64_t>(count, width == 3 ? 729 * 3 / 2 : count)) {
            std::uint32_t body = 0;
            for (int p = 0; p < 6; ++p)
                body = body * 10 + static_cast<std::uint32_t>(digit(random));
            set.add({body, static_cast<std::uint8_t>(last(random))});
        }
        checkAllMethods(set, "random round " + std::to_string(round));
    }
}

TEST(Compound, MergingJoinsBetsThatDifferAtOnePosition) {
    // {0,1} × {5} × … split by the tree of the last first into two bets at position 1
    // that differ only there once merged.
    std::vector<CompoundBet> bets(2);
    for (auto& bet : bets)
        bet.values = {0, 1u << 5, 1u << 5, 1u << 5, 1u << 5, 1u << 5, 1u << 3};
    bets[0].values[0] = 1u << 0;
    bets[1].values[0] = 1u << 1;
    const auto merged = mergeBets(bets);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].values[0], 3u);
    // Bets that differ at two positions stay apart.
    bets[1].values[1] = 1u << 4;
    EXPECT_EQ(mergeBets(bets).size(), 2u);
}

TEST(Compound, TypedTextIsRefusedNamingThePosition) {
    const struct {
        const char* text;
        const char* starts; // the message's beginning; empty when accepted
    } cases[] = {
        {"0123-5-79-2-468-1-03 07", ""},
        {"9876543210-0-0-0-0-0-14", ""},
        {"0123-5-7a-2-468-1-03 07", "第3位只能填0至9的数字"},
        {"0123-5-79-2-468-1-03 15", "末位只能填00至14的两位数"},
        {"0123-5-79-2-468-1-3 07", "末位只能填00至14的两位数"},
        {"0123-5-79-2-468-1-03 03", "末位的号码03重复了"},
        {"0123-5-79-2--1-03", "第5位没有号码"},
        {"0113-5-79-2-4-1-03", "第1位的数字1重复了"},
        {"0123-5-79-2-468-03 07", "末位缺少"},
        {"0123-5-79-2-468-1-03-07", "多于七段"},
        {"", "第2位"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseCompoundText(c.text);
        if (*c.starts == 0) {
            EXPECT_TRUE(parsed) << c.text << ": " << (parsed ? "" : parsed.error());
            continue;
        }
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_TRUE(parsed.error().starts_with(c.starts)) << c.text << ": " << parsed.error();
    }
    const auto bet = parseCompoundText("9876543210-0-0-0-0-0-14").value();
    EXPECT_EQ(slotText(bet, 0), "0123456789");
    EXPECT_EQ(slotText(bet, kLastSlot), "14");
}

TEST(Compound, InputCountsDuplicatesAndNumbersOutsideTheGame) {
    CompoundInput input;
    for (TicketNumber n :
         {TicketNumber{123456, 7}, TicketNumber{123456, 7}, TicketNumber{123456, 15}, TicketNumber{654321, 14}})
        input.addLine(n);
    EXPECT_EQ(input.lines, 4u);
    EXPECT_EQ(input.duplicates, 1u);
    EXPECT_EQ(input.outOfGame, 1u);
    EXPECT_EQ(input.numbers.size(), 2u);
    EXPECT_EQ(leftOutText(input),
              "有1行号码与前面重复，只计一次。有1行号码的末位不在00至14之间，不能投注，未计入复式。");

    // A ticket read whole: lines below the head that are not a number line are counted.
    const CompoundInput read = compoundInput(parseTicket("====\r\n123456+07\r\n\r\n1234567+07\r\nx123456+07\r\n"));
    EXPECT_EQ(read.numbers.size(), 1u);
    EXPECT_EQ(read.notNumbers, 2u);
    EXPECT_EQ(leftOutText(read), "有2行不是投注号码，未计入复式。");
}
