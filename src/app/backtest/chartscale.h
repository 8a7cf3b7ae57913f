#pragma once
// An axis of the backtest windows' charts set to a scale the core chose.

#include <QString>
#include <QValueAxis>

#include "core/backtest/chartaxis.h"

namespace qxc::app {

inline void applyScale(QValueAxis* axis, const backtest::AxisScale& scale) {
    axis->setRange(scale.low, scale.high);
    axis->setTickCount(scale.ticks);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + QStringLiteral("f"));
}

} // namespace qxc::app
