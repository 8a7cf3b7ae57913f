#pragma once
// The numbers that the positional number panel allows, as ticket generation reads
// them: for each of positions 1..6 the digits whose balls are selected, and the
// selected last-position values.

#include <array>
#include <string_view>

#include "core/draws/game.h"

namespace qxc::views {

struct PanelSelection {
    std::array<std::array<bool, draws::kDigitValues>, draws::kFrontPositions> digits{}; // [position 0..5][digit]
    std::array<bool, draws::kLastValues> last{};                                        // [value 0..14]

    // Every number allowed: the panel hidden, or everything selected.
    static PanelSelection everything();
    bool operator==(const PanelSelection&) const = default;
};

// The selection stored in the settings: hqxz (75 selected flags) and hqsz (75
// labels, the order of each row). A ball's number is its label, not its slot.
// Unusable values count as their defaults (all selected, ball-value order).
PanelSelection panelSelectionFromSettings(std::string_view hqxz, std::string_view hqsz);

} // namespace qxc::views
