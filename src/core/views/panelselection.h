#pragma once
// The panel's selection (draws::PanelSelection) as the settings store it.

#include <string_view>

#include "core/draws/panelselection.h"
#include "core/shell/settings.h"

namespace qxc::views {

using draws::PanelSelection;

// The selection stored in the settings: hqxz (75 selected flags) and hqsz (75
// labels, the order of each row). A ball's number is its label, not its slot.
// Unusable values count as their defaults (all selected, ball-value order).
PanelSelection panelSelectionFromSettings(std::string_view hqxz, std::string_view hqsz);
// The same from the typed settings (their shownBalls and captions).
PanelSelection panelSelectionFromSettings(const shell::Settings& settings);

} // namespace qxc::views
