/*
 * Pins down counting, cutting and splitting of UTF-8 text by character, where positions start at 1
 * and requests beyond the text give shorter or empty results. Bytes that form no valid character
 * still count one each, so damaged text can be measured and split without loss.
 */
#include "core/shell/codepoints.h"

#include <gtest/gtest.h>

namespace qxc::shell {
namespace {

TEST(CodePoints, CountsCharactersNotBytes) {
    EXPECT_EQ(charCount(""), 0u);
    EXPECT_EQ(charCount("abc"), 3u);
    EXPECT_EQ(charCount("○●●○○●"), 6u);
    EXPECT_EQ(charCount("𠀀a"), 2u);
    // An escape from the codec counts as one character, a stray byte as one.
    EXPECT_EQ(charCount("\xED\xB3\xBF"
                        "a"),
              2u);
    // The cut-off sequence E4 B8 counts as two stray bytes, which with the letter and FF makes 4.
    EXPECT_EQ(charCount("\xE4\xB8"
                        "a\xFF"),
              4u);
}

TEST(CodePoints, CutsByCharacterPosition) {
    // Nine characters: 组合 at 1 and 2, the six circles at 3 to 8, 末 at 9.
    const std::string_view form = "组合○●●○○●末";
    const struct {
        std::size_t start, count;
        std::string_view expected;
    } cases[] = {
        {1, 2, "组合"},
        {3, 6, "○●●○○●"},
        {9, 5, "末"}, // shortened at the end
        {10, 1, ""},  // beyond the end
        {0, 3, ""},   // there is no character 0
        {4, std::string_view::npos, "●●○○●末"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(midChars(form, c.start, c.count), c.expected) << c.start << "," << c.count;

    EXPECT_EQ(leftChars(form, 2), "组合");
    EXPECT_EQ(leftChars(form, 20), form);
    EXPECT_EQ(rightChars(form, 2), "●末");
    EXPECT_EQ(rightChars(form, 20), form);
    EXPECT_EQ(rightChars(form, 0), "");
    EXPECT_EQ(charAt(form, 9), "末");
    EXPECT_EQ(charAt(form, 10), "");
    EXPECT_EQ(charAt(form, 0), "");
}

TEST(CodePoints, SplitsIntoCharacters) {
    const auto chars = splitChars("a七\xFF𠀀");
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0], "a");
    EXPECT_EQ(chars[1], "七");
    EXPECT_EQ(chars[2], "\xFF");
    EXPECT_EQ(chars[3], "𠀀");
}

} // namespace
} // namespace qxc::shell
