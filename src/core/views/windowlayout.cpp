/*
 * Computes widths and places from plain integers, with no widget involved. For the form area, the
 * least width of the result grid decides how much the form list and the ticket column give up, and
 * the panel's default place follows from the ticket column that results. The status bar's widths
 * are worked out on their own, in three cases from ample room to too little. Shares are rounded
 * down, and one part takes the remainder so that the sum comes out exact.
 */
#include "core/views/windowlayout.h"

#include <algorithm>
#include <numeric>

#include "core/views/resultgrid.h"

namespace qxc::views {

int resultGridLeastWidth() {
    // The columns at their least widths plus what the legend threshold keeps for the
    // grid's frame and scroll bar.
    int designColumns = 0, texts = 0;
    for (int column = 0; column < stats::Legend; ++column)
        designColumns += kResultColumnWidthTwips[std::size_t(column)];
    texts = kResultColumnWidthTwips[stats::Form] + kResultColumnWidthTwips[stats::Item];
    // The threshold less the design widths of the columns before the legend leaves the part that
    // does not shrink with the columns.
    const int frame = kLegendThresholdTwips - designColumns;
    return frame + (designColumns - texts) + kLeastLegendTwips + int(texts * kLeastColumnShare + 0.5);
}

AreaWidths areaWidths(int areaWidth) {
    AreaWidths widths;
    const int design = areaWidth - kAreaBesideResultsTwips;
    const int deficit = resultGridLeastWidth() - design;
    if (deficit <= 0) {
        widths.results = design;
        return widths;
    }
    const int formSpare = kFormListDesignTwips - kFormListLeastTwips;
    const int ticketSpare = kTicketsDesignTwips - kTicketsLeastTwips;
    // Neither part goes below its least width: together they can spare 1305 + 1890 = 3195 twips,
    // and a larger deficit stays with the result grid.
    const int given = std::min(deficit, formSpare + ticketSpare);
    // For a deficit of 1000 the form list gives 1000 * 1305 / 3195 = 408 and the ticket column the
    // other 592.
    const int formGiven = int((long long)given * formSpare / (formSpare + ticketSpare));
    widths.formList -= formGiven;
    widths.tickets -= given - formGiven;
    widths.results = std::max(0, design + given);
    return widths;
}

namespace {

// The start of a span of length size inside [0, room): between 0 and room − size, or
// for a span longer than room, between room − size and 0.
int keepSpanInside(int start, int size, int room) {
    // In a room of 100, a span of 30 may start from 0 to 70 and one of 130 from -30 to 0. low
    // never exceeds high, as std::clamp requires.
    const int low = std::min(0, room - size), high = std::max(0, room - size);
    return std::clamp(start, low, high);
}

} // namespace

Box keepInside(Box frame, int areaWidth, int areaHeight) {
    frame.left = keepSpanInside(frame.left, frame.width, areaWidth);
    frame.top = keepSpanInside(frame.top, frame.height, areaHeight);
    return frame;
}

Box shippedPanelPlace(int areaWidth, int areaHeight, int panelWidth, int panelHeight) {
    const AreaWidths widths = areaWidths(areaWidth);
    const int left = std::min(widths.ticketsLeft(), areaWidth - panelWidth);
    return keepInside({left, kTicketViewTopTwips, panelWidth, panelHeight}, areaWidth, areaHeight);
}

std::vector<int> statusPanelWidths(const std::vector<int>& needs, const std::vector<int>& designs, int width) {
    std::vector<int> widths(needs.size(), 0);
    if (needs.empty())
        return widths;
    width = std::max(0, width);
    std::vector<int> wishes = needs;
    for (std::size_t i = 0; i < wishes.size() && i < designs.size(); ++i)
        wishes[i] = std::max(wishes[i], designs[i]);
    const long long wished = std::accumulate(wishes.begin(), wishes.end(), 0LL);
    if (wished <= width) {
        widths = wishes;
        widths.back() += width - int(wished);
        return widths;
    }
    const long long total = std::accumulate(needs.begin(), needs.end(), 0LL);
    if (total <= width) {
        // With needs 40 and 40, designs 80 and 50 and a width of 100, room is 20 and more is 50,
        // so the extras are 16 and 4 and the widths 56 and 44.
        const long long room = width - total, more = wished - total; // more > room
        int given = 0;
        for (std::size_t i = 0; i < needs.size(); ++i) {
            const int extra = int(room * (wishes[i] - needs[i]) / more);
            widths[i] = needs[i] + extra;
            given += extra;
        }
        widths.back() += int(room) - given;
        return widths;
    }
    // The panels that need no more than an equal share of what is left keep their
    // needs, smallest first; the others share the rest by their needs.
    std::vector<std::size_t> order(needs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return needs[a] < needs[b]; });
    int rest = width;
    std::size_t kept = 0;
    // Each panel kept raises or holds the equal share of the others. At least one panel is left
    // over, since the needs together exceed width, so restNeeds below is not zero. Needs 10, 50
    // and 60 in a width of 90 keep the 10, then split 80 into 36 and 44.
    while (kept < order.size() && needs[order[kept]] <= rest / int(order.size() - kept)) {
        widths[order[kept]] = needs[order[kept]];
        rest -= needs[order[kept]];
        ++kept;
    }
    long long restNeeds = 0;
    for (std::size_t i = kept; i < order.size(); ++i)
        restNeeds += needs[order[i]];
    int given = 0;
    for (std::size_t i = kept; i < order.size(); ++i) {
        const std::size_t panel = order[i];
        widths[panel] = i + 1 == order.size() ? rest - given : int(rest * (long long)needs[panel] / restNeeds);
        given += widths[panel];
    }
    return widths;
}

} // namespace qxc::views
