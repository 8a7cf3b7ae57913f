#pragma once
// The walk-forward backtest of the chosen items: for every target draw, the full
// ticket that generation would have made on the history before it, and what that
// ticket would have won on the target.
//
// Only 出号再现 reads the history (the newest draw's digits), so the ticket is made
// once and made again only when a chosen 出号再现 item meets a new newest draw. The
// numbers are never written out: a ticket is counted tier by tier from its bodies.
//
// Tiers against a draw are today's (core/draws/game.h; the targets are draws of today's
// game): k of positions 1..6 equal in place, with or without the last position.
// 一等 and 二等 float and are counted, never priced.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/backtest/targetdraws.h"
#include "core/draws/drawrecord.h"
#include "core/draws/panelselection.h"
#include "core/stats/statrow.h"
#include "core/tickets/ticketgeneration.h"

namespace qxc::backtest {

inline constexpr std::array<int, draws::kTiers> kTierPrize = draws::prizeAmounts(draws::Era::Today); // 一等 … 六等

struct BacktestRequest {
    std::vector<stats::StatRow> rows; // the marked rows are the chosen items
    bool panelShown = false;          // the number panel as full-ticket generation reads it
    draws::PanelSelection panel = draws::PanelSelection::everything();
    int tolerance = 0;
    long long draws = 30; // K: the newest draws to test
};

struct TargetOutcome {
    std::string period;
    std::string digits; // the target's six digits
    std::string last;   // and its last position
    std::uint64_t bets = 0;
    std::array<std::uint64_t, draws::kTiers> tiers{}; // numbers of the ticket in 一等 … 六等
    std::uint64_t won = 0;                            // yuan, fixed tiers only
    bool held = false;                                // the drawn number is on the ticket

    std::string drawText() const { return digits + "+" + last; } // "938625+08"
    std::uint64_t cost() const { return bets * kBetPrice; }
};

struct BacktestSummary {
    std::size_t targets = 0;
    std::uint64_t bets = 0;
    std::uint64_t cost = 0;
    std::uint64_t won = 0;
    long long net = 0; // won − cost
    std::array<std::uint64_t, draws::kTiers> tiers{};
    std::size_t held = 0;           // targets whose drawn number was on the ticket
    long long expectedWonCents = 0; // chance baseline: bets × kFixedPrizeMoneyOverAllNumbers / kNumbersInGame yuan
    double expectedHeld = 0;        // chance baseline: Σ bets / kNumbersInGame
};

BacktestSummary summarize(const std::vector<TargetOutcome>& outcomes);

// "30期共投入…元，中奖…元，随机投注同样注数的期望中奖…元" and the net and the hits beside
// their chance values.
std::string summarySentence(const BacktestSummary& summary);

// A ticket made ready for counting against draws: its bodies with the digits packed
// four bits each, and for each body which values of the last list it holds.
class TicketTally {
public:
    TicketTally() = default;
    explicit TicketTally(const tickets::GeneratedNumbers& ticket);

    std::uint64_t bets() const { return m_bets; }
    // The tiers, bets and money against draw (period and texts taken from it). A drawn
    // character that is not a digit matches nothing.
    TargetOutcome score(const draws::DrawRecord& draw) const;

private:
    std::vector<std::uint32_t> m_packed;    // digit of position p in bits 4(5 − p) .. +3
    std::vector<std::uint8_t> m_kind;       // per body: index into m_lastMasks (empty: all kind 0)
    std::vector<std::uint32_t> m_lastMasks; // bit v: the last value v is held
    std::uint64_t m_bets = 0;
};

// The table as a CSV file: UTF-8 with a byte-order mark (so that spreadsheet programs
// read the Chinese headers), CR LF, one header line and one line per target:
// 期号,开奖号码,注数,投入,一等,二等,三等,四等,五等,六等,奖金,累计盈亏 (money in yuan;
// the running net is won − cost over the targets so far).
std::string backtestCsvText(const std::vector<TargetOutcome>& outcomes);

class Backtest {
public:
    // history must outlive the backtest.
    Backtest(const draws::DrawHistory& history, BacktestRequest request);

    const TargetDraws& targets() const { return m_targets; }
    // Target i (0 = the oldest target): the ticket on the history before it, scored.
    TargetOutcome run(std::size_t i);

private:
    const draws::DrawHistory& m_history;
    BacktestRequest m_request;
    TargetDraws m_targets;
    bool m_readsNewestDraw = false;
    bool m_built = false;
    std::string m_builtFor; // the newest digits the current ticket was made with
    TicketTally m_tally;
};

// Every target in turn. onTarget, when set, is called after each with the outcome and
// may return false to stop; the outcomes done so far are returned.
std::vector<TargetOutcome> runBacktest(const draws::DrawHistory& history, const BacktestRequest& request,
                                       const std::function<bool(const TargetOutcome&)>& onTarget = {});

} // namespace qxc::backtest
