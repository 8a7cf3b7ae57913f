#include "core/views/panelselection.h"

#include "core/views/numberpanel.h"

namespace qxc::views {

// The panel as start-up restores it, so that a ticket made before the panel was
// ever touched allows what the panel shows.
PanelSelection panelSelectionFromSettings(std::string_view hqxz, std::string_view hqsz) {
    return NumberPanelState::fromSettings(hqxz, hqsz, {}).selection();
}

PanelSelection panelSelectionFromSettings(const shell::Settings& settings) {
    return panelSelectionFromSettings(shownBallsText(settings.shownBalls), ballCaptionsText(settings.captions));
}

} // namespace qxc::views
