#pragma once
// The core's colours (0xRRGGBB) as the window's: a QColor, and the #RRGGBB text of a
// style sheet.

#include <QColor>
#include <QString>

#include "core/shell/colour.h"

namespace qxc::app {

inline QColor qcolour(Rgb value) { return QColor::fromRgb(QRgb(0xFF000000u | value)); }
inline QString cssColour(Rgb value) {
    return QStringLiteral("#%1").arg(value & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace qxc::app
