#pragma once
// A file's size as the file dialogs show it, in Chinese units: 字节 below 1024, then
// 千字节, 兆字节 and 吉字节 (steps of 1024) with one decimal below 10 and none above.

#include <cstdint>
#include <string>

namespace qxc::shell {

std::string chineseDataSize(std::int64_t bytes);

} // namespace qxc::shell
