// The backtest window's plan list: the saved plans read, loaded into the fields,
// saved from them and deleted, and the pick rule the fields give.

#include "app/backtest/backtestframe.h"

#include <QComboBox>
#include <QSpinBox>

#include "app/backtest/chartscale.h"
#include "app/backtest/resulttables.h"
#include "app/backtest/targetworker.h"
#include "app/backtest/windowplan.h"
#include "app/draws/historymodel.h"
#include "app/shell/filedialogs.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/views/resultmodel.h"
#include "core/backtest/chartaxis.h"
#include "core/backtest/planfile.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"

#include <cmath>

namespace qxc::app {

// Rebuilds the list with the window's own marks as entry 0, so an index above 0 means a saved plan
// throughout this code. Signals are blocked while the box is cleared and refilled, so no index
// change goes out; callers that need m_loaded and the fields to follow call loadPlan() afterwards.
void BacktestFrame::fillPlans(const QString& selected) {
    const QSignalBlocker quiet(m_plan);
    m_plan->clear();
    m_plan->addItem(QStringLiteral("当前标记的组合和号码面板"));
    for (const std::string& name : backtest::listPlans(m_context.appDir))
        m_plan->addItem(qs(name));
    // findText gives -1 for a name no longer listed, and max turns that into entry 0.
    m_plan->setCurrentIndex(std::max(0, m_plan->findText(selected)));
    m_deletePlan->setEnabled(m_plan->currentIndex() > 0);
}

void BacktestFrame::loadPlan() {
    m_deletePlan->setEnabled(m_plan->currentIndex() > 0);
    // Emptied before the early return, so that entry 0 leaves no plan behind; run() and savePlan()
    // then build one from the window with windowPlan().
    m_loaded.reset();
    if (m_plan->currentIndex() <= 0)
        return;
    Result<backtest::Plan> plan = backtest::readPlan(m_context.appDir, us(m_plan->currentText()));
    if (!plan) {
        m_summary->setText(qs(plan.error()));
        return;
    }
    // p refers into plan, so the fields are filled from it before the move into m_loaded below;
    // after that only m_loaded may be read.
    const backtest::Plan& p = plan.value();
    m_tolerance->setValue(p.tolerance);
    m_window->setValue(p.pick.window);
    m_pick->setValue(static_cast<int>(p.pick.count));
    QStringList forms;
    for (const std::string& form : p.pick.forms)
        forms << qs(form);
    m_pickForms->setText(forms.join(u' '));
    // The boxes use 0 for "no limit", the reverse of pickRule(), which sets a limit only from a
    // value above 0.
    m_pickMin->setValue(p.pick.minBets ? static_cast<int>(*p.pick.minBets) : 0);
    m_pickMax->setValue(p.pick.maxBets ? static_cast<int>(*p.pick.maxBets) : 0);
    m_loaded = std::move(plan.value());
    m_summary->setText(
        QStringLiteral("已读入方案“%1”：%2个固定组合。").arg(m_plan->currentText()).arg(m_loaded->items.size()));
}

// Called by run() and savePlan() before they change anything else, so an unusable field costs only
// the summary text: the tables and the saved file stay as they were.
std::optional<backtest::PickRule> BacktestFrame::pickRule() {
    backtest::PickRule rule;
    rule.count = static_cast<std::size_t>(m_pick->value());
    rule.window = m_window->value();
    // Names are parted by spaces, and doubled or trailing spaces give no empty name. The check is
    // by prefix: the common beginning of several catalogue forms is accepted as a family, and the
    // name goes into the rule as typed.
    for (const QString& name : m_pickForms->text().split(u' ', Qt::SkipEmptyParts)) {
        const std::string form = us(name);
        const auto& forms = stats::catalogueForms();
        if (std::none_of(forms.begin(), forms.end(), [&form](const auto& f) { return f.text.starts_with(form); })) {
            m_summary->setText(QStringLiteral("没有名为“%1”的形态或形态族。").arg(name));
            return std::nullopt;
        }
        rule.forms.push_back(form);
    }
    if (m_pickMin->value() > 0)
        rule.minBets = m_pickMin->value();
    if (m_pickMax->value() > 0)
        rule.maxBets = m_pickMax->value();
    // Compared only when both limits are set: 30 and 20 is refused, while 30 and 0 means at least
    // 30 with no upper limit.
    if (rule.minBets && rule.maxBets && *rule.minBets > *rule.maxBets) {
        m_summary->setText(QStringLiteral("所需注数的下限大于上限。"));
        return std::nullopt;
    }
    return rule;
}

bool BacktestFrame::savePlan(const QString& name) {
    const std::string text = us(name);
    if (const std::string problem = backtest::planNameProblem(text); !problem.empty()) {
        m_exported->setText(qs(problem));
        return false;
    }
    const std::optional<backtest::PickRule> rule = pickRule();
    if (!rule)
        return false;
    // Starts from the loaded plan's items and panel, or else the window's current marks; the pick
    // rule and tolerance are then overwritten from the fields, so edits made since loading are
    // what gets saved.
    backtest::Plan plan = m_loaded ? *m_loaded : windowPlan(m_context, m_widgets);
    plan.name = text;
    plan.pick = *rule;
    plan.tolerance = m_tolerance->value();
    if (const Result<void> written = backtest::writePlan(m_context.appDir, plan); !written) {
        m_exported->setText(qs(written.error()));
        return false;
    }
    m_exported->setText(QStringLiteral("方案已保存到：") + qs(backtest::planPath(m_context.appDir, text)));
    // The file must be written before the list is read again, or the new name would not be found.
    // fillPlans() is silent, so loadPlan() is called to make m_loaded the plan just saved.
    fillPlans(name);
    loadPlan();
    return true;
}

void BacktestFrame::deletePlan() {
    if (m_plan->currentIndex() <= 0)
        return;
    // A plan another program deleted meanwhile is simply gone from the list.
    if (const Result<void> deleted = backtest::deletePlan(m_context.appDir, us(m_plan->currentText()));
        !deleted && deleted.code() != ErrorCode::NotFound) {
        m_context.play(QStringLiteral("error"));
        m_context.platform->inform(this, qs(deleted.error()));
    }
    // Done after a failed deletion too: the selection returns to entry 0, and loadPlan() drops
    // m_loaded.
    fillPlans(QString());
    loadPlan();
}

void BacktestFrame::refreshPlans() {
    // Kept by name, since plans added or removed elsewhere can shift the indexes.
    const QString selected = m_plan->currentText();
    fillPlans(selected);
    if (m_plan->currentText() != selected) {
        loadPlan(); // the selected plan was deleted meanwhile
        return;
    }
    if (!m_loaded)
        return;
    // Saved again meanwhile: its items and panel (which this window does not edit) are
    // read anew; unchanged, the fields keep what the player has typed.
    const Result<backtest::Plan> now = backtest::readPlan(m_context.appDir, us(selected));
    // The failed read is tested first, so value() is reached only when there is one. A change in
    // the file's pick rule or tolerance alone does not reload, because that would overwrite the
    // fields.
    if (!now || now.value().items != m_loaded->items || !(now.value().panel == m_loaded->panel) ||
        now.value().panelShown != m_loaded->panelShown)
        loadPlan();
}

} // namespace qxc::app
