#include "app/backtest/windowplan.h"

#include <algorithm>

#include "app/views/resultmodel.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"

namespace qxc::app {

backtest::Plan windowPlan(const CommandContext& context, const BacktestParts& parts) {
    backtest::Plan plan;
    if (parts.results)
        plan.items = backtest::planItems(parts.results->markedRows());
    if (context.settings) {
        const shell::Settings settings = context.settings();
        plan.panelShown = settings.showPanel;
        plan.tolerance = tickets::toleranceFromText(settings.tolerance);
        plan.pick.window = std::max(1, stats::windowFromText(settings.omissionWindow));
    }
    // As ticket generation reads the panel.
    if (context.panelSelection)
        plan.panel = context.panelSelection();
    return plan;
}

std::vector<std::pair<std::string, std::string>> applyPlan(const BacktestParts& parts, const backtest::Plan& plan) {
    std::vector<std::pair<std::string, std::string>> missing;
    if (parts.results)
        missing = parts.results->markItems(plan.items);
    if (parts.setPanelAndTolerance)
        parts.setPanelAndTolerance(plan.panel, plan.panelShown, plan.tolerance);
    return missing;
}

} // namespace qxc::app
