#include "core/draws/historyfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "support/buildpaths.h"
#include "support/historytext.h"
#include "support/tempdir.h"

namespace qxc::draws {
namespace {

using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

using qxc::testing::draw;

// Section h as the program reads it: each draw's period from its place in its year's
// line; a line that is not whole groups of digits is the file's bad line, and the
// draws before it are kept.
TEST(HistoryText, DerivesPeriodsFromThePlaceInTheYearsLine) {
    const struct {
        const char* what;
        std::string_view body;
        DrawHistory expected;
        std::size_t badLine; // of the file, whose line 1 is "[h]"; 0 when sound
    } cases[] = {
        {"one draw", "2021=12345614", {draw("2021001", "123456", "14")}, 0},
        {"two years",
         "2005=111111012222220233333303\r\n2006=4444440455555505",
         {draw("2005001", "111111", "01"), draw("2005002", "222222", "02"), draw("2005003", "333333", "03"),
          draw("2006001", "444444", "04"), draw("2006002", "555555", "05")},
         0},
        {"5 + 8k + 3 characters: a partial group is no draw", "2007=0000000011111111222", {}, 2},
        {"line too short for one group", "2006=1234561", {}, 2},
        {"year line without draws", "2006=", {}, 0},
        {"blank lines are skipped, a line that is no year's is bad", "\r\n2006\r\n=\r\n", {}, 3},
        {"letters where digits belong", "2006=12a456x4", {}, 2},
        {"a year twice: the second line is bad",
         "2021=12345614\r\n2021=11111101",
         {draw("2021001", "123456", "14")},
         3},
        {"characters that are no ASCII digits", "2006=１２３４５６14", {}, 2},
        {"empty body", "", {}, 0},
    };
    for (const auto& c : cases) {
        const HistoryRead read = readHistoryText("[h]\r\n" + std::string(c.body));
        EXPECT_EQ(read.draws, c.expected) << c.what;
        EXPECT_EQ(read.badLine, c.badLine) << c.what << ": " << read.message();
    }
}

// A year's line of 999 draws is read whole; one of more is refused before its
// draws are walked, however long it is.
TEST(HistoryText, LongLineIsReadOrRefusedAtOnce) {
    std::string body = "2021=";
    for (int j = 0; j < 999; ++j)
        body += "12345614";
    const HistoryRead read = readHistoryText("[h]\r\n" + body);
    ASSERT_EQ(read.draws.size(), 999u);
    EXPECT_EQ(read.draws.back(), draw("2021999", "123456", "14"));
    EXPECT_EQ(read.draws[98].period, "2021099");

    for (int j = 999; j < 200000; ++j)
        body += "12345614";
    const HistoryRead tooLong = readHistoryText("[h]\r\n" + body);
    EXPECT_EQ(tooLong.badLine, 2u);
    EXPECT_TRUE(tooLong.draws.empty());
    EXPECT_NE(tooLong.message().find("超过999期"), std::string::npos) << tooLong.message();
}

TEST(HistoryFile, LoadsSectionHOfAFile) {
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    // Just the lines of section h count: in the first case 2004 belongs to section x, which leaves
    // one draw of 2005 and two of 2006. The garbage case gives its length, since it begins with a
    // NUL that would end a C string at once.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t draws;
    } cases[] = {
        {"two years, other sections around",
         "[x]\r\n2004=00000000\r\n\r\n[h]\r\n2005=11111101\r\n2006=2222220233333303\r\n\r\n[y]\r\n", 3},
        {"LF-only line breaks", "[h]\n2021=12345614\n", 1},
        {"CR-only line breaks", "[h]\r2021=12345614\r", 1},
        {"LF CR line breaks", "[h]\n\r2021=12345614\n\r", 1},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[h]\r\n2021=12345614\r\n", 1},
        {"header in capitals, blanks around it", " [ H ] \r\n2021=12345614\r\n", 1},
        {"no section h", "[s]\r\n2021=12345614\r\n", 0},
        {"empty file", "", 0},
        {"binary garbage", std::string("\x00\xFF[h\x81\r\n\x80", 8), 0},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        EXPECT_EQ(loadHistory(path).size(), c.draws) << c.what;
    }
    // A file that does not exist reads as an empty history.
    EXPECT_TRUE(loadHistory(dir.file("missing")).empty());
}

TEST(HistoryFile, AppendDrawExtendsTheYearOrStartsANewLine) {
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");

    // Into an empty file the first draw starts its year's line, whatever its period
    // said: the stored sequence number is the place in the line.
    ASSERT_TRUE(qxc::testing::appendDraw(path, draw("2005153", "123456", "07")));
    // The number 153 is lost, and this draw will read back as 2005001.
    EXPECT_EQ(readBytes(path), "[h]\r\n2005=12345607\r\n");
    // 2005002 is accepted because the file now ends at 2005001 by place; 2005154 would leave a
    // gap.
    ASSERT_TRUE(qxc::testing::appendDraw(path, draw("2005002", "654321", "09")));
    ASSERT_TRUE(qxc::testing::appendDraw(path, draw("2006001", "000000", "09")));
    // Each line is its groups joined: 123456 07 and 654321 09 make 1234560765432109.
    EXPECT_EQ(readBytes(path), "[h]\r\n2005=1234560765432109\r\n2006=00000009\r\n");

    const DrawHistory expected{draw("2005001", "123456", "07"), draw("2005002", "654321", "09"),
                               draw("2006001", "000000", "09")};
    EXPECT_EQ(loadHistory(path), expected);

    // A new year goes after the section's last line, before a blank line.
    writeBytes(path, "[h]\r\n2005=12345607\r\n\r\n[x]\r\na=1\r\n");
    ASSERT_TRUE(qxc::testing::appendDraw(path, draw("2006001", "111111", "01")));
    // The blank line still parts section h from section x, and the other section is unchanged.
    EXPECT_EQ(readBytes(path), "[h]\r\n2005=12345607\r\n2006=11111101\r\n\r\n[x]\r\na=1\r\n");
}

TEST(HistoryFile, AppendDrawRefusesGroupsOfTheWrongLength) {
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    writeBytes(path, "[h]\r\n2005=12345607\r\n");
    // Each of these has one part too short or too long. A group that is not exactly eight
    // characters would move the start of every group after it.
    for (const DrawRecord& bad : {draw("2005002", "12345", "07"), draw("2005002", "123456", "7"),
                                  draw("205", "123456", "07"), draw("2005002", "1234567", "07")}) {
        EXPECT_FALSE(qxc::testing::appendDraw(path, bad)) << bad.digits << " " << bad.last;
    }
    // Four refusals leave the file byte for byte as it was.
    EXPECT_EQ(readBytes(path), "[h]\r\n2005=12345607\r\n");
}

// A line that does not split into whole draws is named by its line number and
// never read in part; the draws of the lines before it stay.
TEST(HistoryFile, BadLineIsNamedAndEndsTheReading) {
    const std::string thousandGroups = [] {
        std::string line = "2021=";
        for (int j = 0; j < 1000; ++j)
            line += "12345614";
        return line;
    }();
    // 2020's first 99 draws are of the old game, its 100th of today's.
    const std::string oldYearThenToday = [] {
        std::string line = "2020=";
        for (int j = 0; j < 99; ++j)
            line += "12345609";
        return line + "12345614";
    }();
    const struct {
        const char* what;
        std::string text;
        std::size_t badLine; // 0: sound
        std::size_t draws;   // read before the bad line
    } cases[] = {
        {"sound, old game's last positions 00..09 and new 10..14, blank line, other sections",
         "[s]\r\nk=v\r\n[h]\r\n2019=1234560912345600\r\n\r\n2021=1234561412345610\r\n[x]\r\nbad\r\n", 0, 4},
        {"last position 10 in the old game", "[h]\r\n2020=1234560912345610\r\n", 2, 0},
        {"2020100 on takes 10..14", "[h]\r\n" + oldYearThenToday + "\r\n", 0, 100},
        {"trailing blank", "[h]\r\n2025=11111101\r\n2026=22222202 \r\n", 3, 1},
        {"trailing digit", "[h]\r\n2025=11111101\r\n2026=222222023\r\n", 3, 1},
        {"trailing NUL", std::string("[h]\r\n2025=11111101\r\n2026=22222202\0\r\n", 34), 3, 1},
        {"stray byte inside the line", "[h]\r\n2026=2222220 233333303\r\n", 2, 0},
        {"last position 15", "[h]\r\n2026=12345615\r\n", 2, 0},
        {"letter among the digits", "[h]\r\n2026=12a45601\r\n", 2, 0},
        {"no year key", "[h]\r\n2025=11111101\r\n26=11111101\r\n", 3, 1},
        {"year without =", "[h]\r\n202611111101\r\n", 2, 0},
        {"a line of text", "[h]\r\nhello\r\n", 2, 0},
        {"a year twice", "[h]\r\n2025=11111101\r\n2025=11111101\r\n", 3, 1},
        {"years descending", "[h]\r\n2026=11111101\r\n2025=11111101\r\n", 3, 1},
        {"more than 999 draws in a year", "[h]\r\n2006=11111101\r\n" + thousandGroups + "\r\n", 3, 1},
        {"999 draws are fine", "[h]\r\n" + thousandGroups.substr(0, 5 + 999 * 8) + "\r\n", 0, 999},
        {"LF line breaks", "[h]\n2021=12345614\n", 0, 1},
        {"a second section h goes on with the first", "[H]\r\n2025=11111101\r\n[h]\r\n2026=11111101\r\n", 0, 2},
        {"a year again in a second section h", "[h]\n2025=11111101\n[h]\n2025=22222202\n", 4, 1},
    };
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    for (const auto& c : cases) {
        writeBytes(path, c.text);
        const HistoryRead read = readHistoryFile(path);
        EXPECT_EQ(read.badLine, c.badLine) << c.what << ": " << read.message();
        EXPECT_EQ(read.draws.size(), c.draws) << c.what;
        EXPECT_EQ(loadHistory(path), read.draws) << c.what;
        if (c.badLine != 0) {
            EXPECT_EQ(read.message().rfind("开奖数据文件第" + std::to_string(c.badLine) + "行有误：", 0), 0u)
                << c.what << ": " << read.message();
        }
    }
    EXPECT_TRUE(readHistoryFile(dir.file("missing")).ok());
}

// A file with text but no section h is no history (a saved error page, a file of NUL
// bytes, the shipped history without its header line): refused as damaged, naming
// the file, and never appended to. An empty file, or one of blank lines, is an empty
// history; so is a section h without draws.
TEST(HistoryFile, TextWithoutSectionHIsNoHistory) {
    const struct {
        const char* what;
        std::string text;
        std::size_t badLine; // 0: an empty history
    } cases[] = {
        {"another section only", "[s]\r\n2006=x\r\n", 1},
        {"the header line lost", "2005=1111110122222202\r\n2006=33333303\r\n", 1},
        {"a saved error page", "\r\n<html><head><title>404 Not Found</title></head></html>\r\n", 2},
        {"1 MB of NUL bytes", std::string(1 << 20, '\0'), 1},
        {"a byte-order mark and text", "\xEF\xBB\xBFhello", 1},
        {"empty", "", 0},
        {"blank lines", "\r\n  \r\n\t\n", 0},
        {"a byte-order mark alone", "\xEF\xBB\xBF", 0},
        {"a section h without draws", "[h]\r\n", 0},
    };
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    for (const auto& c : cases) {
        writeBytes(path, c.text);
        const HistoryRead read = readHistoryFile(path);
        EXPECT_EQ(read.badLine, c.badLine) << c.what;
        EXPECT_TRUE(read.draws.empty()) << c.what;
        HistoryAppend append = appendDraws(path, {draw("2026001", "781286", "05")});
        if (c.badLine == 0) {
            EXPECT_TRUE(read.message().empty()) << c.what;
            EXPECT_EQ(append.written.size(), 1u) << c.what << ": " << append.message();
            continue;
        }
        EXPECT_TRUE(read.notHistory) << c.what;
        EXPECT_NE(read.message().find(path), std::string::npos) << c.what << ": " << read.message();
        EXPECT_NE(read.message().find("[h]"), std::string::npos) << c.what << ": " << read.message();
        EXPECT_TRUE(append.written.empty()) << c.what;
        ASSERT_TRUE(append.failure) << c.what;
        EXPECT_EQ(append.failure->code, ErrorCode::Malformed) << c.what;
        EXPECT_EQ(readBytes(path), c.text) << c.what;
    }
}

// Beyond any real history: a file larger than 16 MB is refused before it is read, a
// section of more than 100,000 draws at the line that passes them; a FIFO at the
// history's name is refused at once.
TEST(HistoryFile, FileBeyondAnyHistoryIsRefused) {
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    writeBytes(path, "[h]\r\n");
    std::filesystem::resize_file(std::filesystem::path(path), kMaxHistoryBytes + 1);
    HistoryRead read = readHistoryFile(path);
    EXPECT_EQ(read.badLine, 1u);
    EXPECT_NE(read.message().find(path), std::string::npos) << read.message();
    EXPECT_NE(read.message().find("16MB"), std::string::npos) << read.message();
    EXPECT_FALSE(appendDraws(path, {draw("2026001", "781286", "05")}).complete());
    EXPECT_EQ(std::filesystem::file_size(path), kMaxHistoryBytes + 1);

    // 100 years of 999 draws and one of 101: the cap of 100,000 passed in year 2101.
    std::string text = "[h]\r\n";
    for (int year = 2001; year <= 2101; ++year) {
        text += std::to_string(year) + "=";
        for (int j = 0; j < (year == 2101 ? 101 : 999); ++j)
            text += "12345601";
        text += "\r\n";
    }
    writeBytes(path, text);
    read = readHistoryFile(path);
    EXPECT_EQ(read.badLine, 102u);
    EXPECT_EQ(read.draws.size(), 100u * 999u);
    EXPECT_NE(read.message().find("100000"), std::string::npos) << read.message();

    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    read = readHistoryFile(path);
    EXPECT_EQ(read.badLine, 1u);
    EXPECT_NE(read.message().find(path), std::string::npos) << read.message();
}

// One stray byte at the end of a year's line used to shift every draw appended after
// it; now the file is refused as it is, and nothing is written.
TEST(HistoryFile, AppendRefusesADamagedFileAndDrawsThatDoNotFollow) {
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    const std::string damaged = "[h]\r\n2025=11111101\r\n2026=22222202 \r\n";
    writeBytes(path, damaged);
    HistoryAppend append = appendDraws(path, {draw("2026002", "781286", "05"), draw("2026003", "123456", "07")});
    EXPECT_TRUE(append.written.empty());
    EXPECT_NE(append.message().find("开奖数据文件第3行有误："), std::string::npos) << append.message();
    EXPECT_EQ(readBytes(path), damaged);
    EXPECT_FALSE(qxc::testing::appendDraw(path, draw("2026002", "781286", "05")));
    EXPECT_EQ(readBytes(path), damaged);

    const std::string sound = "[h]\r\n2025=11111101\r\n2026=22222202\r\n";
    const struct {
        const char* what;
        DrawHistory draws;
    } refused[] = {
        {"a gap", {draw("2026003", "123456", "07")}},
        {"the newest again", {draw("2026001", "123456", "07")}},
        {"an earlier year not at its next", {draw("2025003", "123456", "07")}},
        {"an earlier year's draw again", {draw("2025001", "123456", "07")}},
        {"a later year not at 001", {draw("2027002", "123456", "07")}},
        {"a gap inside the new draws", {draw("2026002", "123456", "07"), draw("2026004", "123456", "07")}},
        {"last position 15", {draw("2026002", "123456", "15")}},
        {"a blank in the digits", {draw("2026002", "12345 ", "07")}},
        {"a one-digit last position", {draw("2026002", "123456", "7")}},
    };
    for (const auto& c : refused) {
        writeBytes(path, sound);
        append = appendDraws(path, c.draws);
        EXPECT_FALSE(append.message().empty()) << c.what;
        EXPECT_TRUE(append.written.empty()) << c.what;
        EXPECT_EQ(readBytes(path), sound) << c.what;
    }

    // An earlier year's line grows by its next draw, the later year's line stays after it.
    writeBytes(path, sound);
    append = appendDraws(path, {draw("2025002", "123456", "07")});
    EXPECT_TRUE(append.complete()) << append.message();
    EXPECT_EQ(readBytes(path), "[h]\r\n2025=1111110112345607\r\n2026=22222202\r\n");

    writeBytes(path, sound);
    const DrawHistory next{draw("2026002", "781286", "05"), draw("2027001", "000000", "14")};
    append = appendDraws(path, next);
    EXPECT_TRUE(append.complete()) << append.message();
    EXPECT_EQ(append.written, next);
    EXPECT_EQ(readBytes(path), "[h]\r\n2025=11111101\r\n2026=2222220278128605\r\n2027=00000014\r\n");
}

// The reader and the writer agree: whatever line ends, mark, header spelling or
// blank lines the reader accepts, an append writes back a file of CR LF lines with
// one section h that reads as the draws it had and the ones it reported written.
TEST(HistoryFile, AppendWritesBackWhatTheReaderRead) {
    const struct {
        const char* what;
        std::string bytes;
        std::string after; // the file once 2026002 is appended
    } cases[] = {
        {"LF", "[h]\n2025=11111101\n2026=22222202\n", "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"CR", "[h]\r2025=11111101\r2026=22222202\r", "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"LF CR", "[h]\n\r2025=11111101\n\r2026=22222202\n\r", "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"mixed, no final line end", "[h]\r\n2025=11111101\n2026=22222202",
         "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"header with a trailing blank", "[h] \r\n2025=11111101\r\n2026=22222202\r\n",
         "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF[h]\r\n2025=11111101\r\n2026=22222202\r\n",
         "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"[H] and a second section an older writer added", "[H]\r\n2025=11111101\r\n[h]\r\n2026=22222202\r\n",
         "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"blank line before a year", "[h]\r\n2025=11111101\r\n\r\n2026=22222202\r\n",
         "[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n"},
        {"other sections kept in place", "[s]\nk=v\n[h]\n2025=11111101\n2026=22222202\n\n[x]\na=1\n",
         "[s]\r\nk=v\r\n[h]\r\n2025=11111101\r\n2026=2222220233333303\r\n\r\n[x]\r\na=1\r\n"},
    };
    TempDir dir;
    const std::string path = dir.file("qxcdata.h");
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        const HistoryRead before = readHistoryFile(path);
        ASSERT_TRUE(before.ok()) << c.what << ": " << before.message();
        ASSERT_EQ(before.draws.size(), 2u) << c.what;
        const HistoryAppend append = appendDraws(path, {draw("2026002", "333333", "03")});
        EXPECT_TRUE(append.complete()) << c.what << ": " << append.message();
        EXPECT_EQ(readBytes(path), c.after) << c.what;
        DrawHistory expected = before.draws;
        expected.push_back(draw("2026002", "333333", "03"));
        EXPECT_EQ(readHistoryFile(path).draws, expected) << c.what;
        // And the next append goes on from there.
        EXPECT_TRUE(qxc::testing::appendDraw(path, draw("2026003", "444444", "04"))) << c.what;
        EXPECT_EQ(readHistoryFile(path).draws.size(), 4u) << c.what;
    }
}

// The shipped history reads as sound, every line of it.
TEST(ShippedHistory, ReadsAsSound) {
    const HistoryRead read = readHistoryFile(qxc::testing::sourcePath("data/CPdata/qxcdata.h"));
    EXPECT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read.draws.size(), 3320u);
    EXPECT_EQ(read.draws.front().period, "2005001");
    EXPECT_EQ(read.draws.back().period, "2026133");
}

TEST(HistoryFileText, WritesOneLinePerYear) {
    const DrawHistory draws{draw("2005001", "123456", "07"), draw("2005002", "654321", "09"),
                            draw("2006001", "000000", "09")};
    const auto text = qxc::testing::historyFileText(draws);
    ASSERT_TRUE(text) << text.error();
    // A new year starts a new line, and the lines are in the order of the draws.
    EXPECT_EQ(text.value(), "[h]\r\n2005=1234560765432109\r\n2006=00000009\r\n");

    // The same file as appending the draws one by one.
    TempDir dir;
    // The file does not exist yet; the first append creates it together with the section header.
    const std::string path = dir.file("qxcdata.h");
    for (const DrawRecord& d : draws)
        ASSERT_TRUE(qxc::testing::appendDraw(path, d));
    EXPECT_EQ(readBytes(path), text.value());

    // No draws still give a section header, which reads back as an empty history.
    EXPECT_EQ(qxc::testing::historyFileText({}).value(), "[h]\r\n");
}

TEST(HistoryFileText, RejectsWhatTheFileCannotHold) {
    // The text holds no numbers within a year, so whatever does not count up from 001 would come
    // back changed: 2004101 alone would be read as 2004001. Such a history is refused, and the
    // error names the first period that does not fit.
    const struct {
        const char* what;
        DrawHistory draws;
        std::string_view period;
    } cases[] = {
        {"year not starting at 001", {draw("2004101", "123456", "01")}, "2004101"},
        {"gap", {draw("2005001", "123456", "01"), draw("2005003", "123456", "01")}, "2005003"},
        {"repeat", {draw("2005001", "123456", "01"), draw("2005001", "123456", "01")}, "2005001"},
        {"years descending", {draw("2006001", "123456", "01"), draw("2005001", "123456", "01")}, "2005001"},
        {"second year not at 001", {draw("2005001", "123456", "01"), draw("2006002", "123456", "01")}, "2006002"},
        {"short period", {draw("200501", "123456", "01")}, "200501"},
        {"letters in digits", {draw("2005001", "12a456", "01")}, "2005001"},
        {"short last position", {draw("2005001", "123456", "1")}, "2005001"},
    };
    for (const auto& c : cases) {
        const auto text = qxc::testing::historyFileText(c.draws);
        // error() may be asked only once the result is known to be a failure.
        ASSERT_FALSE(text) << c.what;
        EXPECT_NE(text.error().find(c.period), std::string::npos) << c.what << ": " << text.error();
    }
}

// The shipped history file is the import of the public plain history.
TEST(ShippedHistory, IsTheImportOfThePlainHistory) {
    const std::string plainPath = qxc::testing::fixturePath("qxc_history.txt");
    const auto plainBytes = shell::readFileBytes(plainPath);
    ASSERT_TRUE(plainBytes) << plainPath;
    const DrawHistory plain = qxc::testing::plainDraws(*plainBytes);
    ASSERT_FALSE(plain.empty());
    const DrawHistory history = qxc::testing::fromFirstCompleteYear(plain);
    const auto text = qxc::testing::historyFileText(history);
    ASSERT_TRUE(text) << text.error();

    const std::string shippedPath = qxc::testing::sourcePath("data/CPdata/qxcdata.h");
    ASSERT_TRUE(shell::fileExists(shippedPath));
    EXPECT_TRUE(readBytes(shippedPath) == shell::utf8ToGbk(text.value())) << shippedPath << " differs";

    const DrawHistory shipped = loadHistory(shippedPath);
    ASSERT_EQ(shipped.size(), history.size());
    EXPECT_TRUE(shipped == history);
    EXPECT_EQ(shipped.front().period, "2005001");
    EXPECT_EQ(shipped.back().period, plain.back().period);
    EXPECT_EQ(plain.size() - shipped.size(), 97u) << "the draws of 2004";
}

} // namespace
} // namespace qxc::draws
