/*
 * Checks, from a table, that byte counts become short Chinese size texts, with zero and negative
 * counts both reading as zero bytes.
 */
#include "core/shell/datasize.h"

#include <gtest/gtest.h>

namespace qxc::shell {
namespace {

// 10188 / 1024 is 9.949 and shows as 9.9; 10189 / 1024 is 9.9502 and shows as 10.
TEST(ChineseDataSize, ChineseUnitsInStepsOf1024) {
    const struct {
        std::int64_t bytes;
        std::string_view text;
    } cases[] = {
        {0, "0 字节"},
        {-5, "0 字节"},
        {1023, "1023 字节"},
        {1024, "1.0 千字节"},
        {1536, "1.5 千字节"},
        {10188, "9.9 千字节"},
        {10189, "10 千字节"}, // 9.95 and more reads as whole
        {1047552, "1023 千字节"},
        {1048064, "1.0 兆字节"}, // 1023.5 千字节 would read "1024 千字节"
        {171 * 1024 * 1024LL, "171 兆字节"},
        {5LL * 1024 * 1024 * 1024, "5.0 吉字节"},
        {3LL * 1024 * 1024 * 1024 * 1024, "3.0 太字节"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chineseDataSize(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace qxc::shell
