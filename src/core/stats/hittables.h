#pragma once
// The hit bitsets shared by many forms, built from the history's base bitsets the
// first time a family's hit rule needs them, and the bit-sliced counting the rules use.

#include <array>
#include <bit>
#include <map>
#include <memory>
#include <vector>

#include "core/draws/game.h"
#include "core/stats/catalogue.h"
#include "core/stats/hitbits.h"

namespace qxc::stats {

// Bitsets shared by many forms, built the first time a family needs them.
class HitTables {
public:
    explicit HitTables(const DrawBits& bits);

    const DrawBits& bits() const { return m_bits; }
    int words() const { return m_bits.words(); }

    // Draws in which digit occurs at least times (1, 2 or 3) times among the six positions.
    const Word* countAtLeast(int times, int digit);
    // Row p · C(10, m) + i: position p's digit is in set i of the m-digit sets.
    // Only the table of the latest m is kept.
    const BitTable& positionUnions(int m);
    // Row p · (11 − m) + s: position p's digit is in the run s, s + 1, …, s + m − 1.
    const BitTable& positionRuns(int m);
    // Row v: the digits hold v (length 2 or 3 digits, v written with leading zeros)
    // as a contiguous part.
    const BitTable& runInNumber(int length);
    // Row p · 2 + (one ? 1 : 0): position p's digit is of the family's "1" class
    // (奇 大 质) or "0" class (偶 小 合).
    const BitTable& digitClasses(Family family);
    // Row mask · 55 + s: the digits at the marked positions are all digits and sum to s.
    const BitTable& positionSums();
    // Row t: the digits at the marked positions (one or more) are all digits and the
    // sum of (digit mod d) over them is t. Only the table of the latest mask and d is
    // kept.
    const BitTable& residueSums(std::uint8_t mask, int d);
    // Row (start − 1) · 7 + j: exactly j positions hold a digit of their group, the
    // group being the width digits of the position's order from start on. Only the
    // table of the latest orders and width is kept: the forms of one grouping and
    // width differ only in the range of j they take.
    const BitTable& groupCounts(const GroupingOrders& orders, int width);

private:
    const DrawBits& m_bits;
    std::array<std::unique_ptr<BitTable>, 4> m_counts;
    std::map<int, BitTable> m_runs, m_runInNumber;
    // The per-form tables are rebuilt in place: a run asks for a new one with
    // nearly every form, and fresh memory each time costs more than the building.
    int m_unionsSize = 0;
    BitTable m_unions;
    int m_residueClassesDivisor = 0;
    BitTable m_residueClasses; // row p · 9 + r: position p's digit mod the divisor is r
    std::pair<std::uint8_t, int> m_residueKey{0, 0};
    BitTable m_residueSums, m_residuePartial;
    std::pair<GroupingOrders, int> m_groupKey;
    BitTable m_groupCounts;
    std::map<Family, BitTable> m_classes;
    std::unique_ptr<BitTable> m_sums;
};

namespace detail {

// Adds the bits of x to the bit-sliced 3-bit counters c (counts up to 7).
inline void addBits(Word& c0, Word& c1, Word& c2, Word x) {
    const Word carry0 = c0 & x;
    c0 ^= x;
    const Word carry1 = c1 & carry0;
    c1 ^= carry0;
    c2 |= carry1;
}

// Bits whose counter lies within low..high.
inline Word countInRange(Word c0, Word c1, Word c2, int low, int high) {
    Word out = 0;
    for (int j = low; j <= high; ++j)
        out |= ((j & 1) ? c0 : ~c0) & ((j & 2) ? c1 : ~c1) & ((j & 4) ? c2 : ~c2);
    return out;
}

// Division by a multiplication, for decoding candidate indexes: the hardware divide
// costs more than the rest of a candidate's scan. Exact while dividend · divisor
// < 2^32; the candidate indexes stay below 64,000 and the divisors below 256.
class SmallDivisor {
public:
    explicit SmallDivisor(std::size_t divisor) : m_reciprocal((std::uint64_t{1} << 32) / divisor + 1) {}
    std::size_t quotient(std::size_t dividend) const {
        return static_cast<std::size_t>((dividend * m_reciprocal) >> 32);
    }

private:
    std::uint64_t m_reciprocal;
};

inline int positionsOf(std::uint8_t mask, std::array<int, draws::kFrontPositions>& positions) {
    int n = 0;
    for (int p = 0; p < draws::kFrontPositions; ++p)
        if (mask & (1u << p))
            positions[static_cast<std::size_t>(n++)] = p;
    return n;
}

} // namespace detail

} // namespace qxc::stats
