/*
 * Tests INI settings at two levels. The table tests run iniValue, iniSection and withIniValue on
 * text in memory; the IniFile tests go through files, where GBK bytes are decoded to UTF-8 for
 * lookup and encoded again on writing. Damaged bytes must survive that trip, while line ends
 * become CR LF. Files that are too large or not regular are refused, and updateIniFile works under
 * the data lock of the folder the settings lie in. A fresh temporary folder for each IniFile test
 * keeps them independent.
 */
#include "core/shell/inifile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "core/shell/datalock.h"
#include "core/shell/textfile.h"
#include "support/buildpaths.h"
#include "support/tempdir.h"

namespace qxc::shell {
namespace {

using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

// A missing key, a missing section and a key with an empty value all give "", so a caller cannot
// tell them apart by the result.
TEST(IniValue, FindsTheKeyOfTheAskedSectionOnly) {
    const struct {
        const char* what;
        std::string_view text;
        std::string_view section, key, expected;
    } cases[] = {
        {"plain key", "[s]\r\nc1=1\r\nc3=0\r\n", "s", "c3", "0"},
        {"c10 is not c1", "[s]\r\nc10=5\r\n", "s", "c1", ""},
        {"c1 after c10", "[s]\r\nc10=5\r\nc1=2\r\n", "s", "c1", "2"},
        {"key only in a later section", "[s]\r\na=1\r\n[t]\r\nc1=2\r\n", "s", "c1", ""},
        {"key in an earlier section too", "[t]\r\nc1=2\r\n[s]\r\nc1=3\r\n", "s", "c1", "3"},
        {"value holding =", "[s]\r\nf1=10|20=x\r\n", "s", "f1", "10|20=x"},
        {"last line without line break", "[s]\r\nw=0|1|2", "s", "w", "0|1|2"},
        {"empty value", "[s]\r\nxt=\r\nt3=4\r\n", "s", "xt", ""},
        {"blanks belong to key and value", "[s]\r\n c1 = 1\r\n", "s", " c1 ", " 1"},
        {"keys are case-sensitive", "[s]\r\nC1=1\r\n", "s", "c1", ""},
        {"missing section", "[t]\r\nc1=1\r\n", "s", "c1", ""},
        {"Chinese section and key", "[更新]\r\n随1=0123\r\n", "更新", "随1", "0123"},
        {"year as key", "[h]\r\n2005=12345614\r\n2006=11111101\r\n", "h", "2006", "11111101"},
        // Any line ends: an editor's LF, an old Mac's CR, CR LF converted twice.
        {"LF-only lines", "[s]\nc1=1\n", "s", "c1", "1"},
        {"CR-only lines", "[s]\rc1=1\r", "s", "c1", "1"},
        {"CR CR LF lines", "[s]\r\r\nt3=5\r\r\nc1=1\r\r\n", "s", "t3", "5"},
        {"LF CR lines", "[s]\n\rt3=5\n\rc1=1\n\r", "s", "c1", "1"},
        {"mixed, key in the section after an LF header", "[t]\r\nc1=2\n[s]\rc1=3\r\n", "s", "c1", "3"},
        {"LF: a key of a later section is not the asked one's", "[s]\na=1\n[t]\nc1=2\n", "s", "c1", ""},
        {"key line before any section", "c1=1\r\n[s]\r\n", "s", "c1", ""},
        {"empty text", "", "s", "c1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iniValue(c.text, c.section, c.key), c.expected) << c.what;
}

// The first matching key line in the section is replaced in place. Without one, the new line goes
// after the section's last non-blank line; without the section, header and key are appended to the
// text.
TEST(WithIniValue, ReplacesInsertsOrAppendsTheKeyLine) {
    const struct {
        const char* what;
        std::string_view text, key, value, expected;
    } cases[] = {
        {"replace", "[s]\r\nc1=0\r\nc3=1\r\n", "c1", "1", "[s]\r\nc1=1\r\nc3=1\r\n"},
        {"replace keeps later duplicates", "[s]\r\nc1=0\r\nc1=9\r\n", "c1", "1", "[s]\r\nc1=1\r\nc1=9\r\n"},
        {"c10 is not c1", "[s]\r\nc10=5\r\n", "c1", "1", "[s]\r\nc10=5\r\nc1=1\r\n"},
        {"before the blank line ending the section", "[s]\r\nc1=0\r\n\r\n[t]\r\nx=1\r\n", "c3", "1",
         "[s]\r\nc1=0\r\nc3=1\r\n\r\n[t]\r\nx=1\r\n"},
        {"before the next header", "[s]\r\nc1=0\r\n[t]\r\nc3=0\r\n", "c3", "1",
         "[s]\r\nc1=0\r\nc3=1\r\n[t]\r\nc3=0\r\n"},
        {"key of an earlier section untouched", "[t]\r\nc3=0\r\n[s]\r\n", "c3", "1", "[t]\r\nc3=0\r\n[s]\r\nc3=1\r\n"},
        {"header line is not the section's end", "[s]\r\n", "c1", "1", "[s]\r\nc1=1\r\n"},
        {"end of file without line break", "[s]\r\nc1=0", "c3", "1", "[s]\r\nc1=0\r\nc3=1\r\n"},
        {"trailing blank lines stay after", "[s]\r\nc1=0\r\n\r\n", "c3", "1", "[s]\r\nc1=0\r\nc3=1\r\n\r\n"},
        {"section missing: appended", "[t]\r\nx=1\r\n", "c3", "1", "[t]\r\nx=1\r\n[s]\r\nc3=1\r\n"},
        {"empty text: created", "", "c3", "1", "[s]\r\nc3=1\r\n"},
        {"value holding = and |", "[s]\r\n", "f1", "10|20=x", "[s]\r\nf1=10|20=x\r\n"},
        // The header text inside another line does not open the section: the scan runs
        // to the end and the key line ends the file.
        {"header text only inside a value", "[t]\r\nx=[s]\r\n", "c3", "1", "[t]\r\nx=[s]\r\nc3=1\r\n"},
    };
    // The section is "s" in all rows; a [t] in the text is there to show that a neighbouring
    // section stays as it was.
    for (const auto& c : cases) {
        EXPECT_EQ(withIniValue(c.text, "s", c.key, c.value), c.expected) << c.what;
    }
}

TEST(WithIniValue, AWrittenValueReadsBack) {
    std::string text;
    // c1 is written twice: the last write must change the existing first line, not add a second
    // one. c10 in between checks that the shorter name does not match it.
    const std::pair<std::string_view, std::string_view> writes[] = {
        {"c1", "1"}, {"c10", "5"}, {"f1", "10|20=x"}, {"随1", "0123456789"}, {"c1", "0"}, {"xt", ""},
    };
    for (const auto& [key, value] : writes) {
        text = withIniValue(text, "s", key, value);
        // From the second round on [system] follows [s], so new keys of [s] have to be inserted
        // ahead of that header, and this write replaces user with the same value.
        text = withIniValue(text, "system", "user", "张三");
        EXPECT_EQ(iniValue(text, "s", key), value) << key;
    }
    // Six writes to [s] leave five lines, in the order the keys first appeared, with c1 holding
    // its last value.
    EXPECT_EQ(text, "[s]\r\nc1=0\r\nc10=5\r\nf1=10|20=x\r\n随1=0123456789\r\nxt=\r\n[system]\r\nuser=张三\r\n");
}

// Trailing line breaks are cut but inner blank lines stay. In the row with 随机 after the header,
// those two characters (six bytes of UTF-8) are what gets skipped, so the line break behind them
// opens the result.
TEST(IniSection, GivesTheBodyWithoutHeaderAndTrailingBreaks) {
    const struct {
        const char* what;
        std::string_view text, section, expected;
    } cases[] = {
        {"body before blank line and header", "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\nx=1\r\n", "s", "a=1\r\nb=2"},
        {"last section", "[h]\r\n2005=1\r\n2006=2\r\n", "h", "2005=1\r\n2006=2"},
        {"last section without final break", "[h]\r\n2005=1", "h", "2005=1"},
        {"inner blank lines kept", "[s]\r\na=1\r\n\r\nb=2\r\n[t]\r\n", "s", "a=1\r\n\r\nb=2"},
        {"header followed by a header", "[s]\r\n[t]\r\nx=1\r\n", "s", ""},
        {"header at the end of the text", "[t]\r\nx=1\r\n[s]", "s", ""},
        {"header and line break at the end", "[s]\r\n", "s", ""},
        {"only blank lines", "[s]\r\n\r\n\r\n[t]\r\n", "s", ""},
        {"missing section", "[t]\r\nx=1\r\n", "s", ""},
        {"Chinese section", "[更新]\r\nqxc=4.0.0.33\r\n", "更新", "qxc=4.0.0.33"},
        // The body starts two characters after the header, whatever they are.
        {"header line not ended by CR LF", "[s]随机\r\na=1\r\n", "s", "\r\na=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iniSection(c.text, c.section), c.expected) << c.what;
}

// dir must be declared before path, which is built from it. The file at path does not exist until
// a test writes it, and MissingOrEmptyFile relies on that.
class IniFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string fixture = readBytes(qxc::testing::fixturePath("ini/settings_gbk.ini"));
    std::string path = dir.file("sz.ini");
};

TEST_F(IniFile, ReadsGbkFileWithChineseKeysAndSections) {
    // Stops here if the fixture came back empty, which would otherwise show up as a string of
    // misleading lookup failures.
    ASSERT_FALSE(fixture.empty());
    writeBytes(path, fixture);
    EXPECT_EQ(ReadIniValue("s", "c4", path), "按温度排序");
    EXPECT_EQ(ReadIniValue("s", "随1", path), "0123456789-9876543210");
    EXPECT_EQ(ReadIniValue("更新", "qxc", path), "4.0.0.33");
    // The qxc key lies in 更新, so asking for it in s must find nothing.
    EXPECT_EQ(ReadIniValue("s", "qxc", path), "");
    // The damaged bytes 80 FF 81 are read as U+DC80, U+DCFF and U+DC81, spelled here as three
    // UTF-8 bytes apiece.
    EXPECT_EQ(ReadIniSection("s", path),
              "c1=1\r\nc4=按温度排序\r\n随1=0123456789-9876543210\r\nbad=\xED\xB2\x80\xED\xB3\xBF\xED\xB2\x81");
    EXPECT_EQ(ReadIniSection("更新", path), "qxc=4.0.0.33");
}

// Rewriting keeps every other byte of the file, damaged bytes included.
TEST_F(IniFile, WriteKeepsEveryOtherByte) {
    // The three writes take the three different paths: a new key inserted before the blank line
    // that ends [s], a value replaced in place, and a new section appended.
    writeBytes(path, fixture);
    ASSERT_TRUE(WriteIniValue("s", "随2", "9876543210", path));
    ASSERT_TRUE(WriteIniValue("更新", "qxc", "4.0.0.34", path));
    ASSERT_TRUE(WriteIniValue("system", "user", "张三", path));
    // The literal is split after \xE6 because a hex escape takes in as many hex digits as follow,
    // so the digit of the key would become part of it. The bad= line must hold its raw bytes
    // again, not their escapes.
    const std::string expected = "[s]\r\nc1=1\r\nc4=\xB0\xB4\xCE\xC2\xB6\xC8\xC5\xC5\xD0\xF2\r\n\xCB\xE6"
                                 "1=0123456789-9876543210\r\n"
                                 "bad=\x80\xFF\x81\r\n\xCB\xE6"
                                 "2=9876543210\r\n\r\n[\xB8\xFC\xD0\xC2]\r\nqxc=4.0.0.34\r\n"
                                 "[system]\r\nuser=\xD5\xC5\xC8\xFD\r\n";
    EXPECT_EQ(readBytes(path), expected);
}

TEST_F(IniFile, MissingOrEmptyFile) {
    EXPECT_EQ(ReadIniValue("s", "c1", path), "");
    EXPECT_EQ(ReadIniSection("s", path), "");
    // A missing file is not an error for the writer: it is created with the section and the key.
    ASSERT_TRUE(WriteIniValue("s", "c1", "1", path));
    EXPECT_EQ(readBytes(path), "[s]\r\nc1=1\r\n");

    writeBytes(path, "");
    EXPECT_EQ(ReadIniValue("s", "c1", path), "");
    ASSERT_TRUE(WriteIniValue("s", "c1", "0", path));
    EXPECT_EQ(readBytes(path), "[s]\r\nc1=0\r\n");

    // Only the file is created on demand; a missing folder makes the write fail.
    EXPECT_FALSE(WriteIniValue("s", "c1", "1", dir.file("no-such-folder/sz.ini")));
}

// A UTF-8 byte-order mark is not text in GBK: its last byte and the "[" after it read
// as one character, so the section is not found and a write appends a new one after
// the old bytes, which stay as they were.
TEST_F(IniFile, ByteOrderMarkHidesTheFirstHeader) {
    const std::string bytes = "\xEF\xBB\xBF[s]\r\nc1=0\r\n";
    writeBytes(path, bytes);
    EXPECT_EQ(ReadIniValue("s", "c1", path), "");
    EXPECT_EQ(ReadIniSection("s", path), "");
    ASSERT_TRUE(WriteIniValue("s", "c1", "1", path));
    EXPECT_EQ(readBytes(path), bytes + "[s]\r\nc1=1\r\n");
    // The appended header is the first [s] the decoded text contains, so the lookup gives the new
    // 1 and not the old 0.
    EXPECT_EQ(ReadIniValue("s", "c1", path), "1");
}

// Nearly 1 MB of damaged bytes without a section header: nothing is found, nothing
// is lost, and a write appends its section after all of them.
TEST_F(IniFile, LargeDamagedFile) {
    // The 64 spare bytes leave room for the 13 that the write appends; a file filled up to the cap
    // could not take them.
    std::string bytes(kMaxIniBytes - 64, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::uint32_t state = 2024;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<char>(state >> 24);
        // A stray "[" could form a header, and a stray CR or LF would be rewritten as CR LF, which
        // would spoil the byte-for-byte comparison below.
        if (byte == '[' || byte == '\r' || byte == '\n')
            byte = '(';
    }
    bytes.back() = 'x';
    writeBytes(path, bytes);

    EXPECT_EQ(ReadIniValue("s", "c1", path), "");
    EXPECT_EQ(ReadIniSection("h", path), "");
    ASSERT_TRUE(WriteIniValue("s", "c1", "1", path));
    const std::string written = readBytes(path);
    // The file has no final line break, so one is added ahead of the header. Comparing inside
    // EXPECT_TRUE keeps a failure from printing a megabyte of raw bytes.
    EXPECT_TRUE(written == bytes + "\r\n[s]\r\nc1=1\r\n") << "size " << written.size();
}

// A file beyond the cap (100 MB), a folder or a FIFO at the settings' name: read as
// empty without waiting or growing, told by readIniFile with the file's name, never
// written over.
TEST_F(IniFile, FileThatIsNoSettingsIsReadAsEmptyAndNeverWritten) {
    {
        SCOPED_TRACE("100 MB");
        writeBytes(path, "[s]\r\nc1=0\r\n");
        // Growing the file keeps the valid c1=0 at its start, so the empty value read below shows
        // that the whole file is refused, not that the key is absent.
        std::filesystem::resize_file(std::filesystem::path(path), 100u << 20);
        const Result<std::string> read = readIniFile(path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.code(), ErrorCode::TooLarge);
        EXPECT_NE(read.error().find(path), std::string::npos) << read.error();
        EXPECT_NE(read.error().find("1MB"), std::string::npos) << read.error();
        EXPECT_EQ(ReadIniValue("s", "c1", path), "");
        EXPECT_FALSE(WriteIniValue("s", "c1", "1", path));
        // The callback would produce a small valid file; the unchanged size afterwards proves that
        // its text was not written.
        EXPECT_FALSE(updateIniFile(path, [](std::string text) { return text + "[s]\r\nc1=1\r\n"; }));
        EXPECT_EQ(std::filesystem::file_size(path), 100u << 20);
        // mkfifo fails on a name that exists, so the large file has to go before the next block.
        std::filesystem::remove(path);
    }
    {
        SCOPED_TRACE("a FIFO");
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const Result<std::string> read = readIniFile(path); // returns at once: no writer is waited for
        ASSERT_FALSE(read);
        EXPECT_EQ(read.code(), ErrorCode::Malformed);
        EXPECT_NE(read.error().find(path), std::string::npos) << read.error();
        EXPECT_FALSE(WriteIniValue("s", "c1", "1", path));
        // The FIFO is still there, so the failed write did not replace it with a regular file
        // either.
        EXPECT_TRUE(std::filesystem::is_fifo(path));
    }
}

// Whatever ends the file's lines, a write keeps every line and ends each with CR LF.
TEST_F(IniFile, WritersMakeCrLfOfAnyLineEnds) {
    // All rows hold the same three lines, so one expected text serves them all. CR CR LF counts as
    // a single line end and must not leave blank lines behind, and the last row lacks the final
    // break.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"LF", "[s]\nresults_host=example.org\nt3=5\n"},
        {"CR", "[s]\rresults_host=example.org\rt3=5\r"},
        {"CR CR LF", "[s]\r\r\nresults_host=example.org\r\r\nt3=5\r\r\n"},
        {"mixed", "[s]\r\nresults_host=example.org\nt3=5"},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        EXPECT_EQ(ReadIniValue("s", "t3", path), "5") << c.what;
        ASSERT_TRUE(WriteIniValue("s", "c1", "1", path)) << c.what;
        EXPECT_EQ(readBytes(path), "[s]\r\nresults_host=example.org\r\nt3=5\r\nc1=1\r\n") << c.what;
        // The file already has CR LF by now, so this step checks that updateIniFile stores what
        // the callback returns and that t3 keeps its place ahead of c1.
        ASSERT_TRUE(updateIniFile(path, [](std::string text) { return withIniValue(text, "s", "t3", "6"); }));
        EXPECT_EQ(readBytes(path), "[s]\r\nresults_host=example.org\r\nt3=6\r\nc1=1\r\n") << c.what;
    }
}

// The read-modify-write waits for the data lock of the settings' folder, and gives up
// (Busy, nothing written) while another process holds it.
TEST_F(IniFile, UpdateTakesTheDataLock) {
    writeBytes(path, "[s]\r\nt3=5\r\n");
    // Both pipes are made before the fork so that the two processes share them: the child reports
    // over ready, then waits on release.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The lock has to be held by another process, because DataLock is shared at once within the
    // same one and the update would then not be refused.
    const pid_t child = ::fork();
    if (child == 0) {
        const DataLock lock(AppDir(dir.path()), std::chrono::milliseconds(0));
        char c = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried for the lock. Without this step the update could run first
    // and succeed.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // The lock taken on dir covers data/qxc below it, so the settings have to lie there for the
    // update to meet the child's lock.
    const std::string settings = dir.file("data/qxc/sz.ini");
    writeBytes(settings, "[s]\r\nt3=5\r\n");
    // The child keeps the lock until it is released further down, so this returns only because the
    // wait for the lock has a limit.
    const Result<void> busy = updateIniFile(settings, [](std::string) { return std::string("[s]\r\nt3=6\r\n"); });
    EXPECT_FALSE(busy);
    EXPECT_EQ(busy.code(), ErrorCode::Busy);
    EXPECT_EQ(readBytes(settings), "[s]\r\nt3=5\r\n");
    (void)!::write(release[1], &c, 1);
    // Waiting for the child to end makes sure its lock is gone before the second try. It leaves
    // through _exit, which runs no destructors, so the lock has to end with the process.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The same update goes through once the lock is free, so the earlier refusal was due to the
    // lock and not to the file.
    EXPECT_TRUE(updateIniFile(settings, [](std::string) { return std::string("[s]\r\nt3=6\r\n"); }));
    EXPECT_EQ(readBytes(settings), "[s]\r\nt3=6\r\n");
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

} // namespace
} // namespace qxc::shell
