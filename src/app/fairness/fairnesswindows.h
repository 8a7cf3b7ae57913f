#pragma once
// The two windows of the history's health under 开奖数据: "定位遗漏表…" and "随机性检验…",
// made when first asked for and kept until the main window goes; and the alarm for a
// faulty draw that the window's commands give after new draws arrive.

#include <QObject>
#include <QPointer>

#include "app/shell/commandcontext.h"
#include "core/draws/drawrecord.h"

namespace qxc::app {

class FairnessFrame;
class HistoryModel;
class OmissionFrame;

class FairnessWindows final : public QObject {
    Q_OBJECT
public:
    // history: CPhistory's model, owned by the main window; both windows follow it.
    FairnessWindows(CommandContext context, HistoryModel* history, QObject* parent = nullptr);

    OmissionFrame* showOmission(); // 定位遗漏表…
    FairnessFrame* showFairness(); // 随机性检验…

private:
    CommandContext m_context;
    HistoryModel* m_history;
    QPointer<OmissionFrame> m_omission;
    QPointer<FairnessFrame> m_fairness;
};

// After new draws were added to history: when today's era shows what fair draws almost
// never give, status panel 4 says so ("开奖数据异常提示：…"). Nothing is refused.
void tellDrawAlarm(const CommandContext& context, const draws::DrawHistory& history);

} // namespace qxc::app
