#pragma once
// The prize check: every number of a ticket judged against the draw of the ticket's
// period, with the label and amount of its tier, the sum, the colours of the view and
// the message.
//
// A ticket is judged by the prizes of its period's era (core/draws/game.h): today's
// table from 2020100 on, the old game's consecutive positions before. The labels:
//   喜中一等奖 · 喜中二等奖 · 命中3000元 · 命中500元 · 命中30元 · 命中5元 (today),
//   喜中一等奖 · 喜中二等奖 · 命中1800元 · 命中300元 · 命中20元 · 命中5元 (before).
// The sum counts the 命中 tiers only (the first two prizes float).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/shell/result.h"
#include "core/tickets/ticketfile.h"

namespace qxc::tickets {

// The tiers 1..6 of the game; Yuan3000 … Yuan5 are tiers 3..6, named by today's
// amounts (the old game paid 1800, 300, 20 and 5 yuan for them).
enum class PrizeTier : std::uint8_t { None, First, Second, Yuan3000, Yuan500, Yuan30, Yuan5 };

// The tier of number against a drawn main number (six characters) and last position
// (two characters), by the prizes of era. A drawn character that is not a digit
// matches nothing.
PrizeTier prizeTier(TicketNumber number, std::string_view drawnDigits, std::string_view drawnLast,
                    draws::Era era = draws::Era::Today);

std::string_view prizeLabel(PrizeTier tier, draws::Era era = draws::Era::Today); // empty for None
int prizeAmount(PrizeTier tier, draws::Era era = draws::Era::Today);             // 0 for None, First, Second

// Colours of the checked view (#RRGGBB).
inline constexpr std::uint32_t kCheckedText = 0xC0C0C0;   // everything below the rule line
inline constexpr std::uint32_t kCheckedMatch = 0xFF0000;  // a digit equal to the drawn one
inline constexpr std::uint32_t kBigPrizeLabel = 0xFF00FF; // 喜中…
inline constexpr std::uint32_t kPrizeLabel = 0x0000FF;    // 命中…元
std::uint32_t prizeLabelColour(PrizeTier tier);

// Which characters of a number line match the draw: bit k (0..5) for the digit of
// position k + 1, bit 7 and bit 8 together for the last position (both or neither):
// the line reads "DDDDDD+LL".
std::uint16_t matchingCharacters(TicketNumber number, std::string_view drawnDigits, std::string_view drawnLast);

// The tiers of one draw in one era, judged from a number by two table look-ups.
class TierJudge {
public:
    TierJudge() = default;
    TierJudge(std::string_view drawnDigits, std::string_view drawnLast, draws::Era era);
    PrizeTier operator()(TicketNumber number) const {
        const std::uint32_t matches = m_high[number.body / 1000 % 1000] | m_low[number.body % 1000] |
                                      (number.last == m_last ? draws::kLastMatch : 0u);
        return m_tiers[matches];
    }

private:
    std::array<std::uint8_t, 1000> m_high{}, m_low{}; // matching positions 1..3 and 4..6
    int m_last = -1;
    std::array<PrizeTier, 1u << draws::kPositions> m_tiers{};
};

// How many lines a check names of those it could not read as a number.
inline constexpr std::size_t kNamedUnreadLines = 3;

struct PrizeCheck {
    enum class Status {
        Checked,
        NotDrawn,   // the period is not in the history: message = period + "期还没有开奖！"
        BadName,    // the name starts with no period (ticketPeriod): message says so
        NotATicket, // no number line and no head's rule line: message says so
    };
    Status status = Status::Checked;
    std::string period;
    draws::Era era = draws::Era::Today; // whose prizes the period's draw paid
    draws::DrawRecord draw;             // the draw of the period
    TierJudge judge;                    // the tier of any number against that draw
    std::size_t winners = 0;
    long long sum = 0;                                       // yuan over the 命中 tiers
    bool bigPrize = false;                                   // some number won 一等奖 or 二等奖
    std::array<std::size_t, draws::kTiers + 1> tierCounts{}; // winners per tier, indexed by PrizeTier (None unused)
    // "一等奖a注，二等奖b注，三等奖c注，四等奖d注，五等奖e注，六等奖f注，共中奖sum元": shown
    // under the message (tiers 3..6 are the 3000, 500, 30 and 5 yuan ones), followed by
    // kFloatingPrizesNote when a 一等奖 or 二等奖 was won.
    std::string tierSummary;
    // The information message: the big-prize one, the sum one, or empty (the check
    // ends silently with a sum of 0).
    std::string message;
    // The results page to open after a big prize; empty when there is none to open.
    std::string resultsUrl;

    // The body's lines that are neither empty nor a number of the era's game (a line
    // the writer never writes: damaged, cut, edited, a last position out of range):
    // never judged, counted, the first kNamedUnreadLines named (line from 1, excerpt).
    std::size_t numbers = 0; // the lines judged
    std::size_t unreadLines = 0;
    std::vector<std::pair<std::size_t, std::string>> unreadNamed;
    bool sawHead = false; // a rule line before the body
    // "有N行不是投注号码，未参与兑奖：第L行“…”、…。"; empty when every line was read.
    std::string unreadText;

    // Why nothing was checked, as the core reports a failure: a period not drawn yet
    // is ErrorCode::NotFound with the message above, a name without a period
    // ErrorCode::Refused, a file that is no ticket ErrorCode::Malformed; nullopt when
    // the ticket was checked.
    std::optional<Error> failure() const;

    // The tier of line i of ticket (None for head and non-number lines). The check
    // keeps nothing per line: a view asks for the lines it shows.
    PrizeTier tierOf(const TicketContents& ticket, std::size_t i) const;
};

// The first two tiers' amounts float with the pool: the sum leaves them out.
inline constexpr std::string_view kFloatingPrizesNote = "（一等奖、二等奖为浮动奖金，未计入此数）";
// "一等奖1注、二等奖14注（浮动奖金，未计入金额）": the floating tiers in words, as the
// backtest says them; empty when both counts are 0.
std::string floatingPrizeText(std::uint64_t first, std::uint64_t second);

inline constexpr std::string_view kCheckWithoutTicketMessage = "请在上面点击一份投注单，再在这里进行兑奖！";

// Checks ticket (the list entry entryName) against the history. The period is the
// first seven characters of the entry; the draw is searched from the newest back, and
// the numbers are judged by the prizes of the period's era.
// prizeHost is the results site's host setting; an empty or unusable host opens
// nothing.
PrizeCheck checkTicket(const TicketContents& ticket, std::string_view entryName, const draws::DrawHistory& history,
                       std::string_view prizeHost);

// "投注单“NAME”的名称读不出期号……" and "“NAME”不是投注单……": the messages of BadName
// and NotATicket.
std::string unreadablePeriodMessage(std::string_view entryName);
std::string notATicketMessage(std::string_view entryName);

// The same in steps, for a ticket read line by line: startCheck finds the period's
// draw (BadName or NotDrawn when there is none), checkLine takes each line as read
// (a number is judged and its tier counted, any other body line that is not empty is
// counted as unread) and gives its tier, finishCheck makes the summary and the
// message (or finds the file is no ticket). checkLine and finishCheck also take the
// lines of a ticket that cannot be checked, so that a file that is no ticket is told
// as such before a period not drawn.
PrizeCheck startCheck(std::string_view entryName, const draws::DrawHistory& history);
PrizeTier checkLine(PrizeCheck& check, const TicketLine& line);
void countWinner(PrizeCheck& check, PrizeTier tier);
void finishCheck(PrizeCheck& check, std::string_view entryName, std::string_view prizeHost);

// The checked view of line i: its text with the tier's label appended, and the
// colours laid over the default black: below the rule line everything light grey,
// every digit equal to the drawn one red, the last position red when it matches, the
// label magenta (喜中) or blue (命中).
std::string checkedLineText(const TicketContents& ticket, const PrizeCheck& check, std::size_t i);
std::vector<ColourSpan> checkedLineColours(const TicketContents& ticket, const PrizeCheck& check, std::size_t i);

// The first winning line after line from, or the last one before it; nullopt when
// there is none that way. nextWinner(ticket, check, kBeforeFirstLine) finds the first
// winner, previousWinner(ticket, check, ticket.lineCount()) the last.
inline constexpr std::size_t kBeforeFirstLine = static_cast<std::size_t>(-1);
std::optional<std::size_t> nextWinner(const TicketContents& ticket, const PrizeCheck& check, std::size_t from);
std::optional<std::size_t> previousWinner(const TicketContents& ticket, const PrizeCheck& check, std::size_t from);

// "https://" + host + "/qxc.shtml"; empty when the host is empty or holds anything
// but letters, digits, ".", "-", ":" and the brackets of an IPv6 address.
std::string resultsPageUrl(std::string_view host);

} // namespace qxc::tickets
