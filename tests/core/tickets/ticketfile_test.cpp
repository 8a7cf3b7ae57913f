/*
 * Exercises the ticket file format in both directions: writing a head and numbers as GBK bytes,
 * and reading such bytes back, whole or line by line. Header fields and a function from index to
 * number go into the writer; its output is compared with literal text, with the result of a plain
 * loop and with what parseTicket reads. Damaged and overlong input is checked for line counts,
 * body start and number count. Tests that touch the disk use a fixture with its own temporary app
 * folder, where the ticket called x is the file data/qxc/x.t.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/tickets/ticketfile.h"
#include "core/tickets/ticketlist.h"

namespace fs = std::filesystem;
using namespace qxc;
using namespace qxc::tickets;

namespace {

// Gives each test an empty app folder. Process id and test name are both in the path, so tests
// running at the same time in separate processes do not share files.
class TicketFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qxc-ticketfile-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; the tests count files
        // and expect numbering to start at 1.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data" / "qxc");
    }
    void TearDown() override { fs::remove_all(m_dir); }
    shell::AppDir appDir() const { return shell::AppDir(m_dir.string()); }
    fs::path m_dir;
};

// panelCondition and conditionLines stay empty, so the head has no condition lines unless a test
// adds them.
TicketHeader header(std::size_t count) {
    TicketHeader h;
    h.period = "2006154";
    h.count = count;
    h.user = "张三";
    h.madeAt = "2006-10-05 14:03:07";
    return h;
}

// The number depends on the index alone, so the writer and a later comparison can ask for the same
// index and agree. Index 7 gives 100007+07; the remainder keeps the last number within 0 to 14.
NumberAt sequence() {
    return [](std::size_t i) {
        return TicketNumber{static_cast<std::uint32_t>(100000 + i), static_cast<std::uint8_t>(i % 15)};
    };
}

} // namespace

TEST(TicketFile, FormatLineByLine) {
    TicketHeader h = header(7);
    h.kind = TicketKind::Random;
    h.panelCondition = "0123456789-1-2-3-4-5+05 07 ";
    h.conditionLines = {"组号条件：位码--1-2-3-4-5-6", "附加条件：末位杀码03 "};
    // An empty line follows the fifth number, but none follows the seventh, where the group is
    // incomplete. The amount is derived from the count, 7 * 2 = 14.
    const std::string expected = "中国体育彩票七星彩投注单\r\n"
                                 "============================\r\n"
                                 "投注彩种：中国体育彩票七星彩\r\n"
                                 "投注期号：第2006154期\r\n"
                                 "投注方式：根据指定条件进行随机投注\r\n"
                                 "组号条件：号码0123456789-1-2-3-4-5+05 07 \r\n"
                                 "组号条件：位码--1-2-3-4-5-6\r\n"
                                 "附加条件：末位杀码03 \r\n"
                                 "投注金额：7注×2元/注=14元\r\n"
                                 "投单制作：张三\r\n"
                                 "技术支持：中国体育彩票七星彩Velqor\r\n"
                                 "制单时间：2006-10-05 14:03:07\r\n"
                                 "============================\r\n"
                                 "100000+00\r\n100001+01\r\n100002+02\r\n100003+03\r\n100004+04\r\n\r\n"
                                 "100005+05\r\n100006+06\r\n";
    EXPECT_EQ(ticketFileBytes(h, sequence()), shell::utf8ToGbk(expected));

    // Five numbers end with one empty line; none end with the rule line.
    const std::string five = shell::gbkToUtf8(ticketFileBytes(header(5), sequence()));
    // The separator after a full group is written even when no number follows it.
    EXPECT_TRUE(five.ends_with("100004+04\r\n\r\n") && !five.ends_with("\r\n\r\n\r\n"));
    const std::string none = shell::gbkToUtf8(ticketFileBytes(header(0), sequence()));
    EXPECT_TRUE(none.ends_with("制单时间：2006-10-05 14:03:07\r\n============================\r\n"));
    EXPECT_NE(none.find("投注金额：0注×2元/注=0元\r\n"), std::string::npos);
    EXPECT_EQ(none.find("组号条件：号码"), std::string::npos); // the panel was hidden
    // Month, day and time are padded to two digits, and the final field, 8, does not appear.
    EXPECT_EQ(madeAtText(shell::LocalTime{2026, 3, 4, 5, 6, 7, 8}), "2026-03-04 05:06:07");
}

TEST(TicketFile, ReadsBackWhatItWrites) {
    const auto contents = parseTicket(ticketFileBytes(header(7), sequence()));
    // line() returns UTF-8 although the parsed bytes are GBK.
    EXPECT_EQ(contents.line(0), "中国体育彩票七星彩投注单");
    // The body starts right after the last rule line, not after the first one under the title.
    EXPECT_EQ(contents.line(contents.bodyStart() - 1), "============================");
    EXPECT_EQ(contents.numberCount(), 7u);
    EXPECT_EQ(contents.line(contents.bodyStart() + 5), ""); // the empty line after the fifth
    // Index 6 holds the sixth number, 100005+05, because the separator takes index 5. Line indexes
    // and number indexes drift apart by one for every five numbers.
    EXPECT_EQ(contents.number(contents.bodyStart() + 6), (TicketNumber{100005, 5}));
    EXPECT_FALSE(contents.number(0)); // the head holds no numbers
    // The plus at place 6 gets no colour span of its own.
    EXPECT_EQ(viewLineColours(contents, contents.bodyStart()),
              (std::vector<ColourSpan>{{0, 6, kViewDigits}, {7, 2, kViewLast}}));
    EXPECT_TRUE(viewLineColours(contents, 0).empty());
}

// A ticket is written in pieces: across them every line stays whole and in order,
// however the counts end, and a body repeated over a piece's edge is written again.
TEST_F(TicketFiles, LargeTicketsAreWrittenWhole) {
    // Seven indexes in a row share a body while the last number changes. Indexes 59,997 to 60,003
    // all have 8,571 * 13 = 111,423, so the first two counts end inside such a run.
    const NumberAt slow = [](std::size_t i) {
        return TicketNumber{static_cast<std::uint32_t>(i / 7 * 13 % 1'000'000), static_cast<std::uint8_t>(i % 15)};
    };
    // 60,000 ends on a full group of five and so with an empty line; the other two counts end
    // inside a group.
    for (const std::size_t count : {std::size_t(59'999), std::size_t(60'000), std::size_t(130'003)}) {
        const TicketHeader h = header(count);
        // The expected bytes are built number by number, without pieces, as an independent
        // reference.
        std::string expected = shell::utf8ToGbk(ticketHeaderText(h));
        for (std::size_t i = 0; i < count; ++i) {
            expected += numberText(slow(i)) + "\r\n";
            if ((i + 1) % 5 == 0)
                expected += "\r\n";
        }
        const std::string path = (m_dir / "data" / "qxc" / "big.t").string();
        ASSERT_TRUE(writeTicketFile(path, h, slow));
        // Comparing inside EXPECT_TRUE makes a failure print the count instead of two texts of up
        // to more than a megabyte.
        EXPECT_TRUE(shell::readFileBytes(path) == expected) << count;
        EXPECT_TRUE(ticketFileBytes(h, slow) == expected) << count;
    }
}

// A ticket just made is shown from its numbers: line for line what reading its file
// back gives, whatever its head holds and however its count ends.
TEST(TicketFile, ContentsFromTheNumbersEqualTheFileReadBack) {
    // Index 0 already has a seven-digit body, 1,234,567, and index 5 a three-digit last number, 95
    // + 5 = 100. The contents built in memory must hold what the text can hold, not the raw
    // values.
    const auto tenFigures = [](std::size_t i) {
        // Bodies and lasts wider than the text: the text keeps six and two digits.
        return TicketNumber{static_cast<std::uint32_t>(1'234'567 + i * 99'991), static_cast<std::uint8_t>(95 + i)};
    };
    // The user name with line breaks brings its own rule and number text into the head. The body
    // start must still agree with the file, and the count must stay at six.
    const struct {
        const char* what;
        std::size_t count;
        std::string user;
        std::vector<std::string> conditions;
        NumberAt numberAt;
    } cases[] = {
        {"no number", 0, "张三", {}, sequence()},
        {"one", 1, "张三", {}, sequence()},
        {"five: an empty line ends it", 5, "张三", {}, sequence()},
        {"twelve", 12, "张三", {"组号条件：位码--1-2-3-4-5-6", "容错：1"}, sequence()},
        {"a user name with rules and a line break", 6, "a=b\r\n====\r\n123456+07", {}, sequence()},
        {"a user name longer than a line", 3, std::string(kMaxTicketLineBytes + 10, 'x') + "=", {}, sequence()},
        {"numbers wider than their text", 11, "张三", {}, tenFigures},
    };
    for (const auto& c : cases) {
        TicketHeader h = header(c.count);
        h.user = c.user;
        h.conditionLines = c.conditions;
        h.panelCondition = "0123456789-1-2-3-4-5+05 07 ";
        // One side is built without bytes, the other goes through the writer and the parser; both
        // get the same header and number function.
        const TicketContents made = ticketContents(h, c.numberAt);
        const TicketContents read = parseTicket(ticketFileBytes(h, c.numberAt));
        EXPECT_EQ(made.lineCount(), read.lineCount()) << c.what;
        EXPECT_EQ(made.bodyStart(), read.bodyStart()) << c.what;
        EXPECT_EQ(made.numberCount(), c.count) << c.what;
        // The smaller line count bounds the loop, so a difference in length is reported above
        // without reading past the shorter one.
        for (std::size_t i = 0; i < std::min(made.lineCount(), read.lineCount()); ++i) {
            EXPECT_EQ(made.line(i), read.line(i)) << c.what << ", line " << i;
            EXPECT_EQ(made.number(i), read.number(i)) << c.what << ", line " << i;
        }
        EXPECT_TRUE(made == read) << c.what;
    }
}

// sound has a title, a rule and one number, so a case that adds only unusable lines stays at 1.
TEST(TicketFile, DamagedFilesAreReadWithoutACrash) {
    const std::string sound = shell::utf8ToGbk("标题\r\n====\r\n123456+07\r\n");
    // Without a rule line the whole file is body, so both numbers count. With a rule at the very
    // end everything before it becomes head and no number is left. A last line without a line
    // break still counts if it is complete.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t numbers;
    } cases[] = {
        {"cut in a number", sound + "65432", 1},
        {"cut before the line break", sound + "654321+01", 2},
        {"no rule line", "111111+01\r\n222222+02\r\n", 2},
        {"wrong lengths", sound + "12345+07\r\n1234567+089\r\n+07\r\n\r\n", 1},
        // Only a line exactly as the writer writes it holds a number.
        {"a longer line ends with a number", sound + "x123456#07\r\n1234567+07\r\n", 1},
        {"another character for the plus", sound + "123456#07\r\n", 1},
        {"a blank before or after", sound + " 123456+07\r\n123456+07 \r\n", 1},
        {"bytes that are not GBK", sound + "\xff\xfe\x80\r\n12345\x81+07\r\n", 1},
        {"bare line feeds", "====\n123456+07\n222222+02", 2},
        {"nothing", "", 0},
        {"a rule after the numbers", "111111+01\r\n=\r\n", 0},
    };
    for (const auto& c : cases) {
        const auto contents = parseTicket(c.bytes);
        EXPECT_EQ(contents.numberCount(), c.numbers) << c.what;
        // The results are thrown away; the point is that decoding and colouring work for every
        // line, including those with broken bytes.
        for (std::size_t i = 0; i < contents.lineCount(); ++i) {
            (void)contents.line(i);
            (void)viewLineColours(contents, i);
        }
    }
    const auto odd = parseTicket(sound + "x123456+07\r\n");
    // Index 3 is the added line, after title, rule and the sound number. One extra character in
    // front is enough to make it no number and leave it uncoloured.
    EXPECT_FALSE(odd.number(3));
    EXPECT_TRUE(viewLineColours(odd, 3).empty());
}

TEST_F(TicketFiles, NameCounterRunsPerPeriodAndKind) {
    // The file is written before the next name is asked for, so the second call with the same
    // period and kind finds -1 taken and gets -2.
    auto write = [&](TicketKind kind, std::string period) {
        const auto name = nextTicketName(appDir(), period, kind);
        EXPECT_TRUE(name);
        TicketHeader h = header(1);
        h.kind = kind;
        EXPECT_TRUE(writeTicketFile(*ticketPath(appDir(), *name), h, sequence()));
        return *name;
    };
    EXPECT_EQ(write(TicketKind::Full, "2006154"), "2006154期完全投注单-1");
    EXPECT_EQ(write(TicketKind::Full, "2006154"), "2006154期完全投注单-2");
    // Another kind or another period starts again at 1, even though the same folder already holds
    // tickets.
    EXPECT_EQ(write(TicketKind::Random, "2006154"), "2006154期随机投注单-1");
    EXPECT_EQ(write(TicketKind::Full, "2006155"), "2006155期完全投注单-1");
    EXPECT_TRUE(fs::exists(m_dir / "data" / "qxc" / "2006154期完全投注单-2.t"));
    // The atomic write leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "data" / "qxc"), fs::directory_iterator()), 4);
    const auto loaded = loadTicket(appDir(), "2006154期完全投注单-1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->numberCount(), 1u);
    EXPECT_FALSE(loadTicket(appDir(), "2006154期完全投注单-9"));
    // An empty name and a name without a file both give an empty result.
    EXPECT_FALSE(loadTicket(appDir(), ""));
}

TEST(TicketFile, OnlyPlainNamesStandForFiles) {
    // A single dot inside a name is allowed and characters outside ASCII are too; no extension is
    // expected, as ticketPath adds it.
    for (const char* name : {"2006154期完全投注单-1", "abc", "a.b", "期"})
        EXPECT_TRUE(isPlainTicketName(name)) << name;
    // Refused are the empty name, a lone dot, two dots in a row anywhere, both kinds of slash, the
    // colon and control characters. Backslash and drive forms are refused on every platform, not
    // only on Windows.
    for (const char* name :
         {"", ".", "..", "../x", "..\\x", "a/b", "a\\b", "/etc/passwd", "C:x", "c:\\x", "x..y", "a\nb", "a\tb"})
        EXPECT_FALSE(isPlainTicketName(name)) << name;
    // A name that is not plain yields no path at all, so callers have to test the result before
    // using it.
    EXPECT_FALSE(ticketPath(shell::AppDir("/tmp"), "../../x"));
}

// The flag in an entry is its check mark: unchecked entries leave the list and their files are
// deleted, provided the name is plain.
TEST_F(TicketFiles, ClearingUncheckedEntriesNeverDeletesOutsideTheTicketFolder) {
    // A victim beside data/qxc, and one at the top of AppDir, named as a crafted entry would reach them.
    const fs::path victim = m_dir / "data" / "victim.t";
    const fs::path top = m_dir / "top.t";
    std::ofstream(victim) << "keep";
    std::ofstream(top) << "keep";
    std::ofstream(m_dir / "data" / "qxc" / "old.t") << "x";
    std::ofstream(m_dir / "data" / "qxc" / "kept.t") << "x";

    // The first two entries aim at data/victim.t with either slash and the third is an absolute
    // path. They vanish from the list like the others, but their targets stay. gone-already has no
    // file, and that does not keep it in the list.
    const std::vector<TicketListEntry> list = {
        {"../victim", false}, {"..\\victim", false}, {(m_dir / "top").string(), false},
        {"old", false},       {"kept", true},        {"gone-already", false}};
    const auto left = clearUncheckedTickets(appDir(), list);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "kept");
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(top));
    EXPECT_FALSE(fs::exists(m_dir / "data" / "qxc" / "old.t"));
    EXPECT_TRUE(fs::exists(m_dir / "data" / "qxc" / "kept.t"));
    EXPECT_FALSE(loadTicket(appDir(), "../victim"));
}

// A line longer than any ticket line is kept cut, and holds no number; a "=" beyond
// the cut still ends the head. The memory a ticket takes does not grow with the
// length of a line.
TEST(TicketFile, LongLinesAreCut) {
    const std::string longLine(3 * kMaxTicketLineBytes, '7');
    const struct {
        const char* what;
        std::string bytes;
        std::size_t lines, bodyStart, numbers;
    } cases[] = {
        {"one line of digits", longLine + "123456+07", 1, 0, 0},
        {"a long line between numbers", "====\r\n111111+01\r\n" + longLine + "\r\n222222+02\r\n", 4, 1, 2},
        {"a rule after the cut", "111111+01\r\n" + longLine + "=\r\n222222+02", 3, 2, 1},
        // Kept whole, though no number: a number line holds nothing else.
        {"exactly as long as a line may be", "====\r\n" + std::string(kMaxTicketLineBytes - 9, 'x') + "123456+07\r\n",
         2, 1, 0},
    };
    for (const auto& c : cases) {
        const auto contents = parseTicket(c.bytes);
        EXPECT_EQ(contents.lineCount(), c.lines) << c.what;
        EXPECT_EQ(contents.bodyStart(), c.bodyStart) << c.what;
        EXPECT_EQ(contents.numberCount(), c.numbers) << c.what;
        // Measured in GBK bytes, the limit includes the mark that is appended to a cut line.
        for (std::size_t i = 0; i < contents.lineCount(); ++i)
            EXPECT_LE(shell::utf8ToGbk(contents.line(i)).size(), kMaxTicketLineBytes);
    }
    // The limit is inclusive: a line of exactly this length is kept without a mark.
    EXPECT_EQ(parseTicket(std::string(kMaxTicketLineBytes, 'x')).line(0), std::string(kMaxTicketLineBytes, 'x'));
    const std::string cut = parseTicket(longLine).line(0);
    EXPECT_TRUE(cut.ends_with(kCutLineMark));
    EXPECT_TRUE(cut.starts_with("7777777"));
    // Cut on a character: a double-byte character across the limit is left out whole.
    const std::string wide = std::string(kMaxTicketLineBytes - 3, 'a') + shell::utf8ToGbk("中中中");
    EXPECT_EQ(parseTicket(wide).line(0), std::string(kMaxTicketLineBytes - 3, 'a') + std::string(kCutLineMark));
}

// Files are opened without following a link, and one larger than any ticket is
// refused unread.
TEST_F(TicketFiles, LinksAreMissingAndHugeFilesAreRefused) {
    const fs::path folder = m_dir / "data" / "qxc";
    std::ofstream(m_dir / "secret") << "123456+07\r\n";
    // The link's target exists and holds a valid number, so Missing can only come from refusing
    // the link.
    fs::create_symlink(m_dir / "secret", folder / "2026130期完全投注单-1.t");
    EXPECT_EQ(openTicket(appDir(), "2026130期完全投注单-1").status, TicketOpening::Status::Missing);
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does here, so a plain blocking open would stall the test run.
    ASSERT_EQ(::mkfifo((folder / "fifo.t").c_str(), 0600), 0);
    EXPECT_EQ(openTicket(appDir(), "fifo").status, TicketOpening::Status::Missing); // and does not hang

    // The file has to exist before resize_file can extend it.
    std::ofstream(folder / "huge.t").close();
    fs::resize_file(folder / "huge.t", kMaxTicketFileBytes + 1); // sparse: no disk used
    const auto huge = openTicket(appDir(), "huge");
    EXPECT_EQ(huge.status, TicketOpening::Status::TooLarge);
    EXPECT_FALSE(huge.ticket);
    EXPECT_EQ(ticketTooLargeMessage("huge"), "投注单文件过大，无法打开：huge");

    // Exactly the maximum size is still accepted; one byte more was refused above.
    fs::resize_file(folder / "huge.t", kMaxTicketFileBytes);
    EXPECT_EQ(openTicket(appDir(), "huge").status, TicketOpening::Status::Opened);
}

TEST(TicketFile, NumbersToCopy) {
    const auto contents = parseTicket(shell::utf8ToGbk("头\r\n111111+01\r\n====\r\n123456+07\r\nx\r\n654321+14\r\n\r\n"
                                                       "000000+00\r\n"));
    // Both line indexes are inclusive and an end past the last line is allowed. 111111+01 is left
    // out because it stands above the rule; x and the empty line are skipped.
    EXPECT_EQ(numberLinesText(contents, 0, 100), "123456+07\r\n654321+14\r\n000000+00\r\n");
    EXPECT_EQ(numberLinesText(contents, 4, 5), "654321+14\r\n");
    // A range whose end lies before its start gives an empty text.
    EXPECT_EQ(numberLinesText(contents, 5, 4), "");
}

// The line-by-line reader hands over what the whole-file reader keeps: every line's
// kept bytes, whether it is in the body and its number, over files whose rules, cut
// lines and line ends fall anywhere (a chunk of the reader is a megabyte).
TEST_F(TicketFiles, LineByLineReadingKeepsWhatTheWholeFileReaderKeeps) {
    const std::string longLine(3 * kMaxTicketLineBytes, '7');
    std::string acrossChunks = "====\r\n";
    // The loop stops at 6 + 95,325 * 11 = 1,048,581 bytes. Byte offset 1,048,576 then falls inside
    // the last line added, between 123456 and +07, so a number is split there.
    while (acrossChunks.size() < (1u << 20) - 4)
        acrossChunks += "123456+07\r\n";
    // After the edge come an empty line, an overlong line and GBK text, so lines of several kinds
    // follow the split one.
    acrossChunks += "654321+14\r\n\r\n" + longLine + "\r\n" + shell::utf8ToGbk("第一注 000000+00") + "\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a written ticket",
         ticketFileBytes(header(12),
                         [](std::size_t i) {
                             // Index 11 gives 916,663 and 11, so bodies stay within six digits and
                             // last numbers within 14.
                             return TicketNumber{static_cast<std::uint32_t>(i * 83'333), static_cast<std::uint8_t>(i)};
                         })},
        {"no rule: every line is body", "111111+01\n222222+02\r\nabc 333333+03"},
        {"a rule after numbers", "111111+01\r\n====\r\n222222+02\r\n"},
        {"a rule inside a cut line", "111111+01\r\n" + longLine + "=\r\n222222+02"},
        {"text around numbers", shell::utf8ToGbk("头\r\n====\r\n号码：123456+07\r\nx\r\n12345+07\r\n\r\n")},
        {"lines across chunk ends", acrossChunks},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const fs::path path = m_dir / "data" / "qxc" / "t.t";
        // The temporary stream truncates the previous case's file and is closed at the end of the
        // statement, so the bytes are on file before the reader opens it.
        std::ofstream(path, std::ios::binary) << c.bytes;
        const TicketContents whole = parseTicket(c.bytes);
        TicketFileReader reader(path.string());
        ASSERT_EQ(reader.status(), TicketOpening::Status::Opened) << c.what;
        std::size_t seen = 0, numbers = 0;
        // Lines arrive in batches, so positions are tracked in seen across calls. The lambda
        // returns nothing, which ASSERT_EQ needs; a failure there leaves only the current call.
        const bool read = reader.readLines([&](std::span<const TicketLine> lines) {
            for (const TicketLine& line : lines) {
                ASSERT_EQ(line.index, seen) << c.what;
                EXPECT_TRUE(whole.sameLine(seen, line.gbk)) << c.what << " line " << seen;
                // A line above the last rule must already be marked as head when it is handed
                // over, as 111111+01 is in the case with a rule after it. The reader therefore has
                // to know where the last rule is before it delivers lines.
                EXPECT_EQ(line.body, seen >= whole.bodyStart()) << c.what << " line " << seen;
                // Number-like lines in the head must come without a number, just as number() gives
                // none for them.
                EXPECT_EQ(line.number, whole.number(seen)) << c.what << " line " << seen;
                numbers += line.number.has_value();
                ++seen;
            }
        });
        EXPECT_TRUE(read) << c.what;
        // The checks inside the callback cover only delivered lines; this one catches lines
        // missing at the end, and for the empty file it expects none.
        EXPECT_EQ(seen, whole.lineCount()) << c.what;
        EXPECT_EQ(numbers, whole.numberCount()) << c.what;
    }
    // Opened as the whole-file reader opens: no link, a size limit.
    fs::create_symlink(m_dir / "data" / "qxc" / "t.t", m_dir / "data" / "qxc" / "link.t");
    // t.t still exists from the last case, so it is the link itself that is refused.
    EXPECT_EQ(TicketFileReader((m_dir / "data" / "qxc" / "link.t").string()).status(), TicketOpening::Status::Missing);
    std::ofstream(m_dir / "data" / "qxc" / "huge.t").close();
    fs::resize_file(m_dir / "data" / "qxc" / "huge.t", kMaxTicketFileBytes + 1);
    EXPECT_EQ(TicketFileReader((m_dir / "data" / "qxc" / "huge.t").string()).status(), TicketOpening::Status::TooLarge);
}
