#include "core/draws/drawimport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/draws/historycheck.h"
#include "core/draws/historyfile.h"
#include "core/draws/stalehistory.h"
#include "core/shell/anytext.h"
#include "core/shell/appdir.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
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

// 2026001 .. 2026<count>, digits and last number following from the sequence.
DrawHistory year2026(int count) {
    // Draw 128 comes out as 2026128, 888123, 08, since 128 % 10 is 8 and 128 % 15 is 8. Cases that
    // repeat a draw of the history rely on these values, so a change to the formulas must be made
    // there too.
    DrawHistory history;
    for (int s = 1; s <= count; ++s) {
        // Six digits and two digits, each with room for the closing NUL.
        char period[16], digits[7], last[3];
        std::snprintf(period, sizeof period, "2026%03d", s);
        std::snprintf(digits, sizeof digits, "%d%d%d123", s % 10, s % 10, s % 10);
        // The remainder by 15 keeps the last number within 0 to 14, the range the game allows.
        std::snprintf(last, sizeof last, "%02d", s % 15);
        history.push_back(draw(period, digits, last));
    }
    return history;
}

// A day by which every period these tests import has been drawn.
constexpr shell::LocalTime kLate2027{2027, 12, 30, 12, 0, 0, 0};

// A data folder whose history file holds history. The import goes in as the window's
// and the CLI's does: under the data lock, against the file as it is then.
class ImportFolder {
public:
    explicit ImportFolder(const DrawHistory& history, bool withHistoryFolder = true) {
        if (!withHistoryFolder)
            return;
        std::filesystem::create_directories(m_appDir.path("data\\CPdata"));
        writeBytes(path(), qxc::testing::historyFileText(history).value());
    }
    std::string path() const { return m_appDir.path(shell::paths::kHistory); }
    ImportOutcome import(std::string_view bytes, bool yearEnded = false) const {
        return importDraws(bytes, m_appDir, kLate2027, yearEnded);
    }

private:
    TempDir m_dir;
    shell::AppDir m_appDir{m_dir.path()};
};

std::vector<std::string> periods(const DrawHistory& draws) {
    std::vector<std::string> result;
    for (const DrawRecord& d : draws)
        result.push_back(d.period);
    return result;
}

// Every layout a results site may hand out reads as the same three draws.
TEST(DrawImport, ReadsTheLayoutsOfResultsSites) {
    const DrawHistory expected{draw("2026129", "123456", "14"), draw("2026130", "000789", "03"),
                               draw("2026131", "505050", "00")};
    // The layouts differ in order, separators, encoding, date columns and the width of the period:
    // 26129 must become 2026129, and a last number written as 3 must become 03.
    const struct {
        const char* name;
        std::string bytes;
    } layouts[] = {
        {"plain, oldest first", "2026129 123456 14\n2026130 000789 03\n2026131 505050 00\n"},
        {"CR LF, newest first", "2026131 505050 00\r\n2026130 000789 03\r\n2026129 123456 14\r\n"},
        {"five-digit periods, digits apart", "26129 1 2 3 4 5 6 14\n26130 0 0 0 7 8 9 3\n26131 5 0 5 0 5 0 0\n"},
        {"CSV with header and dates",
         "期号,开奖日期,开奖号码,末位\n2026129,2026-11-10,\"1,2,3,4,5,6\",14\n2026130,2026/11/13,\"0,0,0,7,8,9\",3\n"
         "2026131,2026.11.15,\"5,0,5,0,5,0\",0\n"},
        {"UTF-8 BOM, date first, tabs",
         "\xEF\xBB\xBF日期\t期号\t号码\n2026-11-10(二)\t2026129\t123456\t14\n2026-11-13 21:30\t2026130\t000789\t03\n"
         "2026年11月15日\t2026131\t505050\t0\n"},
        {"GBK with a header and blank lines",
         shell::utf8ToGbk("七星彩开奖号码\r\n\r\n第2026131期 505050+00 星期日\r\n\r\n第2026130期 000789+03 星期五\r\n"
                          "第2026129期 123456+14 星期二\r\n")},
        {"date as eight digits, last column", "2026129|123456|14|20261110\n2026130|000789|3|20261113\n"
                                              "2026131|505050|0|20261115"},
        {"full-width separators", "2026129，1，2，3，4，5，6，14\n2026130　000789　03\n2026131；505050；00\n"},
        // The six digits and the last number joined: eight digits for a two-digit last,
        // seven for a one-digit one, in each separator; 12345614 is no date.
        {"joined, blanks and commas", "2026129 12345614\n2026130,0007893\n2026131\t50505000\n"},
        {"joined, other separators", "2026129;12345614\r\n2026130|00078903\r\n2026131+5050500\r\n"},
        {"joined, full-width and quotes", "2026129，12345614\n“2026130”　“0007893”\n第2026131期 50505000\n"},
        {"joined, with a date", "2026129,2026-11-10,12345614\n2026130,20261113,00078903\n2026131,5050500,20261115\n"},
    };
    for (const auto& layout : layouts) {
        const ImportFile file = parseImportFile(layout.bytes);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(file.problems.empty()) << layout.name << ": " << importProblemText(file.problems.front());
        DrawHistory read;
        for (const ImportedDraw& imported : file.draws)
            read.push_back(imported.draw);
        // The file's own order may be newest first. Periods of seven digits sort as text in the
        // order of time.
        std::sort(read.begin(), read.end(),
                  [](const DrawRecord& a, const DrawRecord& b) { return a.period < b.period; });
        EXPECT_EQ(read, expected) << layout.name;

        // The history ends at 2026128, so all three draws follow it without a gap. The appended
        // draws are compared unsorted: the plan itself has to put them oldest first, whatever the
        // file's order.
        const ImportPlan plan = planImport(file, year2026(128));
        EXPECT_EQ(plan.append, expected) << layout.name;
        EXPECT_TRUE(plan.problems.empty()) << layout.name;
    }
}

// Bad lines are reported with their line numbers; nothing after a gap is appended.
TEST(DrawImport, ReportsBadLinesAndStopsAtAGap) {
    const DrawHistory history = year2026(128);
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> appended;
        std::vector<std::pair<std::size_t, ImportProblemKind>> problems; // line, kind
        std::size_t present;
    } cases[] = {
        {"gap: 2026129 missing",
         "2026130 123456 01\n2026131 123456 02\n",
         {},
         {{1, ImportProblemKind::AfterGap}, {2, ImportProblemKind::AfterGap}},
         0},
        {"gap inside the file",
         "2026129 123456 01\n2026130 123456 02\n2026132 123456 03\n2026133 123456 04\n",
         {"2026129", "2026130"},
         {{3, ImportProblemKind::AfterGap}, {4, ImportProblemKind::AfterGap}},
         0},
        {"malformed line makes a gap",
         "2026129 123456 01\n2026130 12a456 02\n2026131 123456 03\n",
         {"2026129"},
         {{2, ImportProblemKind::Malformed}, {3, ImportProblemKind::AfterGap}},
         0},
        {"last number 15", "2026129 123456 15\n", {}, {{1, ImportProblemKind::LastTooLarge}}, 0},
        {"last number 14 is fine", "2026129 123456 14\n", {"2026129"}, {}, 0},
        {"equal duplicate appended once",
         "2026129 123456 01\n2026129 123456 01\n2026130 123456 02\n",
         {"2026129", "2026130"},
         {{2, ImportProblemKind::Duplicate}},
         0},
        {"differing duplicate refused",
         "2026129 123456 01\n2026129 654321 01\n2026130 123456 02\n",
         {},
         {{1, ImportProblemKind::Duplicate}, {2, ImportProblemKind::Duplicate}, {3, ImportProblemKind::AfterGap}},
         0},
        {"present and equal", "2026127 777123 07\n2026128 888123 08\n2026129 123456 01\n", {"2026129"}, {}, 2},
        {"present and different: reported, kept",
         "2026128 000000 00\n2026129 123456 01\n",
         {"2026129"},
         {{1, ImportProblemKind::Differs}},
         0},
        {"next year must start at 001", "2027002 123456 01\n", {}, {{1, ImportProblemKind::AfterGap}}, 0},
        {"next year while 2026 seems to lack draws",
         "2027001 123456 01\n2027002 123456 02\n",
         {},
         {{1, ImportProblemKind::YearNotEnded}, {2, ImportProblemKind::YearNotEnded}},
         0},
        {"a whole year skipped", "2028001 123456 01\n", {}, {{1, ImportProblemKind::AfterGap}}, 0},
        {"wrong field count",
         "2026129 123456\n2026130 12345 6 01\n",
         {},
         {{1, ImportProblemKind::Malformed}, {2, ImportProblemKind::Malformed}},
         0},
        {"period of 6 digits", "202612 123456 01\n", {}, {{1, ImportProblemKind::Malformed}}, 0},
        {"header and notes only", "期号 号码\n说明：以下无数据\n\n", {}, {}, 0},
    };
    for (const auto& c : cases) {
        const ImportPlan plan = planImport(parseImportFile(c.text), history);
        EXPECT_EQ(periods(plan.append), c.appended) << c.name;
        std::vector<std::pair<std::size_t, ImportProblemKind>> problems;
        for (const ImportProblem& problem : plan.problems)
            problems.emplace_back(problem.line, problem.kind);
        EXPECT_EQ(problems, c.problems) << c.name;
        EXPECT_EQ(plan.present, c.present) << c.name;
    }

    // The texts name the line and the period.
    const ImportPlan plan = planImport(parseImportFile("2026129 123456 01\n2026131 123456 03\n"), history);
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(importProblemText(plan.problems[0]),
              "第2行 2026131期：前面缺期（2026年缺少第130期，其后的数据没有导入）");
    EXPECT_EQ(plan.gap, (PeriodGap{2026, 130, 130}));
}

// A line is judged by all of its fields however many it holds: a field that is no
// number long after the ninth number still makes it "not digits", and one line of a
// whole file's draws is one malformed line.
TEST(DrawImport, LinesWithManyFieldsAreJudgedWhole) {
    std::string oneLine;
    for (int k = 0; k < 20000; ++k)
        oneLine += "2026129 123456 14,";
    const struct {
        const char* what;
        std::string line;
        std::size_t draws;
        std::string detail; // of the one problem; empty when there is none
    } cases[] = {
        {"full-width separators", "2026129，1；2、3　4｜5＋6“14”", 1, ""},
        {"ten numbers", "2026129 1 2 3 4 5 6 7 8 9 10", 0, "须为期号、6个开奖正号和末位号码"},
        {"a word with digits after the ninth number", "2026129 1 2 3 4 5 6 7 8 9 10 x9", 0, "含有不是数字的号码"},
        {"a bad period before many numbers", "202612 1 2 3 4 5 6 7 8 9 x9", 0, "期号须为7位或5位数字"},
        {"a whole file on one line", oneLine, 0, "须为期号、6个开奖正号和末位号码"},
    };
    for (const auto& c : cases) {
        const ImportFile file = parseImportFile(c.line + "\n");
        EXPECT_EQ(file.draws.size(), c.draws) << c.what;
        ASSERT_EQ(file.problems.size(), c.detail.empty() ? 0u : 1u) << c.what;
        if (!c.detail.empty()) {
            EXPECT_EQ(file.problems[0].detail, c.detail) << c.what;
            EXPECT_EQ(file.problems[0].line, 1u) << c.what;
        }
    }
    EXPECT_EQ(parseImportFile("2026129，1；2、3　4｜5＋6“14”\n").draws.at(0).draw,
              (DrawRecord{"2026129", "123456", "14"}));
}

TEST(DrawImport, OlderDrawsAndAnEmptyHistory) {
    // Draws before the history's first draw are left out, not refused.
    const DrawHistory history{draw("2005001", "123456", "01"), draw("2005002", "123456", "02")};
    // One draw of each kind: 2004150 lies before the history's start, 2005001 is in it and 2005003
    // follows its end.
    ImportPlan plan = planImport(parseImportFile("2004150 111111 01\n2005001 123456 01\n2005003 123456 03\n"), history);
    EXPECT_EQ(plan.leftOut, 1u);
    EXPECT_EQ(plan.present, 1u);
    EXPECT_EQ(periods(plan.append), std::vector<std::string>{"2005003"});
    EXPECT_TRUE(plan.problems.empty());

    // An empty history starts with the first complete year of the file.
    plan =
        planImport(parseImportFile("2004101 855851 01\n2004102 417693 06\n2005001 123456 04\n2005002 000000 00\n"), {});
    // 2004 starts at 101 in this file and is incomplete, so its two draws are left out and 2005,
    // which has its 001, becomes the start.
    EXPECT_EQ(periods(plan.append), (std::vector<std::string>{"2005001", "2005002"}));
    EXPECT_EQ(plan.leftOut, 2u);
    EXPECT_TRUE(plan.problems.empty());
    // A file of one partial year cannot start a history.
    plan = planImport(parseImportFile("2026100 123456 01\n2026101 123456 02\n"), {});
    EXPECT_TRUE(plan.append.empty());
    EXPECT_EQ(plan.problems.size(), 2u);
    // With 2026100 as the earliest draw, numbers 1 to 99 are missing, and both lines are reported.
    EXPECT_EQ(plan.gap, (PeriodGap{2026, 1, 99}));
}

TEST(DrawImport, AppendsYearByYearAndChecksTheHistory) {
    const DrawHistory history = year2026(127);
    const ImportFolder folder(history);
    const std::string path = folder.path();

    // Newest first, across the new year, with a gap in the new year.
    const std::string file =
        "2027004 123456 04\n2027002 123456 02\n2027001 123456 01\n2026129 123456 00\n2026128 123456 14\n";
    const ImportOutcome outcome = folder.import(file, true);
    EXPECT_EQ(outcome.historyBefore, history);
    EXPECT_EQ(periods(outcome.appended), (std::vector<std::string>{"2026128", "2026129", "2027001", "2027002"}));
    ASSERT_EQ(outcome.problems.size(), 1u);
    EXPECT_EQ(outcome.problems[0].line, 1u);
    EXPECT_FALSE(outcome.clean());
    EXPECT_EQ(historyWarningText(outcome.check), "2027年缺少第3期");

    DrawHistory expected = history;
    expected.insert(expected.end(), outcome.appended.begin(), outcome.appended.end());
    EXPECT_EQ(loadHistory(path), expected);
    EXPECT_EQ(shell::ReadIniValue("h", "2027", path), "1234560112345602");

    const std::string summary = importSummaryText(outcome);
    EXPECT_NE(summary.find("导入了4期开奖数据：2026128至2027002期。"), std::string::npos) << summary;
    EXPECT_NE(summary.find("第1行 2027004期：前面缺期"), std::string::npos) << summary;

    // Again, with the missing draw: it and the rest go in, the check is clean.
    const ImportOutcome again = folder.import(file + "2027003 123456 03\n", true);
    EXPECT_EQ(again.historyBefore, expected);
    EXPECT_EQ(periods(again.appended), (std::vector<std::string>{"2027003", "2027004"}));
    EXPECT_TRUE(again.clean());
    EXPECT_EQ(again.present, 4u);
    EXPECT_TRUE(again.check.clean());
}

TEST(DrawImport, AYearTheFileRefusesEndsTheImportThere) {
    const ImportFolder folder({}, false); // the history file's folder does not exist
    const ImportOutcome outcome = folder.import("2026001 123456 01\n2026002 123456 02\n");
    EXPECT_TRUE(outcome.appended.empty());
    ASSERT_EQ(outcome.problems.size(), 2u);
    EXPECT_EQ(outcome.problems[0].kind, ImportProblemKind::Unwritten);
    EXPECT_EQ(outcome.problems[1].line, 2u);
}

TEST(DrawImport, DecodesUtf8AndGbk) {
    EXPECT_EQ(shell::textToUtf8("\xEF\xBB\xBF期号"), "期号");
    EXPECT_EQ(shell::textToUtf8("期号"), "期号");
    EXPECT_EQ(shell::textToUtf8(shell::utf8ToGbk("期号")), "期号");
    // UTF-16 with the low byte first, told by its mark FF FE. The length is given because the text
    // contains a NUL, and the literal is split because the digit 1 would otherwise be read as part
    // of the hex escape.
    EXPECT_EQ(shell::textToUtf8(std::string("\xFF\xFE\x1F\x67\xF7\x53"
                                            "1\0",
                                            8)),
              "期号1");
    // The same text with the high byte first, mark FE FF. Here the split keeps the 1 out of the
    // octal escape.
    EXPECT_EQ(shell::textToUtf8(std::string("\xFE\xFF\x67\x1F\x53\xF7\0"
                                            "1",
                                            8)),
              "期号1");
    // A lone byte that is neither: no crash, the line is skipped or reported.
    const ImportFile file = parseImportFile(std::string("2026129 12\xFF"
                                                        "456 14\n\xC3\n",
                                                        20));
    // The first line has a stray byte among its digits and the second is a single byte without
    // meaning. Neither gives a draw, and just one of them is reported.
    EXPECT_EQ(file.draws.size(), 0u);
    EXPECT_EQ(file.problems.size(), 1u);
}

TEST(HistoryCheck, FindsGapsAndRepeatsInsideEachYear) {
    const struct {
        const char* name;
        DrawHistory history;
        std::vector<std::string> later;
        std::string warning;
    } cases[] = {
        {"clean", year2026(3), {}, ""},
        {"known later period beyond a gap", year2026(127), {"2026129", "2026130"}, "2026年缺少第128期"},
        {"later periods that follow", year2026(127), {"2026128", "2026126"}, ""},
        {"range", year2026(10), {"2026014"}, "2026年缺少第11至13期"},
        {"next year not from 001", year2026(10), {"2027003"}, "2027年缺少第1至2期"},
        {"whole year", year2026(10), {"2028001"}, "缺少2027年的开奖数据"},
        {"an earlier year's known periods after the next year began",
         [] {
             DrawHistory history = year2026(10);
             history.push_back(draw("2027001", "123456", "01"));
             return history;
         }(),
         {"2026013", "2027002", "2027004"},
         "2026年缺少第11至12期；2027年缺少第3期"},
        {"gap inside the history",
         {draw("2026001", "123456", "01"), draw("2026003", "123456", "01")},
         {},
         "2026年缺少第2期"},
        {"repeat inside the history",
         {draw("2026001", "123456", "01"), draw("2026001", "123456", "01")},
         {},
         "2026年第1期重复"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyWarningText(checkHistory(c.history, c.later)), c.warning) << c.name;

    HistoryCheck many;
    for (int year = 2020; year < 2025; ++year)
        many.gaps.push_back({year, 5, 5});
    EXPECT_EQ(historyWarningText(many), "2020年缺少第5期；2021年缺少第5期；2022年缺少第5期等");
}

} // namespace
} // namespace qxc::draws

namespace qxc::draws {
namespace {

// The first draw of a new year waits for the player's word while the old year seems
// to end early by the calendar (as the stale notice counts); a draw that continues
// an earlier year is taken after the new year began, and that year's line grows.
TEST(DrawImport, NewYearWaitsWhileTheOldOneLacksDraws) {
    // The real history up to 2026128: 2026 would have about 151 draws.
    const auto text = shell::readFileBytes(qxc::testing::fixturePath("qxc_history.txt"));
    ASSERT_TRUE(text);
    DrawHistory real = qxc::testing::fromFirstCompleteYear(qxc::testing::plainDraws(*text));
    real.erase(std::find_if(real.begin(), real.end(), [](const DrawRecord& d) { return d.period > "2026128"; }),
               real.end());
    ASSERT_EQ(real.back().period, "2026128");
    const auto unended = unendedYearBefore(real, "2027001");
    ASSERT_TRUE(unended);
    EXPECT_EQ(yearEndQuestion(*unended), "2026年似乎还缺约23期，确定2026年已经结束吗？");
    EXPECT_EQ(probablyMissingOfYear(real, 2026), 23);
    // A complete year asks nothing; neither does a draw that is not a new year's first.
    const DrawHistory upTo2025(real.begin(), std::find_if(real.begin(), real.end(),
                                                          [](const DrawRecord& d) { return d.period >= "2026001"; }));
    EXPECT_FALSE(unendedYearBefore(upTo2025, "2026001"));
    EXPECT_FALSE(unendedYearBefore(real, "2026129"));
    EXPECT_FALSE(unendedYearBefore({}, "2026001"));

    const ImportFolder folder(real);
    const std::string path = folder.path();
    const std::string file = "2026129 111111 01\n2026130 222222 02\n2027001 333333 03\n2027002 444444 04\n";
    ImportOutcome outcome = folder.import(file);
    EXPECT_EQ(periods(outcome.appended), (std::vector<std::string>{"2026129", "2026130"}));
    ASSERT_TRUE(outcome.unended);
    EXPECT_EQ(outcome.unended->missing, 21);
    ASSERT_EQ(outcome.problems.size(), 2u);
    EXPECT_EQ(importProblemText(outcome.problems[0]),
              "第3行 2027001期：新一年的数据没有导入（2026年似乎还缺约21期，2027年的开奖数据没有写入）");
    EXPECT_EQ(outcome.problems[1].kind, ImportProblemKind::YearNotEnded);

    // The player's word: the new year begins.
    DrawHistory history = loadHistory(path);
    outcome = folder.import(file, true);
    EXPECT_EQ(periods(outcome.appended), (std::vector<std::string>{"2027001", "2027002"}));
    EXPECT_TRUE(outcome.clean());

    // 2026131 after 2027 began: it joins 2026, the 2027 line stays after it.
    outcome = folder.import("2026131 555555 05\n2026133 777777 07\n2027003 666666 06\n");
    EXPECT_EQ(periods(outcome.appended), (std::vector<std::string>{"2026131", "2027003"}));
    ASSERT_EQ(outcome.problems.size(), 1u);
    EXPECT_EQ(importProblemText(outcome.problems[0]),
              "第2行 2026133期：前面缺期（2026年缺少第132期，其后的数据没有导入）");
    history = loadHistory(path);
    ASSERT_EQ(history.size(), real.size() + 6);
    EXPECT_EQ(history[history.size() - 4], (DrawRecord{"2026131", "555555", "05"}));
    EXPECT_EQ(history.back(), (DrawRecord{"2027003", "666666", "06"}));
    EXPECT_EQ(shell::ReadIniValue("h", "2027", path), "333333034444440466666606");
    EXPECT_EQ(shell::ReadIniValue("h", "2026", path).size(), 131u * 8);
}

// Lines without a draw are skipped and named; a file without any draw says so.
TEST(DrawImport, NamesSkippedLinesAndFilesWithoutADraw) {
    const DrawHistory history = year2026(5);
    const ImportFile file = parseImportFile("期号,号码\nabc,def\n\n2026006 123456 07\n");
    EXPECT_EQ(file.skipped, (std::vector<SkippedLine>{{1, "期号,号码"}, {2, "abc,def"}}));
    EXPECT_EQ(skippedLineText(file.skipped[1]), "第2行：不含开奖号码，已跳过（“abc,def”）");

    const ImportFolder folder(history);
    const std::string path = folder.path();
    const std::string before = readBytes(path);
    const struct {
        const char* what;
        std::string bytes;
    } empty[] = {
        {"an empty file", ""},
        {"a saved error page", "<html><head><title>404 Not Found</title></head>\r\n<body><h1>404 Not Found</h1>"
                               "</body></html>\r\n"},
        {"NUL bytes", std::string(4096, '\0')},
        {"words only", "abc,def\n"},
    };
    for (const auto& c : empty) {
        const ImportOutcome outcome = folder.import(c.bytes);
        EXPECT_TRUE(outcome.foundNoDraw) << c.what;
        EXPECT_FALSE(outcome.clean()) << c.what;
        EXPECT_EQ(importSummaryText(outcome).rfind(std::string(kNoDrawInFileMessage), 0), 0u) << c.what;
        EXPECT_EQ(readBytes(path), before) << c.what;
    }
    // Many skipped lines: the first are named, the rest counted.
    std::string notes;
    for (int i = 0; i < 1000; ++i)
        notes += "note\n";
    const ImportFile many = parseImportFile(notes + "2026006 123456 07\n");
    EXPECT_EQ(many.skipped.size(), kNamedSkippedLines);
    EXPECT_EQ(many.skippedCount, 1000u);
    EXPECT_NE(skippedLinesText(many.skipped, many.skippedCount).find("……另有995行"), std::string::npos);
    // Control characters of a skipped line are not shown as they are.
    EXPECT_EQ(parseImportFile(std::string("a\0b", 3)).skipped.front().excerpt, "a?b");
    // A file with a draw is not "without a draw", however many lines are skipped.
    EXPECT_FALSE(folder.import("abc\n2026006 123456 07\n").foundNoDraw);
}

} // namespace
} // namespace qxc::draws
