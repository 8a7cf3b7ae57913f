/*
 * Builds a font from an ordered family list, where a later family serves only if the earlier ones
 * are missing.
 */
#include "app/shell/fonts.h"

#include <QStringList>

namespace qxc::app {

QFont heiti(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace qxc::app
