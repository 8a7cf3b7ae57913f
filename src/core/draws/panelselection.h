#pragma once
// The numbers a player allows on the positional number panel, as plain data: for
// each of positions 1..6 the digits whose balls are selected, and the selected
// last-position values. The panel produces it; ticket generation and the backtest
// read it.

#include <array>

#include "core/draws/game.h"

namespace qxc::draws {

struct PanelSelection {
    std::array<std::array<bool, kDigitValues>, kFrontPositions> digits{}; // [position 0..5][digit]
    std::array<bool, kLastValues> last{};                                 // [value 0..14]

    // Every number allowed: the panel hidden, or everything selected.
    static PanelSelection everything() {
        PanelSelection selection;
        for (auto& row : selection.digits)
            row.fill(true);
        selection.last.fill(true);
        return selection;
    }
    bool operator==(const PanelSelection&) const = default;
};

} // namespace qxc::draws
