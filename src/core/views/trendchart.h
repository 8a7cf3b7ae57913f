#pragma once
// The trend chart 走势图 as geometry: from a result row's legend, the title, the four
// values, the average line, the polyline with its colours and the value labels, in
// twips relative to the chart surface Frame4 (y grows downwards). The widget only
// paints what this computes and moves it with the shift buttons.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/shell/colour.h"

namespace qxc::views {

namespace chart {
// The outer frame frameZST and the chart surface Frame4 inside it (a grey margin of 120).
inline constexpr int kOuterWidth = 14475, kOuterHeight = 6225;
inline constexpr int kDesignLeft = 1770, kDesignTop = 3450; // frameZST in the main window
inline constexpr int kSurfaceLeft = 120, kSurfaceTop = 120, kSurfaceWidth = 14235, kSurfaceHeight = 5985;
inline constexpr Rgb kOuterBack = 0x808080, kSurfaceBack = 0x000000;
inline constexpr std::string_view kSurfaceTip = "可拖动，右击关闭";

// The title label and the four captions with their values (left, top, width, height).
struct LabelPlace {
    int left, top, width, height;
};
inline constexpr LabelPlace kTitlePlace{1830, 270, 10695, 225};
inline constexpr Rgb kTitleColour = 0x00FF00;
inline constexpr std::string_view kDesignTitle = "走势图";
struct ValueCaption {
    std::string_view caption;
    LabelPlace captionPlace;
    LabelPlace valuePlace; // right-aligned
    Rgb colour;
};
// 出现次数, 最大遗漏, 平均遗漏, 当前遗漏, in this order.
inline constexpr ValueCaption kValueCaptions[4] = {
    {"出现次数", {120, 120, 885, 225}, {900, 120, 555, 225}, 0xFFFF00},
    {"最大遗漏", {120, 450, 885, 225}, {900, 450, 555, 225}, 0x00FFFF},
    {"平均遗漏", {12780, 120, 885, 225}, {13560, 120, 555, 225}, 0xFF80FF},
    {"当前遗漏", {12780, 450, 885, 225}, {13560, 450, 555, 225}, 0xFFE0C0},
};

// The shift buttons: "->" moves the drawing left, "<-" right, by kShiftStep.
inline constexpr LabelPlace kShiftLeftButton{13710, 2940, 405, 375}; // "->", back 0x00FFFF
inline constexpr LabelPlace kShiftRightButton{120, 2940, 405, 375};  // "<-", back 0xFFC080
inline constexpr Rgb kShiftLeftBack = 0x00FFFF, kShiftRightBack = 0xFFC080;
inline constexpr int kShiftStep = 1800;

inline constexpr Rgb kRising = 0xFF0000;        // segments that do not fall, width 2
inline constexpr Rgb kFalling = 0xFFFF00;       // segments whose end lies lower than their start
inline constexpr int kSegmentWidth = 2;         // pixels
inline constexpr Rgb kAverageColour = 0x00FF00; // dotted, not-xor
inline constexpr Rgb kValueColour = 0x00FF00;
inline constexpr int kValueLabelWidth = 1005, kValueLabelHeight = 195;
inline constexpr std::string_view kValueLabelTip = "鼠标左右击可移动走势图";

inline constexpr int kTemplateEndY = 2910; // the template segment's end, the polyline's left anchor
inline constexpr int kBaseY = 5800;        // a value 0
inline constexpr int kTopY = 900;          // the largest value
inline constexpr int kAverageBaseY = 6000; // the average line's base
inline constexpr int kPointStep = 150;
inline constexpr int kShownPoints = 86; // beyond this many points the drawing ends at x = 13150
} // namespace chart

struct ChartPoint {
    double x = 0, y = 0; // twips
};

struct ChartSegment {
    ChartPoint from, to;
    Rgb colour = chart::kRising;
    bool visible = true; // false for the stub from the template's end to point 0
};

struct ChartLabel {
    std::string text;
    double left = 0, top = 0; // twips; chart::kValueLabelWidth × kValueLabelHeight, centred text
};

struct TrendChart {
    std::string title; // form + "->" + item + "--历史遗漏走势图"
    // The four values as shown.
    long long occurrences = 0;          // U: the number of "★"
    long long maxOmission = 0;          // c
    long long average = 0;              // Int(sum ÷ U); the sum itself when U = 0
    long long current = 0;              // V(U)
    std::vector<long long> values;      // V(0) .. V(U)
    float scale = 0;                    // f = 4900 ÷ c in single precision; 0 when c = 0
    double averageY = 0;                // the average line from x = 0 to kOuterWidth at this height (not clamped)
    ChartPoint anchor;                  // the template segment's end point (x0, 2910)
    bool shiftButtons = false;          // more than kShownPoints points
    std::vector<ChartPoint> points;     // point k = (x0 + 150 (k + 1), 5800 − V(k) f)
    std::vector<ChartSegment> segments; // segment k + 1 of the drawing ends at point k
    std::vector<ChartLabel> labels;     // one per point
};

// The chart of a row: its form text, item text and legend (column 7).
TrendChart trendChart(std::string_view formText, std::string_view itemText, std::string_view legend);

// The periods of each point as its tooltip: a completed run covers its missed draws
// and the hit that ended it ("2026101–2026117期 遗漏16期"; "2026117期 遗漏0期" for a
// hit right after a hit), the current one the draws since the last hit up to the
// newest ("2026120–2026128期 遗漏9期"; "遗漏0期" when the newest draw was a hit).
// The legend covers the history it was made from: the first draws of history, which
// may have grown since. A legend longer than history gives "遗漏N期" alone.
std::vector<std::string> pointTooltips(const TrendChart& chart, const draws::DrawHistory& history);

// The point whose tooltip a pointer at (x, y) twips shows: the nearest one within
// half a step sideways and kPointTipReach up or down (its value label included), or -1.
inline constexpr double kPointTipReach = 300;
int pointAt(const TrendChart& chart, double x, double y);

// "->" (steps = 1) or "<-" (steps = −1): moves the anchor, every segment and every
// value label kShiftStep twips to the left per step; the average line, the captions
// and the values stay.
void shiftChart(TrendChart& chart, int steps);

} // namespace qxc::views
