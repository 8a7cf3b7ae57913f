#pragma once
// The two backtest windows and the plan window of the main window, made when first
// asked for and kept (with their last results) until the main window goes.

#include <QObject>
#include <QPointer>

#include "app/backtest/backtestwidgets.h"
#include "app/shell/commandcontext.h"

namespace qxc::app {

class BacktestFrame;
class CalibrationFrame;
class PlanDialog;

class BacktestWindows final : public QObject {
    Q_OBJECT
public:
    BacktestWindows(CommandContext context, BacktestWidgets widgets, QObject* parent = nullptr);

    BacktestFrame* showBacktest();       // 历史回测…
    CalibrationFrame* showCalibration(); // 欲出概率检验…
    PlanDialog* showPlans();             // 方案… (needs context.platform)

private:
    CommandContext m_context;
    BacktestWidgets m_widgets;
    QPointer<BacktestFrame> m_backtest;
    QPointer<CalibrationFrame> m_calibration;
    QPointer<PlanDialog> m_plans;
};

} // namespace qxc::app
