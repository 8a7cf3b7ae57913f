#include "core/views/panelselection.h"

#include "core/views/layoutkeys.h"

namespace qxc::views {

PanelSelection PanelSelection::everything() {
    PanelSelection selection;
    for (auto& row : selection.digits) row.fill(true);
    selection.last.fill(true);
    return selection;
}

PanelSelection panelSelectionFromSettings(std::string_view hqxz, std::string_view hqsz) {
    std::array<bool, kBallCount> shown{};
    shown.fill(true);
    if (auto stored = parseShownBalls(hqxz)) shown = *stored;
    BallCaptions captions = defaultBallCaptions();
    if (auto stored = parseBallCaptions(hqsz)) captions = *stored;

    PanelSelection selection;
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(kBallCount); ++slot) {
        const std::string& label = captions[slot];
        int value = 0;
        for (char c : label) value = value * 10 + (c - '0');
        if (slot < 60) {
            if (label.size() == 1 && label[0] >= '0' && label[0] <= '9')
                selection.digits[slot / 10][static_cast<std::size_t>(value)] =
                    selection.digits[slot / 10][static_cast<std::size_t>(value)] || shown[slot];
        } else if (label.size() == 2 && value >= 0 && value <= 14) {
            selection.last[static_cast<std::size_t>(value)] = selection.last[static_cast<std::size_t>(value)] || shown[slot];
        }
    }
    return selection;
}

} // namespace qxc::views
