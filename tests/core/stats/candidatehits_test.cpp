/*
 * Checks the bit tables that say which draws fulfil a condition against plain loops over the same
 * draws. A seeded history becomes DrawBits, HitTables builds its tables from that, and agesOf
 * turns one table row into a list of ages to compare with the list the loop collects through
 * digitAt. A single HitTables object serves the whole table test, so bits left over from an
 * earlier request would show up in a later one.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/shell/textutil.h"
#include "core/stats/candidatehits.h"

using namespace qxc::stats;
using qxc::draws::DrawHistory;
using qxc::draws::DrawRecord;

namespace {

// Needs more than 37 draws, because draw 37 is damaged by index. The standard fixes the output of
// mt19937, and plain remainders are used instead of a library distribution, so a seed gives the
// same history on every platform.
DrawHistory historyWithADamagedDigit(int draws, unsigned seed) {
    std::mt19937 rng(seed);
    DrawHistory history;
    for (int i = 0; i < draws; ++i) {
        DrawRecord record;
        record.period = "2020" + qxc::shell::zeroPadded(i + 1, 3);
        for (int p = 0; p < 6; ++p)
            record.digits += static_cast<char>('0' + static_cast<int>(rng() % 10));
        record.last = qxc::shell::zeroPadded(static_cast<long long>(rng() % 15), 2);
        history.push_back(record);
    }
    history[37].digits[2] = 'x'; // matches no condition on a digit
    return history;
}

// Ages come out in ascending order, the order in which the tests fill their expected lists, so the
// vectors can be compared directly.
std::vector<int> agesOf(const Word* bits, int draws) {
    std::vector<int> ages;
    for (int age = 0; age < draws; ++age)
        if (testBit(bits, age))
            ages.push_back(age);
    return ages;
}

} // namespace

TEST(SmallDivisor, ExactForEveryIndexAndDivisorTheScanUses) {
    // Tries all 256 × 65536 pairs. FAIL leaves the test at the first wrong quotient, so one bad
    // divisor does not print thousands of messages.
    for (std::size_t divisor = 1; divisor <= 256; ++divisor) {
        const detail::SmallDivisor small(divisor);
        for (std::size_t i = 0; i < 65536; ++i)
            if (small.quotient(i) != i / divisor)
                FAIL() << i << " / " << divisor;
    }
}

// The per-form tables are rebuilt in the memory of the previous one; asked for in an
// order where they shrink as well as grow, each must still equal a table built from
// the draws one by one.
TEST(HitTables, TablesRebuiltInPlaceMatchTheDraws) {
    const auto history = historyWithADamagedDigit(200, 11);
    const DrawBits bits(history);
    HitTables tables(bits);
    const int D = bits.draws();

    // Neighbouring keys change the mask, the divisor or both. A table wrongly kept because only
    // one half of its key was compared would therefore fail here.
    const std::vector<std::pair<std::uint8_t, int>> residueKeys = {{0b111111, 9}, {0b000011, 9}, {0b101010, 2},
                                                                   {0b111111, 2}, {0b010001, 7}, {0b111100, 5}};
    for (const auto& [mask, d] : residueKeys) {
        const BitTable& sums = tables.residueSums(mask, d);
        // 48 is the largest total there is: six positions with remainder 8 under divisor 9.
        // Smaller keys must give empty rows above their own maximum; two positions with divisor 9
        // stop at 16, so rows 17 to 48 would reveal leftovers.
        for (int t = 0; t <= 48; ++t) {
            std::vector<int> expected;
            for (int age = 0; age < D; ++age) {
                int total = 0;
                bool digits = true;
                for (int p = 0; p < 6; ++p) {
                    if (!(mask & (1u << p)))
                        continue;
                    // The damaged character sits at position 2, so it removes its draw only under
                    // masks containing that bit. With 0b000011 the same draw still counts.
                    const int digit = bits.digitAt(age, p);
                    digits = digits && digit >= 0;
                    total += digit >= 0 ? digit % d : 0;
                }
                if (digits && total == t)
                    expected.push_back(age);
            }
            ASSERT_EQ(agesOf(sums.row(static_cast<std::size_t>(t)), D), expected)
                << "mask " << int(mask) << " d " << d << " t " << t;
        }
    }

    // The row count is 6 × C(10, m), so these sizes ask for 1512, 60, 720 and 270 rows: the table
    // shrinks, grows and shrinks again.
    for (const int m : {5, 1, 3, 2}) {
        const BitTable& unions = tables.positionUnions(m);
        const auto& sets = lexSubsets(10, m);
        ASSERT_EQ(unions.rows(), 6 * sets.size());
        for (int p = 0; p < 6; ++p)
            for (std::size_t i = 0; i < sets.size(); ++i) {
                std::vector<int> expected;
                for (int age = 0; age < D; ++age) {
                    const int digit = bits.digitAt(age, p);
                    if (digit >= 0 && (sets[i] & (1u << digit)))
                        expected.push_back(age);
                }
                ASSERT_EQ(agesOf(unions.row(static_cast<std::size_t>(p) * sets.size() + i), D), expected)
                    << "m " << m << " p " << p << " set " << i;
            }
    }

    // Each order is ten digits written twice, so a window that starts at the tenth digit can run
    // on without wrapping.
    const GroupingOrders plain = {"01234567890123456789", "01234567890123456789", "01234567890123456789",
                                  "01234567890123456789", "01234567890123456789", "01234567890123456789"};
    GroupingOrders shuffled = plain;
    // Only one position differs from the plain orders, and width 2 is requested before, with and
    // after the change. Orders must therefore be part of what decides whether a table can be
    // reused.
    shuffled[3] = "97531864209753186420";
    for (const auto& [orders, width] :
         std::vector<std::pair<GroupingOrders, int>>{{plain, 5}, {plain, 2}, {shuffled, 2}, {plain, 2}}) {
        const BitTable& counts = tables.groupCounts(orders, width);
        for (int start = 1; start <= 10; ++start)
            for (int j = 0; j <= 6; ++j) {
                std::vector<int> expected;
                for (int age = 0; age < D; ++age) {
                    int inGroup = 0;
                    for (int q = 0; q < 6; ++q) {
                        const int digit = bits.digitAt(age, q);
                        const std::string group = groupWindow(orders[static_cast<std::size_t>(q)], start, width);
                        // A damaged digit belongs to no group but does not remove the draw, which
                        // still lands in the row for its remaining digits. Residue sums behave
                        // differently: there the draw drops out.
                        if (digit >= 0 && group.find(static_cast<char>('0' + digit)) != std::string::npos)
                            ++inGroup;
                    }
                    if (inGroup == j)
                        expected.push_back(age);
                }
                // Each start owns seven consecutive rows, one per count 0 to 6; start 2 with three
                // digits in the group is row 10.
                ASSERT_EQ(agesOf(counts.row(static_cast<std::size_t>((start - 1) * 7 + j)), D), expected)
                    << "width " << width << " start " << start << " j " << j;
            }
    }
}
