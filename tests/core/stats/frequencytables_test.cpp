/*
 * Checks counting tables over the million six-digit strings against literal rows, and sweeps
 * parameters to confirm that cases which split the strings between them add up to 1000000. List
 * tables arrive as text with a bar after each number, which two helpers turn into a sum and an
 * entry count. Arguments outside the accepted ranges must yield an empty text or 0. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/shell/textutil.h"
#include "core/stats/frequencytables.h"

using namespace qxc::stats;

namespace {

// "3|4|" splits into "3", "4" and an empty tail, which must go because std::stoll throws on empty
// text. The expectation is non-fatal: a list lacking its closing bar is reported, yet its last
// number is still dropped from the total.
long long listSum(const std::string& list) {
    long long total = 0;
    auto pieces = qxc::shell::split(list, "|");
    EXPECT_TRUE(pieces.back().empty()) << "a list text ends with |";
    pieces.pop_back();
    for (const auto& piece : pieces)
        total += std::stoll(piece);
    return total;
}

std::size_t entryCount(const std::string& list) { return qxc::shell::split(list, "|").size() - 1; }

} // namespace

TEST(CombinationString, KnownTextsAndLengths) {
    EXPECT_EQ(CombinationString("读入奇偶和尾", 2), "121314151623242526343536454656");
    EXPECT_EQ(CombinationString("读入奇偶和尾", 6), "123456");
    EXPECT_EQ(CombinationString("奇偶分布项目", 3), "000001010011100101110111");
    EXPECT_EQ(CombinationString("复式", 1), "0123456789");
    const auto pairs = CombinationString("复式", 2);
    EXPECT_TRUE(pairs.starts_with("01020304050607080912"));
    EXPECT_TRUE(pairs.ends_with("6869787989"));

    // C(6,k) groups of k characters each: k = 3 gives 20 * 3 = 60. The array starts at k = 2,
    // hence the shifted index.
    const int positionLengths[] = {30, 60, 60, 30, 6};
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(CombinationString("读入奇偶和尾", k).size(), positionLengths[k - 2]);
    // All 2^k patterns of 0 and 1 are written out, so k = 3 takes 8 * 3 = 24 characters.
    const int patternLengths[] = {24, 64, 160, 384, 896};
    for (int k = 3; k <= 7; ++k)
        EXPECT_EQ(CombinationString("奇偶分布项目", k).size(), patternLengths[k - 3]);
    // C(10,k) groups of k digits: k = 5 gives 252 * 5 = 1260.
    const int digitLengths[] = {10, 90, 360, 840, 1260, 1260, 840};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(CombinationString("复式", k).size(), digitLengths[k - 1]);
}

TEST(CombinationString, OutOfRangeIsEmpty) {
    EXPECT_EQ(CombinationString("复式", 8), "");
    EXPECT_EQ(CombinationString("复式", 0), "");
    EXPECT_EQ(CombinationString("读入奇偶和尾", 7), "");
    EXPECT_EQ(CombinationString("读入奇偶和尾", 1), "");
    EXPECT_EQ(CombinationString("奇偶分布项目", 2), "");
    EXPECT_EQ(CombinationString("奇偶分布项目", 8), "");
}

TEST(GroupHitCount, TableRowsAndTotals) {
    // The key holds the least and greatest number of positions hit by a set of p digits; counts
    // run from p = 2 to 5. For "55" and p = 2 that is 6 * 2^5 * 8 = 1536.
    struct Row {
        const char* key;
        int counts[4];
    } rows[] = {{"00", {262144, 117649, 46656, 15625}},
                {"12", {638976, 626661, 497664, 328125}},
                {"55", {1536, 10206, 36864, 93750}}};
    for (const auto& row : rows)
        for (int p = 2; p <= 5; ++p)
            EXPECT_EQ(GroupHitCount(p, row.key), row.counts[p - 2]) << row.key << " p=" << p;
    // The single-count keys 00..55 plus "66" partition the bodies.
    for (int p = 2; p <= 5; ++p) {
        // Starts from the p^6 strings with all six positions hit, which the loop over keys does
        // not cover.
        long long total = p * p * p * p * p * p;
        for (const char* key : {"00", "11", "22", "33", "44", "55"})
            total += GroupHitCount(p, key);
        EXPECT_EQ(total, 1000000) << "p=" << p;
    }
    EXPECT_EQ(GroupHitCount(1, "00"), 0);
    EXPECT_EQ(GroupHitCount(3, "13"), 0);
}

TEST(DistinctHitCount, ExactCountsAndDomain) {
    // Row p - 1, column j: strings containing exactly j different digits of a p-digit set. Repeats
    // count once, unlike in GroupHitCount, so p = 6, j = 6 leaves 6! = 720.
    const std::vector<std::vector<int>> exact = {{531441, 468559},
                                                 {262144, 538594, 199262},
                                                 {117649, 433485, 374406, 74460},
                                                 {46656, 283972, 441012, 205200, 23160},
                                                 {15625, 155155, 399620, 335400, 88800, 5400},
                                                 {4096, 69174, 292530, 409200, 196200, 28080, 720}};
    for (int p = 1; p <= 6; ++p) {
        long long total = 0;
        for (int j = 0; j <= p; ++j) {
            EXPECT_EQ(DistinctHitCount(p, j, j), exact[p - 1][j]) << p << j;
            total += DistinctHitCount(p, j, j);
        }
        EXPECT_EQ(total, 1000000);
    }
    // A range adds its exact counts: 262144 + 538594 = 800738.
    EXPECT_EQ(DistinctHitCount(2, 0, 1), 800738);
    EXPECT_EQ(DistinctHitCount(5, 1, 5), 984375);
    EXPECT_EQ(DistinctHitCount(6, 6, 6), 720);
    EXPECT_EQ(DistinctHitCount(1, 0, 0), 531441);
    // Reversed bounds, a set of 7 digits and an upper bound above p each give 0.
    EXPECT_EQ(DistinctHitCount(3, 2, 1), 0);
    EXPECT_EQ(DistinctHitCount(7, 0, 0), 0);
    EXPECT_EQ(DistinctHitCount(3, 0, 4), 0);
}

TEST(SumModuloTable, KnownRowsAndTotals) {
    EXPECT_EQ(SumModuloTable(11, 2), "90000|90000|90000|90000|90000|90000|90000|90000|90000|100000|90000|");
    EXPECT_EQ(SumModuloTable(12, 3), "84000|84000|84000|84000|84000|84000|83000|81000|81000|83000|84000|84000|");
    const auto m50 = SumModuloTable(50, 6);
    // Sums of six digits reach 54, so modulo 50 wraps: residue 0 collects sum 0 (1 way) and sum 50
    // (126 ways), giving 127.
    EXPECT_TRUE(m50.starts_with("127|62|42|62|127|252|462|792|1287|2002|")) << m50;
    EXPECT_TRUE(m50.ends_with("|792|462|252|")) << m50;
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(SumModuloTable(10, k), "100000|100000|100000|100000|100000|100000|100000|100000|100000|100000|");

    // Two digits sum to at most 18, so nothing wraps; each pair stands for 10000 strings, and sum
    // 9 with its 10 pairs gets 100000.
    std::string m50k2;
    for (int s = 0; s <= 18; ++s)
        m50k2 += std::to_string(10000 * (s <= 9 ? s + 1 : 19 - s)) + "|";
    for (int s = 19; s < 50; ++s)
        m50k2 += "0|";
    EXPECT_EQ(SumModuloTable(50, 2), m50k2);
    const auto m29 = sumModuloCounts(29, 2);
    for (int r = 19; r <= 28; ++r)
        EXPECT_EQ(m29[r], 0);

    for (int m = 10; m <= 50; ++m)
        for (int k = 2; k <= 6; ++k) {
            const auto list = SumModuloTable(m, k);
            EXPECT_EQ(entryCount(list), static_cast<std::size_t>(m));
            EXPECT_EQ(listSum(list), 1000000);
        }
    EXPECT_EQ(SumModuloTable(9, 2), "");
    EXPECT_EQ(SumModuloTable(51, 2), "");
    EXPECT_EQ(SumModuloTable(20, 7), "");
}

TEST(ResidueSumTable, KnownRowsAndShape) {
    std::string out;
    ResidueSumTable(out, 2, 2);
    EXPECT_EQ(out, "250000|500000|250000|0|0|0|0|");
    ResidueSumTable(out, 2, 6);
    EXPECT_EQ(out, "15625|93750|234375|312500|234375|93750|15625|");
    ResidueSumTable(out, 3, 2);
    // Modulo 3, four digits leave 0 and three each leave 1 or 2. Sum 0 over two positions
    // therefore has 4 * 4 = 16 pairs, or 160000.
    EXPECT_EQ(out, "160000|240000|330000|180000|90000|0|0|0|0|0|0|0|0|");
    ResidueSumTable(out, 9, 6);
    EXPECT_EQ(entryCount(out), 49u);
    EXPECT_TRUE(out.starts_with("64|192|432|832|1452|")) << out;
    EXPECT_TRUE(out.ends_with("|126|56|21|6|1|")) << out;

    for (int d = 2; d <= 9; ++d)
        for (int k = 2; k <= 6; ++k) {
            ResidueSumTable(out, d, k);
            // The length is fixed by six positions whatever k is; smaller k leaves zeros beyond k
            // * (d - 1).
            EXPECT_EQ(entryCount(out), static_cast<std::size_t>(6 * (d - 1) + 1));
            EXPECT_EQ(listSum(out), 1000000);
            const auto counts = residueSumCounts(d, k);
            for (std::size_t s = static_cast<std::size_t>(k * (d - 1)) + 1; s < counts.size(); ++s)
                EXPECT_EQ(counts[s], 0);
        }
    // Rejected arguments must clear the output rather than leave the earlier text in it.
    out = "stale";
    ResidueSumTable(out, 10, 2);
    EXPECT_EQ(out, "");
    ResidueSumTable(out, 3, 1);
    EXPECT_EQ(out, "");
}
