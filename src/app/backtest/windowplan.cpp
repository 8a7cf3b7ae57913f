#include "app/backtest/windowplan.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/panelselection.h"

namespace qxc::app {

backtest::Plan windowPlan(const BacktestParts& parts) {
    backtest::Plan plan;
    if (parts.results)
        for (const stats::StatRow& row : parts.results->markedRows())
            plan.items.emplace_back(row[stats::Form], row[stats::Item]);
    if (parts.settings) {
        plan.panelShown = parts.settings->showPanelBox()->isChecked();
        plan.tolerance = tickets::toleranceFromText(us(parts.settings->toleranceBox()->text()));
        plan.pick.window = std::max(1, stats::windowFromText(us(parts.settings->windowBox()->text())));
    }
    // As ticket generation reads the panel.
    if (parts.panel)
        plan.panel = views::panelSelectionFromSettings(views::shownBallsText(parts.panel->shownBalls()),
                                                       views::ballCaptionsText(parts.panel->captions()));
    return plan;
}

std::vector<std::pair<std::string, std::string>> applyPlan(const BacktestParts& parts, const backtest::Plan& plan) {
    std::vector<std::pair<std::string, std::string>> missing;
    if (parts.results)
        missing = parts.results->markItems(plan.items);
    if (parts.panel) {
        views::NumberPanel state = parts.panel->state();
        state.select(plan.panel);
        parts.panel->setState(state);
    }
    if (parts.settings) {
        parts.settings->toleranceBox()->setText(QString::number(plan.tolerance));
        parts.settings->showPanelBox()->setChecked(plan.panelShown);
    }
    return missing;
}

} // namespace qxc::app
