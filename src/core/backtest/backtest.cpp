/*
 * Replays past draws as targets: for each one it settles the items in use, generates the ticket
 * they leave, scores it against the draw and reports on the whole. Backtest::run picks from the
 * draws before the target, and rebuilds the TicketTally, variance and distribution only when the
 * ticket's key changes. TicketTally packs the ticket once and then counts prize tiers without
 * visiting each bet. The resulting TargetOutcome records feed itemReport and summarize, whose
 * figures the sentence and CSV functions put into words. Backtest keeps its caches between runs,
 * so one object is meant to serve consecutive targets.
 */
#include "core/backtest/backtest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "core/backtest/chancespread.h"
#include "core/stats/formmatch.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/chosenitems.h"
#include "core/tickets/prizecheck.h"

namespace qxc::backtest {
namespace {

using draws::kFrontPositions;

// A body's digits one to a nibble, position 1 highest.
std::uint32_t packBody(std::uint32_t body) {
    // The loop takes the body's lowest digit first, so position 6 lands in the lowest nibble: body
    // 12345, read as 012345, becomes 0x012345.
    std::uint32_t packed = 0;
    for (int shift = 0; shift < 4 * kFrontPositions; shift += 4) {
        packed |= (body % draws::kDigitValues) << shift;
        body /= draws::kDigitValues;
    }
    return packed;
}

// The drawn digits packed like the bodies; a character that is not a digit becomes
// 0xF, which no body holds.
std::uint32_t packDraw(const std::string& digits) {
    // Position 1 must land in the highest nibble, as in packBody, or the XOR in matchingPositions
    // would compare different positions. "01?345" gives 0x01F345.
    std::uint32_t packed = 0;
    for (std::size_t p = 0; p < kFrontPositions; ++p) {
        const int digit = draws::frontDigitAt(digits, p);
        const std::uint32_t nibble = digit >= 0 ? static_cast<std::uint32_t>(digit) : 0xFu;
        packed |= nibble << (4 * (kFrontPositions - 1 - p));
    }
    return packed;
}

// The lowest bit of every nibble of a packed body.
constexpr std::uint32_t kNibbleBits = [] {
    std::uint32_t bits = 0;
    for (int p = 0; p < kFrontPositions; ++p)
        bits |= 1u << (4 * p);
    return bits;
}();

// Positions 1..6 equal in place.
int matchingPositions(std::uint32_t body, std::uint32_t draw) {
    // A nibble of the XOR is zero exactly where the digits agree. The two shifts fold each
    // nibble's four bits into its lowest bit; bits spilling in from the nibble above reach only
    // the upper three, which the mask drops. 0x012345 against 0x012945 leaves 0x000600, one
    // differing nibble, so 5 positions match.
    std::uint32_t x = body ^ draw;
    x |= x >> 1;
    x |= x >> 2;
    return kFrontPositions - std::popcount(x & kNibbleBits);
}

// Today's tier (1..6, 0 none) of k front positions equal in place, without and with
// the last position: today's prizes count the positions, not which ones they are.
constexpr auto kTierOfMatches = [] {
    std::array<std::array<int, 2>, kFrontPositions + 1> tiers{};
    // (1 << k) - 1 stands for any k matching positions: k = 3 gives the mask 111 in binary.
    for (int k = 0; k <= kFrontPositions; ++k)
        for (unsigned last = 0; last < 2; ++last)
            tiers[static_cast<std::size_t>(k)][last] =
                draws::prizeTier(draws::Era::Today, ((1u << k) - 1) | (last ? draws::kLastMatch : 0));
    return tiers;
}();

// Tells whether a ticket from these rows depends on the draw just before its target. Unmarked rows
// and rows that do not compile have no say. ticketKey uses the answer to decide whether two
// targets may share a ticket.
bool anyReadsNewestDraw(const std::vector<stats::StatRow>& rows) {
    for (const auto& row : rows) {
        if (row[stats::Mark].empty())
            continue;
        tickets::ChosenItem item;
        if (tickets::compileItem(row[stats::Form], row[stats::Item], "", item) &&
            stats::familyRules(item.family).readsPreviousDraw())
            return true;
    }
    return false;
}

} // namespace

// Packs the bodies and reduces their last values to a few bit masks, so that score can work per
// mask instead of per bet. Without tolerance data one mask serves every body and m_kind stays
// empty, which score reads as "all of kind 0". Otherwise m_kind[b] is the index in m_lastMasks for
// body b, in the order of m_packed.
TicketTally::TicketTally(const tickets::GeneratedNumbers& ticket) : m_bets(ticket.size()) {
    m_packed.reserve(ticket.bodies.size());
    for (std::uint32_t body : ticket.bodies)
        m_packed.push_back(packBody(body));
    auto maskOf = [](const std::vector<std::uint8_t>& lasts) {
        // Bit v stands for last value v: the values 0, 3 and 7 give 0x89. A value of 32 or more
        // has no bit, and shifting by it would be undefined.
        std::uint32_t mask = 0;
        for (std::uint8_t v : lasts)
            if (v < 32)
                mask |= 1u << v;
        return mask;
    };
    if (ticket.starts.empty()) {
        m_lastMasks.push_back(maskOf(ticket.lasts));
        return;
    }
    // With tolerance a body holds the values that at most (T − its failures) 末杀 items
    // remove. Room beyond the most any value is removed by changes nothing, so the
    // kinds are few (the sets are nested: at most one more than the values).
    const std::uint32_t mostRemoved = *std::max_element(ticket.lastFailures.begin(), ticket.lastFailures.end());
    // Indexed by room, 0 to mostRemoved; -1 marks a room whose mask has not been worked out yet,
    // so admittedLasts runs once per room and not once per body.
    std::vector<int> kindOfRoom(static_cast<std::size_t>(mostRemoved) + 1, -1);
    m_kind.reserve(ticket.bodies.size());
    for (std::uint32_t failures : ticket.bodyFailures) {
        // The subtraction is unsigned and counts on no body having more failures than the
        // tolerance. With tolerance 3, a body with 1 failure has room 2; if no value is removed by
        // more than 1 item, that is capped to 1.
        const std::uint32_t room = std::min(static_cast<std::uint32_t>(ticket.tolerance) - failures, mostRemoved);
        int& kind = kindOfRoom[room];
        if (kind < 0) {
            const std::uint32_t mask = maskOf(ticket.admittedLasts(failures));
            // Different rooms can admit the same values; sharing the mask keeps the kinds few
            // enough for the 8-bit index stored per body.
            const auto same = std::find(m_lastMasks.begin(), m_lastMasks.end(), mask);
            kind = static_cast<int>(same - m_lastMasks.begin());
            if (same == m_lastMasks.end())
                m_lastMasks.push_back(mask);
        }
        m_kind.push_back(static_cast<std::uint8_t>(kind));
    }
}

// Counts the ticket's bets by prize tier for one draw, without changing the tally, so the same
// tally can score several targets. The caller adds the variance, distribution, items and panel
// result.
TargetOutcome TicketTally::score(const draws::DrawRecord& draw) const {
    TargetOutcome outcome;
    outcome.period = draw.period;
    outcome.digits = draw.digits;
    outcome.last = draw.last;
    outcome.bets = m_bets;

    // Bodies counted by kind and by matching positions; the tiers follow from the
    // number of values each kind holds and whether the drawn one is among them.
    using Counts = std::array<std::uint64_t, kFrontPositions + 1>; // bodies by matching positions
    // One row of counts per mask: counts[kind][k] is the number of bodies of that kind with k
    // positions right.
    std::vector<Counts> counts(m_lastMasks.size(), Counts{});
    const std::uint32_t drawn = packDraw(draw.digits);
    if (m_kind.empty()) {
        if (!counts.empty())
            for (std::uint32_t body : m_packed)
                ++counts[0][static_cast<std::size_t>(matchingPositions(body, drawn))];
    } else {
        for (std::size_t b = 0; b < m_packed.size(); ++b)
            ++counts[m_kind[b]][static_cast<std::size_t>(matchingPositions(m_packed[b], drawn))];
    }

    const int last = draws::lastValueOf(draw.last);
    auto& t = outcome.tiers;
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        const std::uint32_t mask = m_lastMasks[kind];
        const std::uint64_t held = static_cast<std::uint64_t>(std::popcount(mask));
        // 1 when this kind holds the drawn last value, otherwise 0. An unreadable last value fails
        // the range test, so each bet then counts as missing it.
        const std::uint64_t withLast = last >= 0 && last < 32 ? (mask >> last & 1u) : 0;
        const std::uint64_t withoutLast = held - withLast;
        const auto& c = counts[kind];
        // Each body stands for one bet per value its kind holds. Two bodies with 4 positions
        // right, in a kind of 3 values that include the drawn one, add 2 × 2 bets at the tier
        // without the last and 2 × 1 at the tier with it. Tier 0 wins nothing and is not counted.
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (const int tier = kTierOfMatches[k][0])
                t[static_cast<std::size_t>(tier - 1)] += c[k] * withoutLast;
            if (const int tier = kTierOfMatches[k][1])
                t[static_cast<std::size_t>(tier - 1)] += c[k] * withLast;
        }
    }
    for (std::size_t tier = 0; tier < t.size(); ++tier)
        outcome.won += t[tier] * static_cast<std::uint64_t>(kTierPrize[tier]);
    // The drawn number counts as in the ticket when at least one bet reached the first tier.
    outcome.held = t[0] > 0;
    return outcome;
}

std::size_t TargetOutcome::failures() const {
    std::size_t failed = 0;
    for (const ItemAtTarget& item : items)
        failed += !item.held;
    return failed;
}

// Works in two passes, because the tables by failure count can be sized only once the largest
// number of items at one target is known. Items are merged by form and item and keep the order in
// which they first appear.
ItemReport itemReport(const std::vector<TargetOutcome>& outcomes) {
    ItemReport report;
    std::map<std::pair<std::string, std::string>, std::size_t> indexOf;
    std::size_t most = 0;
    for (const TargetOutcome& outcome : outcomes) {
        most = std::max(most, outcome.items.size());
        for (const ItemAtTarget& use : outcome.items) {
            const auto [at, added] = indexOf.try_emplace({use.form, use.item}, report.items.size());
            if (added)
                report.items.push_back({use.form, use.item, 0, 0, 0, {}});
            // The reference is taken after the push_back, which may move the vector's elements.
            ItemRecord& record = report.items[at->second];
            ++record.used;
            record.held += use.held;
            // The sum of the chances is the number of targets at which the item would be expected
            // to hold if the draws were random.
            record.expected += use.chance;
            if (!use.held)
                record.failedPeriods.push_back(outcome.period);
        }
    }
    // Failures run from 0 to most, so most + 1 entries cover every index used below; with no
    // outcomes each table is a single zero.
    report.failureDraws.assign(most + 1, 0);
    report.inTicketWith.assign(most + 1, 0);
    for (const TargetOutcome& outcome : outcomes) {
        const std::size_t failed = outcome.failures();
        ++report.failureDraws[failed];
        // The panel is not subject to tolerance: a draw it excludes is in no ticket, however many
        // failures are allowed. Three allowed draws with 0, 1 and 1 failures, and most = 2, give
        // failureDraws 1, 2, 0 and inTicketWith 1, 3, 3.
        if (outcome.panelAllows)
            for (std::size_t t = failed; t <= most; ++t)
                ++report.inTicketWith[t];
    }
    return report;
}

// Adds up the targets. Variances are simply summed, which treats the prizes of different draws as
// independent. The seed is passed on to chanceOfTotal, and the order of the distributions follows
// the outcomes.
BacktestSummary summarize(const std::vector<TargetOutcome>& outcomes, std::uint64_t seed) {
    BacktestSummary summary;
    summary.targets = outcomes.size();
    std::vector<std::shared_ptr<const DrawDistribution>> distributions;
    for (const auto& outcome : outcomes) {
        if (outcome.distribution)
            distributions.push_back(outcome.distribution);
        if (outcome.bets == 0)
            summary.emptyPeriods.push_back(outcome.period);
        summary.bets += outcome.bets;
        summary.won += outcome.won;
        for (std::size_t tier = 0; tier < summary.tiers.size(); ++tier)
            summary.tiers[tier] += outcome.tiers[tier];
        summary.held += outcome.held;
        summary.variance += outcome.variance;
    }
    summary.cost = summary.bets * kBetPrice;
    // Both sides are made signed first: 5 won against a cost of 20 must give -15, where unsigned
    // arithmetic would wrap.
    summary.net = static_cast<long long>(summary.won) - static_cast<long long>(summary.cost);
    summary.expectedWonCents = expectedWonCents(static_cast<long long>(summary.bets));
    summary.expectedHeld = static_cast<double>(summary.bets) / static_cast<double>(kNumbersInGame);
    // A total needs the distribution of every target; if even one is absent, chance stays unset
    // and the sentences leave that part out.
    if (!outcomes.empty() && distributions.size() == outcomes.size())
        summary.chance = chanceOfTotal(distributions, summary.won, seed);
    return summary;
}

// An empty text stays empty, so the prefix never appears with nothing after it.
std::string floatingPrizeWords(std::uint64_t first, std::uint64_t second) {
    const std::string text = tickets::floatingPrizeText(first, second);
    return text.empty() ? text : "另中" + text;
}

double BacktestSummary::sd() const { return std::sqrt(variance); }

// Both ends of the range count as inside it. Within is also the answer when no range was computed,
// so a caller that needs to tell the two apart must look at chance itself, as summarySentence
// does.
AgainstChance againstChance(const BacktestSummary& s) {
    if (!s.chance)
        return AgainstChance::Within;
    if (s.won < s.chance->low)
        return AgainstChance::Below;
    if (s.won > s.chance->high)
        return AgainstChance::Above;
    return AgainstChance::Within;
}

std::string probabilityWords(double p) {
    char text[64];
    if (p > 0 && p < 0.0001)
        std::snprintf(text, sizeof text, "%.6f（不到0.01%%）", p);
    else
        std::snprintf(text, sizeof text, "%.6f（约%.2f%%）", p, 100 * p);
    return text;
}

std::string summarySentence(const BacktestSummary& s) {
    std::ostringstream text;
    // Expected amounts are held in cents and the cost in yuan, hence the factor 100 before they
    // are subtracted.
    const long long expectedNetCents = s.expectedWonCents - static_cast<long long>(s.cost) * 100;
    text << s.targets << "期共投入" << s.cost << "元，中奖" << s.won << "元，随机投注同样注数的期望中奖"
         << centsText(s.expectedWonCents) << "元；盈亏" << s.net << "元（随机投注期望" << centsText(expectedNetCents)
         << "元）；开奖号码在投单中" << s.held << "期（随机投注期望";
    // The fixed format and precision stay set on the stream: four decimals for the expected count
    // here, two for the standard deviation further down. Integers are not affected.
    text.setf(std::ios::fixed);
    text.precision(4);
    text << s.expectedHeld << "期）";
    if (s.tiers[0] + s.tiers[1] > 0)
        text << "，" << floatingPrizeWords(s.tiers[0], s.tiers[1]) << "。";
    else
        text << "，未中一等奖和二等奖。";
    // The sign is told by the word and only the size is printed: 50 yuan won against 5358 expected
    // cents gives -358, told as 少 with 358 cents.
    const long long gapCents = static_cast<long long>(s.won) * 100 - s.expectedWonCents;
    text.precision(2);
    text << "若开奖完全随机，这些投单的奖金会在期望附近波动，标准差为" << s.sd() << "元；实际奖金比随机期望"
         << (gapCents < 0 ? "少" : "多") << centsText(gapCents < 0 ? -gapCents : gapCents) << "元。";
    if (s.chance) {
        const ChanceOfTotal& c = *s.chance;
        text << "随机投注同样的号码，奖金有95%的机会在" << c.low << "元至" << c.high
             << "元之间（随机波动范围），实际奖金" << s.won << "元";
        switch (againstChance(s)) {
        case AgainstChance::Within:
            text << "在这个范围之内";
            break;
        case AgainstChance::Above:
            text << "高于这个范围";
            break;
        case AgainstChance::Below:
            text << "低于这个范围";
            break;
        }
        text << "；随机投注同样的号码，赢得至少这么多的机会是" << probabilityWords(c.atLeast);
        if (c.exact) {
            text << "（精确计算）。";
        } else {
            char se[32];
            std::snprintf(se, sizeof se, "%.6f", c.standardError);
            text << "（随机模拟" << c.replicates << "次估计，标准误差" << se << "）。";
        }
    }
    text << "以上金额只计三等至六等的固定奖：固定奖平均只返还投入的26.8%（每注2元平均返还0.53577元），"
            "一等奖和二等奖为浮动奖金，另行计数。";
    return text.str();
}

// Returns nothing for fewer than two tries, as there is then no best one to correct for. By the
// formula in the text, P = 0.05 over 10 tries comes to about 0.40.
std::string triesSentence(double bestP, long long tries) {
    if (tries < 2)
        return {};
    std::ostringstream text;
    text << "在同样的这些开奖上已经试过" << tries << "种方案。即使每种方案都只靠运气，" << tries
         << "种中最好的一种赢得至少这么多的机会也有" << probabilityWords(bestOfTries(bestP, tries)) << "（1 − (1 − P)^"
         << tries
         << "，P为最好的一种的机会）：在同一段开奖上试的方案越多，越容易有一种碰巧显得好，"
            "这并不说明它以后也会好。";
    return text.str();
}

// The count in front covers all the periods, while at most 12 are listed; 等 marks a list cut
// short.
std::string emptySentence(const std::vector<std::string>& periods) {
    if (periods.empty())
        return {};
    std::string text = "有" + std::to_string(periods.size()) + "期的投单是空的：";
    constexpr std::size_t kListed = 12;
    for (std::size_t i = 0; i < periods.size() && i < kListed; ++i)
        text += (i == 0 ? "" : "、") + periods[i];
    if (periods.size() > kListed)
        text += "等";
    text += "（这些期的组合连同号码面板和容错不允许任何号码，没有投注）。";
    return text;
}

// Counts every item passed over but lists the first 4. An outcome's skipped is empty when none was
// passed over, so the index is tested against both skipped and picked.
std::string skippedSentence(const std::vector<TargetOutcome>& outcomes) {
    std::string list;
    std::size_t count = 0;
    constexpr std::size_t kListed = 4;
    for (const TargetOutcome& o : outcomes)
        for (std::size_t i = 0; i < o.skipped.size() && i < o.picked.size(); ++i)
            if (o.skipped[i]) {
                if (count < kListed)
                    list += (count == 0 ? "" : "；") + o.period + " " + o.picked[i].first + " " + o.picked[i].second;
                ++count;
            }
    if (count == 0)
        return {};
    return "选取时跳过了" + std::to_string(count) + "个会使投单为空的组合（改选排在其后的组合）：" + list +
           (count > kListed ? "等。" : "。");
}

// Joins the picks in ranking order with '|', as in "A 1|-B 2", where the second was passed over.
std::string pickedText(const TargetOutcome& outcome) {
    std::string text;
    for (std::size_t p = 0; p < outcome.picked.size(); ++p) {
        if (p > 0)
            text += '|';
        if (p < outcome.skipped.size() && outcome.skipped[p])
            text += '-'; // passed over: it would have left no number
        text += outcome.picked[p].first;
        text += ' ';
        text += outcome.picked[p].second;
    }
    return text;
}

namespace {

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // The text a,"b" comes out as "a,""b""".
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

} // namespace

// Writes up to three tables, with a blank line between them: the targets, then the items, then the
// failure counts. The leading three bytes are the UTF-8 mark by which spreadsheet programs
// recognise the encoding. The picking column's heading and its fields depend on the same flag, so
// the columns stay aligned.
std::string backtestCsvText(const std::vector<TargetOutcome>& outcomes, bool picking) {
    std::string text = "\xEF\xBB\xBF期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏";
    text += picking ? ",选取的组合\r\n" : "\r\n";
    long long net = 0;
    auto field = [&text](std::uint64_t value) {
        text += ',';
        text += std::to_string(value);
    };
    for (const auto& o : outcomes) {
        // A running balance: each line shows the result up to and including its target.
        net += static_cast<long long>(o.won) - static_cast<long long>(o.cost());
        text += o.period;
        text += ',';
        text += o.drawText();
        field(o.bets);
        field(o.cost());
        for (std::uint64_t count : o.tiers)
            field(count);
        field(o.won);
        text += ',';
        text += std::to_string(net);
        if (picking)
            text += ',' + csvField(pickedText(o));
        text += "\r\n";
    }
    const ItemReport report = itemReport(outcomes);
    if (report.items.empty())
        return text;
    text += "\r\n形态,项目,使用期数,成立期数,随机期望成立期数,未成立的期号\r\n";
    for (const ItemRecord& record : report.items) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.3f", record.expected);
        text += record.form + ',' + record.item + ',' + std::to_string(record.used) + ',' +
                std::to_string(record.held) + ',' + expected + ',';
        for (std::size_t i = 0; i < record.failedPeriods.size(); ++i)
            text += (i == 0 ? "" : " ") + record.failedPeriods[i];
        text += "\r\n";
    }
    text += "\r\n失败项数,期数,容错为此数时开奖号码在投单中的期数\r\n";
    for (std::size_t n = 0; n < report.failureDraws.size(); ++n)
        text += std::to_string(n) + ',' + std::to_string(report.failureDraws[n]) + ',' +
                std::to_string(report.inTicketWith[n]) + "\r\n";
    return text;
}

// Members are initialised in the order the class declares them. m_request has to come before
// m_targets and m_readsNewestDraw, which read it, because the parameter has been moved from by
// then.
Backtest::Backtest(const draws::DrawHistory& history, BacktestRequest request)
    : m_history(history), m_request(std::move(request)), m_targets(targetDraws(history, m_request.draws)),
      m_readsNewestDraw(anyReadsNewestDraw(m_request.rows)) {}

namespace {

// The marked rows once each (an item given twice, or fixed and picked, is one item),
// with the unmarked rows left out: generation reads only the marked ones.
std::vector<stats::StatRow> uniqueMarkedRows(const std::vector<stats::StatRow>& rows) {
    std::vector<stats::StatRow> unique;
    std::set<std::pair<std::string, std::string>> seen;
    // The mark is tested first, so an unmarked row is not entered in seen and cannot shut out a
    // marked one with the same form and item. The first marked row of each pair is kept, in the
    // given order.
    for (const stats::StatRow& row : rows)
        if (!row[stats::Mark].empty() && seen.emplace(row[stats::Form], row[stats::Item]).second)
            unique.push_back(row);
    return unique;
}

} // namespace

// Identifies a ticket by what can differ between targets: the rows in order, and the previous draw
// only if a row reads it. Panel, tolerance and so on come from m_request and need no place in the
// key. Without such a row, targets with equal items share one key and one ticket.
std::string Backtest::ticketKey(const std::vector<stats::StatRow>& rows, const std::string& newest) const {
    std::string key = anyReadsNewestDraw(rows) ? newest : std::string();
    for (const stats::StatRow& row : rows)
        key += '\n' + row[stats::Form] + '\t' + row[stats::Item];
    return key;
}

// Returns the number of bets, generating the ticket only if its size is not cached. On a cache hit
// made and madeKey are left as they were and may belong to another ticket, so the caller must
// compare the key before using made.
std::size_t Backtest::ticketSize(const std::vector<stats::StatRow>& rows, const std::string& newest,
                                 std::optional<tickets::GeneratedNumbers>& made, std::string& madeKey) {
    std::string key = ticketKey(rows, newest);
    if (const auto found = m_sizes.find(key); found != m_sizes.end())
        return found->second;
    tickets::GeneratedNumbers numbers =
        tickets::generateNumbers(tickets::ticketCandidates(m_request.panelShown, m_request.panel),
                                 tickets::chosenItems(rows, newest), m_request.tolerance);
    const std::size_t size = numbers.size();
    // Bounds the memory used over a long run; emptying the cache costs only repeated generation.
    if (m_sizes.size() > 4096)
        m_sizes.clear();
    m_sizes.emplace(key, size);
    made = std::move(numbers);
    madeKey = std::move(key);
    return size;
}

// Produces the outcome of the i-th target, counted from the first target and not from the start of
// the history. The very first draw of the history has no predecessor, so newest is then empty and
// previous is null.
TargetOutcome Backtest::run(std::size_t i) {
    const std::size_t index = m_targets.first + i;
    const std::string newest = index > 0 ? m_history[index - 1].digits : std::string();
    // The items of this target: the fixed ones, then those the rule picks from the run
    // on the draws before it (history[0 .. index) and nothing later). A picked item that
    // would leave no number with the items before it is passed over for the next.
    std::vector<stats::StatRow> rows = uniqueMarkedRows(m_request.rows);
    std::vector<std::pair<std::string, std::string>> picked;
    std::vector<bool> skipped;
    std::optional<tickets::GeneratedNumbers> made; // the last ticket generated here, and its key
    std::string madeKey;
    if (m_request.pick.active()) {
        const draws::DrawHistory before(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(index));
        const stats::RunResult run =
            stats::runStatistics(before, std::max(1, m_request.pick.window), m_request.groupings);
        std::set<std::pair<std::string, std::string>> present;
        for (const stats::StatRow& row : rows)
            present.emplace(row[stats::Form], row[stats::Item]);
        // An item only narrows the ticket: once it is empty, nothing can be passed over.
        const bool emptyAlready = ticketSize(rows, newest, made, madeKey) == 0;
        std::size_t taken = 0;
        // picked and skipped grow together, so skipped[n] always describes picked[n]. With a count
        // of 2 and the ranking A (already fixed), B (empties the ticket), C, A takes a place, B
        // gives its place back and C takes the second.
        for (stats::StatRow& row : rankedRows(run.rows, m_request.pick)) {
            if (taken == m_request.pick.count)
                break;
            // The names are copied out before the row is moved into rows below.
            std::pair<std::string, std::string> item{row[stats::Form], row[stats::Item]};
            ++taken;
            if (present.count(item)) { // already chosen: it counts once
                picked.push_back(std::move(item));
                skipped.push_back(false);
                continue;
            }
            rows.push_back(std::move(row));
            if (!emptyAlready && ticketSize(rows, newest, made, madeKey) == 0) {
                rows.pop_back();
                --taken;
                picked.push_back(std::move(item));
                skipped.push_back(true);
                continue;
            }
            present.insert(item);
            picked.push_back(std::move(item));
            skipped.push_back(false);
        }
    }
    const std::string key = ticketKey(rows, newest);
    // The tally, variance and distribution all derive from the same numbers and are replaced
    // together with their key.
    if (!m_built || key != m_builtFor) {
        tickets::GeneratedNumbers numbers =
            made && madeKey == key
                ? std::move(*made)
                : tickets::generateNumbers(tickets::ticketCandidates(m_request.panelShown, m_request.panel),
                                           tickets::chosenItems(rows, newest), m_request.tolerance);
        m_tally = TicketTally(numbers);
        m_variance = fixedPrizeVariance(numbers);
        m_distribution = std::make_shared<const DrawDistribution>(drawDistribution(numbers));
        m_builtFor = key;
        m_built = true;
    }
    const draws::DrawRecord& target = m_history[index];
    TargetOutcome outcome = m_tally.score(target);
    outcome.variance = m_variance;
    outcome.distribution = m_distribution;

    // The items in use, as generation uses them: marked rows that it can read.
    const draws::DrawRecord* previous = index > 0 ? &m_history[index - 1] : nullptr;
    outcome.picked = std::move(picked);
    // Stored only when something was passed over; otherwise the outcome's skipped stays empty, and
    // its readers check the length.
    if (std::find(skipped.begin(), skipped.end(), true) != skipped.end())
        outcome.skipped = std::move(skipped);
    for (const stats::StatRow& row : rows) {
        tickets::ChosenItem compiled;
        if (row[stats::Mark].empty() || !tickets::compileItem(row[stats::Form], row[stats::Item], newest, compiled))
            continue;
        ItemAtTarget use;
        use.form = row[stats::Form];
        use.item = row[stats::Item];
        use.held = stats::itemMatches(use.form, use.item, target, previous);
        use.chance = chanceOf(row, newest);
        outcome.items.push_back(std::move(use));
    }
    const tickets::TicketCandidates panel = tickets::ticketCandidates(m_request.panelShown, m_request.panel);
    // Two digits become a number, "07" giving 7; anything else gives -1, which is not among the
    // panel's values.
    const int last = target.last.size() == draws::kLastChars && target.last[0] >= '0' && target.last[0] <= '9' &&
                             target.last[1] >= '0' && target.last[1] <= '9'
                         ? (target.last[0] - '0') * 10 + (target.last[1] - '0')
                         : -1;
    outcome.panelAllows = std::find(panel.lasts.begin(), panel.lasts.end(), last) != panel.lasts.end();
    // Bit d of panel.digits[p] says whether digit d is allowed at position p. A position missing
    // from the draw reads as '?' and is refused, and the loop ends at the first refusal.
    for (std::size_t p = 0; p < draws::kFrontPositions && outcome.panelAllows; ++p) {
        const char c = p < target.digits.size() ? target.digits[p] : '?';
        outcome.panelAllows = c >= '0' && c <= '9' && (panel.digits[p] >> (c - '0') & 1u);
    }
    return outcome;
}

// The share of all numbers that this item alone leaves, with no panel limits and no tolerance: an
// item leaving a tenth of them has chance 0.1. The compile result goes unchecked here, since run
// passes only rows that have just compiled. The previous draw enters the cache key only for items
// that read it.
double Backtest::chanceOf(const stats::StatRow& row, const std::string& newest) {
    tickets::ChosenItem compiled;
    tickets::compileItem(row[stats::Form], row[stats::Item], newest, compiled);
    const bool readsNewest = stats::familyRules(compiled.family).readsPreviousDraw();
    const std::string key = row[stats::Form] + '\t' + row[stats::Item] + '\t' + (readsNewest ? newest : "");
    const auto found = m_chances.find(key);
    if (found != m_chances.end())
        return found->second;
    stats::StatRow alone = row;
    // Generation reads only marked rows, so the copy is marked whatever the row held.
    alone[stats::Mark] = std::string(stats::kMarkText);
    const std::size_t numbers =
        tickets::generateNumbers(tickets::ticketCandidates(false, draws::PanelSelection::everything()),
                                 tickets::chosenItems({alone}, newest), 0)
            .size();
    const double chance = static_cast<double>(numbers) / static_cast<double>(kNumbersInGame);
    m_chances.emplace(key, chance);
    return chance;
}

// Runs the targets in order. onTarget sees each outcome after it is stored, so returning false
// stops the run but keeps that target in the result; without a callback all targets are run.
std::vector<TargetOutcome> runBacktest(const draws::DrawHistory& history, const BacktestRequest& request,
                                       const std::function<bool(const TargetOutcome&)>& onTarget) {
    Backtest backtest(history, request);
    std::vector<TargetOutcome> outcomes;
    for (std::size_t i = 0; i < backtest.targets().count; ++i) {
        outcomes.push_back(backtest.run(i));
        if (onTarget && !onTarget(outcomes.back()))
            break;
    }
    return outcomes;
}

} // namespace qxc::backtest
