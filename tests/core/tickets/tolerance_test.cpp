// Tolerance: generation against tickets built number by number from the hit rules.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/tickets/ticketgeneration.h"
#include "support/bruteticket.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace qxc;
using namespace qxc::tickets;
using qxc::testing::bruteTicket;
using qxc::testing::markedRow;
using qxc::testing::panelOf;

namespace {

// The 出号再现 case depends on these digits: its mask marks position 6, so the item asks for an 8
// there.
const draws::DrawRecord kNewest{"2026128", "351168", "04"};

std::vector<TicketNumber> generated(const std::vector<stats::StatRow>& rows, const views::PanelSelection& panel,
                                    int tolerance) {
    // Unlike the path without tolerance, the candidates go in with the kills not yet applied. A
    // killed last value is a failed item that the tolerance may forgive, so removing it beforehand
    // would lose numbers.
    const GeneratedNumbers numbers =
        generateNumbers(ticketCandidates(true, panel), chosenItems(rows, kNewest.digits), tolerance);
    std::vector<TicketNumber> all;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        all.push_back(numbers.at(i));
    return all;
}

} // namespace

TEST(Tolerance, NumbersFailingAtMostTItemsInGenerationOrder) {
    // Holds 3 and 7, which the first case kills, next to values no kill touches, so both outcomes
    // occur at the last position.
    const std::vector<int> someLasts{0, 3, 4, 7, 8, 14};
    // Each case allows the same few digits at every position to keep the brute-force pass small:
    // "1357" with six lasts gives 4096 bodies and 24,576 numbers.
    const struct Case {
        const char* what;
        std::vector<stats::StatRow> rows;
        std::string digits;
        std::vector<int> lasts;
    } cases[] = {
        {"per-position, whole-number and kill items together",
         {markedRow("位码", "13-35-*-*-*-*"), markedRow("大小分布●●●○○○", "小小大○○○"), markedRow("末杀2码", "03 07 "),
          markedRow("特征连码2", "35")},
         "1357",
         someLasts},
        {"出号再现 takes the newest draw's digits",
         {markedRow("出号再现1位", "○○○○○●"), markedRow("奇偶分布●●●○○○", "奇奇奇○○○")},
         "13568",
         {4, 9}},
        {"和除, 除和, 二码跨度 and 不定位",
         {markedRow("和除10●●○○○○", "6"), markedRow("除2和●●○○○○", "1"), markedRow("二码跨度●●○○○○", "2"),
          markedRow("不定位2码出0-0", "15")},
         "0135",
         someLasts},
        {"the same item twice fails twice; an unrecognised form is ignored",
         {markedRow("奇偶分布●●●○○○", "偶偶偶○○○"), markedRow("奇偶分布●●●○○○", "偶偶偶○○○"),
          markedRow("不是形态", "1"), markedRow("重号1码", "3")},
         "2345",
         someLasts},
        {"kills that remove every last value of the panel",
         {markedRow("末杀2码", "04 09 "), markedRow("末杀1码", "04 "), markedRow("三重", "5")},
         "0558",
         {4, 9}},
        {"an item of 极限遗漏 failing at several positions counts once",
         {markedRow("极限遗漏2位1码●●○○○○", "1-1-*-*-*-*"), markedRow("质合分布●●○○○○", "合合○○○○")},
         "1246",
         {0, 14}},
    };
    for (const auto& c : cases)
        for (int tolerance : {0, 1, 2, 3}) {
            // In the case whose kills cover the whole panel, last 04 fails two items and 09 fails
            // one. So T = 0 gives nothing, T = 1 gives +09 with bodies that satisfy 三重, and +04
            // first appears at T = 2.
            const auto expected = bruteTicket(c.rows, panelOf(c.digits, c.lasts), tolerance, kNewest);
            const auto actual = generated(c.rows, panelOf(c.digits, c.lasts), tolerance);
            EXPECT_EQ(actual.size(), expected.size()) << c.what << ", T = " << tolerance;
            // Vector equality also checks the order. The size is compared separately because a
            // failed EXPECT_TRUE shows neither list.
            EXPECT_TRUE(actual == expected) << c.what << ", T = " << tolerance;
        }
}

TEST(Tolerance, ManyDistinctPerPositionItems) {
    // More distinct per-position items than the search tracks as one word of bits.
    std::vector<stats::StatRow> rows;
    const std::string digits = "0123";
    // 70 items are more than the 64 bits of a word, so the bookkeeping has to spill into a second
    // one.
    for (int i = 0; i < 70; ++i) {
        std::string parts;
        for (int p = 0; p < 6; ++p) {
            if (p > 0)
                parts += "-";
            // Each item limits one or two positions to a pair of digits. For i = 9 the positions
            // are 4 and 2 and the digits 1 and 2, giving *-12-*-12-*-*; when both position
            // formulas agree, as for i = 0, a single position is limited.
            parts += p == i % 6 || p == (i / 6) % 6 ? std::string{digits[static_cast<std::size_t>(i % 4)],
                                                                  digits[static_cast<std::size_t>((i / 4) % 4)]}
                                                    : "*";
        }
        rows.push_back(markedRow("位码", parts));
    }
    // Last 03 costs one failure and 08 none, so the same body can qualify with 08 and miss the
    // limit with 03.
    rows.push_back(markedRow("末杀1码", "03 "));
    const views::PanelSelection panel = panelOf(digits, {3, 8});
    // The tolerances are high because there are 71 items. The checks below make sure that they
    // select some, but not all, of the 4096 * 2 numbers in the panel.
    for (int tolerance : {40, 48, 55}) {
        const auto expected = bruteTicket(rows, panel, tolerance, kNewest);
        EXPECT_FALSE(expected.empty()) << tolerance;
        EXPECT_LT(expected.size(), 4096u * 2) << tolerance; // not the whole panel
        EXPECT_TRUE(generated(rows, panel, tolerance) == expected) << tolerance;
    }
}

TEST(Tolerance, ZeroIsTheGenerationWithoutTolerance) {
    // Kills applied first, then the enumeration: the path generation has always taken.
    const std::vector<stats::StatRow> rows{markedRow("位码", "0123-*-*-*-*-*"), markedRow("末杀3码", "00 01 02 "),
                                           markedRow("和除10●●○○○○", "3")};
    const ChosenItems items = chosenItems(rows, kNewest.digits);
    TicketCandidates candidates = ticketCandidates(false, views::PanelSelection::everything());
    // Has to run before applyLastKills changes the candidates: this call must deal with the three
    // kills itself, while the plain path gets them already removed.
    const GeneratedNumbers tolerant = generateNumbers(candidates, items, 0);
    applyLastKills(candidates, items);
    const GeneratedNumbers plain = enumerateNumbers(candidates, items);
    EXPECT_EQ(tolerant.bodies, plain.bodies);
    EXPECT_EQ(tolerant.lasts, plain.lasts);
    EXPECT_EQ(tolerant.size(), plain.size());
    // Without tolerance the result is the plain pairing of bodies and lasts, and starts stays
    // empty.
    EXPECT_TRUE(tolerant.starts.empty());
}

TEST(Tolerance, TicketFileGainsTheToleranceLineAfterTheConditions) {
    const qxc::testing::TempDir temp;
    const fs::path dir = temp.path();
    fs::create_directories(dir / "data" / "qxc");
    // Both rounds write into the same directory, so the second ticket gets another name; the file
    // is therefore found through outcome.name.
    for (int tolerance : {0, 2}) {
        TicketRequest request;
        request.rows = {markedRow("位码", "1-2-3-4-5-6"), markedRow("末杀1码", "07 ")};
        request.history = {kNewest};
        request.panelShown = true;
        // Last value 7 is on the panel and also killed, which makes the kill visible in the panel
        // line of the ticket.
        request.panel = panelOf("123456", {5, 7});
        request.now = shell::LocalTime{2026, 11, 9, 12, 0, 0, 0};
        request.tolerance = tolerance;
        const TicketOutcome outcome = makeTicket(shell::AppDir(dir.string()), request);
        ASSERT_EQ(outcome.status, TicketOutcome::Status::Written);
        // The file is stored as GBK and converted first, because the texts searched for are UTF-8.
        // An unreadable file becomes empty text, and the searches that must succeed then fail.
        const std::string text =
            shell::gbkToUtf8(shell::readFileBytes(*ticketPath(shell::AppDir(dir.string()), outcome.name)).value_or(""));
        // With two items and a tolerance of 2 no number can fail too often, so the second round
        // keeps the whole panel: 46,656 bodies times 2 lasts, or 93,312.
        EXPECT_EQ(outcome.count, bruteTicket(request.rows, request.panel, tolerance, kNewest).size());
        if (tolerance == 0) {
            EXPECT_EQ(outcome.count, 1u); // 123456+05
            EXPECT_EQ(text.find("容错"), std::string::npos);
            // The panel line shows the last list after the kill, as it always has.
            EXPECT_NE(text.find("组号条件：号码123456-123456-123456-123456-123456-123456+05 \r\n"), std::string::npos);
        } else {
            EXPECT_NE(text.find("附加条件：末位杀码07 \r\n容错：2\r\n投注金额："), std::string::npos) << text;
            // With tolerance the killed 07 stays in the panel line, since numbers ending in it can
            // still be on the ticket at the price of one failure.
            EXPECT_NE(text.find("组号条件：号码123456-123456-123456-123456-123456-123456+05 07 \r\n"),
                      std::string::npos);
        }
    }
}
