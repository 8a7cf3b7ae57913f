/*
 * Checks ticket numbers against draws, from single prize tiers up to whole tickets. Small tickets
 * are built as text, turned into GBK and parsed; checkTicket then judges them by the period at the
 * front of the ticket's name, looked up in a draw history. The result is read back as sums,
 * messages, labelled line texts, colour spans and jumps between winners. Two tests go through a
 * whole number space and compare the winners with independent counts. Another feeds files line by
 * line through startCheck, checkLine and finishCheck, in that order, and expects what the parsed
 * whole gives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>

#include <unistd.h>

#include "core/shell/gbk.h"
#include "core/tickets/prizecheck.h"

using namespace qxc;
using namespace qxc::tickets;

namespace {

// 2020118 serves the tier examples and 2020119 the tests that read raw bytes. 2020120 must stay
// absent, since asking for it is how NotDrawn is reached below.
const draws::DrawHistory kCheckedDraws = {
    {"2020117", "000000", "00"}, {"2020118", "123456", "07"}, {"2020119", "999999", "14"}};

// The numbers follow the head without the blank line a written ticket has after five, so number i
// sits on line bodyStart() + i. The head names 2020118 whatever period a test checks; the name
// passed to checkTicket decides.
TicketContents ticketOf(const std::vector<std::string>& numbers) {
    // The second rule line ends the head. Lines above it, such as the period line, are not taken
    // for numbers.
    std::string text = "中国体育彩票七星彩投注单\r\n============================\r\n投注期号：第2020118期\r\n"
                       "============================\r\n";
    for (const auto& number : numbers)
        text += number + "\r\n";
    // parseTicket takes the bytes of a file, which are GBK, while the literals here are UTF-8.
    return parseTicket(shell::utf8ToGbk(text));
}

// Expects exactly the form 123456+07: six digits, one separator that is skipped, two digits.
// Nothing is validated, so a shorter text would be read past its end.
TicketNumber number(std::string_view text) {
    std::uint32_t body = 0;
    for (char c : text.substr(0, 6))
        body = body * 10 + static_cast<std::uint32_t>(c - '0');
    // For 123456+07, text[7] is 0 and text[8] is 7, giving 0 * 10 + 7 = 7.
    return {body, static_cast<std::uint8_t>((text[7] - '0') * 10 + (text[8] - '0'))};
}

} // namespace

TEST(PrizeCheck, TiersAndLabels) {
    // Digits count only in their own place: 012345 shares five digits with 123456, yet none in
    // position, so it wins nothing. 923056+01 matches places 2, 3, 5 and 6 without the last number
    // and gets 30, while 120000+01, with two places and no last number, gets nothing.
    const struct {
        const char* number;
        const char* label;
    } cases[] = {
        {"123456+07", "喜中一等奖"}, {"123456+03", "喜中二等奖"}, {"123450+07", "命中3000元"},
        {"023456+03", "命中500元"},  {"120056+07", "命中500元"}, // 4+1: the official table pays 500
        {"120056+01", "命中30元"},   {"923056+01", "命中30元"},   {"100056+07", "命中30元"}, // 3+1: 30
        {"100056+01", "命中5元"},    {"900006+07", "命中5元"},    {"789012+07", "命中5元"},
        {"789012+05", ""},           {"012345+05", ""},           {"120000+01", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prizeLabel(prizeTier(number(c.number), "123456", "07")), c.label) << c.number;
    // Five sound digits match and so does the last number, which makes 5+1 and hence the 3000 tier
    // instead of the first prize.
    EXPECT_EQ(prizeTier(number("123456+07"), "12345x", "07"),
              PrizeTier::Yuan3000); // a damaged draw digit matches nothing
}

// Over all 15,000,000 numbers, one draw: the winners of each tier of the official table.
TEST(PrizeCheck, WinnersAmongAllNumbersFollowTheOfficialTable) {
    // Missing keys start at zero, so a tier that never occurs compares as 0.
    std::map<PrizeTier, long long> winners;
    for (std::uint32_t body = 0; body < 1'000'000; ++body)
        for (std::uint8_t last = 0; last < 15; ++last)
            ++winners[prizeTier({body, last}, "751168", "14")];
    // Only one number matches all six digits and the last number.
    EXPECT_EQ(winners[PrizeTier::First], 1);
    // All six digits right with any of the 14 other last numbers.
    EXPECT_EQ(winners[PrizeTier::Second], 14);
    // One of six places wrong in 9 ways, with the last number right: 6 * 9 = 54.
    EXPECT_EQ(winners[PrizeTier::Yuan3000], 54);
    // 5+0 gives 54 * 14 = 756 and 4+1 gives 15 * 81 = 1,215, together 1,971.
    EXPECT_EQ(winners[PrizeTier::Yuan500], 1'971);
    // 4+0 gives 1,215 * 14 = 17,010 and 3+1 gives 20 * 729 = 14,580.
    EXPECT_EQ(winners[PrizeTier::Yuan30], 31'590);
    // 3+0 gives 14,580 * 14 = 204,120. With the last number right, two, one or no matching digits
    // add 98,415, 354,294 and 531,441.
    EXPECT_EQ(winners[PrizeTier::Yuan5], 1'188'270);
}

// The old game, over all its 10,000,000 numbers against one draw: the longest run of
// consecutive positions equal in place, counted here character by character.
TEST(PrizeCheck, OldGameTiersFollowTheLongestRun) {
    const std::string digits = "751168", last = "04";
    // The old game compares seven single digits, so only the second character of the last number
    // is appended: 751168 and 04 become 7511684.
    const std::string drawn = digits + last.substr(1);
    std::map<PrizeTier, long long> winners;
    long long money = 0;
    for (std::uint32_t body = 0; body < 1'000'000; ++body)
        for (std::uint8_t l = 0; l < 10; ++l) {
            // Seven digits and the terminating NUL fill the buffer exactly; l stays below 10 so
            // that it prints as one digit.
            char text[8];
            std::snprintf(text, sizeof text, "%06u%u", body, static_cast<unsigned>(l));
            int longest = 0, run = 0;
            for (int p = 0; p < 7; ++p) {
                // A mismatch resets the run, so matches on both sides of a gap are not added
                // together.
                run = text[p] == drawn[static_cast<std::size_t>(p)] ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // Relies on the enumerators being numbered from First = 1 in prize order: a run of 7
            // gives 1, a run of 6 gives 2, and a run of 2 gives 6, the 5 yuan tier.
            const PrizeTier expected = longest < 2 ? PrizeTier::None : static_cast<PrizeTier>(8 - longest);
            const PrizeTier tier = prizeTier({body, l}, digits, last, draws::Era::Old);
            // ASSERT leaves the test at the first mismatch, so a wrong rule does not report
            // millions of numbers.
            ASSERT_EQ(tier, expected) << text;
            ++winners[tier];
            money += prizeAmount(tier, draws::Era::Old);
        }
    EXPECT_EQ(winners[PrizeTier::First], 1);
    // A run of six leaves out either the first or the seventh place, each wrong in 9 ways: 2 * 9 =
    // 18.
    EXPECT_EQ(winners[PrizeTier::Second], 18);
    // Runs at places 1-5 and 3-7 leave one place free, 9 * 10 = 90 each; places 2-6 need both
    // neighbours wrong, 9 * 9 = 81. The total is 261.
    EXPECT_EQ(winners[PrizeTier::Yuan3000], 261);
    // First and second prizes have no term here, so prizeAmount must return 0 for them. Yuan3000
    // pays 1800 in the old era: the tier names carry today's amounts.
    EXPECT_EQ(money, winners[PrizeTier::Yuan3000] * 1800 + winners[PrizeTier::Yuan500] * 300 +
                         winners[PrizeTier::Yuan30] * 20 + winners[PrizeTier::Yuan5] * 5);
}

// A ticket of a period before 2020100 is judged by that period's prizes; the same
// numbers against the same draw of a later period by today's.
TEST(PrizeCheck, ATicketIsCheckedByTheRulesOfItsPeriod) {
    // Both periods have the same draw, so any difference between the two results comes from the
    // era alone.
    const draws::DrawHistory history = {{"2020099", "123456", "07"}, {"2020100", "123456", "07"}};
    // 120456+07 shows the gap rule: the old game sees runs of two and four and pays for four,
    // while today's rule counts five places plus the last number and pays 3000.
    const auto ticket = ticketOf({"123450+07", "923456+07", "120456+07", "003456+01", "100056+07", "120000+05"});
    const std::size_t first = ticket.bodyStart();

    const PrizeCheck old = checkTicket(ticket, "2020099期完全投注单-1", history, "");
    EXPECT_EQ(old.era, draws::Era::Old);
    EXPECT_EQ(checkedLineText(ticket, old, first), "123450+07命中1800元");     // 1-5: five in a row
    EXPECT_EQ(checkedLineText(ticket, old, first + 1), "923456+07喜中二等奖"); // 2-7: six in a row
    EXPECT_EQ(checkedLineText(ticket, old, first + 2), "120456+07命中300元");  // 4-7: four in a row
    EXPECT_EQ(checkedLineText(ticket, old, first + 3), "003456+01命中300元");  // 3-6
    EXPECT_EQ(checkedLineText(ticket, old, first + 4), "100056+07命中20元");   // 5-7
    EXPECT_EQ(checkedLineText(ticket, old, first + 5), "120000+05命中5元");    // 1-2
    // The second prize of 923456+07 is missing from this sum; it shows in bigPrize and in the note
    // after the summary.
    EXPECT_EQ(old.sum, 1800 + 300 + 300 + 20 + 5);
    EXPECT_TRUE(old.bigPrize);
    EXPECT_EQ(old.tierSummary, "一等奖0注，二等奖1注，三等奖1注，四等奖2注，五等奖1注，六等奖1注，共中奖2425元" +
                                   std::string(kFloatingPrizesNote));
    // Spans count characters, not bytes: the label starts after the nine characters of the number,
    // and 命中1800元 is seven long.
    EXPECT_EQ(checkedLineColours(ticket, old, first).back(), (ColourSpan{9, 7, kPrizeLabel}));

    const PrizeCheck today = checkTicket(ticket, "2020100期完全投注单-1", history, "");
    EXPECT_EQ(today.era, draws::Era::Today);
    EXPECT_EQ(checkedLineText(ticket, today, first), "123450+07命中3000元");
    EXPECT_EQ(checkedLineText(ticket, today, first + 1), "923456+07命中3000元");
    EXPECT_EQ(checkedLineText(ticket, today, first + 2), "120456+07命中3000元");
    EXPECT_EQ(checkedLineText(ticket, today, first + 3), "003456+01命中30元");
    EXPECT_EQ(checkedLineText(ticket, today, first + 4), "100056+07命中30元");
    EXPECT_EQ(checkedLineText(ticket, today, first + 5), "120000+05");
    // 923456+07, a second prize under the old rules, is five digits plus the last number today. No
    // big prize is left, and each winner has a fixed amount.
    EXPECT_EQ(today.sum, 3000 * 3 + 30 * 2);
    EXPECT_FALSE(today.bigPrize);
}

TEST(PrizeCheck, SumAndMessages) {
    // Only three 命中5元: the sum message.
    auto check = checkTicket(ticketOf({"100056+01", "789012+05", "900006+07", "789012+07"}), "2020118期完全投注单-1",
                             kCheckedDraws, "results.example");
    EXPECT_EQ(check.status, PrizeCheck::Status::Checked);
    EXPECT_EQ(check.sum, 15);
    EXPECT_EQ(check.winners, 3u);
    EXPECT_EQ(check.message, "恭喜，当前投注单“2020118期完全投注单-1”共命中 15 元！");
    // A host was given, yet the address stays empty: it is filled in only together with a big
    // prize.
    EXPECT_TRUE(check.resultsUrl.empty());

    // A big prize between smaller ones: every winner labelled, the big-prize message, the page.
    const auto ticket = ticketOf({"100056+01", "123456+03", "120056+07"});
    check = checkTicket(ticket, "2020118期随机投注单-2", kCheckedDraws, "results.example");
    EXPECT_TRUE(check.bigPrize);
    // 5 + 500; the second prize between them adds nothing to the sum.
    EXPECT_EQ(check.sum, 505);
    EXPECT_EQ(check.message, "恭喜恭喜，当前投注单“2020118期随机投注单-2”命中大奖！");
    EXPECT_EQ(check.resultsUrl, "https://results.example/qxc.shtml");
    const std::size_t first = ticket.bodyStart();
    EXPECT_EQ(checkedLineText(ticket, check, first), "100056+01命中5元");
    EXPECT_EQ(checkedLineText(ticket, check, first + 1), "123456+03喜中二等奖");
    EXPECT_EQ(checkedLineText(ticket, check, first + 2), "120056+07命中500元");
    // The order counts too: the whole text of 9 + 5 characters first, then one span per matching
    // digit, then the label. The last number 03 differs from 07, so nothing marks places 7 and 8.
    EXPECT_EQ(checkedLineColours(ticket, check, first + 1), (std::vector<ColourSpan>{{0, 14, kCheckedText},
                                                                                     {0, 1, kCheckedMatch},
                                                                                     {1, 1, kCheckedMatch},
                                                                                     {2, 1, kCheckedMatch},
                                                                                     {3, 1, kCheckedMatch},
                                                                                     {4, 1, kCheckedMatch},
                                                                                     {5, 1, kCheckedMatch},
                                                                                     {9, 5, kBigPrizeLabel}}));
    EXPECT_EQ(checkedLineColours(ticket, check, first + 2).back(), (ColourSpan{9, 6, kPrizeLabel}));
    EXPECT_TRUE(checkedLineColours(ticket, check, 0).empty()); // the head stays black

    // No host setting: nothing to open.
    EXPECT_TRUE(checkTicket(ticket, "2020118期随机投注单-2", kCheckedDraws, "").resultsUrl.empty());
    // Each of these holds characters that do not belong in a host name, such as a slash, a blank,
    // a colon or a line break. The result must be empty, which callers take as nothing to open.
    for (const char* host : {"evil.example/x?", "a b", "javascript:alert(1)//", "h\r\n"})
        EXPECT_TRUE(resultsPageUrl(host).empty()) << host;

    // Nothing won: no message.
    check = checkTicket(ticketOf({"789012+05"}), "2020118期完全投注单-1", kCheckedDraws, "");
    EXPECT_EQ(check.sum, 0);
    EXPECT_TRUE(check.message.empty());
}

TEST(PrizeCheck, PeriodNotDrawnAndDamagedTickets) {
    // This number would win first prize in 2020118, so a check against the wrong draw would show
    // up as a winner.
    const auto ticket = ticketOf({"123456+07"});
    auto check = checkTicket(ticket, "2020120期完全投注单-1", kCheckedDraws, "");
    EXPECT_EQ(check.status, PrizeCheck::Status::NotDrawn);
    EXPECT_EQ(check.message, "2020120期还没有开奖！");
    // A name that starts with no period names no draw to check against.
    for (const char* name : {"20201", "x1", "2020a18期完全投注单-1", ""}) {
        check = checkTicket(ticket, name, kCheckedDraws, "");
        EXPECT_EQ(check.status, PrizeCheck::Status::BadName) << name;
        EXPECT_EQ(check.failure()->code, ErrorCode::Refused) << name;
        EXPECT_EQ(check.message, unreadablePeriodMessage(name)) << name;
        EXPECT_EQ(check.winners, 0u) << name;
    }

    // A number above the rule line is not checked; damaged lines below it are told.
    const std::string bytes = "123456+07\r\n====\r\n\xff\xff\r\n12345\r\n999999+14\r\n1234";
    // The period alone is enough as a name. 123456+07 stands above the rule and is neither judged
    // nor reported.
    check = checkTicket(parseTicket(bytes), "2020119", kCheckedDraws, "");
    EXPECT_EQ(check.winners, 1u);
    EXPECT_TRUE(check.bigPrize);
    EXPECT_EQ(check.unreadLines, 3u);
    // The search stops at the opening quote, so how the undecodable bytes are displayed is left
    // open. Reported line numbers start at 1 and count the head.
    EXPECT_NE(check.unreadText.find("有3行不是投注号码，未参与兑奖：第3行“"), std::string::npos) << check.unreadText;
    EXPECT_NE(check.unreadText.find("”、第4行“12345”、第6行“1234”。"), std::string::npos) << check.unreadText;
}

// The line reader (the CLI, the window's check of the ticket it shows) and the
// contents read whole (the window otherwise) judge every line alike: the same
// numbers, the same lines told, the same verdict on a file that is no ticket.
TEST(PrizeCheck, LinesReadOneByOneAndWholeAreJudgedAlike) {
    const std::string head = shell::utf8ToGbk("中国体育彩票七星彩投注单\r\n============================\r\n");
    // No rule line and no readable number together make NotATicket. A head without numbers is
    // still Checked, and so are numbers without a head. 999999+99 has the right shape, but its
    // last number is above 14, so it counts as unread.
    const struct {
        const char* what;
        std::string bytes;
        PrizeCheck::Status status;
        std::size_t numbers, unread, winners;
    } cases[] = {
        {"sound", head + "999999+14\r\n123456+07\r\n\r\n", PrizeCheck::Status::Checked, 2, 0, 1},
        {"a digit too many, out of the game, a word", head + "0999999+14\r\n999999+99\r\nabc\r\n999999+14",
         PrizeCheck::Status::Checked, 1, 3, 1},
        {"a number inside text", head + shell::utf8ToGbk("第一注：999999+14\r\n"), PrizeCheck::Status::Checked, 0, 1,
         0},
        {"bare line feeds, no head", "999999+14\n123456+07\n", PrizeCheck::Status::Checked, 2, 0, 1},
        {"a head alone", head, PrizeCheck::Status::Checked, 0, 0, 0},
        {"garbage", "abc\r\n" + std::string("\0\x01", 2) + "\r\n6218920+05", PrizeCheck::Status::NotATicket, 0, 3, 0},
        {"NUL bytes", std::string(5000, '\0'), PrizeCheck::Status::NotATicket, 0, 1, 0},
        {"empty", "", PrizeCheck::Status::NotATicket, 0, 0, 0},
        {"a line longer than any", head + std::string(3 * kMaxTicketLineBytes, '9') + "\r\n",
         PrizeCheck::Status::Checked, 0, 1, 0},
    };
    const std::string path = ::testing::TempDir() + "prizecheck-lines-" + std::to_string(::getpid()) + ".t";
    for (const auto& c : cases) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::fclose(file);
        const std::string name = "2020119期完全投注单-1";
        // startCheck settles the period and its draw before any line is judged; the messages are
        // compared only after finishCheck.
        PrizeCheck read = startCheck(name, kCheckedDraws);
        TicketFileReader reader(path);
        ASSERT_TRUE(reader.readLines([&](std::span<const TicketLine> lines) {
            for (const TicketLine& line : lines)
                checkLine(read, line);
        })) << c.what;
        finishCheck(read, name, "");
        const PrizeCheck whole = checkTicket(parseTicket(c.bytes), name, kCheckedDraws, "");
        // The cast gives both list elements one pointer type, which the braced list needs because
        // read is not const.
        for (const PrizeCheck* check : {static_cast<const PrizeCheck*>(&read), &whole}) {
            const char* how = check == &read ? " (line by line)" : " (whole)";
            EXPECT_EQ(check->status, c.status) << c.what << how;
            EXPECT_EQ(check->numbers, c.numbers) << c.what << how;
            EXPECT_EQ(check->unreadLines, c.unread) << c.what << how;
            EXPECT_EQ(check->winners, c.winners) << c.what << how;
        }
        EXPECT_EQ(read.unreadText, whole.unreadText) << c.what;
        EXPECT_EQ(read.message, whole.message) << c.what;
        if (c.status == PrizeCheck::Status::NotATicket) {
            EXPECT_EQ(whole.message, notATicketMessage(name)) << c.what;
        }
    }
    std::remove(path.c_str());
}

// The count per tier under the message, and the jumps between winning lines.
TEST(PrizeCheck, TierCountsAndWinnerJumps) {
    const auto check = checkTicket(ticketOf({"789012+05"}), "2020118期完全投注单-1", kCheckedDraws, "");
    EXPECT_EQ(check.tierSummary, "一等奖0注，二等奖0注，三等奖0注，四等奖0注，五等奖0注，六等奖0注，共中奖0元");
    // Against 123456+07 these win the second prize, 3000, 500, 5 and 5 yuan, so the summary's 3510
    // leaves out only the second prize.
    const TicketContents five = ticketOf({"123456+03", "123450+07", "120056+07", "000000+07", "100056+01"});
    const auto winners = checkTicket(five, "2020118期完全投注单-1", kCheckedDraws, "");
    EXPECT_EQ(winners.tierSummary, "一等奖0注，二等奖1注，三等奖1注，四等奖1注，五等奖0注，六等奖2注，共中奖3510元（一"
                                   "等奖、二等奖为浮动奖金，未计入此数）");

    std::vector<std::size_t> forward, backward;
    for (auto at = nextWinner(five, winners, kBeforeFirstLine); at; at = nextWinner(five, winners, *at))
        forward.push_back(*at);
    // Starts one past the last line. Inserting at the front turns the backward walk into ascending
    // order, so the two lists can be compared directly.
    for (auto at = previousWinner(five, winners, five.lineCount()); at; at = previousWinner(five, winners, *at))
        backward.insert(backward.begin(), *at);
    EXPECT_EQ(forward.size(), 5u);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.front(), ticketOf({"123456+03"}).bodyStart());
    const TicketContents none = ticketOf({"789012+05"});
    // check was made from a ticket with the same single number, so it fits none.
    EXPECT_FALSE(nextWinner(none, check, kBeforeFirstLine));
    EXPECT_FALSE(previousWinner(none, check, none.lineCount()));
}
