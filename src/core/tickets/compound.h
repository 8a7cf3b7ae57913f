#pragma once
// 复式 bets: a bet names a set of values at each of the seven positions and stands for
// every combination of them (注数 = the product of the set sizes, kBetPrice 元 a 注).
// A ticket's numbers are split into few bets that hold exactly those numbers, each
// number in exactly one bet, so that the bets cost what the ticket costs.
//
// The split works on the ticket's numbers as a set of today's game (positions 1..6
// digits 0..9, the last 00..14):
//  - a decision tree over an order of the positions: the values of the first position
//    whose remaining numbers are the same share one branch, and each branch is split
//    the same way by the next position; the values left at the deepest position make
//    one bet. Plain tries the orders 1..6 then the last, and the last first, and keeps
//    the one with fewer bets.
//  - Best tries more orders (each position moved to the top or to the bottom, the
//    reverse; when the best of them has few bets, every pair of positions put at the
//    top and the bottom too), then merges any two bets that differ at one position
//    only (their union is a bet again), as long as any do, in the trees with the
//    fewest bets, and keeps the fewest.
// Lower bounds on the bets of any split: seen as a 0/1 matrix with the values of one or
// two positions as rows and the others as columns, the set is the sum of one rank-one
// matrix per bet, so no split has fewer bets than the matrix's rank (over GF(2)); and a
// fooling set (numbers no two of which one bet inside the set can hold) needs a bet
// for each of its numbers.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/game.h"
#include "core/draws/panelselection.h"
#include "core/shell/result.h"
#include "core/tickets/ticketfile.h"

namespace qxc::tickets {

// The positions in bet order: 0..5 for positions 1..6, kLastSlot for the last.
inline constexpr int kCompoundSlots = draws::kPositions;
inline constexpr int kLastSlot = draws::kFrontPositions;

// One 复式 bet: bit v of values[p] for value v at slot p (digits 0..9 at 0..5, the last
// 0..14 at kLastSlot).
struct CompoundBet {
    std::array<std::uint16_t, kCompoundSlots> values{};
    std::uint64_t count() const; // 注数
    bool operator==(const CompoundBet&) const = default;
    auto operator<=>(const CompoundBet&) const = default;
};

// A set of numbers of today's game: per body (0..999999) the last values it holds.
class NumberSet {
public:
    NumberSet();
    // False (and nothing added) for a last value above the game's range.
    bool add(TicketNumber number);
    bool contains(TicketNumber number) const;
    std::uint16_t lastsOf(std::uint32_t body) const { return m_lasts[body]; }
    std::uint64_t size() const { return m_size; }
    bool operator==(const NumberSet&) const = default;

private:
    std::vector<std::uint16_t> m_lasts;
    std::uint64_t m_size = 0;
};

// A ticket's numbers as the split takes them: the set and what was left out.
struct CompoundInput {
    NumberSet numbers;
    std::uint64_t lines = 0;      // number lines read
    std::uint64_t duplicates = 0; // lines whose number came earlier (counted once)
    std::uint64_t outOfGame = 0;  // lines whose last position is above 14 (in no bet)
    std::uint64_t notNumbers = 0; // lines below the head that are not empty and hold no number
    void addLine(TicketNumber number);
};

CompoundInput compoundInput(const TicketContents& ticket);

enum class CompoundMethod { Plain, Best };

// The bets in a fixed order (by their values, position 1 first).
std::vector<CompoundBet> splitIntoBets(const NumberSet& numbers, CompoundMethod method = CompoundMethod::Best);

// The bets of one decision tree over order (slots, each once), in tree order.
std::vector<CompoundBet> treeBets(const NumberSet& numbers, const std::array<int, kCompoundSlots>& order);
// How many bets that tree has, without making them.
std::uint64_t treeBetCount(const NumberSet& numbers, const std::array<int, kCompoundSlots>& order);
// Merges bets that differ at one slot only until none do; the union stays exact.
std::vector<CompoundBet> mergeBets(std::vector<CompoundBet> bets);

inline constexpr std::array<int, kCompoundSlots> kFrontFirstOrder = {0, 1, 2, 3, 4, 5, kLastSlot};
inline constexpr std::array<int, kCompoundSlots> kLastFirstOrder = {kLastSlot, 0, 1, 2, 3, 4, 5};

// No split of numbers has fewer bets than this (see above). Given a split of the set,
// the bound also looks among its numbers for a fooling set: numbers no two of which a
// bet inside the set can hold together.
std::uint64_t betLowerBound(const NumberSet& numbers, const std::vector<CompoundBet>& split = {});

// --- texts ----------------------------------------------------------------------
// "0123" for positions 1..6, "03 07 12" for the last.
std::string slotText(const CompoundBet& bet, int slot);
// "第1位 0123 · 第2位 5 · … · 末位 03 07 · 共8注 16元", as a player writes a slip.
std::string slipText(const CompoundBet& bet);
// The slip lines of every bet, then "共B个复式，N注，C元" (UTF-8, LF line ends).
std::string slipsText(const std::vector<CompoundBet>& bets, const CompoundInput& input);
// What the split left out, in words; empty when nothing was.
std::string leftOutText(const CompoundInput& input);
std::uint64_t totalBets(const std::vector<CompoundBet>& bets);

// A bet typed as seven fields separated by "-": digits of positions 1..6 (each once,
// any order), then the last values as two-digit numbers separated by spaces, e.g.
// "0123-5-79-2-468-1-03 07". Refused with a message that names the position.
Result<CompoundBet> parseCompoundText(std::string_view text);
// The number panel that allows exactly the bet's numbers: a full ticket with nothing
// chosen and this panel shown holds the bet.
draws::PanelSelection panelOfBet(const CompoundBet& bet);
// The bet of a panel selection (a position with nothing selected stays empty).
CompoundBet betOfPanel(const draws::PanelSelection& panel);

// One field of that text: the digits of a front position or the numbers of the last.
// The message names the position ("第3位…", "末位…").
Result<std::uint16_t> parseSlotField(std::string_view field, int slot);

} // namespace qxc::tickets
