/*
 * Checks how saved layout texts turn into values and back: places, the window's state and
 * geometry, shown balls and their captions, and a few single settings. Unusable text gives either
 * an empty optional or a default, and a window place can be accepted in part. Where a text form
 * exists for writing, it is compared with what was read.
 */
#include "core/views/layoutkeys.h"

#include <gtest/gtest.h>

namespace qxc::views {
namespace {

TEST(LayoutKeys, PlacesNeedExactlyTwoNumbers) {
    // A fraction is rounded, 10.6 to 11, and a negative number is kept. An exponent is refused, so
    // 1e3 is not read as 1000.
    const struct {
        std::string_view text;
        std::optional<Place> place;
    } cases[] = {
        {"1320|1710", Place{1320, 1710}},
        {"-60|0", Place{-60, 0}},
        {"10.6|20", Place{11, 20}},
        {"", std::nullopt},
        {"|", std::nullopt},
        {"1|2|3", std::nullopt},
        {"abc|12", std::nullopt},
        {"12", std::nullopt},
        {"1e3|5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePlace(c.text), c.place) << c.text;
        // Only accepted places can make the round trip, because a refused text has no value to
        // write.
        if (c.place) {
            EXPECT_EQ(parsePlace(placeText(*c.place)), c.place);
        }
    }
}

TEST(LayoutKeys, WindowPlaceKeepsTheDesignStateWhereAFieldIsUnusable) {
    const auto normal = parseWindowPlace("0|300|450|18000|9000");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->show, WindowShow::Normal);
    EXPECT_EQ(normal->geometry, (std::array<int, 4>{300, 450, 18000, 9000}));
    EXPECT_EQ(windowPlaceText(WindowShow::Normal, {300, 450, 18000, 9000}), "0|300|450|18000|9000");

    EXPECT_FALSE(parseWindowPlace("2"));
    EXPECT_FALSE(parseWindowPlace(""));
    const auto partly = parseWindowPlace("0|x|1|2|3");
    ASSERT_TRUE(partly); // two fields or more: the state applies, the geometry does not
    EXPECT_EQ(partly->show, WindowShow::Normal);
    EXPECT_FALSE(partly->geometry);
    // The fourth field is the width; a zero there drops the whole geometry but keeps the state.
    EXPECT_FALSE(parseWindowPlace("2|0|0|0|600")->geometry); // no width
    // A state number that is not known falls back to Maximised instead of refusing the text.
    EXPECT_EQ(parseWindowPlace("7|0|0|10|10")->show, WindowShow::Maximised);
}

TEST(LayoutKeys, BallKeysNeedSeventyFiveUsableCharacters) {
    EXPECT_FALSE(parseShownBalls("0101"));
    EXPECT_FALSE(parseShownBalls(std::string(74, '1') + "x"));
    // The 75 characters are one per ball: six positions of ten, then fifteen for the last
    // position.
    const auto shown = parseShownBalls("0" + std::string(74, '1'));
    ASSERT_TRUE(shown);
    EXPECT_FALSE((*shown)[0]);
    EXPECT_TRUE((*shown)[74]);
    EXPECT_EQ(shownBallsText(*shown), "0" + std::string(74, '1'));

    const BallCaptions defaults = defaultBallCaptions();
    EXPECT_EQ(defaults[0], "0");
    EXPECT_EQ(defaults[59], "9");
    EXPECT_EQ(defaults[60], "00");
    EXPECT_EQ(defaults[74], "14");
    // One character must hold a two-digit caption in the last position, so A to E stand for 10 to
    // 14. Slot 60 is A and reads "10", slot 61 is 1 and reads "01", slot 73 is E and reads "14".
    const std::string stored = std::string(60, '7') + "A123456789BCDE0";
    const auto captions = parseBallCaptions(stored);
    ASSERT_TRUE(captions);
    EXPECT_EQ((*captions)[60], "10");
    EXPECT_EQ((*captions)[61], "01");
    EXPECT_EQ((*captions)[73], "14");
    EXPECT_EQ(ballCaptionsText(*captions), stored);
    EXPECT_FALSE(
        parseBallCaptions(std::string(59, '1') + "A" + std::string(15, '0'))); // letters only for the last position
    // F would be 15, one beyond the greatest number of the last position.
    EXPECT_FALSE(parseBallCaptions(std::string(60, '1') + std::string(15, 'F')));
}

TEST(LayoutKeys, TextsFallBackToTheirDefaults) {
    EXPECT_EQ(randomTicketCountText(""), "50");
    EXPECT_EQ(randomTicketCountText("1|2"), "50");
    EXPECT_EQ(randomTicketCountText("30"), "30");
    EXPECT_EQ(omissionWindowText(""), "1");
    EXPECT_EQ(omissionWindowText("abc"), "abc"); // the run itself refuses a window below one
    // -1 is a readable number and is kept, while text that is no number gives 0.
    EXPECT_EQ(formIndex("-1"), -1);
    EXPECT_EQ(formIndex("x"), 0);
    EXPECT_EQ(parseFlag("1"), true);
    EXPECT_EQ(parseFlag("0"), false);
    // Other text is neither true nor false, so the caller can tell a damaged flag from one that is
    // off.
    EXPECT_EQ(parseFlag("yes"), std::nullopt);
}

} // namespace
} // namespace qxc::views
