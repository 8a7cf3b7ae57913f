/*
 * Computes a trend chart's geometry from a legend text of omission counts joined by "★".
 * trendChart parses the counts, derives the scale from the largest one, then builds points,
 * segments and labels in that order, each step using the one before. The other functions work on
 * the finished TrendChart: pointTooltips maps its values to draws, pointAt finds a point under the
 * pointer, and shiftChart moves the drawing in place.
 */
#include "core/views/trendchart.h"

#include "core/shell/textutil.h"

namespace qxc::views {
namespace {

// A legend piece's value: the whole number its text starts with; a piece that does
// not start with a digit (empty, a sign, anything else) counts as 0. Capped far
// beyond any history so that the sum cannot overflow.
long long pieceValue(std::string_view piece) {
    long long value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value stays far below the long long limit however many
        // digits follow.
        if (value > 1000000000000LL)
            return 1000000000000LL;
    }
    return value;
}

} // namespace

TrendChart trendChart(std::string_view formText, std::string_view itemText, std::string_view legend) {
    using namespace chart;
    TrendChart c;
    c.title = std::string(formText) + "->" + std::string(itemText) + "--历史遗漏走势图";

    // There is one more piece than there are "★"; the back() calls below need at least one piece.
    const auto pieces = shell::splitViews(legend, "★");
    long long sum = 0;
    for (const auto piece : pieces) {
        c.values.push_back(pieceValue(piece));
        sum += c.values.back();
        if (c.values.back() > c.maxOmission)
            c.maxOmission = c.values.back();
    }
    const long long U = static_cast<long long>(pieces.size()) - 1;
    c.occurrences = U;
    c.current = c.values.back();
    // The sum includes the current run while the divisor counts completed runs only: "3★0★5" has U
    // = 2 and sum 8, so the average is 4.
    c.average = U > 0 ? sum / U : sum;
    c.scale = c.maxOmission > 0 ? static_cast<float>(kBaseY - kTopY) / static_cast<float>(c.maxOmission) : 0.0f;
    c.averageY = kAverageBaseY - static_cast<double>(c.average) * static_cast<double>(c.scale);

    c.shiftButtons = U + 1 > kShownPoints;
    // With 87 points (U = 86) x0 is 100 and the last point lies at 100 + 87 × 150 = 13150. Longer
    // charts get a negative x0, so their oldest points start off the left edge.
    const double x0 = c.shiftButtons ? 13000.0 - 150.0 * static_cast<double>(U) : 0.0;
    c.anchor = {x0, static_cast<double>(kTemplateEndY)};

    ChartPoint previous = c.anchor;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
        const ChartPoint point{previous.x + kPointStep,
                               kBaseY - static_cast<double>(c.values[k]) * static_cast<double>(c.scale)};
        c.points.push_back(point);
        c.segments.push_back({previous, point, point.y > previous.y ? kFalling : kRising, k > 0});
        previous = point;
    }

    // Index -1 stands for the anchor, so the first point is also judged as peak or dip; with U = 0
    // the last label compares against it too.
    auto y = [&](long long k) {
        return k < 0 ? static_cast<double>(kTemplateEndY) : c.points[static_cast<std::size_t>(k)].y;
    };
    // Stops before the last point, which has no right neighbour for y(k + 1). For "3★0★5" the
    // heights are 2860, 5800 and 900: the first is a peak with its label at 2665, the second a dip
    // with its label at 5800.
    for (long long k = 0; k < U; ++k) {
        const double here = y(k), before = y(k - 1), after = y(k + 1);
        double top = here - 95;
        if (before > here && after > here)
            top = here - 195; // a peak: above the point
        else if (before < here && after < here)
            top = here; // a dip: below it
        c.labels.push_back({std::to_string(c.values[static_cast<std::size_t>(k)]),
                            c.points[static_cast<std::size_t>(k)].x - 500, top});
    }
    // The last point shows the legend's last text as it stands.
    c.labels.push_back({std::string(pieces.back()), c.points.back().x - 500, y(U - 1) > y(U) ? y(U) - 195 : y(U)});
    return c;
}

namespace {

std::string omissionText(long long omission) { return "遗漏" + std::to_string(omission) + "期"; }

std::string rangeText(const std::string& first, const std::string& last) {
    return first == last ? first + "期" : first + "–" + last + "期";
}

} // namespace

std::vector<std::string> pointTooltips(const TrendChart& chart, const draws::DrawHistory& history) {
    std::vector<std::string> tips;
    tips.reserve(chart.values.size());
    // The draws the legend covers: every run and one hit after each completed run.
    long long covered = 0;
    for (const long long value : chart.values) {
        // The current run has no closing hit yet, so covered ends one too high, hence the covered
        // - 1 below: 3, 0, 5 gives 4 + 1 + 6 = 11, which is 10 draws.
        covered += value + 1;
        if (covered > static_cast<long long>(history.size()) + 1)
            break;
    }
    const bool fits = !chart.values.empty() && covered - 1 <= static_cast<long long>(history.size());
    std::size_t next = 0; // the first draw of the next run
    for (std::size_t k = 0; k < chart.values.size(); ++k) {
        const long long value = chart.values[k];
        const bool current = k + 1 == chart.values.size();
        const long long draws = current ? value : value + 1;
        // Zero draws occur only for a current run of 0, which has no period to name; last would
        // otherwise fall before next.
        if (!fits || draws == 0) {
            tips.push_back(omissionText(value));
            continue;
        }
        const std::size_t last = next + static_cast<std::size_t>(draws) - 1;
        tips.push_back(rangeText(history[next].period, history[last].period) + " " + omissionText(value));
        next = last + 1;
    }
    return tips;
}

int pointAt(const TrendChart& chart, double x, double y) {
    int found = -1;
    double nearest = 0;
    for (std::size_t k = 0; k < chart.points.size(); ++k) {
        const double dx = x - chart.points[k].x, dy = y - chart.points[k].y;
        // Both side limits are inclusive, so a pointer midway between two points reaches both; the
        // nearer wins, and the earlier one on a tie.
        if (dx < -chart::kPointStep / 2.0 || dx > chart::kPointStep / 2.0 || dy < -kPointTipReach ||
            dy > kPointTipReach)
            continue;
        const double distance = dx * dx + dy * dy;
        if (found < 0 || distance < nearest) {
            found = static_cast<int>(k);
            nearest = distance;
        }
    }
    return found;
}

void shiftChart(TrendChart& c, int steps) {
    const double dx = -static_cast<double>(chart::kShiftStep) * steps;
    c.anchor.x += dx;
    for (auto& point : c.points)
        point.x += dx;
    // Segments hold copies of their end points, so they are moved separately from points, which
    // pointAt reads.
    for (auto& segment : c.segments) {
        segment.from.x += dx;
        segment.to.x += dx;
    }
    for (auto& label : c.labels)
        label.left += dx;
}

} // namespace qxc::views
