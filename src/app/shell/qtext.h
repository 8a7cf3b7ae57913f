#pragma once
// The core speaks UTF-8 std::string, the window QString: the two conversions.

#include <QString>
#include <string>
#include <string_view>

namespace qxc::app {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string us(const QString& text) { return text.toStdString(); }

} // namespace qxc::app
