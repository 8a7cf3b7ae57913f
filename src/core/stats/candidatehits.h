#pragma once
// The hit words of every candidate of a form, computed from the history's base
// bitsets. visitCandidateWords hands a visitor the form's candidate count and a
// function word(index, w) giving word w of candidate index's hit bitset, so that
// the statistics run can stop at a candidate's N-th newest hit and a view can
// build whole bitsets, both from one definition of each family's hit rule.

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

// Calls visit(count, wordOf) for form, wordOf(index, w) being word w of candidate
// index's hit bitset. Groupings take their digit orders from orders.
template <class Visitor>
void visitCandidateWords(const PatternForm& form, HitTables& tables, const GroupingOrders& orders, Visitor&& visit) {
    const DrawBits& bits = tables.bits();
    const int W = bits.words();
    const Word* all = bits.all();
    std::array<int, draws::kFrontPositions> pos{};
    const int marked = detail::positionsOf(form.mask, pos);

    switch (form.family) {
    case Family::RepeatDigit:
    case Family::TripleDigit: {
        const int times = form.family == Family::TripleDigit ? 3 : 2;
        const auto& sets = lexSubsets(draws::kDigitValues, form.family == Family::TripleDigit ? 1 : form.size);
        std::array<const Word*, draws::kDigitValues> rows{};
        for (int d = 0; d < draws::kDigitValues; ++d)
            rows[static_cast<std::size_t>(d)] = tables.countAtLeast(times, d);
        std::vector<std::array<int, 2>> members;
        for (auto set : sets) {
            std::array<int, 2> m{-1, -1};
            int n = 0;
            for (int d = 0; d < draws::kDigitValues; ++d)
                if (set & (1u << d))
                    m[static_cast<std::size_t>(n++)] = d;
            members.push_back(m);
        }
        visit(sets.size(), [&](std::size_t i, int w) {
            const auto& m = members[i];
            Word x = rows[static_cast<std::size_t>(m[0])][w];
            if (m[1] >= 0)
                x &= rows[static_cast<std::size_t>(m[1])][w];
            return x;
        });
        return;
    }
    case Family::RunInNumber: {
        const BitTable& table = tables.runInNumber(form.size);
        visit(table.rows(), [&](std::size_t i, int w) { return table.row(i)[w]; });
        return;
    }
    case Family::RepeatFromPrevious: {
        const auto& sets = lexSubsets(draws::kFrontPositions, form.size);
        visit(sets.size(), [&](std::size_t i, int w) {
            Word x = ~Word{0};
            for (int p = 0; p < draws::kFrontPositions; ++p)
                if (sets[i] & (1u << p))
                    x &= bits.sameAsPrevious(p)[w];
            return x;
        });
        return;
    }
    case Family::UnplacedDigits: {
        const auto& sets = lexSubsets(draws::kDigitValues, form.size);
        std::array<const Word*, draws::kDigitValues> present{};
        for (int d = 0; d < draws::kDigitValues; ++d)
            present[static_cast<std::size_t>(d)] = tables.countAtLeast(1, d);
        visit(sets.size(), [&](std::size_t i, int w) {
            Word c0 = 0, c1 = 0, c2 = 0;
            for (int d = 0; d < draws::kDigitValues; ++d)
                if (sets[i] & (1u << d))
                    detail::addBits(c0, c1, c2, present[static_cast<std::size_t>(d)][w]);
            return detail::countInRange(c0, c1, c2, form.low, form.high) & all[w];
        });
        return;
    }
    case Family::OnePositionSet: {
        const BitTable& unions = tables.positionUnions(form.size);
        const std::size_t n = lexSubsets(draws::kDigitValues, form.size).size();
        const std::size_t base = static_cast<std::size_t>(pos[0]) * n;
        visit(n, [&](std::size_t i, int w) { return unions.row(base + i)[w]; });
        return;
    }
    case Family::TwoPositionSets: {
        const BitTable& unions = tables.positionUnions(form.size);
        const std::size_t n = lexSubsets(draws::kDigitValues, form.size).size();
        const std::size_t first = static_cast<std::size_t>(pos[0]) * n;
        const std::size_t second = static_cast<std::size_t>(pos[1]) * n;
        // Candidate i pairs set i / n at the first position with set i % n at the second.
        const detail::SmallDivisor sets(n);
        std::size_t decoded = static_cast<std::size_t>(-1);
        const Word* a = nullptr;
        const Word* b = nullptr;
        visit(n * n, [&, sets, decoded, a, b](std::size_t i, int w) mutable {
            if (i != decoded) {
                decoded = i;
                const std::size_t quotient = sets.quotient(i);
                a = unions.row(first + quotient);
                b = unions.row(second + (i - quotient * n));
            }
            return a[w] & b[w];
        });
        return;
    }
    case Family::PositionRuns: {
        const BitTable& runs = tables.positionRuns(form.size);
        const std::size_t base = static_cast<std::size_t>(draws::kDigitValues + 1 - form.size);
        std::size_t count = 1;
        for (int j = 0; j < marked; ++j)
            count *= base;
        // The scan asks for several words of one candidate in a row: decode its runs once.
        const detail::SmallDivisor runStarts(base);
        std::size_t decoded = static_cast<std::size_t>(-1);
        std::array<const Word*, draws::kFrontPositions> rows{};
        visit(count, [&, base, marked, runStarts, decoded, rows](std::size_t i, int w) mutable {
            if (i != decoded) {
                decoded = i;
                for (int j = marked - 1; j >= 0; --j) {
                    const std::size_t quotient = runStarts.quotient(i);
                    rows[static_cast<std::size_t>(j)] = runs.row(
                        static_cast<std::size_t>(pos[static_cast<std::size_t>(j)]) * base + (i - quotient * base));
                    i = quotient;
                }
            }
            Word x = rows[0][w];
            for (int j = 1; j < marked; ++j)
                x &= rows[static_cast<std::size_t>(j)][w];
            return x;
        });
        return;
    }
    case Family::LastExcluded: {
        const auto& sets = lexSubsets(draws::kLastValues, form.size);
        visit(sets.size(), [&](std::size_t i, int w) {
            Word any = 0;
            for (int v = 0; v < draws::kLastValues; ++v)
                if (sets[i] & (1u << v))
                    any |= bits.last(v)[w];
            return all[w] & ~any;
        });
        return;
    }
    case Family::PositionSpan: {
        BitTable spans(draws::kDigitValues, W);
        const int p = pos[0], q = pos[1];
        for (int v = 0; v < draws::kDigitValues; ++v)
            for (int d = 0; d < draws::kDigitValues; ++d) {
                const Word* a = bits.digit(p, d);
                const Word* b = bits.digit(q, (d - v + draws::kDigitValues) % draws::kDigitValues);
                Word* out = spans.row(static_cast<std::size_t>(v));
                for (int w = 0; w < W; ++w)
                    out[w] |= a[w] & b[w];
            }
        visit(std::size_t{draws::kDigitValues}, [&](std::size_t i, int w) { return spans.row(i)[w]; });
        return;
    }
    case Family::OddEven:
    case Family::BigSmall:
    case Family::PrimeComposite: {
        const BitTable& classes = tables.digitClasses(form.family);
        visit(std::size_t{1} << marked, [&, marked](std::size_t i, int w) {
            Word x = ~Word{0};
            for (int j = 0; j < marked; ++j) {
                const std::size_t one = (i >> (marked - 1 - j)) & 1u;
                x &= classes.row(static_cast<std::size_t>(pos[static_cast<std::size_t>(j)]) * 2 + one)[w];
            }
            return x;
        });
        return;
    }
    case Family::SumModulo: {
        const BitTable& sums = tables.positionSums();
        const auto& candidates = sumCandidates(form);
        const std::size_t base = static_cast<std::size_t>(form.mask) * 55;
        const int m = form.size;
        const int maxSum = 9 * marked;
        visit(candidates.values.size(), [&, m, maxSum](std::size_t i, int w) {
            Word x = 0;
            for (int s = candidates.values[i]; s <= maxSum; s += m)
                x |= sums.row(base + static_cast<std::size_t>(s))[w];
            return x;
        });
        return;
    }
    case Family::ResidueSum: {
        const BitTable& sums = tables.residueSums(form.mask, form.size);
        const auto& candidates = sumCandidates(form);
        visit(candidates.values.size(),
              [&](std::size_t i, int w) { return sums.row(static_cast<std::size_t>(candidates.values[i]))[w]; });
        return;
    }
    case Family::Grouping: {
        const BitTable& exact = tables.groupCounts(orders, form.size);
        visit(std::size_t{draws::kDigitValues}, [&](std::size_t i, int w) {
            Word x = 0;
            for (int j = form.low; j <= form.high; ++j)
                x |= exact.row(i * (draws::kFrontPositions + 1) + static_cast<std::size_t>(j))[w];
            return x;
        });
        return;
    }
    case Family::PositionCode:
        return;
    }
}

} // namespace qxc::stats
