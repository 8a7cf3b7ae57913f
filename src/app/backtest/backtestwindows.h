#pragma once
// The two backtest windows of the main window, made when first asked for and kept
// (with their last results) until the main window goes.

#include <QObject>
#include <QPointer>

#include "app/backtest/backtestparts.h"

namespace qxc::app {

class BacktestFrame;
class CalibrationFrame;

class BacktestWindows final : public QObject {
    Q_OBJECT
public:
    BacktestWindows(BacktestParts parts, QObject* parent = nullptr);

    BacktestFrame* showBacktest();       // 历史回测…
    CalibrationFrame* showCalibration(); // 欲出概率检验…

private:
    BacktestParts m_parts;
    QPointer<BacktestFrame> m_backtest;
    QPointer<CalibrationFrame> m_calibration;
};

} // namespace qxc::app
