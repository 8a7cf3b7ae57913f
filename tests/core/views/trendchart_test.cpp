#include <gtest/gtest.h>

#include <cstdio>

#include "core/views/trendchart.h"

using namespace qxc::views;

namespace {

std::string legendOfZeros(int occurrences) {
    std::string legend;
    for (int i = 0; i < occurrences; ++i)
        legend += "1★";
    return legend + "1";
}

} // namespace

TEST(TrendChart, OneOccurrence) {
    const TrendChart c = trendChart("二码跨度●●○○○○", "3", "2★4");
    EXPECT_EQ(c.title, "二码跨度●●○○○○->3--历史遗漏走势图");
    EXPECT_EQ(c.occurrences, 1);
    EXPECT_EQ(c.maxOmission, 4);
    EXPECT_EQ(c.average, 6);
    EXPECT_EQ(c.current, 4);
    EXPECT_FLOAT_EQ(c.scale, 1225.0f);
    EXPECT_DOUBLE_EQ(c.averageY, -1350); // above the panel: not clamped
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_DOUBLE_EQ(c.points[0].x, 150);
    EXPECT_DOUBLE_EQ(c.points[0].y, 3350);
    EXPECT_DOUBLE_EQ(c.points[1].x, 300);
    EXPECT_DOUBLE_EQ(c.points[1].y, 900);
    ASSERT_EQ(c.segments.size(), 2u);
    EXPECT_FALSE(c.segments[0].visible); // the stub from the anchor (0, 2910)
    EXPECT_DOUBLE_EQ(c.segments[0].from.x, 0);
    EXPECT_DOUBLE_EQ(c.segments[0].from.y, 2910);
    EXPECT_TRUE(c.segments[1].visible);
    EXPECT_EQ(c.segments[1].colour, chart::kRising);
    EXPECT_FALSE(c.shiftButtons);
    // Point 0 lies below the anchor (2910) and below point 1: a dip, label below it.
    ASSERT_EQ(c.labels.size(), 2u);
    EXPECT_EQ(c.labels[0].text, "2");
    EXPECT_DOUBLE_EQ(c.labels[0].left, -350);
    EXPECT_DOUBLE_EQ(c.labels[0].top, 3350);
    EXPECT_EQ(c.labels[1].text, "4");
    EXPECT_DOUBLE_EQ(c.labels[1].top, 900 - 195); // rose to the last point: above it
}

TEST(TrendChart, NewestDrawAHitAndFallingSegments) {
    const TrendChart c = trendChart("F", "I", "3★★12★");
    EXPECT_EQ(c.occurrences, 3);
    EXPECT_EQ(c.maxOmission, 12);
    EXPECT_EQ(c.average, 5);
    EXPECT_EQ(c.current, 0);
    EXPECT_EQ(c.values, (std::vector<long long>{3, 0, 12, 0}));
    ASSERT_EQ(c.segments.size(), 4u);
    EXPECT_EQ(c.segments[1].colour, chart::kFalling); // 3 → 0
    EXPECT_EQ(c.segments[2].colour, chart::kRising);  // 0 → 12
    EXPECT_EQ(c.segments[3].colour, chart::kFalling); // 12 → 0
    EXPECT_NEAR(c.segments[2].to.y, 900, 0.01);       // f = 4900 ÷ 12 in single precision
    ASSERT_EQ(c.labels.size(), 4u);
    EXPECT_EQ(c.labels[1].text, "0");
    EXPECT_DOUBLE_EQ(c.labels[1].top, c.points[1].y);       // a dip: below the point
    EXPECT_DOUBLE_EQ(c.labels[2].top, c.points[2].y - 195); // a peak: above it
    EXPECT_EQ(c.labels[3].text, "");                        // the last text as it stands
    EXPECT_DOUBLE_EQ(c.labels[3].top, c.points[3].y);       // fell to it: below
}

TEST(TrendChart, ShiftButtonsBeyondEightySixPoints) {
    const TrendChart fits = trendChart("F", "I", legendOfZeros(85));
    ASSERT_EQ(fits.points.size(), 86u);
    EXPECT_FALSE(fits.shiftButtons);
    EXPECT_DOUBLE_EQ(fits.points.front().x, 150);

    TrendChart wide = trendChart("F", "I", legendOfZeros(86));
    ASSERT_EQ(wide.points.size(), 87u);
    EXPECT_TRUE(wide.shiftButtons);
    EXPECT_DOUBLE_EQ(wide.anchor.x, 100);
    EXPECT_DOUBLE_EQ(wide.points.back().x, 13150);

    const TrendChart before = wide;
    shiftChart(wide, 1);
    shiftChart(wide, 1);
    shiftChart(wide, -1);
    EXPECT_DOUBLE_EQ(wide.anchor.x, before.anchor.x - 1800);
    for (std::size_t k = 0; k < wide.points.size(); ++k) {
        EXPECT_DOUBLE_EQ(wide.points[k].x, before.points[k].x - 1800);
        EXPECT_DOUBLE_EQ(wide.segments[k].from.x, before.segments[k].from.x - 1800);
        EXPECT_DOUBLE_EQ(wide.labels[k].left, before.labels[k].left - 1800);
        EXPECT_DOUBLE_EQ(wide.points[k].y, before.points[k].y);
    }
    EXPECT_DOUBLE_EQ(wide.averageY, before.averageY);
}

TEST(TrendChart, DegenerateLegends) {
    // Every draw a hit: all values 0, everything on the base line.
    const TrendChart zeros = trendChart("F", "I", "★★★");
    EXPECT_EQ(zeros.maxOmission, 0);
    EXPECT_EQ(zeros.scale, 0.0f);
    EXPECT_DOUBLE_EQ(zeros.averageY, 6000);
    for (const auto& p : zeros.points)
        EXPECT_DOUBLE_EQ(p.y, 5800);

    // No occurrence: one point, its segment the hidden stub, the average the current omission.
    const TrendChart none = trendChart("F", "I", "37");
    EXPECT_EQ(none.occurrences, 0);
    EXPECT_EQ(none.average, 37);
    ASSERT_EQ(none.points.size(), 1u);
    ASSERT_EQ(none.segments.size(), 1u);
    EXPECT_FALSE(none.segments[0].visible);
    ASSERT_EQ(none.labels.size(), 1u);
    EXPECT_EQ(none.labels[0].text, "37");
    EXPECT_NEAR(none.labels[0].top, 900 - 195, 0.01); // higher than the anchor at 2910

    // An empty legend (an empty row) is the same with value 0.
    const TrendChart empty = trendChart("", "", "");
    ASSERT_EQ(empty.points.size(), 1u);
    EXPECT_DOUBLE_EQ(empty.points[0].y, 5800);
    EXPECT_EQ(empty.labels[0].text, "");

    // Pieces that are not numbers count as 0; a number's tail is ignored; the last
    // label keeps its text.
    const TrendChart odd = trendChart("F", "I", "abc★4x★-2★x9");
    EXPECT_EQ(odd.values, (std::vector<long long>{0, 4, 0, 0}));
    EXPECT_EQ(odd.maxOmission, 4);
    EXPECT_EQ(odd.average, 1);
    EXPECT_EQ(odd.labels[0].text, "0");
    EXPECT_EQ(odd.labels.back().text, "x9");
    const TrendChart huge = trendChart("F", "I", "99999999999999999999999★1");
    EXPECT_GT(huge.maxOmission, 0);
    EXPECT_GT(huge.average, 0);
}

// Each point's tooltip names the draws of its run, laid over the history from its start.
TEST(TrendChart, PointTooltipsNameTheirPeriods) {
    qxc::draws::DrawHistory history;
    for (int s = 1; s <= 128; ++s) {
        char period[8];
        std::snprintf(period, sizeof period, "2026%03d", s);
        history.push_back({period, "123456", "01"});
    }
    // 100 draws missed, a hit at 101, then 16 missed and a hit at 2026118, a hit right
    // after it (2026119), and 9 draws since.
    const TrendChart c = trendChart("F", "I", "100★16★★9");
    EXPECT_EQ(pointTooltips(c, history),
              (std::vector<std::string>{"2026001–2026101期 遗漏100期", "2026102–2026118期 遗漏16期",
                                        "2026119期 遗漏0期", "2026120–2026128期 遗漏9期"}));
    // The newest draw a hit: the current point has no draws.
    EXPECT_EQ(pointTooltips(trendChart("F", "I", "127★"), history),
              (std::vector<std::string>{"2026001–2026128期 遗漏127期", "遗漏0期"}));
    // A history that grew since the legend was made: the legend covers its first draws.
    EXPECT_EQ(pointTooltips(trendChart("F", "I", "1★1"), history),
              (std::vector<std::string>{"2026001–2026002期 遗漏1期", "2026003期 遗漏1期"}));
    // A legend longer than the history: the omissions alone.
    EXPECT_EQ(pointTooltips(trendChart("F", "I", "200★3"), history),
              (std::vector<std::string>{"遗漏200期", "遗漏3期"}));
    EXPECT_EQ(pointTooltips(trendChart("F", "I", "99999999999999999★3"), history),
              (std::vector<std::string>{"遗漏1000000000000期", "遗漏3期"}));

    // The pointer finds the nearest point within half a step and its label's reach.
    EXPECT_EQ(pointAt(c, 150, c.points[0].y), 0);
    EXPECT_EQ(pointAt(c, 220, c.points[0].y + 100), 0);
    EXPECT_EQ(pointAt(c, 230, c.points[1].y - 200), 1);
    EXPECT_EQ(pointAt(c, 300, c.points[1].y + 400), -1);
    EXPECT_EQ(pointAt(c, 10, 10), -1);
}
