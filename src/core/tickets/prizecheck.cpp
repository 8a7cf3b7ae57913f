/*
 * Judges a ticket's numbers against one period's draw and turns the outcome into tiers, totals,
 * messages, line colours and steps from winner to winner. startCheck finds the draw and prepares
 * the judge, the lines are then counted one at a time (checkLine) or in a loop over a loaded
 * ticket (checkTicket), and finishCheck writes the texts from the totals. The PrizeCheck carries
 * all state between these steps, and its status decides how far each goes. No tier is stored per
 * line: display and navigation judge the line again through tierOf, so they need the ticket that
 * was checked.
 */
#include "core/tickets/prizecheck.h"

#include "core/shell/codepoints.h"
#include "core/shell/gbk.h"

namespace qxc::tickets {
namespace {

using draws::kFrontPositions;
using draws::kTiers;

// The line "DDDDDD+LL": the last position's two characters follow the "+".
constexpr int kFirstLastCharacter = kFrontPositions + 1;
// With six front positions these are bits 7 and 8, the characters after the "+". Bit 6, the "+"
// itself, is never set.
constexpr std::uint16_t kLastCharacters = (1u << kFirstLastCharacter) | (1u << (kFirstLastCharacter + 1));
constexpr std::size_t kLineCharacters = kFirstLastCharacter + draws::kLastChars;

// Compared as one value, so both characters of the last position match or neither does.
bool lastMatches(TicketNumber number, std::string_view drawnLast) {
    return draws::lastValueOf(drawnLast) == number.last;
}

// A number as the writer writes it: its last position 00..14 (a ticket of the old
// game's periods is written with today's range too).
bool inGame(TicketNumber number) { return number.last <= draws::kHighestLast; }

// The first characters of a line as the player is shown them: control characters as
// "?", at most 20 characters, then "…" when there were more.
std::string excerptOf(std::string_view utf8) {
    // Counted in characters, not bytes, so a multi-byte character is never cut in half.
    constexpr std::size_t kExcerptChars = 20;
    std::string excerpt;
    std::size_t chars = 0, at = 0;
    while (at < utf8.size() && chars < kExcerptChars) {
        const std::size_t length = shell::charLengthAt(utf8, at);
        const std::string_view piece = utf8.substr(at, length);
        // The cast matters where char is signed: a lone byte from 0x80 up would be negative and
        // pass for a control character.
        const bool control = piece.size() == 1 && (static_cast<unsigned char>(piece[0]) < 0x20 || piece[0] == 0x7F);
        excerpt += control ? std::string_view("?") : piece;
        at += length;
        ++chars;
    }
    // Bytes remain only when the limit ended the loop, so a line of exactly 20 characters gets no
    // "…".
    if (at < utf8.size())
        excerpt += "…";
    return excerpt;
}

// A body line that is not empty and holds no number of the game: counted, and named
// while fewer than kNamedUnreadLines are.
template <class Text>
void countUnread(PrizeCheck& check, std::size_t index, const Text& text) {
    // The counter rises for every such line, while text() runs only for those that get named,
    // which spares the rest the conversion. The stored line number counts from 1.
    if (check.unreadLines++ < kNamedUnreadLines)
        check.unreadNamed.emplace_back(index + 1, excerptOf(text()));
}

} // namespace

// Bit k of the result stands for character k of the line "DDDDDD+LL". The body is taken apart from
// its right end, so leading zeros need no care: 12345 gives 5 for p = 5 and, last of all, 0 for p
// = 0.
std::uint16_t matchingCharacters(TicketNumber number, std::string_view drawnDigits, std::string_view drawnLast) {
    std::uint16_t bits = 0;
    std::uint32_t body = number.body;
    for (int p = kFrontPositions - 1; p >= 0; --p) {
        if (static_cast<int>(body % draws::kDigitValues) ==
            draws::frontDigitAt(drawnDigits, static_cast<std::size_t>(p)))
            bits |= static_cast<std::uint16_t>(1u << p);
        body /= draws::kDigitValues;
    }
    if (lastMatches(number, drawnLast))
        bits |= kLastCharacters;
    return bits;
}

PrizeTier prizeTier(TicketNumber number, std::string_view drawnDigits, std::string_view drawnLast, draws::Era era) {
    const std::uint16_t bits = matchingCharacters(number, drawnDigits, drawnLast);
    // The mask keeps the six front bits. The last position's two character bits are dropped and
    // replaced by the single flag that the tier rules take.
    draws::Matches matches = bits & ((1u << kFrontPositions) - 1);
    if (bits & kLastCharacters)
        matches |= draws::kLastMatch;
    return static_cast<PrizeTier>(draws::prizeTier(era, matches));
}

std::string_view prizeLabel(PrizeTier tier, draws::Era era) {
    // "命中" + the tier's amount + "元" for the fixed tiers of each era.
    static constexpr std::array<std::string_view, kTiers> kToday = {"喜中一等奖", "喜中二等奖", "命中3000元",
                                                                    "命中500元",  "命中30元",   "命中5元"};
    static constexpr std::array<std::string_view, kTiers> kOld = {"喜中一等奖", "喜中二等奖", "命中1800元",
                                                                  "命中300元",  "命中20元",   "命中5元"};
    // Tiers count from 1 and the tables from 0. None falls outside the range and gives an empty
    // label, which callers can append unconditionally.
    const int t = static_cast<int>(tier);
    if (t < 1 || t > kTiers)
        return {};
    return (era == draws::Era::Old ? kOld : kToday)[static_cast<std::size_t>(t - 1)];
}

int prizeAmount(PrizeTier tier, draws::Era era) { return draws::prizeAmount(era, static_cast<int>(tier)); }

std::uint32_t prizeLabelColour(PrizeTier tier) {
    return tier == PrizeTier::First || tier == PrizeTier::Second ? kBigPrizeLabel : kPrizeLabel;
}

// Precomputes the matches of every three-digit half of a body, so that six digits need two
// lookups. The high half sets bits 0..2 and the low half bits 3..5; as they don't overlap, the two
// can be combined into one match set, the index of m_tiers.
TierJudge::TierJudge(std::string_view drawnDigits, std::string_view drawnLast, draws::Era era)
    : m_last(draws::lastValueOf(drawnLast)) {
    for (std::uint32_t x = 0; x < 1000; ++x) {
        // Split from the right with leading zeros: x = 45 is read as 0, 4, 5, so k = 2 sees the 5
        // and k = 0 the 0.
        std::uint32_t rest = x;
        for (int k = 2; k >= 0; --k, rest /= 10) {
            const int digit = static_cast<int>(rest % 10);
            if (digit == draws::frontDigitAt(drawnDigits, static_cast<std::size_t>(k)))
                m_high[x] = static_cast<std::uint8_t>(m_high[x] | (1u << k));
            if (digit == draws::frontDigitAt(drawnDigits, static_cast<std::size_t>(k + 3)))
                m_low[x] = static_cast<std::uint8_t>(m_low[x] | (1u << (k + 3)));
        }
    }
    for (std::uint32_t m = 0; m < m_tiers.size(); ++m)
        m_tiers[m] = static_cast<PrizeTier>(draws::prizeTier(era, m));
}

// Gives None for every line unless the status is Checked, because the judge is only set up once a
// draw was found.
PrizeTier PrizeCheck::tierOf(const TicketContents& ticket, std::size_t i) const {
    if (status != Status::Checked)
        return PrizeTier::None;
    const auto number = ticket.number(i);
    return number && inGame(*number) ? judge(*number) : PrizeTier::None;
}

std::string checkedLineText(const TicketContents& ticket, const PrizeCheck& check, std::size_t i) {
    std::string text = ticket.line(i);
    text += prizeLabel(check.tierOf(ticket, i), check.era);
    return text;
}

// Positions are in characters of the text checkedLineText returns, label included. The span over
// the whole line comes first and the later ones overlap it, so their order must be kept.
std::vector<ColourSpan> checkedLineColours(const TicketContents& ticket, const PrizeCheck& check, std::size_t i) {
    if (i < ticket.bodyStart())
        return {};
    const std::string text = checkedLineText(ticket, check, i);
    const std::size_t length = shell::charCount(text);
    std::vector<ColourSpan> spans;
    if (length > 0)
        spans.push_back({0, length, kCheckedText});
    if (const auto number = ticket.number(i)) {
        const std::uint16_t bits = matchingCharacters(*number, check.draw.digits, check.draw.last);
        for (std::size_t k = 0; k < kLineCharacters; ++k)
            if (bits & (1u << k))
                spans.push_back({k, 1, kCheckedMatch}); // a number line holds the number alone
        if (const PrizeTier tier = check.tierOf(ticket, i); tier != PrizeTier::None) {
            const std::size_t labelLength = shell::charCount(prizeLabel(tier, check.era));
            // The label ends the text, so its start is counted back from the end: 9 characters of
            // number and the 6 of "命中500元" make 15, and the label starts at 9.
            spans.push_back({length - labelLength, labelLength, prizeLabelColour(tier)});
        }
    }
    return spans;
}

std::optional<std::size_t> nextWinner(const TicketContents& ticket, const PrizeCheck& check, std::size_t from) {
    if (check.winners == 0)
        return std::nullopt;
    for (std::size_t i = from == kBeforeFirstLine ? 0 : from + 1; i < ticket.lineCount(); ++i)
        if (check.tierOf(ticket, i) != PrizeTier::None)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> previousWinner(const TicketContents& ticket, const PrizeCheck& check, std::size_t from) {
    if (check.winners == 0)
        return std::nullopt;
    for (std::size_t i = std::min(from, ticket.lineCount()); i-- > 0;)
        if (check.tierOf(ticket, i) != PrizeTier::None)
            return i;
    return std::nullopt;
}

std::string resultsPageUrl(std::string_view host) {
    if (host.empty())
        return {};
    // Only characters of a host name, a port or a bracketed IPv6 address pass. A "/", "@", "?" or
    // space would change what the address means, so the whole host is refused with an empty
    // result.
    for (char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == ':' || c == '[' || c == ']';
        if (!allowed)
            return {};
    }
    return "https://" + std::string(host) + "/qxc.shtml";
}

std::string floatingPrizeText(std::uint64_t first, std::uint64_t second) {
    if (first + second == 0)
        return {};
    std::string text;
    if (first > 0)
        text += "一等奖" + std::to_string(first) + "注";
    // The separator appears only between two parts: 1 and 2 give "一等奖1注、二等奖2注", 0 and 2 just
    // "二等奖2注".
    if (first > 0 && second > 0)
        text += "、";
    if (second > 0)
        text += "二等奖" + std::to_string(second) + "注";
    return text + "（浮动奖金，未计入金额）";
}

// Meaningful after finishCheck, since NotATicket is decided only there.
std::optional<Error> PrizeCheck::failure() const {
    switch (status) {
    case Status::Checked:
        return std::nullopt;
    case Status::NotDrawn:
        return Error{message, ErrorCode::NotFound};
    case Status::BadName:
        return Error{message, ErrorCode::Refused};
    case Status::NotATicket:
        return Error{message, ErrorCode::Malformed};
    }
    return std::nullopt;
}

std::string unreadablePeriodMessage(std::string_view entryName) {
    return "投注单“" + std::string(entryName) + "”的名称读不出期号（名称须以7位数字的期号开头），无法兑奖！";
}

std::string notATicketMessage(std::string_view entryName) {
    return "“" + std::string(entryName) + "”不是投注单：文件中既没有投注单的表头，也没有一行投注号码，无法兑奖！";
}

PrizeCheck startCheck(std::string_view entryName, const draws::DrawHistory& history) {
    PrizeCheck check;
    check.period = std::string(shell::leftChars(entryName, draws::kPeriodChars));
    if (!ticketPeriod(entryName)) {
        check.status = PrizeCheck::Status::BadName;
        check.message = unreadablePeriodMessage(entryName);
        return check;
    }
    check.era = draws::eraOf(check.period);
    const draws::DrawRecord* draw = nullptr;
    // Searched from the back, so if a period occurs twice the later record counts.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (it->period == check.period) {
            draw = &*it;
            break;
        }
    if (!draw) {
        check.status = PrizeCheck::Status::NotDrawn;
        check.message = check.period + "期还没有开奖！";
        return check;
    }
    check.draw = *draw;
    check.judge = TierJudge(draw->digits, draw->last, check.era);
    return check;
}

// Counts one line as checkTicket's loop does; a change to one belongs in the other too. Numbers
// are counted even when the period is not drawn, because finishCheck needs them to tell a ticket
// from some other file.
PrizeTier checkLine(PrizeCheck& check, const TicketLine& line) {
    if (!line.body) {
        check.sawHead = check.sawHead || isRuleLine(line.gbk);
        return PrizeTier::None;
    }
    // A number whose last position is above 14 is not counted here; it goes on to the unread
    // lines.
    if (line.number && inGame(*line.number)) {
        ++check.numbers;
        if (check.status != PrizeCheck::Status::Checked)
            return PrizeTier::None;
        const PrizeTier tier = check.judge(*line.number);
        countWinner(check, tier);
        return tier;
    }
    if (!line.gbk.empty())
        countUnread(check, line.index, [&] { return shell::gbkToUtf8(line.gbk); });
    return PrizeTier::None;
}

void countWinner(PrizeCheck& check, PrizeTier tier) {
    if (tier == PrizeTier::None)
        return;
    // Indexed by the tier's own value, so slot 0 stays unused.
    ++check.tierCounts[static_cast<std::size_t>(tier)];
    ++check.winners;
    check.sum += prizeAmount(tier, check.era);
    check.bigPrize = check.bigPrize || tier == PrizeTier::First || tier == PrizeTier::Second;
}

// Call once, after the last line. BadName keeps the message startCheck gave it, while NotATicket
// replaces NotDrawn.
void finishCheck(PrizeCheck& check, std::string_view entryName, std::string_view prizeHost) {
    if (check.status == PrizeCheck::Status::BadName)
        return;
    // Either sign is enough: a head without numbers is still a ticket, and so are numbers without
    // a head.
    if (!check.sawHead && check.numbers == 0) {
        check.status = PrizeCheck::Status::NotATicket;
        check.message = notATicketMessage(entryName);
        return;
    }
    check.unreadText.clear();
    if (check.unreadLines > 0) {
        check.unreadText = "有" + std::to_string(check.unreadLines) + "行不是投注号码，未参与兑奖：";
        for (std::size_t k = 0; k < check.unreadNamed.size(); ++k)
            check.unreadText += (k > 0 ? "、第" : "第") + std::to_string(check.unreadNamed[k].first) + "行“" +
                                check.unreadNamed[k].second + "”";
        check.unreadText += check.unreadLines > check.unreadNamed.size() ? "等。" : "。";
    }
    // An undrawn period still gets its unread lines reported, but no summary, and it keeps its
    // "not drawn" message.
    if (check.status != PrizeCheck::Status::Checked)
        return;
    static constexpr std::array<std::string_view, kTiers> kTierNames = {"一等奖", "二等奖", "三等奖",
                                                                        "四等奖", "五等奖", "六等奖"};
    check.tierSummary.clear();
    for (std::size_t t = 0; t < kTierNames.size(); ++t)
        check.tierSummary += std::string(kTierNames[t]) + std::to_string(check.tierCounts[t + 1]) + "注，";
    check.tierSummary += "共中奖" + std::to_string(check.sum) + "元";
    // The first two tiers pay a floating amount known only from the draw's notice.
    if (check.bigPrize)
        check.tierSummary += std::string(kFloatingPrizesNote);

    const std::string entry(entryName);
    // Stays empty when nothing was won.
    check.message.clear();
    check.resultsUrl.clear();
    if (check.bigPrize) {
        check.message = "恭喜恭喜，当前投注单“" + entry + "”命中大奖！";
        check.resultsUrl = resultsPageUrl(prizeHost);
    } else if (check.sum > 0) {
        check.message = "恭喜，当前投注单“" + entry + "”共命中 " + std::to_string(check.sum) + " 元！";
    }
}

PrizeCheck checkTicket(const TicketContents& ticket, std::string_view entryName, const draws::DrawHistory& history,
                       std::string_view prizeHost) {
    PrizeCheck check = startCheck(entryName, history);
    // Only an unreadable name ends the check here. An undrawn period goes on through the lines, so
    // that finishCheck can recognise a file that is no ticket.
    if (check.status == PrizeCheck::Status::BadName)
        return check;
    for (std::size_t i = 0; i < ticket.lineCount(); ++i) {
        if (i < ticket.bodyStart()) {
            check.sawHead = check.sawHead || isRuleLine(ticket.line(i));
            continue;
        }
        if (const auto number = ticket.number(i); number && inGame(*number)) {
            ++check.numbers;
            if (check.status == PrizeCheck::Status::Checked)
                countWinner(check, check.judge(*number));
        } else if (std::string text = ticket.line(i); !text.empty()) {
            countUnread(check, i, [&] { return text; });
        }
    }
    finishCheck(check, entryName, prizeHost);
    return check;
}

} // namespace qxc::tickets
