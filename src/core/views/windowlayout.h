#pragma once
// How the main window's form area shares its width and keeps its floating frames in
// sight, in twips: the form list, the result grid and the ticket column beside the
// history grid; the place of a frame kept inside the area; the number panel's place
// while the player has not moved it; the status bar's panels sharing its width.

#include <vector>

namespace qxc::views {

// The parts' design widths and the least widths they give way to, so that a narrow
// window keeps the result grid wide enough for its columns (twips).
inline constexpr int kFormListDesignTwips = 3105, kFormListLeastTwips = 1800;
inline constexpr int kTicketsDesignTwips = 5190, kTicketsLeastTwips = 3300;
// The design's form area less the result grid: the history grid, the form list, the
// ticket column, the gaps and the frame.
inline constexpr int kAreaBesideResultsTwips = 10970;
// The left edge of the form list and the gap after it and after the result grid.
inline constexpr int kFormListLeftTwips = 2400, kPartGapTwips = 45;

struct AreaWidths {
    int formList = kFormListDesignTwips;
    int results = 0;
    int tickets = kTicketsDesignTwips;
    int resultsLeft() const { return kFormListLeftTwips + formList + kPartGapTwips; }
    int ticketsLeft() const { return resultsLeft() + results + kPartGapTwips; }
};

// The widths for a form area areaWidth twips wide: the design's while the result grid
// keeps at least resultGridLeastWidth(); narrower, the form list and the ticket column
// give way in proportion to what they can spare, down to their least widths, and the
// result grid gets what they gave (it then scrolls sideways, resultColumnWidths).
AreaWidths areaWidths(int areaWidth);

// The least width of the result grid whose columns all show without sideways
// scrolling, at their least widths (resultColumnWidths).
int resultGridLeastWidth();

// A rectangle (left, top, width, height; any unit).
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// The place of a frame moved as little as needed to lie inside an area of the given
// size. A frame wider (or taller) than the area covers it across (or down) and may
// lie anywhere that leaves no gap at either edge, so that a drag brings any part of
// it into sight.
Box keepInside(Box frame, int areaWidth, int areaHeight);

// The number panel's place while the player has not moved it: over the ticket view
// at the area's right (the ticket view's top, the ticket column's left, or the
// area's right edge for a panel wider than that column), kept inside the area. The
// result grid's 组合项目 column, where the player clicks an item into the panel,
// stays clear of it wherever the result grid is at least as wide as its least width.
Box shippedPanelPlace(int areaWidth, int areaHeight, int panelWidth, int panelHeight);
// The ticket view's top in the form area.
inline constexpr int kTicketViewTopTwips = 4155;

// The widths of the status bar's panels for a bar width wide. Each panel wishes for
// its design width or what its text needs, whichever is more. When the wishes fit,
// each panel gets its wish and the last one the rest; when only the texts fit, each
// gets what its text needs and the room left is shared in proportion to what each
// still wishes for; when the texts do not fit, a panel whose text needs no more than
// an equal share keeps its need and the others share the rest in proportion to their
// needs (a cut text keeps its tooltip). Pixels, one entry per panel (designs may be
// shorter than needs: the panels it does not name wish for their needs only).
std::vector<int> statusPanelWidths(const std::vector<int>& needs, const std::vector<int>& designs, int width);

} // namespace qxc::views
