/*
 * Opens the three windows and brings them to the front. The QPointers turn null when a window is
 * destroyed, so the next request builds a new one. The plan window needs a platform, and its
 * plansChanged signal makes an existing backtest window read the plans again.
 */
#include "app/backtest/backtestwindows.h"

#include "app/backtest/backtestframe.h"
#include "app/backtest/calibrationframe.h"
#include "app/backtest/plandialog.h"

namespace qxc::app {

namespace {

template <typename Frame>
Frame* shown(QPointer<Frame>& frame, const CommandContext& context, const BacktestWidgets& widgets) {
    if (!frame)
        frame = new Frame(context, widgets, context.window);
    frame->show();
    frame->raise();
    frame->activateWindow();
    return frame;
}

} // namespace

BacktestWindows::BacktestWindows(CommandContext context, BacktestWidgets widgets, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_widgets(std::move(widgets)) {}

BacktestFrame* BacktestWindows::showBacktest() {
    // Read before shown(), which fills m_backtest and would make a new frame look like an old one.
    const bool made = !m_backtest.isNull();
    BacktestFrame* frame = shown(m_backtest, m_context, m_widgets);
    if (made)
        frame->refreshPlans(); // plans may have come or gone since it was last shown
    return frame;
}

CalibrationFrame* BacktestWindows::showCalibration() { return shown(m_calibration, m_context, m_widgets); }

PlanDialog* BacktestWindows::showPlans() {
    if (!m_plans && m_context.platform) {
        m_plans = new PlanDialog(m_context, m_widgets, m_context.window);
        // Connected once, with the dialog; the lambda tests m_backtest each time.
        connect(m_plans, &PlanDialog::plansChanged, this, [this] {
            if (m_backtest)
                m_backtest->refreshPlans();
        });
    }
    if (!m_plans)
        return nullptr;
    m_plans->refresh();
    m_plans->show();
    m_plans->raise();
    m_plans->activateWindow();
    return m_plans;
}

} // namespace qxc::app
