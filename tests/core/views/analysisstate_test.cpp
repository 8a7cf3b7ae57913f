#include "core/views/analysisstate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/stats/formview.h"
#include "support/buildpaths.h"
#include "support/randomdraws.h"
#include "support/tempdir.h"

namespace qxc::views {
namespace {

using qxc::testing::randomDraws;
using qxc::testing::readBytes;
using qxc::testing::TempDir;
using qxc::testing::writeBytes;

stats::StatRow row(std::array<std::string, stats::StatColumnCount> fields) { return stats::StatRow{std::move(fields)}; }

TEST(AnalysisState, FewerThanTwoLineBreaksMeanNoSavedState) {
    for (std::string_view text : {"", "a", "a\r\nb", "a\nb", "a\n\rb"})
        EXPECT_EQ(parseAnalysisState(text).code(), ErrorCode::Malformed) << text;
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
        EXPECT_TRUE(load.unreadable()) << c.what;
        EXPECT_TRUE(load.kept()) << c.what;
        EXPECT_FALSE(load.state) << c.what;
        EXPECT_EQ(load.failure->message, kUnreadableStateKeptMessage) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_EQ(readBytes(path + ".bak"), c.bytes) << c.what;
    }
    std::filesystem::create_directory(path);
    EXPECT_TRUE(loadAnalysisState(path).unreadable());
    std::filesystem::remove(path);

    std::filesystem::remove(path + ".bak");
    for (const std::string bytes : {"", "c\ns\n\n"}) {
        if (bytes.empty())
            std::filesystem::remove(path);
        else
            writeBytes(path, bytes);
        const StateLoad load = loadAnalysisState(path);
        EXPECT_FALSE(load.unreadable()) << bytes;
        EXPECT_FALSE(load.failure) << bytes;
        EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << bytes;
    }
    writeBytes(path, "");
    EXPECT_FALSE(loadAnalysisState(path).unreadable());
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

    EXPECT_EQ(readAnalysisState(dir.file("missing")).code(), ErrorCode::NotFound);
    writeBytes(path, "\xEF\xBB\xBF");
    EXPECT_EQ(readAnalysisState(path).code(), ErrorCode::Malformed);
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

// A FIFO put at the state's name hangs neither reader nor writer of the ticket list,
// and is not replaced by a new state.
TEST(AnalysisState, TicketListOfAFifoIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string path = dir.file("data");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_TRUE(readTicketNames(path).empty());
    const Result<void> written = writeTicketNames(path, {"2026130期完全投注单-1"});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(path), std::string::npos) << written.error();
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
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

// Every way a state's lines may end reads as the same state: a CR left at a line's
// start would land in 选 and mark every row (40 marked rows read for 3).
TEST(AnalysisState, EveryLineEndReadsTheSameState) {
    AnalysisState state{"★统计截止期号：2026128", "▲当前显示项目：全部形态 共40条", {}, {}};
    for (int i = 0; i < 40; ++i)
        state.rows.push_back(row({i % 13 == 0 ? "√" : "", "位码", std::to_string(i), "1", "15", "2", "3", "1★2", "0"}));
    const std::string crlf = analysisStateText(state);
    TempDir dir;
    const std::string path = dir.file("data");
    for (const std::string_view lineEnd : {"\r\n", "\n", "\n\r", "\r\r\n", "\r"}) {
        std::string text;
        for (std::size_t at = 0; at < crlf.size();) {
            const std::size_t end = crlf.find("\r\n", at);
            text += crlf.substr(at, end - at);
            text += lineEnd;
            at = end + 2;
        }
        const std::string shown = lineEnd == "\n\r" ? "LF CR" : lineEnd == "\r\r\n" ? "CR CR LF" : "other";
        EXPECT_EQ(parseAnalysisState(text), state) << shown;
        writeBytes(path, shell::utf8ToGbk(text));
        EXPECT_EQ(readAnalysisState(path, kMaxAnalysisStateBytes, StateRows::Marked)->rows.size(), 4u) << shown;
        const StateRead table = readAnalysisStateFile(path, kMaxAnalysisStateBytes, StateRows::Table);
        EXPECT_EQ(table.table.rows(), state.rows) << shown;
        EXPECT_EQ(readTicketNames(path), std::vector<std::string>{}) << shown;
        ASSERT_TRUE(writeTicketNames(path, {"甲"}));
        AnalysisState named = state;
        named.ticketNames = {"甲"};
        EXPECT_EQ(readAnalysisState(path), named) << shown;
    }
}

// The rows held as one text (the window's grid) write the file the rows held as
// StatRows write, through marks, sorts and 清除未选: a mark of any text and the
// fields beyond the ninth as before, a changed mark as "√" or empty.
TEST(AnalysisState, RowTableWritesWhatStatRowsWrite) {
    const std::string text = "c\r\ns\r\nt\r\n"
                             "x|F|1|5|15|2|3|1★2|00003|beyond\r\n"
                             "|F|2|7|15|2|3|★|00002\r\n"
                             "damaged\r\n"
                             "√|G|3|6|15|2|3||00001\r\n";
    TempDir dir;
    const std::string path = dir.file("data");
    writeBytes(path, shell::utf8ToGbk(text));
    StateRead read = readAnalysisStateFile(path, kMaxAnalysisStateBytes, StateRows::Table);
    ASSERT_TRUE(read.state);
    ResultGrid fromText, fromRows;
    fromRows.setRows(read.table.rows());
    fromText.setRowTable(std::move(read.table));
    const AnalysisState& header = *read.state;
    auto bytesOf = [&](const ResultGrid& grid) {
        const std::string out = dir.file("out");
        EXPECT_TRUE(writeAnalysisState(out, header, grid));
        return readBytes(out);
    };
    EXPECT_EQ(bytesOf(fromText), shell::utf8ToGbk("c\r\ns\r\nt\r\n"
                                                  "x|F|1|5|15|2|3|1★2|00003\r\n"
                                                  "|F|2|7|15|2|3|★|00002\r\n"
                                                  "√|G|3|6|15|2|3||00001\r\n"));
    const std::vector<std::function<void(ResultGrid&)>> steps = {
        [](ResultGrid& g) { g.toggleMark(1); },
        [](ResultGrid& g) { g.toggleMark(1); },
        [](ResultGrid& g) { g.sortByHeader(stats::WantedIndex); },
        [](ResultGrid& g) { g.toggleMark(2); },
        [](ResultGrid& g) { g.sortByHeader(stats::Form); },
        [](ResultGrid& g) { g.clearUnselected(); },
        [](ResultGrid& g) { g.invertSelection(); }};
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step](fromText);
        steps[step](fromRows);
        ASSERT_EQ(fromText.rows(), fromRows.rows()) << step;
        ASSERT_EQ(bytesOf(fromText), bytesOf(fromRows)) << step;
    }
}

// A state of more rows than the cap, or larger than the byte cap, keeps its rows in
// the file but not in the read, and the read says so with the cap.
TEST(AnalysisState, RowsNotReadAreTold) {
    TempDir dir;
    const std::string path = dir.file("data");
    std::string text = "c\r\ns\r\nt\r\n";
    for (std::size_t i = 0; i <= kMaxAnalysisStateRows; ++i)
        text += i % 500'000 == 0 ? "√|F|I|||||\r\n" : "||||||||\r\n";
    writeBytes(path, text);
    for (const StateRows kept : {StateRows::All, StateRows::Marked, StateRows::Table}) {
        const StateRead read = readAnalysisStateFile(path, kMaxAnalysisStateBytes, kept);
        ASSERT_TRUE(read.state);
        EXPECT_TRUE(read.state->rows.empty());
        EXPECT_TRUE(read.table.empty());
        EXPECT_EQ(read.state->ticketNames, std::vector<std::string>{"t"});
        EXPECT_NE(read.rowsLeftOut.find("1000001行"), std::string::npos) << read.rowsLeftOut;
        EXPECT_NE(read.rowsLeftOut.find("1000000行"), std::string::npos) << read.rowsLeftOut;
    }
    const StateRead tooLarge = readAnalysisStateFile(path, 1 << 20, StateRows::Marked);
    ASSERT_TRUE(tooLarge.state);
    EXPECT_EQ(tooLarge.rowsLeftOut, tooLargeStateText(std::int64_t(text.size()), 1 << 20));
    EXPECT_NE(tooLarge.rowsLeftOut.find("大于程序能读入的1 MB"), std::string::npos) << tooLarge.rowsLeftOut;

    writeBytes(path, "c\r\ns\r\nt\r\n||||||||\r\n");
    EXPECT_EQ(readAnalysisStateFile(path, kMaxAnalysisStateBytes, StateRows::Marked).rowsLeftOut, "");
}

stats::FormView savedFormView(const std::string& form, const draws::DrawHistory& history) {
    stats::FormViewInput input;
    input.history = &history;
    input.window = 2;
    input.groupings[0] = "0123456789-0123456789-0123456789-0123456789-0123456789-0123456789";
    return stats::computeFormView(stats::dispatchForm(form), input);
}

// A form view of more items than the rows saved is saved as what makes it, its order
// and its marks, and comes back as it was shown: over the same draws when draws were
// added since, over the whole history when the history's draws changed.
TEST(AnalysisState, LargeFormViewIsSavedAsWhatMakesIt) {
    const draws::DrawHistory history = randomDraws(60, 7);
    TempDir dir;
    const std::string path = dir.file("data");
    const AnalysisState header{"c", "▲当前显示项目：位码55555* 共100000条", {"t"}, {}};
    for (const bool cleared : {false, true}) {
        ResultGrid grid;
        grid.setFormView(savedFormView("位码55555*", history));
        grid.sortByHeader(stats::Occurrences);
        for (int row : {1, 2, 3, 50'000, 99'999})
            grid.toggleMark(row);
        if (cleared)
            grid.clearUnselected();
        ASSERT_TRUE(writeAnalysisState(path, header, grid));
        EXPECT_LT(shell::fileLength(path), 1 << 20);
        const auto saved = readAnalysisState(path);
        ASSERT_TRUE(saved && saved->formView);
        EXPECT_EQ(saved->formView, grid.formViewState());
        EXPECT_TRUE(saved->rows.empty());
        EXPECT_EQ(saved->ticketNames, header.ticketNames);

        draws::DrawHistory later = history;
        later.push_back(history.front());
        ResultGrid restored;
        ASSERT_TRUE(restoreFormView(restored, *saved->formView, later));
        EXPECT_EQ(restored.rows(), grid.rows()) << cleared;
        EXPECT_EQ(restored.markedRows().size(), 5u);
    }

    ResultGrid grid;
    grid.setFormView(savedFormView("位码55555*", history));
    ASSERT_TRUE(writeAnalysisState(path, header, grid));
    draws::DrawHistory changed = history;
    changed.back().digits = changed.back().digits == "000000" ? "111111" : "000000";
    ResultGrid restored;
    ASSERT_TRUE(restoreFormView(restored, *readAnalysisState(path)->formView, changed));
    ResultGrid expected;
    expected.setFormView(savedFormView("位码55555*", changed));
    EXPECT_EQ(restored.rows(), expected.rows());

    // A view of a few thousand items is saved as its rows, as every grid was.
    ResultGrid small;
    small.setFormView(savedFormView("特征连码3", history));
    small.toggleMark(2);
    ASSERT_TRUE(writeAnalysisState(path, header, small));
    const auto rows = readAnalysisState(path);
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->formView);
    EXPECT_EQ(rows->rows, small.rows());
}

// Form view lines that the program did not write make the file unreadable (moved
// aside, never half read); lines that read but do not fit the view made again
// (another item count, an item out of range or twice) restore nothing.
TEST(AnalysisState, DamagedFormViewLinesAreRefused) {
    const std::string head = "c\r\ns\r\n\r\n";
    const std::string view = "◆形态视图\t位码55555*\t\t2\t60\t\t100000\r\n";
    for (const std::string& damaged :
         {std::string("◆形态视图\t位码55555*\t\t0\t60\t\t100000\r\n"),
          std::string("◆形态视图\t位码55555*\t\t2\t60\r\n"),
          std::string("◆形态视图\t位码55555*\t\t2\t60\t\t2000000\r\n"), view + "◆选中\t5-3\r\n",
          view + "◆选中\t1,x\r\n", view + "◆显示顺序\t0-100000\r\n", view + "◆未知\t1\r\n",
          view + "◆选中\t1\r\n◆选中\t2\r\n", view + "|F|I|1|2|3|4|5|6\r\n"})
        EXPECT_FALSE(parseAnalysisState(head + damaged)) << damaged;

    const draws::DrawHistory history = randomDraws(60, 7);
    for (const std::string& misfit :
         {std::string("◆形态视图\t位码55555*\t\t2\t60\t\t99999\r\n"), view + "◆显示顺序\t0,1,1\r\n",
          view + "◆选中\t3,2\r\n", view + "◆选中\t100000\r\n"}) {
        const auto state = parseAnalysisState(head + misfit);
        ASSERT_TRUE(state && state->formView) << misfit;
        ResultGrid grid;
        EXPECT_FALSE(restoreFormView(grid, *state->formView, history)) << misfit;
        EXPECT_FALSE(grid.showsFormView());
    }
    // Blank lines and a last line without its line break read as the program wrote them.
    const auto sound = parseAnalysisState(head + view + "\r\n◆显示顺序\t9,0-8\n\r\n◆选中\t0-2,7");
    ASSERT_TRUE(sound && sound->formView);
    EXPECT_EQ(sound->formView->order, (std::vector<std::uint32_t>{9, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(sound->formView->marked, (std::vector<std::uint32_t>{0, 1, 2, 7}));
}

} // namespace
} // namespace qxc::views
