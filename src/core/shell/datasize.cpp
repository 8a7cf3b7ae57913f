/*
 * Scales a byte count down by 1024 until it fits a unit or reaches the last one; a negative count
 * reads as 0 字节.
 */
#include "core/shell/datasize.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace qxc::shell {

std::string chineseDataSize(std::int64_t bytes) {
    if (bytes < 0)
        bytes = 0;
    if (bytes < 1024)
        return std::to_string(bytes) + " 字节";
    static constexpr std::array<std::string_view, 4> units = {"千字节", "兆字节", "吉字节", "太字节"};
    double amount = double(bytes) / 1024.0;
    std::size_t unit = 0;
    // An amount that would read "1024" takes the next unit.
    while (unit + 1 < units.size() && amount >= 1023.5) {
        amount /= 1024.0;
        ++unit;
    }
    char text[32];
    // From 9.95 on, one decimal would round to 10.0, so 10189 bytes (9.9502) already read 10 千字节.
    std::snprintf(text, sizeof text, amount < 9.95 ? "%.1f" : "%.0f", amount);
    return std::string(text) + " " + std::string(units[unit]);
}

} // namespace qxc::shell
