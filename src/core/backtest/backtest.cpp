#include "core/backtest/backtest.h"

#include <algorithm>
#include <bit>
#include <sstream>

#include "core/tickets/chosenitems.h"

namespace qxc::backtest {
namespace {

using draws::kFrontPositions;

// A body's digits one to a nibble, position 1 highest.
std::uint32_t packBody(std::uint32_t body) {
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
    std::uint32_t x = body ^ draw;
    x |= x >> 1;
    x |= x >> 2;
    return kFrontPositions - std::popcount(x & kNibbleBits);
}

// Today's tier (1..6, 0 none) of k front positions equal in place, without and with
// the last position: today's prizes count the positions, not which ones they are.
constexpr auto kTierOfMatches = [] {
    std::array<std::array<int, 2>, kFrontPositions + 1> tiers{};
    for (int k = 0; k <= kFrontPositions; ++k)
        for (unsigned last = 0; last < 2; ++last)
            tiers[static_cast<std::size_t>(k)][last] =
                draws::prizeTier(draws::Era::Today, ((1u << k) - 1) | (last ? draws::kLastMatch : 0));
    return tiers;
}();

bool readsNewestDraw(const std::vector<stats::StatRow>& rows) {
    for (const auto& row : rows) {
        if (row[stats::Mark].empty())
            continue;
        tickets::ChosenItem item;
        if (tickets::compileItem(row[stats::Form], row[stats::Item], "", item) &&
            item.family == tickets::ChosenFamily::RepeatFromPrevious)
            return true;
    }
    return false;
}

} // namespace

TicketTally::TicketTally(const tickets::GeneratedNumbers& ticket) : m_bets(ticket.size()) {
    m_packed.reserve(ticket.bodies.size());
    for (std::uint32_t body : ticket.bodies)
        m_packed.push_back(packBody(body));
    auto maskOf = [](const std::vector<std::uint8_t>& lasts) {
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
    std::vector<int> kindOfRoom(static_cast<std::size_t>(mostRemoved) + 1, -1);
    m_kind.reserve(ticket.bodies.size());
    for (std::uint32_t failures : ticket.bodyFailures) {
        const std::uint32_t room = std::min(static_cast<std::uint32_t>(ticket.tolerance) - failures, mostRemoved);
        int& kind = kindOfRoom[room];
        if (kind < 0) {
            const std::uint32_t mask = maskOf(ticket.admittedLasts(failures));
            const auto same = std::find(m_lastMasks.begin(), m_lastMasks.end(), mask);
            kind = static_cast<int>(same - m_lastMasks.begin());
            if (same == m_lastMasks.end())
                m_lastMasks.push_back(mask);
        }
        m_kind.push_back(static_cast<std::uint8_t>(kind));
    }
}

TargetOutcome TicketTally::score(const draws::DrawRecord& draw) const {
    TargetOutcome outcome;
    outcome.period = draw.period;
    outcome.digits = draw.digits;
    outcome.last = draw.last;
    outcome.bets = m_bets;

    // Bodies counted by kind and by matching positions; the tiers follow from the
    // number of values each kind holds and whether the drawn one is among them.
    using Counts = std::array<std::uint64_t, kFrontPositions + 1>; // bodies by matching positions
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
        const std::uint64_t withLast = last >= 0 && last < 32 ? (mask >> last & 1u) : 0;
        const std::uint64_t withoutLast = held - withLast;
        const auto& c = counts[kind];
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (const int tier = kTierOfMatches[k][0])
                t[static_cast<std::size_t>(tier - 1)] += c[k] * withoutLast;
            if (const int tier = kTierOfMatches[k][1])
                t[static_cast<std::size_t>(tier - 1)] += c[k] * withLast;
        }
    }
    for (std::size_t tier = 0; tier < t.size(); ++tier)
        outcome.won += t[tier] * static_cast<std::uint64_t>(kTierPrize[tier]);
    outcome.held = t[0] > 0;
    return outcome;
}

BacktestSummary summarize(const std::vector<TargetOutcome>& outcomes) {
    BacktestSummary summary;
    summary.targets = outcomes.size();
    for (const auto& outcome : outcomes) {
        summary.bets += outcome.bets;
        summary.won += outcome.won;
        for (std::size_t tier = 0; tier < summary.tiers.size(); ++tier)
            summary.tiers[tier] += outcome.tiers[tier];
        summary.held += outcome.held;
    }
    summary.cost = summary.bets * kBetPrice;
    summary.net = static_cast<long long>(summary.won) - static_cast<long long>(summary.cost);
    summary.expectedWonCents = expectedWonCents(static_cast<long long>(summary.bets));
    summary.expectedHeld = static_cast<double>(summary.bets) / static_cast<double>(kNumbersInGame);
    return summary;
}

std::string summarySentence(const BacktestSummary& s) {
    std::ostringstream text;
    const long long expectedNetCents = s.expectedWonCents - static_cast<long long>(s.cost) * 100;
    text << s.targets << "期共投入" << s.cost << "元，中奖" << s.won << "元，随机投注同样注数的期望中奖"
         << centsText(s.expectedWonCents) << "元；盈亏" << s.net << "元（随机投注期望" << centsText(expectedNetCents)
         << "元）；开奖号码在投单中" << s.held << "期（随机投注期望";
    text.setf(std::ios::fixed);
    text.precision(4);
    text << s.expectedHeld << "期），一等奖" << s.tiers[0] << "注，二等奖" << s.tiers[1] << "注。";
    return text.str();
}

std::string backtestCsvText(const std::vector<TargetOutcome>& outcomes) {
    std::string text = "\xEF\xBB\xBF期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏\r\n";
    long long net = 0;
    auto field = [&text](std::uint64_t value) {
        text += ',';
        text += std::to_string(value);
    };
    for (const auto& o : outcomes) {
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
        text += "\r\n";
    }
    return text;
}

Backtest::Backtest(const draws::DrawHistory& history, BacktestRequest request)
    : m_history(history), m_request(std::move(request)), m_targets(targetDraws(history, m_request.draws)),
      m_readsNewestDraw(readsNewestDraw(m_request.rows)) {}

TargetOutcome Backtest::run(std::size_t i) {
    const std::size_t index = m_targets.first + i;
    const std::string newest = index > 0 ? m_history[index - 1].digits : std::string();
    if (!m_built || (m_readsNewestDraw && newest != m_builtFor)) {
        const tickets::ChosenItems chosen = tickets::chosenItems(m_request.rows, newest);
        const tickets::TicketCandidates candidates = tickets::ticketCandidates(m_request.panelShown, m_request.panel);
        m_tally = TicketTally(tickets::generateNumbers(candidates, chosen, m_request.tolerance));
        m_builtFor = newest;
        m_built = true;
    }
    return m_tally.score(m_history[index]);
}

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
