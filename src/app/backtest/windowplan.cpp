/*
 * Turns the main window's state into a plan and puts a plan back into the window. Each source is
 * optional: one that is not set leaves the plan's own default when gathering and is skipped when
 * applying.
 */
#include "app/backtest/windowplan.h"

#include <algorithm>

#include "app/views/resultmodel.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"

namespace qxc::app {

backtest::Plan windowPlan(const CommandContext& context, const BacktestWidgets& widgets) {
    backtest::Plan plan;
    if (widgets.results)
        plan.items = backtest::planItems(widgets.results->markedRows());
    if (context.settings) {
        const shell::Settings settings = context.settings();
        // Numbers come from the same copy of the settings as showPanel, so the two agree.
        const shell::SettingNumbers numbers = shell::settingNumbers(settings);
        plan.panelShown = settings.showPanel;
        plan.tolerance = numbers.tolerance;
        plan.pick.window = numbers.windowOrOne();
    }
    // As ticket generation reads the panel.
    if (context.panelSelection)
        plan.panel = context.panelSelection();
    return plan;
}

std::vector<std::pair<std::string, std::string>> applyPlan(const BacktestWidgets& widgets, const backtest::Plan& plan) {
    std::vector<std::pair<std::string, std::string>> missing;
    // Without a result model nothing is marked and missing stays empty.
    if (widgets.results)
        missing = widgets.results->markItems(plan.items);
    if (widgets.setPanelAndTolerance)
        widgets.setPanelAndTolerance(plan.panel, plan.panelShown, plan.tolerance);
    return missing;
}

} // namespace qxc::app
