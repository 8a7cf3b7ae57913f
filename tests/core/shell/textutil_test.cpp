/*
 * Pins down the text helpers for splitting and joining, reading a leading number, rounding, zero
 * padding and prefix tests. Three of the tests walk a table and print the input beside a mismatch,
 * so a broken row names itself. The tests share no state and can run in any order.
 */
#include "core/shell/textutil.h"

#include <gtest/gtest.h>

#include <limits>

namespace qxc::shell {
namespace {

// Both directions run on the same row, so split has to keep empty pieces: "a\r\nb\r\n" has two
// separators and gives "a", "b" and "". Were the last one dropped, join would return "a\r\nb".
TEST(TextUtil, SplitGivesOneMorePieceThanSeparatorsAndJoinUndoesIt) {
    const struct {
        std::string_view text;
        std::string_view separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", kCrLf, {""}},
        {"a", kCrLf, {"a"}},
        {"a\r\nb\r\n", kCrLf, {"a", "b", ""}},
        {"\r\n\r\n", kCrLf, {"", "", ""}},
        {"a\rb\nc", kCrLf, {"a\rb\nc"}}, // a lone CR or LF is no line break
        {"√|组合|", "|", {"√", "组合", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, c.separator), c.pieces) << c.text;
        EXPECT_EQ(join(c.pieces, c.separator), c.text);
    }
}

// Leading blanks are skipped, but a sign must touch its number, so "- 5" gives 0. Reading stops at
// the second point of "1.2.3", and full-width digits do not count as digits.
TEST(TextUtil, LeadingNumberReadsTheNumberAtTheStart) {
    const struct {
        std::string_view text;
        double expected;
    } cases[] = {
        {"12", 12},  {" 12abc", 12}, {"\t-3.5x", -3.5}, {"+7", 7},   {"1|2", 1}, {"0.25", 0.25},
        {".5", 0.5}, {"1.2.3", 1.2}, {"007", 7},        {"3.", 3},   {"", 0},    {"abc", 0},
        {"-", 0},    {".", 0},       {"- 5", 0},        {"１２", 0}, {"-0", 0},  {"4500|3000", 4500},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected) << c.text;

    // A number too large for a double does not wrap round.
    EXPECT_GT(leadingNumber(std::string(400, '9')), 1e300);
}

TEST(TextUtil, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    const struct {
        double value;
        long long expected;
    } cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},    {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;

    // Results outside the range of long long stop at its limits and NaN gives 0; a bare cast of
    // such values would be undefined behaviour.
    EXPECT_EQ(roundHalfEven(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(roundHalfEven(-1e300), std::numeric_limits<long long>::min());
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TextUtil, ZeroPaddedWritesAtLeastWidthDigits) {
    EXPECT_EQ(zeroPadded(1, 3), "001");
    EXPECT_EQ(zeroPadded(128, 3), "128");
    EXPECT_EQ(zeroPadded(1000, 3), "1000");
    EXPECT_EQ(zeroPadded(7, 5), "00007");
    // The width counts digits without the sign, so -7 at width 3 takes four characters.
    EXPECT_EQ(zeroPadded(-7, 3), "-007");
    EXPECT_EQ(zeroPadded(0, 0), "0");
}

TEST(TextUtil, StartsWith) {
    EXPECT_TRUE(startsWith("c10=5", "c1"));
    EXPECT_FALSE(startsWith("c10=5", "c1="));
    EXPECT_TRUE(startsWith("x", ""));
    EXPECT_FALSE(startsWith("", "["));
}

} // namespace
} // namespace qxc::shell
