#include "core/views/windowlayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/views/resultgrid.h"

namespace qxc::views {
namespace {

// 15 twips to a pixel: the form area of a window w pixels wide is about w pixels wide.
constexpr int px(int pixels) { return pixels * 15; }

TEST(AreaWidths, TheFormListAndTicketsGiveWayToTheResultGrid) {
    const struct {
        int area;
        int formList, results, tickets;
    } cases[] = {
        {px(1600), 3105, px(1600) - 10970, 5190},      // the design
        {px(1366), 3105, px(1366) - 10970, 5190},      // still the design: 9520 ≥ the least width
        {10970 + 8350, 3105, 8350, 5190},              // just wide enough
        {10970 + 8350 - 639, 2844, 8350, 4812},        // a fifth of what they can spare given
        {px(910), 1800, px(910) - 10970 + 3195, 3300}, // a restored window: all they can spare
        {px(800), 1800, px(800) - 10970 + 3195, 3300},
        {0, 1800, 0, 3300}, // nothing left: no negative width
    };
    for (const auto& c : cases) {
        const AreaWidths widths = areaWidths(c.area);
        EXPECT_EQ(widths.formList, c.formList) << c.area;
        EXPECT_EQ(widths.results, c.results) << c.area;
        EXPECT_EQ(widths.tickets, c.tickets) << c.area;
    }
    EXPECT_EQ(resultGridLeastWidth(), 8350);
}

// From an 800-pixel window on, every column of the result grid can be brought into
// sight: either all columns fit, or the two leading ones and the widest of the
// scrolling ones fit beside each other. The parts end where the area ends.
TEST(AreaWidths, EveryResultColumnReachableDownTo800Pixels) {
    for (int area = px(800) - 300; area <= px(2560); area += 7) {
        const AreaWidths widths = areaWidths(area);
        ASSERT_EQ(widths.ticketsLeft() + widths.tickets + 185, area) << area;
        const ResultColumnWidths columns = resultColumnWidths(widths.results);
        if (!columns.sideways)
            continue;
        const int leading = columns.twips[stats::Mark] + columns.twips[stats::Form];
        const int widest =
            *std::max_element(columns.twips.begin() + stats::Item, columns.twips.begin() + stats::Legend + 1);
        // The grid's frame and vertical scroll bar: what the legend threshold keeps.
        EXPECT_LE(leading + widest + 280, widths.results) << area;
    }
}

TEST(KeepInside, MovesAFrameAsLittleAsNeeded) {
    const struct {
        Box frame;
        Box expected;
    } cases[] = {
        {{10, 20, 100, 50}, {10, 20, 100, 50}},           // inside: stays
        {{-30, -5, 100, 50}, {0, 0, 100, 50}},            // beyond the left and top
        {{450, 380, 100, 50}, {400, 350, 100, 50}},       // beyond the right and bottom
        {{200, 100, 700, 500}, {0, 0, 700, 500}},         // larger than the area: no gap on the left
        {{-300, -150, 700, 500}, {-200, -100, 700, 500}}, // nor on the right
        {{-120, -60, 700, 500}, {-120, -60, 700, 500}},   // covering it: stays, its middle in sight
    };
    for (const auto& c : cases) {
        const Box placed = keepInside(c.frame, 500, 400);
        EXPECT_EQ(placed, c.expected) << c.frame.left << "," << c.frame.top;
    }
}

// The panel is inside the area and off the 组合项目 column (at its place before the
// grid scrolls sideways) in every window from 1366 pixels on, and still inside it
// in smaller ones.
TEST(ShippedPanelPlace, InsideAndClearOfTheItemColumn) {
    constexpr int panelWidth = 4905, panelHeight = 4845;
    for (int area = px(600); area <= px(2560); area += 11) {
        for (const int height : {px(380), px(600), px(760)}) {
            const Box panel = shippedPanelPlace(area, height, panelWidth, panelHeight);
            EXPECT_EQ(keepInside(panel, area, height), panel) << area;
            const AreaWidths widths = areaWidths(area);
            if (area < px(1366))
                continue;
            const ResultColumnWidths columns = resultColumnWidths(widths.results);
            const int itemLeft = widths.resultsLeft() + columns.twips[stats::Mark] + columns.twips[stats::Form];
            const int itemRight = itemLeft + columns.twips[stats::Item];
            EXPECT_TRUE(panel.left >= itemRight || panel.left + panel.width <= itemLeft) << area;
        }
    }
}

TEST(StatusPanelWidths, TextsKeepTheirWidthsWhileTheyFit) {
    const std::vector<int> designs = {200, 200, 200};
    const struct {
        std::vector<int> needs;
        int width;
        std::vector<int> expected;
    } cases[] = {
        {{100, 250, 150, 300}, 1000, {200, 250, 200, 350}}, // the wishes fit: the rest goes to the last
        // Only the texts fit: the 100 left goes to the two below their designs, 100 : 50.
        {{100, 250, 150, 300}, 900, {166, 250, 183, 301}},
        {{100, 250, 150, 300}, 800, {100, 250, 150, 300}},
        // Too narrow: 100 is within a share of 700, the others share 600 by their needs.
        {{100, 300, 300, 400}, 700, {100, 180, 180, 240}},
        {{300, 300}, 0, {0, 0}},
        {{}, 500, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusPanelWidths(c.needs, designs, c.width), c.expected) << c.width;
}

} // namespace
} // namespace qxc::views
