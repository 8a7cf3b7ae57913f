#pragma once
// The design's font "黑体" with the fallbacks of the desktops we run on.

#include <QFont>

namespace qxc::app {

QFont heiti(double points, bool bold = false);

} // namespace qxc::app
