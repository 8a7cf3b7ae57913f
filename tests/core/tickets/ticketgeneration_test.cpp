/*
 * Exercises ticket generation from the chosen condition rows to the stored ticket. The lower half
 * of the path turns rows into items and a panel into candidates, lets the kills thin the last
 * values, and then enumerates bodies and lasts; it is checked against fixed texts and against a
 * brute-force pass over the hit rules. The upper half runs the whole command in a temporary
 * directory and reads the tickets back. Those command tests reuse one request step by step, so the
 * ticket counters they expect depend on how many tickets of that kind were written before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/catalogue.h"
#include "core/stats/formmatch.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/panelselection.h"
#include "support/statrows.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;
using namespace qxc::tickets;
using stats::StatRow;

using qxc::testing::markedRow;
using qxc::testing::statRow;

namespace {

// Both halves of the file lean on this draw: its digits feed the items that refer to the previous
// draw, and its period makes the next ticket 2006154.
const draws::DrawRecord kLatest{"2006153", "123456", "07"};

// Every number of the enumeration as text, generation order.
std::vector<std::string> texts(const GeneratedNumbers& numbers) {
    // Goes through size() and at(), so a test sees the same indexing that a caller picking single
    // numbers would use.
    std::vector<std::string> result;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        result.push_back(numberText(numbers.at(i)));
    return result;
}

// Repeats the generation steps in their required order: the kills change the candidates, so they
// have to run before the enumeration reads them. With no rows and the panel hidden nothing is
// restricted, which gives 1,000,000 bodies times 15 last values (00 to 14), or 15,000,000 numbers.
GeneratedNumbers generate(const std::vector<StatRow>& rows, bool panelShown = false,
                          const views::PanelSelection& panel = views::PanelSelection::everything()) {
    const ChosenItems items = chosenItems(rows, kLatest.digits);
    TicketCandidates candidates = ticketCandidates(panelShown, panel);
    applyLastKills(candidates, items);
    return enumerateNumbers(candidates, items);
}

// Gives each test its own application directory, so ticket counters start at 1 and no test sees
// another's files.
class TicketCommand : public ::testing::Test {
protected:
    // The ticket directory has to exist before a ticket is written or looked up by path.
    void SetUp() override { fs::create_directories(m_dir / "data" / "qxc"); }
    shell::AppDir appDir() const { return shell::AppDir(m_dir.string()); }
    // Must stay declared above m_dir: members are initialised in declaration order, and m_dir
    // takes its value from m_temp.path().
    qxc::testing::TempDir m_temp;
    fs::path m_dir = m_temp.path();
};

} // namespace

TEST(TicketGeneration, PanelWithOneBallPerPositionGivesOneNumber) {
    // The braces clear every flag, so the panel allows nothing until a ball is set; here digit 1
    // at each of the six positions and last value 5 make 111111+05.
    views::PanelSelection panel{};
    for (auto& position : panel.digits)
        position[1] = true;
    panel.last[5] = true;
    const auto numbers = generate({}, true, panel);
    EXPECT_EQ(texts(numbers), std::vector<std::string>{"111111+05"});

    // The panel hidden: its selection does not count.
    EXPECT_EQ(generate({}, false, panel).size(), 15'000'000u);
    // A position without a ball allows nothing.
    panel.digits[3][1] = false;
    // One empty position is enough to bring the product down to zero, although the other five and
    // the last position still have their ball.
    EXPECT_EQ(generate({}, true, panel).size(), 0u);
}

TEST(TicketGeneration, LastKillsAndOrderOfGeneration) {
    // Two 奇偶分布 items are both required; the kill removes 03 and 07 everywhere.
    const auto numbers =
        generate({markedRow("奇偶分布●●●●●●", "奇奇奇奇奇奇"), markedRow("大小分布●●●●●●", "大大大大大大"),
                  markedRow("位码", "5-7-9-*-*-*"), markedRow("位码", "*-*-*-79-9-5"), markedRow("末杀2码", "03 07 ")});
    const auto all = texts(numbers);
    // The two 位码 rows are intersected position by position, leaving 5, 7, 9, then 7 or 9, then 9,
    // 5. That is two bodies, 579795 and 579995, whose digits also pass the odd and big rows. The
    // last position keeps 15 - 2 = 13 values.
    ASSERT_EQ(all.size(), 2u * 13u);
    EXPECT_EQ(all.front(), "579795+00");
    EXPECT_EQ(all[2], "579795+02");
    // Index 3 holds 04 rather than 03, because a killed value leaves no gap in the numbering.
    EXPECT_EQ(all[3], "579795+04");
    // The last value runs fastest: indices 0 to 12 belong to the first body, so index 13 starts
    // the second one.
    EXPECT_EQ(all[13], "579995+00");
    for (const auto& text : all) {
        // Offset 7 skips the six digits and the plus sign, leaving the two digits of the last
        // position.
        EXPECT_NE(text.substr(7), "03");
        EXPECT_NE(text.substr(7), "07");
    }
    // An unmarked row and a row no test recognises change nothing.
    EXPECT_EQ(generate({statRow("", "重号1码", "1"), markedRow("什么也不是", "1")}).size(), 15'000'000u);
}

// The enumeration agrees with the hit rules of the catalogue (read literally through
// the form recognition) on items of every family, alone and combined.
TEST(TicketGeneration, AgreesWithTheHitRulesOfEveryFamily) {
    // Each inner list is one run whose items must hold together; the pairs are form name and item
    // text, as they would stand in a row.
    const std::vector<std::vector<std::pair<std::string, std::string>>> combinations = {
        {{"重号2码", "38"}, {"末杀3码", "00 05 14 "}},
        {{"三重", "7"}},
        {{"特征连码2", "90"}, {"不定位3码出1-2", "359"}},
        {{"出号再现2位", "●○○●○○"}, {"二码跨度○●○○●○", "4"}},
        {{"极限遗漏2位2码○●○○●○", "*-37-*-*-05-*"}, {"粘连遗漏3位2码●○●○○●", "12-*-67-*-*-89"}},
        {{"质合分布●○●●○○", "质○合质○○"}, {"大小分布○●○○●●", "○大○○小大"}},
        {{"和除13●○●○●○", "5"}, {"除3和○●●○○●", "2"}},
        {{"隔3分组4码出1-2", "0369-1470-2581-3692-4703-5814"}},
    };
    for (const auto& combination : combinations) {
        std::vector<StatRow> rows;
        for (const auto& [form, item] : combination)
            rows.push_back(markedRow(form, item));
        const auto numbers = generate(rows);

        // Every number is a body and a last position; the kills look at the last
        // position only, every other family at the six digits only.
        std::vector<std::uint32_t> bodies;
        // Counting upwards yields the bodies in ascending order, so the comparison below checks
        // the order of the enumeration as well as its contents.
        for (std::uint32_t body = 0; body < 1'000'000; ++body) {
            char digits[8];
            // The zero padding matters: body 42 must be read as 000042, or the positions would
            // shift. Six digits and the terminator fit the eight bytes.
            std::snprintf(digits, sizeof digits, "%06u", body);
            // The last position is a fixed filler here, since the loop below skips the kill items.
            const draws::DrawRecord draw{"", digits, "00"};
            bool all = true;
            for (const auto& [form, item] : combination)
                if (!form.starts_with("末"))
                    all = all && stats::itemMatches(form, item, draw, &kLatest);
            if (all)
                bodies.push_back(body);
        }
        std::vector<std::uint8_t> lasts;
        for (int last = 0; last < 15; ++last) {
            // The mirror image of the body pass: the digits are filler and just the items starting
            // with 末 are asked. A combination without kills therefore expects all 15 values.
            const draws::DrawRecord draw{"", "000000", shell::zeroPadded(last, 2)};
            bool all = true;
            for (const auto& [form, item] : combination)
                if (form.starts_with("末"))
                    all = all && stats::itemMatches(form, item, draw, &kLatest);
            if (all)
                lasts.push_back(static_cast<std::uint8_t>(last));
        }
        // Guards against an empty agreement: if a combination matched no body, two empty lists
        // would compare equal and prove nothing.
        EXPECT_FALSE(bodies.empty()) << combination.front().first;
        EXPECT_EQ(numbers.bodies, bodies) << combination.front().first;
        EXPECT_EQ(numbers.lasts, lasts) << combination.front().first;
    }
}

TEST(TicketGeneration, ConditionLinesComeInTheFamilyOrder) {
    // The rows stand almost in reverse of the expected output, so merely keeping the input order
    // would fail.
    const std::vector<StatRow> rows = {
        markedRow("末杀2码", "03 07 "),
        markedRow("隔2分组3码出1-2", "024-681-357-902-468-135"),
        markedRow("不定位3码出1-1", "137"),
        markedRow("除3和●●○○○○", "2"),
        markedRow("和除17●●○●○○", "5"),
        markedRow("质合分布●●●○○○", "质合质○○○"),
        markedRow("大小分布●●●○○○", "大小大○○○"),
        markedRow("奇偶分布●●●○○○", "奇偶奇○○○"),
        markedRow("二码跨度●○○○●○", "3"),
        markedRow("出号再现2位", "○●○○●○"),
        markedRow("重号2码", "27"),
        markedRow("三重", "5"),
        markedRow("特征连码3", "012"),
        markedRow("极限遗漏1位3码○○●○○○", "*-*-012-*-*-*"),
        markedRow("位码", "1-2-3-4-5-6"),
        markedRow("极限遗漏1位1码●○○○○○", "5-*-*-*-*-*"),
    };
    // Within one family the input order stays: both 遗漏 lines appear as their rows do, though a 位码
    // row stands between them. The 出号再现 line is filled from the digits given here: mask ○●○○●○
    // over 987654 picks positions 2 and 5 and becomes ○8○○5○.
    EXPECT_EQ(chosenItems(rows, "987654").conditionLines(), (std::vector<std::string>{
                                                                "组号条件：位码--1-2-3-4-5-6",
                                                                "附加条件：遗漏--*-*-012-*-*-*",
                                                                "附加条件：遗漏--5-*-*-*-*-*",
                                                                "附加条件：特征连码--012",
                                                                "附加条件：三重条件--5",
                                                                "附加条件：重号条件--27",
                                                                "附加条件：出号再现--○8○○5○",
                                                                "附加条件：二码跨度3-●○○○●○",
                                                                "附加条件：奇偶分布--奇偶奇○○○",
                                                                "附加条件：大小分布--大小大○○○",
                                                                "附加条件：质合分布--质合质○○○",
                                                                "附加条件：和除17 5-●●○●○○",
                                                                "附加条件：除3和 2-●●○○○○",
                                                                "附加条件：不定位出球1-1 137",
                                                                "附加条件：定位出球 1-2 024-681-357-902-468-135",
                                                                "附加条件：末位杀码03 07 ",
                                                            }));
}

TEST(TicketGeneration, DamagedItemsNeverCrashAndMatchNothingTheyCannotMean) {
    // Missing parts, no numbers, a zero modulus: such items allow no number at all.
    for (const auto& [form, item] : std::vector<std::pair<std::string, std::string>>{{"位码", "1-2"},
                                                                                     {"和除00●●○○○○", "0"},
                                                                                     {"和除17●●○○○○", "x"},
                                                                                     {"二码跨度○○○○○○", "0"},
                                                                                     {"除0和●●○○○○", "0"},
                                                                                     {"不定位3码出x-y", "123"},
                                                                                     {"出号再现1位", "●○○○○○"}}) {
        // The empty digits stand for a missing latest draw, so the 出号再现 item has no digit to take
        // for its marked position.
        const auto items = chosenItems({markedRow(form, item)}, "");
        // The candidates are unrestricted, so a count of zero can come from the damaged item
        // alone. None of the items is a kill, which is why applyLastKills is not called.
        TicketCandidates candidates = ticketCandidates(false, views::PanelSelection::everything());
        EXPECT_EQ(enumerateNumbers(candidates, items).size(), 0u) << form << " " << item;
    }
}

TEST(TicketGeneration, ProgressMovesOncePerDigitOfPositionOne) {
    std::vector<int> values;
    TicketCandidates candidates = ticketCandidates(false, views::PanelSelection::everything());
    // The empty items leave all ten digits open at position one. The callback sees 11 values for
    // them, starting at 1 and rising by one.
    enumerateNumbers(candidates, {}, [&](int value) { values.push_back(value); });
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Within the same year the counter goes up by one; a different year restarts it at 001. A period
// that is empty or has no readable counter, such as 2026x, also gives 001 of the year passed in.
TEST(TicketGeneration, TicketPeriod) {
    EXPECT_EQ(ticketPeriod("2006153", 2006), "2006154");
    EXPECT_EQ(ticketPeriod("2006153", 2007), "2007001");
    EXPECT_EQ(ticketPeriod("", 2026), "2026001");
    EXPECT_EQ(ticketPeriod("2026x", 2026), "2026001");
}

TEST(TicketGeneration, RandomCountAndDistinctIndices) {
    // The leading whole number counts and the rest is dropped, so "12.7注" gives 12. Negative or
    // unreadable text gives 0, the count that makeTicket answers with NoCount.
    EXPECT_EQ(randomCountFromText("50"), 50u);
    EXPECT_EQ(randomCountFromText("12.7注"), 12u);
    EXPECT_EQ(randomCountFromText("-5"), 0u);
    EXPECT_EQ(randomCountFromText("abc"), 0u);
    EXPECT_EQ(randomCountFromText(""), 0u);

    // The fixed seed makes the draws repeatable; the generator is shared by the calls below, so
    // each continues the sequence instead of repeating it.
    std::mt19937_64 random(7);
    for (const auto& [n, count] :
         std::vector<std::pair<std::size_t, std::size_t>>{{10, 3}, {10, 9}, {10, 10}, {1000, 600}, {1, 1}}) {
        // The pairs cover sparse, nearly full and complete draws; with 10 of 10 the result can
        // only be the indices 0 to 9.
        const auto indices = drawDistinctIndices(n, count, random);
        ASSERT_EQ(indices.size(), count);
        EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
        EXPECT_EQ(std::set<std::size_t>(indices.begin(), indices.end()).size(), count);
        // Checking the last index bounds them all, because the list was just shown to be sorted.
        // It is not empty: each count is at least 1 and the size was asserted.
        EXPECT_LT(indices.back(), n);
    }
    // Every index is drawn, over many runs (no index is out of reach).
    std::set<std::size_t> seen;
    // 200 runs of 3 out of 20 make 600 picks. With even chances, a given index is missed with
    // probability 0.85 to the power 200, far below one in a billion.
    for (int run = 0; run < 200; ++run)
        for (auto i : drawDistinctIndices(20, 3, random))
            seen.insert(i);
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(TicketCommand, FullAndRandomTicketsWithTheirMessages) {
    TicketRequest request;
    request.history = {kLatest};
    request.now = shell::LocalTime{2006, 10, 5, 14, 3, 7, 0};
    request.user = "张三";
    // Position 6 is open and the kills leave 13 and 14, so there are 10 bodies times 2 lasts, or
    // 20 numbers.
    request.rows = {markedRow("位码", "1-2-3-4-5-*"), markedRow("末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")};

    const auto full = makeTicket(appDir(), request);
    ASSERT_EQ(full.status, TicketOutcome::Status::Written);
    EXPECT_EQ(full.name, "2006154期完全投注单-1");
    EXPECT_EQ(full.count, 20u);
    EXPECT_TRUE(full.message.empty());

    request.kind = TicketKind::Random;
    request.randomCount = 0;
    // A refused request must not use up a name: the first random ticket written below still gets
    // counter 1.
    EXPECT_EQ(makeTicket(appDir(), request).status, TicketOutcome::Status::NoCount);
    const TicketOutcome noCount = makeTicket(appDir(), request);
    EXPECT_EQ(noCount.message, "请在参数区指定生成多少注！");
    ASSERT_TRUE(noCount.failure());
    EXPECT_EQ(noCount.failure()->code, ErrorCode::Refused);
    EXPECT_EQ(noCount.failure()->message, noCount.message);
    EXPECT_FALSE(full.failure());

    // N equal to the count: every number, in generation order.
    request.randomCount = 20;
    const auto every = makeTicket(appDir(), request);
    ASSERT_EQ(every.status, TicketOutcome::Status::Written);
    EXPECT_EQ(every.name, "2006154期随机投注单-1");
    const auto fullTicket = loadTicket(appDir(), full.name);
    const auto randomTicket = loadTicket(appDir(), every.name);
    ASSERT_TRUE(fullTicket && randomTicket);
    ASSERT_EQ(fullTicket->numberCount(), 20u);
    // Each ticket is walked from its own body start, so the comparison does not rely on headers of
    // equal length.
    for (std::size_t i = fullTicket->bodyStart(), j = randomTicket->bodyStart(); i < fullTicket->lineCount(); ++i, ++j)
        EXPECT_EQ(fullTicket->line(i), randomTicket->line(j));

    // More than there are: the message, then all of them.
    request.randomCount = 25;
    const auto reduced = makeTicket(appDir(), request);
    EXPECT_EQ(reduced.status, TicketOutcome::Status::Written);
    // The shortfall is a notice and not a failure: the status stays Written and the count tells
    // how many numbers were stored.
    EXPECT_EQ(reduced.message, "根据你指定的号码进行组号，总共只有20注。");
    EXPECT_EQ(reduced.count, 20u);
    EXPECT_EQ(reduced.name, "2006154期随机投注单-2");

    // A few of them: distinct, in generation order.
    request.randomCount = 7;
    request.seed = 99;
    const auto few = makeTicket(appDir(), request);
    const auto fewTicket = loadTicket(appDir(), few.name);
    ASSERT_TRUE(fewTicket);
    std::vector<std::string> lines;
    for (std::size_t i = fewTicket->bodyStart(); i < fewTicket->lineCount(); ++i)
        if (fewTicket->number(i))
            lines.push_back(fewTicket->line(i));
    ASSERT_EQ(lines.size(), 7u);
    // Sorting as text equals generation order here, since the numbers have a fixed width with
    // leading zeros.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 7u);

    // Nothing qualifies: neither ticket is written.
    request.rows.push_back(markedRow("位码", "7-*-*-*-*-*"));
    const auto none = makeTicket(appDir(), request);
    EXPECT_EQ(none.status, TicketOutcome::Status::NoNumbers);
    EXPECT_EQ(none.message, "对不起，根据你指定的号码进行组号，总共只有0注，达不到你要求的7随机投注数，请重新指定。");
    // Random tickets 1 to 3 were written above, so 4 is the name a wrongly written ticket would
    // take.
    EXPECT_FALSE(fs::exists(m_dir / "data" / "qxc" / "2006154期随机投注单-4.t"));
    request.kind = TicketKind::Full;
    bool listed = false;
    // The lambda assigns and returns true in one expression; listed staying false shows that an
    // empty result never reaches this callback.
    const auto empty = makeTicket(appDir(), request, {}, {}, [&listed](const std::string&) { return listed = true; });
    EXPECT_EQ(empty.status, TicketOutcome::Status::NoNumbers);
    EXPECT_EQ(empty.message, kEmptyFullTicketMessage);
    EXPECT_EQ(empty.failure()->code, ErrorCode::Refused);
    EXPECT_FALSE(listed);
    EXPECT_TRUE(empty.name.empty());
    EXPECT_FALSE(fs::exists(m_dir / "data" / "qxc" / "2006154期完全投注单-2.t"));
}

// Asked for, the outcome brings the contents of the ticket it wrote, the same as the
// file read back; not asked for, or nothing written, it brings none.
TEST_F(TicketCommand, ContentsOfTheWrittenTicket) {
    TicketRequest request;
    request.history = {kLatest};
    request.now = shell::LocalTime{2006, 10, 5, 14, 3, 7, 0};
    request.user = "张三";
    request.rows = {markedRow("位码", "1-2-3-4-5-*"), markedRow("末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")};
    request.panelShown = true;
    // This call writes a ticket too, so the loop below reads files by the returned name and not by
    // a fixed counter.
    EXPECT_FALSE(makeTicket(appDir(), request).contents);

    request.keepContents = true;
    for (const TicketKind kind : {TicketKind::Full, TicketKind::Random}) {
        request.kind = kind;
        request.randomCount = 7;
        request.seed = 5;
        const auto outcome = makeTicket(appDir(), request);
        ASSERT_EQ(outcome.status, TicketOutcome::Status::Written);
        ASSERT_TRUE(outcome.contents);
        const auto file = loadTicket(appDir(), outcome.name);
        ASSERT_TRUE(file);
        EXPECT_EQ(outcome.contents->numberCount(), kind == TicketKind::Full ? 20u : 7u);
        // Compares the complete ticket, so contents kept in memory must not differ from what
        // loading the file produces.
        EXPECT_TRUE(*outcome.contents == *file);
    }

    request.kind = TicketKind::Random;
    request.rows.push_back(markedRow("位码", "7-*-*-*-*-*"));
    // keepContents is still set; contents stay absent because the contradicting 位码 row leaves
    // nothing to write.
    const auto none = makeTicket(appDir(), request);
    EXPECT_EQ(none.status, TicketOutcome::Status::NoNumbers);
    EXPECT_FALSE(none.contents);
}
