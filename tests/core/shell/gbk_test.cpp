#include "core/shell/gbk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qxc::shell {
namespace {

struct KnownText {
    const char* utf8;
    std::string gbk;
};

// Both directions for texts the system writes, a character that plain GBK lacks (it
// takes four bytes) and plain ASCII with CR LF.
TEST(Gbk, KnownTextsConvertBothWays) {
    const KnownText cases[] = {
        {"qxc=4.0.0.33\r\n", "qxc=4.0.0.33\r\n"},
        {"七星彩", "\xC6\xDF\xD0\xC7\xB2\xCA"},
        {"[更新]", "[\xB8\xFC\xD0\xC2]"},
        {"随1=", "\xCB\xE6"
                 "1="},
        {"★√", "\xA1\xEF\xA1\xCC"},
        {"€", "\xA2\xE3"},
        {"𠀀", "\x95\x32\x82\x36"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

// A byte that does not start a valid code becomes U+DC00 + byte; the byte after a bad
// lead byte is read afresh (here "0" of an incomplete four-byte code).
TEST(Gbk, InvalidBytesBecomeEscapesAndComeBack) {
    const struct {
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"\xFF", "\xED\xB3\xBF"},
        {"\x80", "\xED\xB2\x80"},
        {"a\x81", "a\xED\xB2\x81"},
        {"\x81\x30\x81", "\xED\xB2\x81"
                         "0"
                         "\xED\xB2\x81"},
        {"\xC6\xDF\xFF\xC6", "七\xED\xB3\xBF\xED\xB3\x86"},
        {"\xC6\r\n", "\xED\xB3\x86\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk);
    }
}

TEST(Gbk, EveryOneAndTwoByteSequenceSurvivesARoundTrip) {
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_EQ(utf8ToGbk(gbkToUtf8(one)), one) << first;
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            ASSERT_EQ(utf8ToGbk(gbkToUtf8(two)), two) << first << " " << second;
        }
    }
}

TEST(Gbk, RandomBytesSurviveARoundTrip) {
    std::string bytes(1 << 20, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    EXPECT_EQ(utf8ToGbk(gbkToUtf8(bytes)), bytes);
}

// Text that is not UTF-8 cannot come from a file, but must not break the writer: each
// bad sequence is written as one question mark.
TEST(Gbk, MalformedUtf8IsWrittenAsQuestionMarks) {
    const struct {
        std::string utf8;
        std::string gbk;
    } cases[] = {
        {"a\xC3", "a?"},           // truncated sequence at the end
        {"\xC3(", "?("},           // lead byte without its continuation
        {"\xC0\xAF", "?"},         // overlong "/"
        {"\xED\xA0\x80", "?"},     // a surrogate outside the escape range
        {"\xF4\x90\x80\x80", "?"}, // beyond U+10FFFF
        {"\xBF\xBF", "??"},        // stray continuation bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk);
}

} // namespace
} // namespace qxc::shell
