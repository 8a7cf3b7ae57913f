#include "core/draws/webpagescan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>

#include "core/draws/historycheck.h"
#include "core/draws/historyfile.h"
#include "core/draws/newdraws.h"
#include "core/shell/appdir.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "support/buildpaths.h"
#include "support/historytext.h"
#include "support/tempdir.h"

namespace qxc::draws {
namespace {

using qxc::testing::TempDir;
using qxc::testing::writeBytes;
using shell::writeFileAtomic;

// The digits as the results page writes them: each followed by a comma.
std::string commaDigits(std::string_view digits) {
    std::string text;
    for (const char c : digits) {
        text += c;
        text += ',';
    }
    return text;
}

// One row of the results table. The digits follow the "fred" class by the six
// characters the scanner skips ('f', 'r', 'e', 'd', '"', '>'); the last position
// sits in the first <font> that opens 20 characters after them.
std::string pageRow(std::string_view period, std::string_view digitsField, std::string_view lastField) {
    return "<tr><td class=\"qh\">" + std::string(period) + "</td><td>2026-11-08</td><td><span class=\"fred\">" +
           std::string(digitsField) + "</span><font color=\"#0000FF\">" + std::string(lastField) +
           "</font></td></tr>\r\n";
}

std::string pageRow(const DrawRecord& draw) { return pageRow(draw.period, commaDigits(draw.digits), draw.last); }

std::string pageHead() {
    return "<html><head><title>七星彩开奖号码分布</title></head><body><table>\r\n"
           "<tr><th>期号</th><th>日期</th><th>开奖号码</th></tr>\r\n";
}

// A results page listing draws newest first, as the site does.
std::string resultsPage(DrawHistory::const_iterator first, DrawHistory::const_iterator last) {
    std::string page = pageHead();
    for (auto it = last; it != first;)
        page += pageRow(*--it);
    return page + "</table></body></html>\r\n";
}

// A day late in 2026, by which every real draw of the fixture has been drawn.
constexpr shell::LocalTime kLate2026{2026, 12, 30, 12, 0, 0, 0};

// A data folder whose history file holds the given bytes or draws. The update appends
// to it as the window and the CLI do, through addPageDraws: the page scanned against
// the file as read under the data lock.
class UpdateFolder {
public:
    explicit UpdateFolder(std::string_view historyBytes) {
        std::filesystem::create_directories(folder());
        writeBytes(file(), historyBytes);
    }
    explicit UpdateFolder(const DrawHistory& history)
        : UpdateFolder(std::string_view(qxc::testing::historyFileText(history).value())) {}

    const shell::AppDir& dir() const { return m_appDir; }
    std::string file() const { return m_appDir.path(shell::paths::kHistory); }
    std::string folder() const { return m_appDir.path("data\\CPdata"); }
    HistoryAppend add(std::string_view page, const shell::LocalTime& today = kLate2026, bool yearEnded = false) const {
        return addPageDraws(m_appDir, page, today, yearEnded).append;
    }

private:
    TempDir m_dir;
    shell::AppDir m_appDir{m_dir.path()};
};

// Every draw the scan gives must be one the history file can hold.
void expectWellFormed(const DrawHistory& draws) {
    for (const DrawRecord& draw : draws) {
        ASSERT_EQ(draw.period.size(), 7u);
        ASSERT_EQ(draw.digits.size(), 6u);
        ASSERT_EQ(draw.last.size(), 2u);
        for (const char c : draw.period + draw.digits + draw.last)
            ASSERT_TRUE(c >= '0' && c <= '9') << draw.period;
        ASSERT_LE(std::stoi(draw.last), 14);
    }
}

// The real draws, from the first complete year on (the file cannot hold 2004).
class RealPageScan : public ::testing::Test {
protected:
    void SetUp() override {
        const auto text = shell::readFileBytes(qxc::testing::fixturePath("qxc_history.txt"));
        ASSERT_TRUE(text);
        m_real = qxc::testing::fromFirstCompleteYear(qxc::testing::plainDraws(*text));
        ASSERT_GT(m_real.size(), 400u);
    }

    // The index of period in the real history.
    std::size_t at(std::string_view period) const {
        const auto it =
            std::find_if(m_real.begin(), m_real.end(), [period](const DrawRecord& d) { return d.period == period; });
        EXPECT_NE(it, m_real.end()) << period;
        return static_cast<std::size_t>(it - m_real.begin());
    }
    // The index of the last draw of year.
    std::size_t lastOf(std::string_view year) const {
        std::size_t index = 0;
        for (std::size_t i = 0; i < m_real.size(); ++i) {
            if (m_real[i].period.compare(0, 4, year) == 0)
                index = i;
        }
        return index;
    }
    DrawHistory prefix(std::size_t count) const { return DrawHistory(m_real.begin(), m_real.begin() + count); }

    DrawHistory m_real;
};

TEST_F(RealPageScan, FindsTheDrawsAfterTheNewestAndAppendsThemToTheFile) {
    const std::size_t newest = m_real.size() - 3;
    const DrawHistory known = prefix(newest);
    // The page lists the newest 40 draws, the three unknown ones among them.
    const std::string page = resultsPage(m_real.end() - 40, m_real.end());

    const PageScan scan = scanResultsPage(page, known, 2026);
    ASSERT_EQ(scan.draws, DrawHistory(m_real.begin() + newest, m_real.end()));

    const UpdateFolder folder(known);
    const HistoryAppend applied = folder.add(page);
    ASSERT_TRUE(applied.complete()) << applied.message();
    EXPECT_EQ(applied.written, scan.draws);
    EXPECT_EQ(loadHistory(folder.file()), m_real);
}

TEST_F(RealPageScan, NewYearContinuesInANewLineFrom001) {
    const std::size_t endOf2025 = lastOf("2025");
    const DrawHistory known = prefix(endOf2025 + 1);
    const std::size_t through = at("2026003");
    const std::string page = resultsPage(m_real.begin() + endOf2025 - 10, m_real.begin() + through + 1);

    const PageScan scan = scanResultsPage(page, known, 2026);
    ASSERT_EQ(scan.draws, DrawHistory(m_real.begin() + endOf2025 + 1, m_real.begin() + through + 1));

    const UpdateFolder folder(known);
    ASSERT_TRUE(folder.add(page).complete());
    EXPECT_EQ(loadHistory(folder.file()), prefix(through + 1));
    // The new year's line comes last in the section.
    const std::string text = shell::ReadTextFile(folder.file());
    EXPECT_NE(text.find("\r\n2026=" + m_real[endOf2025 + 1].digits), std::string::npos);
    EXPECT_EQ(text.rfind("\r\n2026="), text.rfind("\r\n20"));
}

// Years pass without an update: the rest of the old year, a whole year, and the
// current one, each written once.
TEST_F(RealPageScan, SeveralYearsAtOnceWriteOnceEach) {
    const std::size_t newest = lastOf("2024") - 5;
    const DrawHistory known = prefix(newest + 1);
    const std::string page = resultsPage(m_real.begin() + newest - 5, m_real.end());

    const PageScan scan = scanResultsPage(page, known, 2026);
    ASSERT_EQ(scan.draws, DrawHistory(m_real.begin() + newest + 1, m_real.end()));

    const UpdateFolder folder(known);
    const HistoryAppend applied = folder.add(page);
    ASSERT_TRUE(applied.complete()) << applied.message();
    EXPECT_EQ(applied.written.size(), scan.draws.size());
    EXPECT_EQ(loadHistory(folder.file()), m_real);
}

// A page that stops before the year's end: the year ends at its gap, and the next
// year is still searched from 001.
TEST_F(RealPageScan, GapEndsTheYearButNotTheNextOne) {
    const std::size_t endOf2025 = lastOf("2025");
    const DrawHistory known = prefix(endOf2025 - 5);
    std::string page = pageHead();
    // 2025: the known newest, then the missing draws but the next to last one.
    for (std::size_t i = endOf2025 - 6; i <= endOf2025; ++i) {
        if (i != endOf2025 - 1)
            page += pageRow(m_real[i]);
    }
    page += pageRow(m_real[endOf2025 + 1]) + pageRow(m_real[endOf2025 + 2]);

    const PageScan scan = scanResultsPage(page, known, 2026);
    DrawHistory expected(m_real.begin() + endOf2025 - 5, m_real.begin() + endOf2025 - 1);
    expected.push_back(m_real[endOf2025 + 1]);
    expected.push_back(m_real[endOf2025 + 2]);
    EXPECT_EQ(scan.draws, expected);
}

TEST_F(RealPageScan, NothingNewFindsNothing) {
    const std::string page = resultsPage(m_real.end() - 30, m_real.end());
    const struct {
        const char* what;
        std::string_view page;
        int currentYear;
    } cases[] = {
        {"the page's newest draw is the history's", page, 2026},
        {"next year's draws not out yet", page, 2027},
        {"a clock set before the newest draw", page, 2025},
        {"empty page (a failed download)", "", 2026},
    };
    for (const auto& c : cases) {
        const PageScan scan = scanResultsPage(c.page, m_real, c.currentYear);
        EXPECT_FALSE(scan.found()) << c.what;
    }
}

// The page as downloaded: GBK bytes with Chinese text around the markers. Offsets
// count characters: a ">" 19 characters after the digits' start (beyond 20 bytes
// in UTF-8) must not be taken for the one before the last position.
TEST_F(RealPageScan, ReadsTheDownloadedGbkFileCountingCharacters) {
    const DrawRecord& next = m_real.back();
    const DrawHistory known = prefix(m_real.size() - 1);
    const std::string page = pageHead() + "<tr><td>" + next.period + "</td><td><b class=\"fred\">" +
                             commaDigits(next.digits) + "号码.....><font color=\"#0000FF\">" + next.last +
                             "</font></td></tr></table>";
    TempDir dir;
    writeBytes(dir.file("temp.txt"), shell::utf8ToGbk(page));
    EXPECT_EQ(scanResultsPageFile(dir.file("temp.txt"), known, 2026).draws, DrawHistory{next});
    EXPECT_FALSE(scanResultsPageFile(dir.file("missing.txt"), known, 2026).found());
}

// A year follows only the year before it: when the page has nothing of the year after
// the newest draw's, later years would leave a gap and are not taken.
TEST(PageScan, AYearWithoutDrawsEndsTheScan) {
    const DrawHistory known{{"2024150", "123456", "14"}};
    const std::string later = pageRow("2026001", "1,1,1,1,1,1,", "1") + pageRow("2026002", "2,2,2,2,2,2,", "2");
    EXPECT_FALSE(scanResultsPage(later, known, 2026).found());
    const std::string between = pageRow("2025001", "3,3,3,3,3,3,", "3") + later;
    // 2025 ends at 001 here: only the player's word that it is over lets 2026 begin.
    EXPECT_EQ(scanResultsPage(between, known, 2026).draws, (DrawHistory{{"2025001", "333333", "03"}}));
    EXPECT_EQ(scanResultsPage(between, known, 2026, true).draws,
              (DrawHistory{{"2025001", "333333", "03"}, {"2026001", "111111", "01"}, {"2026002", "222222", "02"}}));
}

TEST(PageScan, LastPositionOfOneDigitGetsALeadingZero) {
    const DrawHistory known{{"2026001", "123456", "14"}};
    const std::string page = pageRow("2026002", "3,3,3,4,1,7,", "8") + pageRow("2026003", "9,0,9,0,9,0,", "12");
    const PageScan scan = scanResultsPage(page, known, 2026);
    EXPECT_EQ(scan.draws, (DrawHistory{{"2026002", "333417", "08"}, {"2026003", "909090", "12"}}));
}

// The wanted period's row is damaged: the scan stops there, keeping the draw before
// and dropping the (good) one after.
TEST(PageScan, DamagedRowEndsTheYear) {
    const struct {
        const char* what;
        std::string row;
    } cases[] = {
        {"a letter among the digits", pageRow("2026003", "3,3,a,4,1,7,", "08")},
        {"five digits", pageRow("2026003", "3,3,3,4,1,,,", "08")},
        {"seven digits", pageRow("2026003", "3,3,3,4,1,77", "08")},
        {"full-width digit", pageRow("2026003", "３,3,3,4,1,7,", "08")},
        {"blank in the digits", pageRow("2026003", "3,3, 3,4,17", "08")},
        {"last position 15", pageRow("2026003", "3,3,3,4,1,7,", "15")},
        {"last position of three digits", pageRow("2026003", "3,3,3,4,1,7,", "008")},
        {"empty last position", pageRow("2026003", "3,3,3,4,1,7,", "")},
        {"blank before the last position", pageRow("2026003", "3,3,3,4,1,7,", " 8")},
        {"negative last position", pageRow("2026003", "3,3,3,4,1,7,", "-1")},
        {"last position not a number", pageRow("2026003", "3,3,3,4,1,7,", "1e")},
        {"no </font> after the last position",
         "<td>2026003</td><td class=\"fred\">3,3,3,4,1,7,</td><td><font color=red>08</b>"},
        {"</font> before the next \">\"", "<td>2026003</td><td class=\"fred\">3,3,3,4,1,7,</td>..........</font>08>"},
        {"period cell not closed", "<td>2026003 </td>" + pageRow("x", "3,3,3,4,1,7,", "08")},
        {"period of eight characters", pageRow("20260003", "3,3,3,4,1,7,", "08")},
    };
    const DrawHistory known{{"2026001", "123456", "14"}};
    for (const auto& c : cases) {
        // The damaged row is followed by no further "fred" except in the good row of
        // 2026004, which belongs to that period.
        const std::string page =
            pageRow("2026002", "1,1,1,1,1,1,", "01") + c.row + "\r\n" + pageRow("2026004", "2,2,2,2,2,2,", "02");
        const PageScan scan = scanResultsPage(page, known, 2026);
        EXPECT_EQ(scan.draws, (DrawHistory{{"2026002", "111111", "01"}})) << c.what;
    }
}

TEST(PageScan, MarkerAtTheVeryEndOrCutOffFindsNothing) {
    const DrawHistory known{{"2026001", "123456", "14"}};
    const std::string full = pageRow("2026002", "3,3,3,4,1,7,", "08");
    // Every cut of a good row short of its "</font>" is a truncated download.
    const std::size_t fontEnd = full.find("</font>");
    for (std::size_t length = 0; length < fontEnd + 7; ++length) {
        const PageScan scan = scanResultsPage(std::string_view(full).substr(0, length), known, 2026);
        EXPECT_FALSE(scan.found()) << "cut at " << length;
    }
    EXPECT_TRUE(scanResultsPage(std::string_view(full).substr(0, fontEnd + 7), known, 2026).found());
}

TEST(PageScan, HistoryWithoutUsableNewestDraw) {
    const std::string page = pageRow("2026001", "1,2,3,4,5,6,", "07") + pageRow("2026002", "6,5,4,3,2,1,", "00");
    // An empty history looks for the current year from 001.
    EXPECT_EQ(scanResultsPage(page, {}, 2026).draws,
              (DrawHistory{{"2026001", "123456", "07"}, {"2026002", "654321", "00"}}));
    // A newest period that is not 7 digits cannot say where to continue.
    EXPECT_FALSE(scanResultsPage(page, DrawHistory{{"20x5001", "123456", "07"}}, 2026).found());
}

// Good pages damaged at random with pieces of the markers and arbitrary bytes: the
// scan never fails, and what it yields continues the history without a gap and is
// well formed.
TEST(PageScan, DamagedPagesYieldOnlyWellFormedConsecutiveDraws) {
    const std::vector<std::string> pieces = {
        ">",    "<",        ">2026003<", ">2027001<", "fred\">",      "fred", "</font>",
        ",",    "1",        "9",         "14",        "15",           "",     "\x80",
        "\xff", "\xa3\xb1", "号",        " ",         "3,3,3,4,1,7,", "\xed", "\xed\xb2\x80"};
    const std::string good = pageRow("2026002", "1,1,1,1,1,1,", "01") + pageRow("2026003", "2,2,2,2,2,2,", "2") +
                             pageRow("2027001", "3,3,3,3,3,3,", "14");
    std::mt19937 random(20261108);
    const DrawHistory known{{"2026001", "123456", "14"}};
    std::size_t foundAny = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string page = good;
        const int damages = static_cast<int>(random() % 6);
        for (int i = 0; i < damages; ++i) {
            const std::size_t at = random() % (page.size() + 1);
            const std::size_t cut = std::min<std::size_t>(random() % 4, page.size() - at);
            page.replace(at, cut, pieces[random() % pieces.size()]);
        }
        const PageScan scan = scanResultsPage(page, known, 2027);
        expectWellFormed(scan.draws);
        int expected = 2026002;
        for (const DrawRecord& draw : scan.draws) {
            if (draw.period == "2027001")
                expected = 2027001;
            EXPECT_EQ(draw.period, std::to_string(expected)) << page;
            ++expected;
        }
        foundAny += scan.draws.size();
    }
    EXPECT_GT(foundAny, 0u);
}

// Markers far from what they point at: every period of the year finds the one
// "fred" at the end of a long filler. The scan must walk the filler once, not once
// per period (the test would take minutes otherwise).
TEST(PageScan, HugePageWithMarkersAtTheEnd) {
    std::string page;
    for (int seq = 2; seq <= 999; ++seq)
        page += ">2026" + shell::zeroPadded(seq, 3) + "<";
    page += std::string(16u << 20, 'x');
    page += "fred\">1,2,3,4,5,6,";
    page += std::string(4u << 20, '.');
    page += "<font>9</font>";
    const DrawHistory known{{"2026001", "123456", "14"}};
    const PageScan scan = scanResultsPage(page, known, 2026);
    // They all read the same draw: 998 periods, every one well formed.
    ASSERT_EQ(scan.draws.size(), 998u);
    EXPECT_EQ(scan.draws.back(), (DrawRecord{"2026999", "123456", "09"}));
    expectWellFormed(scan.draws);
}

TEST(PagePlausibility, MostDrawsByDate) {
    const struct {
        int year;
        shell::LocalTime today;
        int most;
    } cases[] = {
        {2026, {2026, 1, 1}, 3},     // 1 x 3 / 7 + 3
        {2026, {2026, 11, 8}, 136},  // day 312
        {2024, {2024, 12, 31}, 159}, // day 366 of a leap year
        {2025, {2026, 1, 1}, 160},   // a past year
        {2027, {2026, 12, 31}, 0},   // a later year than today's
    };
    for (const auto& c : cases)
        EXPECT_EQ(mostDrawsByDate(c.year, c.today), c.most) << c.year << "-" << c.today.month << "-" << c.today.day;
}

// A page that offers periods the calendar rules out is refused as a whole: nothing is
// found and nothing written.
TEST(PagePlausibility, PeriodsNotYetDrawnRefuseThePage) {
    const shell::LocalTime today{2026, 11, 8};
    const DrawHistory known{{"2026128", "123456", "14"}};
    const auto pageOf = [](int from, int to, std::string_view digits) {
        std::string page = pageHead();
        for (int seq = to; seq >= from; --seq)
            page += pageRow("2026" + shell::zeroPadded(seq, 3), commaDigits(digits), "05");
        return page;
    };

    // Up to the most the date allows: taken.
    const PageScan fine = scanResultsPage(pageOf(129, 136, "781286"), known, today);
    EXPECT_TRUE(fine.plausible());
    EXPECT_EQ(fine.draws.size(), 8u);

    // 871 copies of one draw into 2026129..2026999, and one period past the limit.
    for (const int last : {999, 137}) {
        const PageScan scan = scanResultsPage(pageOf(129, last, "781286"), known, today);
        EXPECT_FALSE(scan.found()) << last;
        EXPECT_EQ(scan.implausiblePeriod, "2026137") << last;

        DrawHistory year2026;
        for (int seq = 1; seq <= 128; ++seq)
            year2026.push_back({"2026" + shell::zeroPadded(seq, 3), "123456", "14"});
        const UpdateFolder folder(year2026);
        const std::string before = shell::ReadTextFile(folder.file());
        const HistoryAppend applied = folder.add(pageOf(129, last, "781286"), today);
        EXPECT_TRUE(applied.written.empty());
        EXPECT_NE(applied.message().find("不可信"), std::string::npos) << applied.message();
        EXPECT_EQ(shell::ReadTextFile(folder.file()), before);
    }

    // True draws beside one period that cannot have been drawn, wherever the page
    // names it and whether or not the scan would take it: the page is refused whole.
    for (const char* impossible : {"2026500", "2027001", "2025161"}) {
        for (const bool atTop : {true, false}) {
            const std::string row = pageRow(impossible, commaDigits("999999"), "09");
            const std::string page = atTop ? pageHead() + row + pageOf(129, 136, "781286").substr(pageHead().size())
                                           : pageOf(129, 136, "781286") + row;
            const PageScan scan = scanResultsPage(page, known, today);
            EXPECT_FALSE(scan.found()) << impossible << " " << atTop;
            EXPECT_EQ(scan.implausiblePeriod, impossible) << atTop;
        }
    }

    // A past year holds at most 160 draws.
    const DrawHistory lastYear{{"2025160", "123456", "14"}};
    std::string page = pageHead() + pageRow("2025161", commaDigits("111111"), "01");
    EXPECT_EQ(scanResultsPage(page, lastYear, today).implausiblePeriod, "2025161");
}

// The window's history may be older than the file (another program appended in the
// meantime): the page is scanned against the file as it is under the lock, so a draw
// the file holds already is not written again, and the one after it is.
TEST(AddPageDraws, ScansThePageAgainstTheFileAsItIsNow) {
    const UpdateFolder folder("[h]\r\n2026=1111110122222202\r\n");
    const std::string page = pageRow("2026002", commaDigits("222222"), "02");
    const HistoryAppend applied = folder.add(page, shell::LocalTime{2026, 3, 1});
    EXPECT_TRUE(applied.complete()) << applied.message();
    EXPECT_TRUE(applied.written.empty());
    EXPECT_EQ(shell::ReadTextFile(folder.file()), "[h]\r\n2026=1111110122222202\r\n");

    const NewDrawsOutcome next = addPageDraws(folder.dir(), pageRow("2026003", commaDigits("333333"), "03") + page,
                                              shell::LocalTime{2026, 3, 1});
    EXPECT_EQ(next.before, (DrawHistory{{"2026001", "111111", "01"}, {"2026002", "222222", "02"}}));
    EXPECT_EQ(next.append.written, (DrawHistory{{"2026003", "333333", "03"}}));
    EXPECT_TRUE(next.check.clean());
    EXPECT_EQ(shell::ReadTextFile(folder.file()), "[h]\r\n2026=111111012222220233333303\r\n");
}

// What the page tells beside its draws reaches the caller: a cell that cannot be read
// (the draws before it appended), and the first draw of a new year held back while
// the old one seems to end early, taken once the player says the year is over.
TEST(AddPageDraws, TellsTheNoticeAndTheHeldBackYear) {
    const UpdateFolder folder("[h]\r\n2026=11111101\r\n");
    const std::string damaged =
        pageRow("2026003", "x,x,x,x,x,x,", "03") + pageRow("2026002", commaDigits("222222"), "02");
    const NewDrawsOutcome told = addPageDraws(folder.dir(), damaged, shell::LocalTime{2026, 3, 1});
    EXPECT_EQ(told.append.written, (DrawHistory{{"2026002", "222222", "02"}}));
    EXPECT_EQ(told.notice, "开奖结果页面中第2026003期的号码无法读出，该期及2026年其后的开奖数据没有更新。");

    const std::string newYear = pageRow("2027001", commaDigits("444444"), "04");
    const shell::LocalTime january{2027, 1, 10, 12, 0, 0, 0};
    const NewDrawsOutcome held = addPageDraws(folder.dir(), newYear, january);
    EXPECT_TRUE(held.append.written.empty());
    ASSERT_TRUE(held.unended);
    EXPECT_EQ(held.unended->year, 2026);
    const NewDrawsOutcome taken = addPageDraws(folder.dir(), newYear, january, true);
    EXPECT_EQ(taken.append.written, (DrawHistory{{"2027001", "444444", "04"}}));
    EXPECT_FALSE(taken.unended);
}

// Files may grow only up to a size while this lives: a write beyond it fails as on a
// full disk (EFBIG), instead of the signal that would end the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};

// Three years of gains after the file's one draw of 2024. The update returns exactly
// the draws of the years the file took, and stops at the first year it refuses:
// a later year is not written, or the file would skip the refused one.
TEST(AddPageDraws, ReturnsTheDrawsOfTheYearsWrittenAndStopsAtARefusedYear) {
    PageScan scan;
    scan.draws = {{"2024002", "111111", "01"},
                  {"2025001", "222222", "02"},
                  {"2025002", "333333", "03"},
                  {"2026001", "444444", "04"}};
    // The page lists them newest first; the years 2024 and 2025 are over by then.
    const std::string page = resultsPage(scan.draws.begin(), scan.draws.end());
    const auto add = [&page](const UpdateFolder& folder) { return folder.add(page, kLate2026, true); };
    const std::string before = "[h]\r\n2024=00000000\r\n";
    const std::string after2024 = "[h]\r\n2024=0000000011111101\r\n";
    const std::string afterAll = after2024 + "2025=2222220233333303\r\n2026=44444404\r\n";

    {
        SCOPED_TRACE("every year written");
        const UpdateFolder folder(before);
        const HistoryAppend applied = add(folder);
        EXPECT_TRUE(applied.complete());
        EXPECT_EQ(applied.written, scan.draws);
        EXPECT_EQ(shell::ReadTextFile(folder.file()), afterAll);
    }
    {
        SCOPED_TRACE("the disk fills after the first year");
        const UpdateFolder folder(before);
        HistoryAppend applied;
        {
            // Room for 2024's draws and for 2026's line, not for 2025's: an update that
            // went on past the refused year would write 2026.
            const std::string line2026 = "2026=44444404\r\n";
            const FileSizeLimit limit(after2024.size() + line2026.size() + 2);
            ASSERT_TRUE(limit.set());
            applied = add(folder);
        }
        EXPECT_EQ(applied.unwrittenYear, "2025");
        EXPECT_EQ(applied.written, DrawHistory{scan.draws.front()});
        EXPECT_EQ(shell::ReadTextFile(folder.file()), after2024);
        // No temporary file of the refused write is left beside the history.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.folder()))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
    {
        SCOPED_TRACE("a folder where the history file should be");
        const UpdateFolder folder("");
        std::filesystem::remove(folder.file());
        std::filesystem::create_directory(folder.file());
        const HistoryAppend applied = add(folder);
        EXPECT_TRUE(applied.refused()); // no history file: not read as an empty one
        EXPECT_TRUE(applied.written.empty());
        EXPECT_TRUE(std::filesystem::is_directory(folder.file()));
    }
    {
        SCOPED_TRACE("nothing found writes nothing");
        const UpdateFolder folder(before);
        const HistoryAppend applied = folder.add("");
        EXPECT_TRUE(applied.complete());
        EXPECT_TRUE(applied.written.empty());
        EXPECT_EQ(shell::ReadTextFile(folder.file()), before);
    }
}

} // namespace
} // namespace qxc::draws

namespace qxc::draws {
namespace {

// The page's cells of an earlier year continue that year, and a new year does not
// begin past missing draws of the old one: with the history at 2026128 a page of
// 2026135–150 and 2027001–003 takes nothing, and says why.
TEST_F(RealPageScan, OldYearCellsAreReadAndANewYearWaitsForTheOldOne) {
    DrawHistory history = prefix(at("2026128") + 1);
    // Beyond the real draws: 2026135..150 and 2027001..003 of invented numbers.
    DrawHistory page135;
    for (int s = 135; s <= 150; ++s)
        page135.push_back({"2026" + std::to_string(s), "123456", "07"});
    for (int s = 1; s <= 3; ++s)
        page135.push_back({"202700" + std::to_string(s), "654321", "0" + std::to_string(s)});
    const std::string page = resultsPage(page135.begin(), page135.end());
    const shell::LocalTime january3{2027, 1, 3};
    PageScan scan = scanResultsPage(page, history, january3);
    EXPECT_TRUE(scan.draws.empty());
    ASSERT_TRUE(scan.unended);
    EXPECT_EQ(*scan.unended, (UnendedYear{2026, 23}));
    EXPECT_EQ(historyWarningText(checkHistory(history, pagePeriods(page))), "2026年缺少第129至134期");
    // The player's word takes the new year; 2026's gap stays told.
    scan = scanResultsPage(page, history, january3, true);
    EXPECT_EQ(scan.draws, DrawHistory(page135.end() - 3, page135.end()));

    // History at 2026128 and 2027001: the page's 2026129.. grow 2026, 2027002 follows 2027001.
    history.push_back(page135[16]);
    DrawHistory listed(m_real.begin() + static_cast<std::ptrdiff_t>(at("2026129")), m_real.end());
    listed.push_back(page135[16]);
    listed.push_back(page135[17]);
    scan = scanResultsPage(resultsPage(listed.begin(), listed.end()), history, january3);
    DrawHistory expected(listed.begin(), listed.end() - 2);
    expected.push_back(page135[17]);
    EXPECT_EQ(scan.draws, expected);
    EXPECT_FALSE(scan.unended);
}

// A page that contradicts itself or the history is refused whole; one whose cell
// cannot be read is told; a UTF-16 page reads as any other.
TEST_F(RealPageScan, PagesThatAreNotWholeAreRefusedOrTold) {
    const DrawHistory history = prefix(at("2026128") + 1);
    const DrawHistory next(m_real.begin() + static_cast<std::ptrdiff_t>(at("2026129")), m_real.end()); // 129..133
    ASSERT_EQ(next.size(), 5u);
    const shell::LocalTime today{2027, 1, 3};
    const std::string good = resultsPage(next.begin(), next.end());
    ASSERT_EQ(scanResultsPage(good, history, today).draws, next);

    DrawRecord other = next[1];
    other.digits = other.digits == "000000" ? "111111" : "000000";
    DrawRecord changedKnown = history.back();
    changedKnown.last = changedKnown.last == "00" ? "01" : "00";
    const struct {
        const char* what;
        std::string page;
        std::string conflict; // the beginning of the refusal
    } refused[] = {
        {"a period twice with other numbers", pageHead() + pageRow(next[1]) + good + pageRow(other),
         "开奖结果页面不可信：它列出两次第2026130期"},
        {"a known draw with other numbers", good + pageRow(changedKnown), "开奖结果页面与历史数据不一致：第2026128期"},
    };
    for (const auto& c : refused) {
        const PageScan scan = scanResultsPage(c.page, history, today);
        EXPECT_TRUE(scan.draws.empty()) << c.what;
        ASSERT_TRUE(scan.refusal) << c.what;
        EXPECT_EQ(scan.refusal->code, ErrorCode::Refused) << c.what;
        EXPECT_EQ(scan.refusal->message.rfind(c.conflict, 0), 0u) << c.what << ": " << scan.refusal->message;
        const UpdateFolder folder(history);
        const std::string before = qxc::testing::readBytes(folder.file());
        EXPECT_TRUE(folder.add(c.page, today).refused()) << c.what;
        EXPECT_EQ(qxc::testing::readBytes(folder.file()), before) << c.what;
    }
    // The same draw listed twice is no conflict.
    EXPECT_EQ(scanResultsPage(good + pageRow(next[1]), history, today).draws, next);

    // An unreadable cell in the middle: the draws before it are taken, and it is told.
    std::string damaged = pageHead();
    for (auto it = next.rbegin(); it != next.rend(); ++it)
        damaged += it->period == "2026131" ? pageRow(it->period, "x,x,x,x,x,x,", it->last) : pageRow(*it);
    const PageScan scan = scanResultsPage(damaged, history, today);
    EXPECT_EQ(scan.draws, DrawHistory(next.begin(), next.begin() + 2));
    EXPECT_EQ(scan.notice, "开奖结果页面中第2026131期的号码无法读出，该期及2026年其后的开奖数据没有更新。");
    EXPECT_TRUE(scanResultsPage(good, history, today).notice.empty());

    // UTF-16, little- and big-endian, with and without the byte-order mark.
    std::string little, big;
    for (const char c : good) { // the page is ASCII but for its title, which the scan does not read
        const char unit = static_cast<unsigned char>(c) < 0x80 ? c : '?';
        little += unit;
        little += '\0';
        big += '\0';
        big += unit;
    }
    for (const std::string& bytes : {little, big, "\xFF\xFE" + little, "\xFE\xFF" + big})
        EXPECT_EQ(scanResultsPage(resultsPageText(bytes), history, today).draws, next);
    EXPECT_EQ(resultsPageText(shell::utf8ToGbk(good)), good);
}

} // namespace
} // namespace qxc::draws
