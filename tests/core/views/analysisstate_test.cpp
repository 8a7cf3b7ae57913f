#include "core/views/analysisstate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/shell/gbk.h"
#include "support/buildpaths.h"
#include "support/tempdir.h"

namespace qxc::views {
namespace {

using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

stats::StatRow row(std::array<std::string, stats::StatColumnCount> fields) { return stats::StatRow{std::move(fields)}; }

TEST(AnalysisState, FewerThanTwoLineBreaksMeanNoSavedState) {
    for (std::string_view text : {"", "a", "a\r\nb", "a\nb", "a\rb\rc\rd\r"})
        EXPECT_EQ(parseAnalysisState(text), std::nullopt) << text;
    EXPECT_EQ(parseAnalysisState("a\r\nb\r\n"), (AnalysisState{"a", "b", {}, {}}));
    EXPECT_EQ(parseAnalysisState("a\r\nb\r\nc"), (AnalysisState{"a", "b", {"c"}, {}}));
}

// A state saved with LF line ends (or a mix) is the same state: its rows and tickets
// used to count as no state and be replaced at the next exit.
TEST(AnalysisState, ReadsLfAndCrLfAlike) {
    const AnalysisState state{
        "★统计截止期号：2026128",
        "▲当前显示项目：全部形态 共2条",
        {"甲", "乙"},
        {row({"√", "F", "I", "1", "2", "3", "4", "1★2", "00001"}), row({"", "G", "J", "1", "2", "3", "4", "5", ""})}};
    const std::string crlf = analysisStateText(state);
    std::string lf;
    for (const char c : crlf) {
        if (c != '\r')
            lf += c;
    }
    EXPECT_EQ(parseAnalysisState(lf), state);
    std::string mixed = crlf;
    mixed.erase(mixed.find('\r'), 1); // the first line alone with LF
    EXPECT_EQ(parseAnalysisState(mixed), state);
}

// A line of nothing but bars: no empty ticket names, and a row takes its first nine
// fields without splitting the rest.
TEST(AnalysisState, LinesOfBarsCostNothing) {
    const std::string bars(1 << 20, '|');
    const auto state = parseAnalysisState("c\r\ns\r\n" + bars + "\r\n" + bars + "\r\n|F|I|1|2|3|4|5|6\r\n");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->ticketNames.empty());
    EXPECT_EQ(state->rows, (std::vector<stats::StatRow>{row({}), row({"", "F", "I", "1", "2", "3", "4", "5", "6"})}));
    EXPECT_EQ(parseAnalysisState("c\r\ns\r\n|a||b|\r\n")->ticketNames, (std::vector<std::string>{"a", "b"}));
}

// A state that is there but cannot be read is moved aside to data.bak, byte for byte,
// before anything can replace it; a missing or empty file is simply no state.
TEST(AnalysisState, UnreadableStateIsKeptAsBak) {
    TempDir dir;
    const std::string path = dir.file("data");
    const struct {
        const char* what;
        std::string bytes;
    } unreadable[] = {
        {"no line break", "★统计截止期号：2026128"},
        {"one line break", "a\r\nb"},
        {"a NUL byte", std::string("c\r\ns\r\n\r\n|F|I\0|1|2|3|4|5|6\r\n", 27)},
    };
    for (const auto& c : unreadable) {
        writeBytes(path, c.bytes);
        writeBytes(path + ".bak", "older");
        const StateLoad load = loadAnalysisState(path);
        EXPECT_TRUE(load.unreadable) << c.what;
        EXPECT_TRUE(load.kept) << c.what;
        EXPECT_FALSE(load.state) << c.what;
        EXPECT_EQ(load.message, kUnreadableStateKeptMessage) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_EQ(readBytes(path + ".bak"), c.bytes) << c.what;
    }
    std::filesystem::create_directory(path);
    EXPECT_TRUE(loadAnalysisState(path).unreadable);
    std::filesystem::remove(path);

    std::filesystem::remove(path + ".bak");
    for (const std::string bytes : {"", "c\ns\n\n"}) {
        if (bytes.empty())
            std::filesystem::remove(path);
        else
            writeBytes(path, bytes);
        const StateLoad load = loadAnalysisState(path);
        EXPECT_FALSE(load.unreadable) << bytes;
        EXPECT_TRUE(load.message.empty()) << bytes;
        EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << bytes;
    }
    writeBytes(path, "");
    EXPECT_FALSE(loadAnalysisState(path).unreadable);
}

TEST(AnalysisState, ReadsStatusTicketsAndRows) {
    const struct {
        const char* what;
        std::string_view text;
        AnalysisState expected;
    } cases[] = {
        {"status lines only, no tickets", "c\r\ns\r\n\r\n", {"c", "s", {}, {}}},
        {"tickets split at |", "c\r\ns\r\na.t|b.t\r\n", {"c", "s", {"a.t", "b.t"}, {}}},
        {"one row",
         "c\r\ns\r\n\r\n√|F|I|1.5|10|2|3|1★2|00001\r\n",
         {"c", "s", {}, {row({"√", "F", "I", "1.5", "10", "2", "3", "1★2", "00001"})}}},
        {"fields beyond the ninth ignored, empty order key kept",
         "c\r\ns\r\n\r\n|F|I|1|2|3|4|5||x|y\r\n",
         {"c", "s", {}, {row({"", "F", "I", "1", "2", "3", "4", "5", ""})}}},
        {"short row skipped, later rows kept",
         "c\r\ns\r\n\r\n|A|1|2|3|4|5|6|7\r\n|B|1|2\r\n\r\n|C|1|2|3|4|5|6|7\r\n",
         {"c",
          "s",
          {},
          {row({"", "A", "1", "2", "3", "4", "5", "6", "7"}), row({"", "C", "1", "2", "3", "4", "5", "6", "7"})}}},
        {"last line without a line break is not a row", "c\r\ns\r\n\r\n|A|1|2|3|4|5|6|7", {"c", "s", {}, {}}},
    };
    for (const auto& c : cases) {
        const auto state = parseAnalysisState(c.text);
        ASSERT_TRUE(state) << c.what;
        EXPECT_EQ(*state, c.expected) << c.what;
    }
}

TEST(AnalysisState, TextRoundTrip) {
    const AnalysisState state{"★统计截止期号：2026128",
                              "▲当前显示项目：全部形态 共2条",
                              {"甲.t", "乙.t"},
                              {row({"√", "○●●○○●定位", "第2位=3", "1.52", "100000", "12", "3", "1★12★3", "00002"}),
                               row({"", "○○○○○●定位", "第6位=7", "0.5", "100000", "40", "7", "7", ""})}};
    const std::string text = analysisStateText(state);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(parseAnalysisState(text), state);

    const AnalysisState empty{"c", "s", {}, {}};
    EXPECT_EQ(analysisStateText(empty), "c\r\ns\r\n\r\n");
    EXPECT_EQ(parseAnalysisState(analysisStateText(empty)), empty);
}

// A GBK file as the exit writes it, with a damaged row in the middle.
TEST(AnalysisState, ReadsTheGbkFileAndWritesItsRowsBack) {
    const std::string fixture = qxc::testing::fixturePath("state/data");
    const auto state = readAnalysisState(fixture);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->cutoffText, "★统计截止期号：2026128");
    EXPECT_EQ(state->shownText, "▲当前显示项目：全部形态 共3条");
    EXPECT_EQ(state->ticketNames, (std::vector<std::string>{"2026129第1单.t", "2026129第2单.t"}));
    ASSERT_EQ(state->rows.size(), 2u);
    EXPECT_EQ(state->rows[0], row({"√", "○●●○○●定位", "第2位=3", "1.52", "100000", "12", "3", "1★12★3", "00003"}));
    EXPECT_EQ(state->rows[1][stats::Form], "○○○○○●定位");
    EXPECT_EQ(state->rows[1][stats::OrderKey], "00001");

    TempDir dir;
    const std::string path = dir.file("data");
    ASSERT_TRUE(writeAnalysisState(path, *state));
    EXPECT_EQ(readAnalysisState(path), state);
    // Written in GBK: the first line's bytes.
    EXPECT_EQ(readBytes(path).substr(0, 9), "\xA1\xEF\xCD\xB3\xBC\xC6\xBD\xD8\xD6");

    EXPECT_EQ(readAnalysisState(dir.file("missing")), std::nullopt);
    writeBytes(path, "\xEF\xBB\xBF");
    EXPECT_EQ(readAnalysisState(path), std::nullopt);
}

// Rows made one at a time are written as the same text as the rows held whole, over
// many pieces of the streamed write.
TEST(AnalysisState, RowsFromASourceWriteTheSameFile) {
    AnalysisState state;
    state.cutoffText = "★统计截止期号：2026128";
    state.shownText = "▲当前显示项目：位码 共30000条";
    state.ticketNames = {"a", "b"};
    for (int i = 0; i < 30000; ++i)
        state.rows.push_back(row({i % 3 ? "" : "√", "位码", std::to_string(i), "1", "15", "2", "3",
                                  std::string(80, '*') + "★" + std::to_string(i), "00001"}));
    TempDir dir;
    const std::string path = dir.file("data");
    ASSERT_TRUE(writeAnalysisState(path, state, stats::rowSource(state.rows)));
    EXPECT_EQ(readBytes(path), shell::utf8ToGbk(analysisStateText(state)));
    EXPECT_EQ(readAnalysisState(path), state);

    // Beyond the size that start-up reads whole: the texts and tickets without rows.
    const auto head = readAnalysisState(path, 100'000);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->cutoffText, state.cutoffText);
    EXPECT_EQ(head->shownText, kNoDataShownText);
    EXPECT_EQ(head->ticketNames, state.ticketNames);
    EXPECT_TRUE(head->rows.empty());
    // Nor are such rows written: the state goes as start-up would read it.
    ASSERT_TRUE(writeAnalysisState(path, state, stats::rowSource(state.rows), 100'000));
    EXPECT_EQ(readAnalysisState(path), head);

    writeBytes(path, std::string(200'000, 'x')); // no line breaks at all: no saved state
    EXPECT_FALSE(readAnalysisState(path, 100'000));
}

// More row lines than the largest form view has items: a small file of tiny rows
// that would take hundreds of times its size as rows. The texts and tickets stay.
TEST(AnalysisState, MoreRowsThanAFormViewHasAreNotKept) {
    const std::string head = "c\r\ns\r\nt1|t2\r\n";
    const std::string twoRows = "||||||||\r\n|F|I|1|2|3|4|5|6\r\n";
    EXPECT_EQ(parseAnalysisState(head + twoRows, 2)->rows.size(), 2u);
    const auto tooMany = parseAnalysisState(head + twoRows + "||||||||\r\n", 2);
    ASSERT_TRUE(tooMany);
    EXPECT_EQ(tooMany->cutoffText, "c");
    EXPECT_EQ(tooMany->shownText, kNoDataShownText);
    EXPECT_EQ(tooMany->ticketNames, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_TRUE(tooMany->rows.empty());

    // Nor does the exit write more than start-up reads: the rows are not even made.
    AnalysisState state{"c", "s", {"t1"}, {}};
    std::size_t made = 0;
    const stats::StatRowSource rows{kMaxAnalysisStateRows + 1, [&made](std::size_t) {
                                        ++made;
                                        return stats::StatRow{};
                                    }};
    TempDir dir;
    const std::string path = dir.file("data");
    ASSERT_TRUE(writeAnalysisState(path, state, rows));
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(readAnalysisState(path), (AnalysisState{"c", std::string(kNoDataShownText), {"t1"}, {}}));
}

// The ticket list is saved on its own: line 3 changes, every other byte of the file
// stays (damaged rows, bytes that are no GBK, a large grid streamed through), and a
// file that is no state becomes one with the names.
TEST(AnalysisState, TicketNamesAloneAreRewritten) {
    TempDir dir;
    const std::string path = dir.file("data");
    std::string rows;
    for (int i = 0; i < 200000; ++i) // about 5 MB: several pieces of the copy
        rows += "√|位码|1-2-3-4-5-" + std::to_string(i % 10) + "|||||\xFF|0\r\n";
    const std::string head = "\xA1\xEF\xCD\xB3\r\n\x81\r\n";
    writeBytes(path, head + "old|\xFF\xFEname\r\n" + rows + "damaged row\r\n");

    // A name read with bytes that are no GBK goes back with those bytes.
    auto names = readAnalysisState(path)->ticketNames;
    ASSERT_EQ(names.size(), 2u);
    names.push_back("2026130期完全投注单-1");
    ASSERT_TRUE(writeTicketNames(path, names));
    EXPECT_EQ(readBytes(path), head + "old|\xFF\xFEname|" + shell::utf8ToGbk("2026130期完全投注单-1") + "\r\n" + rows +
                                   "damaged row\r\n");

    ASSERT_TRUE(writeTicketNames(path, {}));
    EXPECT_EQ(readBytes(path), head + "\r\n" + rows + "damaged row\r\n");

    for (const std::string& notAState : {std::string(), std::string("one line\r\n")}) {
        writeBytes(path, notAState);
        ASSERT_TRUE(writeTicketNames(path, {"a", "b"}));
        const auto state = readAnalysisState(path);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->ticketNames, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(state->cutoffText, kNoDataCutoffText);
        EXPECT_TRUE(state->rows.empty());
    }
    const std::string missing = dir.file("missing");
    ASSERT_TRUE(writeTicketNames(missing, {"a"}));
    EXPECT_EQ(readAnalysisState(missing)->ticketNames, std::vector<std::string>{"a"});
}

// The list's rewrite finds line 3 as the reader does, whatever ends the lines: the
// texts and every row of a state saved with LF, LF CR or mixed line ends stay, the
// first row is not taken for the names, and the new list reads back.
TEST(AnalysisState, TicketNamesKeepAStateOfAnyLineEnds) {
    const std::vector<std::string> breaks = {"\r\n", "\n", "\n\r"};
    TempDir dir;
    const std::string path = dir.file("data");
    const std::vector<std::string> lines = {"c", "s", "old", "√|位码|1|1|15|2|3|x|00002", "|位码|2|1|15|2|3|y|00001"};
    // Every choice of line end for each of the five lines, and a file without the last one.
    for (std::size_t layout = 0; layout < 243; ++layout) {
        std::string text;
        std::size_t pick = layout;
        for (const std::string& line : lines) {
            text += line + breaks[pick % 3];
            pick /= 3;
        }
        for (const bool lastBreak : {true, false}) {
            const std::string bytes = lastBreak ? text : text.substr(0, text.find_last_not_of("\r\n") + 1);
            writeBytes(path, bytes);
            const auto before = readAnalysisState(path);
            ASSERT_TRUE(before) << layout;
            ASSERT_TRUE(writeTicketNames(path, {"old", "new"})) << layout;
            const auto after = readAnalysisState(path);
            ASSERT_TRUE(after) << layout;
            AnalysisState expected = *before;
            expected.ticketNames = {"old", "new"};
            EXPECT_EQ(after, expected) << layout << " " << lastBreak;
            EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << layout;
        }
    }

    // The names as the file's last line: a line break follows them now.
    writeBytes(path, "c\ns\nold");
    ASSERT_TRUE(writeTicketNames(path, {"a"}));
    EXPECT_EQ(readBytes(path), "c\ns\na\r\n");

    // A file that no reader takes for a state is kept aside before it is replaced.
    writeBytes(path, "only one line\n");
    ASSERT_TRUE(writeTicketNames(path, {"a"}));
    EXPECT_EQ(readBytes(path + ".bak"), "only one line\n");
    EXPECT_EQ(readAnalysisState(path)->ticketNames, std::vector<std::string>{"a"});
}

} // namespace
} // namespace qxc::views
