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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backtest/chancedistribution.h"
#include "core/backtest/pickrule.h"
#include "core/backtest/targetdraws.h"
#include "core/draws/drawrecord.h"
#include "core/draws/panelselection.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statrow.h"
#include "core/tickets/ticketgeneration.h"

namespace qxc::backtest {

inline constexpr std::array<int, draws::kTiers> kTierPrize = draws::prizeAmounts(draws::Era::Today); // 一等 … 六等

struct BacktestRequest {
    std::vector<stats::StatRow> rows; // the marked rows are the chosen items (fixed for every target)
    PickRule pick;                    // items picked afresh before each target, beside the fixed ones
    stats::RandomGroupings groupings; // of the statistics runs behind the pick rule
    bool panelShown = false;          // the number panel as full-ticket generation reads it
    draws::PanelSelection panel = draws::PanelSelection::everything();
    int tolerance = 0;
    long long draws = 30; // K: the newest draws to test
};

// One chosen item at one target: whether the drawn number satisfied it (verification's
// hit rule, 出号再现 against the draw before the target) and its chance of holding on a
// random draw (the numbers of the 15,000,000 that satisfy it alone, over 15,000,000).
struct ItemAtTarget {
    std::string form;
    std::string item;
    bool held = false;
    double chance = 0;
};

struct TargetOutcome {
    std::string period;
    std::string digits; // the target's six digits
    std::string last;   // and its last position
    std::uint64_t bets = 0;
    std::array<std::uint64_t, draws::kTiers> tiers{}; // numbers of the ticket in 一等 … 六等
    std::uint64_t won = 0;                            // yuan, fixed tiers only
    bool held = false;                                // the drawn number is on the ticket
    double variance = 0;                              // yuan²: of the ticket's fixed-tier winnings on a random draw
    std::vector<ItemAtTarget> items;                  // the items in use: the fixed ones in row order, then the picked
    std::vector<std::pair<std::string, std::string>> picked; // the pick rule's form and item pairs, in rank order
    // Beside picked (empty when none was): true where the rule passed over the item,
    // because with the items chosen before it no number was left.
    std::vector<bool> skipped;
    bool panelAllows = true; // the number panel admits the drawn number
    // Chance's distribution of the ticket's fixed-tier winnings on a random draw (one
    // object for every target that had the same ticket); null where not computed.
    std::shared_ptr<const DrawDistribution> distribution;

    // The items the drawn number failed; it is on the ticket exactly when the panel
    // admits it and this is at most the tolerance.
    std::size_t failures() const;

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
    double variance = 0;            // yuan²: Σ of the targets' variances (the draws are independent)
    double sd() const;              // yuan: √variance, the spread of the won money around its expectation
    // Chance's distribution of the total: its 2.5 % and 97.5 % points and the chance of
    // winning at least `won`; set when every target carries its distribution.
    std::optional<ChanceOfTotal> chance;
    std::vector<std::string> emptyPeriods; // targets whose ticket held no number
};

// Where the won money lies against chance's band, its 2.5 % to 97.5 % points: below
// the low point, above the high one, or within (also when chance is not known).
enum class AgainstChance { Within, Above, Below };
AgainstChance againstChance(const BacktestSummary& summary);

// The sums over the targets and chance's distribution of the total (simulated with
// this seed where that is needed).
BacktestSummary summarize(const std::vector<TargetOutcome>& outcomes, std::uint64_t seed = kDefaultSimulationSeed);

// What each item did over the targets where it was in use (items in order of first
// use; an item is its form and item text).
struct ItemRecord {
    std::string form;
    std::string item;
    std::size_t used = 0; // targets where it was in use
    std::size_t held = 0; // of them, where the drawn number satisfied it
    double expected = 0;  // Σ of its chance over those targets
    std::vector<std::string> failedPeriods;
};

struct ItemReport {
    std::vector<ItemRecord> items;
    // failureDraws[n]: targets whose drawn number failed n of the items in use;
    // n runs from 0 to the most items any target used.
    std::vector<std::size_t> failureDraws;
    // inTicketWith[t]: targets whose drawn number the panel admits and that failed at
    // most t items, i.e. where a ticket with 容错 t would have held it.
    std::vector<std::size_t> inTicketWith;
};

ItemReport itemReport(const std::vector<TargetOutcome>& outcomes);

// Said instead of a run of empty tickets: the items, the panel and the tolerance allow
// no number.
inline constexpr std::string_view kNoNumbersMessage =
    "所标记的组合（连同号码面板和容错）不允许任何号码，投单为空，没有进行回测。请减少或更换标记。";

// Added to the summary when every target's ticket was empty (the items changed from
// target to target, so this could not be told before the run).
inline constexpr std::string_view kAllTicketsEmptyMessage =
    "每期的投单都是空的：这些组合（连同号码面板和容错）不允许任何号码。";

// "另中一等奖1注、二等奖14注（浮动奖金，未计入金额）"; empty when both counts are 0. The two
// floating tiers are counted, never priced.
std::string floatingPrizeWords(std::uint64_t first, std::uint64_t second);

// "30期共投入…元，中奖…元，随机投注同样注数的期望中奖…元" and the net and the hits beside
// their chance values, the spread of chance, chance's band and where the won money
// lies against it, the chance of winning at least as much by luck, and that the sums
// are the fixed tiers only, which return 26.8 % of the stake.
std::string summarySentence(const BacktestSummary& summary);

// The probability as the window writes it: "0.034512（约3.45%）".
std::string probabilityWords(double p);

// From the second try on the same targets: the chance that the best of `tries` tries
// of pure luck wins at least as much as the best try did (its P is bestP), and why
// many tries make one look good.
std::string triesSentence(double bestP, long long tries);

// "有n期的投单是空的：2026001、2026002……" for the targets whose ticket held no number;
// empty when there is none.
std::string emptySentence(const std::vector<std::string>& periods);

// The items a pick rule passed over, target by target: "选取时跳过了n个会使投单为空的
// 组合：2026001 形态 项目；…"; empty when none was.
std::string skippedSentence(const std::vector<TargetOutcome>& outcomes);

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
// the running net is won − cost over the targets so far). When items were in use, an
// empty line and the item table follow (形态,项目,使用期数,成立期数,随机期望成立期数,
// 未成立的期号 with the periods joined by spaces), then an empty line and the failure
// counts (失败项数,期数,容错为此数时开奖号码在投单中的期数). With picking (a pick rule was
// on) each target's line ends with 选取的组合: its picked items as pickedText writes them.
std::string backtestCsvText(const std::vector<TargetOutcome>& outcomes, bool picking = false);

// The picked items of a target, "FORM ITEM|FORM ITEM|…" in rank order (empty when none);
// an item passed over is written with a leading "-".
std::string pickedText(const TargetOutcome& outcome);

class Backtest {
public:
    // history must outlive the backtest.
    Backtest(const draws::DrawHistory& history, BacktestRequest request);

    const TargetDraws& targets() const { return m_targets; }
    // Target i (0 = the oldest target): the ticket on the history before it, scored.
    TargetOutcome run(std::size_t i);
    // A chosen 出号再现 item makes the ticket anew for each newest draw, and a pick rule
    // for each target; otherwise one ticket serves every target, so an empty first
    // ticket means every one is empty.
    bool ticketVaries() const { return m_readsNewestDraw || m_request.pick.active(); }

private:
    const draws::DrawHistory& m_history;
    BacktestRequest m_request;
    TargetDraws m_targets;
    bool m_readsNewestDraw = false;
    bool m_built = false;
    std::string m_builtFor; // the newest digits and picked items the current ticket was made with
    TicketTally m_tally;
    std::shared_ptr<const DrawDistribution> m_distribution; // of the current ticket
    double m_variance = 0;                                  // of the current ticket
    // The chance of each item alone, by form, item and (for 出号再现) the newest digits.
    std::map<std::string, double> m_chances;
    double chanceOf(const stats::StatRow& row, const std::string& newest);
    // The ticket's identity: its items and, when one reads it, the newest digits.
    std::string ticketKey(const std::vector<stats::StatRow>& rows, const std::string& newest) const;
    // How many numbers the items leave (remembered by key); a ticket generated here is
    // left in made, under madeKey.
    std::size_t ticketSize(const std::vector<stats::StatRow>& rows, const std::string& newest,
                           std::optional<tickets::GeneratedNumbers>& made, std::string& madeKey);
    std::map<std::string, std::size_t> m_sizes;
};

// Every target in turn. onTarget, when set, is called after each with the outcome and
// may return false to stop; the outcomes done so far are returned.
std::vector<TargetOutcome> runBacktest(const draws::DrawHistory& history, const BacktestRequest& request,
                                       const std::function<bool(const TargetOutcome&)>& onTarget = {});

} // namespace qxc::backtest
