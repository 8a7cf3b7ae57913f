/*
 * Opens the two history windows on demand, reusing one that still exists, and separately passes a
 * draw alarm to the status bar.
 */
#include "app/fairness/fairnesswindows.h"

#include "app/draws/historymodel.h"
#include "app/fairness/fairnessframe.h"
#include "app/fairness/omissionframe.h"
#include "app/shell/qtext.h"
#include "core/fairness/drawalarm.h"

namespace qxc::app {

namespace {

template <typename Frame>
Frame* shown(QPointer<Frame>& frame, const CommandContext& context, HistoryModel* history) {
    // The pointer turns null by itself when the window is destroyed, and a new one is then made. A
    // reused window is refreshed before it is raised.
    if (!frame)
        frame = new Frame(context, history, context.window);
    else
        frame->refresh();
    frame->show();
    frame->raise();
    frame->activateWindow();
    return frame;
}

} // namespace

FairnessWindows::FairnessWindows(CommandContext context, HistoryModel* history, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_history(history) {}

OmissionFrame* FairnessWindows::showOmission() { return shown(m_omission, m_context, m_history); }

FairnessFrame* FairnessWindows::showFairness() { return shown(m_fairness, m_context, m_history); }

void tellDrawAlarm(const CommandContext& context, const draws::DrawHistory& history) {
    const std::string alarm = fairness::drawAlarmText(history);
    // Without an alarm the panel keeps its present text; the callback may be unset, in which case
    // nothing is shown.
    if (!alarm.empty() && context.setStatus)
        context.setStatus(4, qs(alarm));
}

} // namespace qxc::app
