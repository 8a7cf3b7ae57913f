#include "core/views/panelselection.h"

#include "core/views/numberpanel.h"

namespace qxc::views {

PanelSelection PanelSelection::everything() {
    PanelSelection selection;
    for (auto& row : selection.digits)
        row.fill(true);
    selection.last.fill(true);
    return selection;
}

// The panel as start-up restores it, so that a ticket made before the panel was
// ever touched allows what the panel shows.
PanelSelection panelSelectionFromSettings(std::string_view hqxz, std::string_view hqsz) {
    return NumberPanel::fromSettings(hqxz, hqsz, {}).selection();
}

} // namespace qxc::views
