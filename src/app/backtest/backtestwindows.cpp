#include "app/backtest/backtestwindows.h"

#include "app/backtest/backtestframe.h"
#include "app/backtest/calibrationframe.h"

namespace qxc::app {

namespace {

template <typename Frame>
Frame* shown(QPointer<Frame>& frame, const BacktestParts& parts) {
    if (!frame)
        frame = new Frame(parts, parts.window);
    frame->show();
    frame->raise();
    frame->activateWindow();
    return frame;
}

} // namespace

BacktestWindows::BacktestWindows(BacktestParts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

BacktestFrame* BacktestWindows::showBacktest() { return shown(m_backtest, m_parts); }

CalibrationFrame* BacktestWindows::showCalibration() { return shown(m_calibration, m_parts); }

} // namespace qxc::app
