/*
 * Turns the per-position bitsets of a DrawBits into tables with one row per condition and one bit
 * per draw, built on first request and kept. Tables held in a map or behind a pointer stay for the
 * object's life, so references to them remain good. The unions, residue sums and group counts each
 * live in one member that is rebuilt in place, so a reference from an earlier call shows new
 * contents once other arguments are asked for. Rows are filled either by combining whole words or,
 * where a draw's digits must be counted, joined or added, draw by draw.
 */
#include "core/stats/hittables.h"

namespace qxc::stats {

// Only a reference is kept: bits must outlive this object, and must not change, since tables
// already built are not refreshed.
HitTables::HitTables(const DrawBits& bits) : m_bits(bits) {}

// The slot is indexed by times itself, so times must stay within the four slots of m_counts. One
// build fills the rows of all ten digits, and a digit occurring three times in a draw sets that
// draw's bit in the tables for 1, 2 and 3 alike.
const Word* HitTables::countAtLeast(int times, int digit) {
    auto& table = m_counts[static_cast<std::size_t>(times)];
    if (!table) {
        table = std::make_unique<BitTable>(draws::kDigitValues, words());
        for (int age = 0; age < m_bits.draws(); ++age) {
            std::array<int, draws::kDigitValues> count{};
            for (int p = 0; p < draws::kFrontPositions; ++p) {
                const int d = m_bits.digitAt(age, p);
                if (d >= 0)
                    ++count[static_cast<std::size_t>(d)];
            }
            for (int d = 0; d < draws::kDigitValues; ++d)
                if (count[static_cast<std::size_t>(d)] >= times)
                    setBit(table->row(static_cast<std::size_t>(d)), age);
        }
    }
    return table->row(static_cast<std::size_t>(digit));
}

const BitTable& HitTables::positionUnions(int m) {
    if (m_unionsSize == m)
        return m_unions;
    const auto& sets = lexSubsets(draws::kDigitValues, m);
    // Room for the largest table (C(10, 5) sets) from the start, so that the tables
    // of the other sizes reuse its memory.
    m_unions.reserve(draws::kFrontPositions * 252, words());
    m_unions.reset(draws::kFrontPositions * sets.size(), words());
    for (int p = 0; p < draws::kFrontPositions; ++p)
        for (std::size_t i = 0; i < sets.size(); ++i) {
            // The set index i is the place in lexSubsets' order, so callers must number their
            // candidates by the same list. For m = 2 there are 45 sets, and position 1 with set 3
            // is row 48.
            Word* out = m_unions.row(static_cast<std::size_t>(p) * sets.size() + i);
            for (int d = 0; d < draws::kDigitValues; ++d)
                if (sets[i] & (1u << d))
                    for (int w = 0; w < words(); ++w)
                        out[w] |= m_bits.digit(p, d)[w];
        }
    m_unionsSize = m;
    return m_unions;
}

const BitTable& HitTables::positionRuns(int m) {
    auto it = m_runs.find(m);
    if (it != m_runs.end())
        return it->second;
    // Runs do not wrap past 9: for m = 3 there are 8 starts, the last being 7, 8, 9.
    const int starts = draws::kDigitValues + 1 - m;
    BitTable table(static_cast<std::size_t>(draws::kFrontPositions * starts), words());
    for (int p = 0; p < draws::kFrontPositions; ++p)
        for (int s = 0; s < starts; ++s) {
            Word* out = table.row(static_cast<std::size_t>(p * starts + s));
            for (int d = s; d < s + m; ++d)
                for (int w = 0; w < words(); ++w)
                    out[w] |= m_bits.digit(p, d)[w];
        }
    return m_runs.emplace(m, std::move(table)).first->second;
}

const BitTable& HitTables::runInNumber(int length) {
    auto it = m_runInNumber.find(length);
    if (it != m_runInNumber.end())
        return it->second;
    // Every length other than 2 gets 1000 rows, enough for values of up to three digits.
    const int values = length == 2 ? 100 : 1000;
    BitTable table(static_cast<std::size_t>(values), words());
    forEachRunInNumber(m_bits, length,
                       [&table](int age, int value) { setBit(table.row(static_cast<std::size_t>(value)), age); });
    return m_runInNumber.emplace(length, std::move(table)).first->second;
}

const BitTable& HitTables::digitClasses(Family family) {
    auto it = m_classes.find(family);
    if (it != m_classes.end())
        return it->second;
    const unsigned one = oneClassDigits(family);
    BitTable table(12, words());
    for (int p = 0; p < draws::kFrontPositions; ++p)
        for (int d = 0; d < draws::kDigitValues; ++d) {
            // A digit falls in exactly one of its position's two rows: at position 2, a digit
            // whose bit is set in one goes to row 5, any other to row 4.
            Word* out = table.row(static_cast<std::size_t>(p * 2 + ((one >> d) & 1u)));
            for (int w = 0; w < words(); ++w)
                out[w] |= m_bits.digit(p, d)[w];
        }
    return m_classes.emplace(family, std::move(table)).first->second;
}

const BitTable& HitTables::positionSums() {
    if (!m_sums) {
        // Six nines make 54, so each mask needs 55 rows for sums 0..54; the rows of mask 0 stay
        // empty.
        m_sums = std::make_unique<BitTable>(64 * 55, words());
        // The sum of each of the 63 position sets, built from the set without its
        // lowest position: one addition per set and draw.
        std::array<int, 64> sum{};
        std::array<bool, 64> digits{};
        digits[0] = true;
        for (int age = 0; age < m_bits.draws(); ++age)
            for (unsigned mask = 1; mask < 64; ++mask) {
                // Clearing the lowest bit gives a smaller mask, whose sum for this draw is already
                // there. If positions 0 and 2 hold 4 and 9, mask 5 takes sum[4] = 9, adds 4 and
                // sets row 5 · 55 + 13 = 288.
                const unsigned rest = mask & (mask - 1);
                const int digit = m_bits.digitAt(age, std::countr_zero(mask));
                digits[mask] = digits[rest] && digit >= 0;
                // A non-digit adds -1 here, but digits[mask] is then false for every mask with
                // that position, so the spoiled sum never becomes a row index.
                sum[mask] = sum[rest] + digit;
                if (digits[mask])
                    setBit(m_sums->row(mask * 55 + static_cast<unsigned>(sum[mask])), age);
            }
    }
    return *m_sums;
}

const BitTable& HitTables::residueSums(std::uint8_t mask, int d) {
    const std::pair<std::uint8_t, int> key{mask, d};
    if (m_residueKey == key)
        return m_residueSums;
    const int W = words();
    // The residue classes depend on d alone, so a change of mask with the same d reuses them.
    if (m_residueClassesDivisor != d) {
        if (m_residueClasses.rows() == 0)
            m_residueClasses = BitTable(draws::kFrontPositions * 9, W);
        else
            m_residueClasses.clear();
        for (int p = 0; p < draws::kFrontPositions; ++p)
            for (int digit = 0; digit < draws::kDigitValues; ++digit) {
                Word* out = m_residueClasses.row(static_cast<std::size_t>(p * 9 + digit % d));
                for (int w = 0; w < W; ++w)
                    out[w] |= m_bits.digit(p, digit)[w];
            }
        m_residueClassesDivisor = d;
    }
    // The sums are added up one marked position at a time, as bitsets: a partial
    // sum t and the next position's residue r give t + r. A draw whose digit is
    // not a digit is in no class, so it drops out of every sum.
    if (m_residueSums.rows() == 0) {
        // The highest sum is six residues of 8 for d = 9, hence rows 0..48.
        m_residueSums = BitTable(49, W);
        m_residuePartial = BitTable(49, W);
    }
    std::array<int, draws::kFrontPositions> pos{};
    const int marked = detail::positionsOf(mask, pos);
    // The start is chosen so that the marked - 1 swaps end in m_residueSums: three positions start
    // there and swap twice, two start in m_residuePartial and swap once.
    BitTable* sums = (marked % 2 == 1) ? &m_residueSums : &m_residuePartial;
    BitTable* next = sums == &m_residueSums ? &m_residuePartial : &m_residueSums;
    for (int r = 0; r < d; ++r)
        std::copy_n(m_residueClasses.row(static_cast<std::size_t>(pos[0] * 9 + r)), W,
                    sums->row(static_cast<std::size_t>(r)));
    int highest = d - 1;
    for (int j = 1; j < marked; ++j) {
        // Rows are OR-ed into below, so those the new sums can reach must be empty first: with d =
        // 3 and highest = 2, rows 0..4.
        next->clearFirst(static_cast<std::size_t>(highest + d));
        for (int t = 0; t <= highest; ++t) {
            const Word* partial = sums->row(static_cast<std::size_t>(t));
            for (int r = 0; r < d; ++r) {
                const Word* cls =
                    m_residueClasses.row(static_cast<std::size_t>(pos[static_cast<std::size_t>(j)] * 9 + r));
                // With d = 3, digits 5 and 7 have residues 2 and 1 and meet in row 3.
                Word* out = next->row(static_cast<std::size_t>(t + r));
                for (int w = 0; w < W; ++w)
                    out[w] |= partial[w] & cls[w];
            }
        }
        highest += d - 1;
        std::swap(sums, next);
    }
    // An odd number of positions ends in m_residueSums, an even one after one more swap.
    m_residueSums.clearFrom(static_cast<std::size_t>(highest + 1));
    m_residueKey = key;
    return m_residueSums;
}

const BitTable& HitTables::groupCounts(const GroupingOrders& orders, int width) {
    // The row check keeps the key's initial value from matching before a table exists.
    if (m_groupCounts.rows() != 0 && m_groupKey.second == width && m_groupKey.first == orders)
        return m_groupCounts;
    const int W = words();
    const Word* all = m_bits.all();
    if (m_groupCounts.rows() == 0)
        m_groupCounts = BitTable(draws::kDigitValues * (draws::kFrontPositions + 1), W);
    BitTable groups(draws::kFrontPositions, W);
    for (int start = 1; start <= draws::kDigitValues; ++start) {
        groups.clear();
        for (int q = 0; q < draws::kFrontPositions; ++q) {
            Word* group = groups.row(static_cast<std::size_t>(q));
            for (char c : groupWindow(orders[static_cast<std::size_t>(q)], start, width)) {
                // Skipped because c - '0' would otherwise select a row outside the ten digits of
                // position q.
                if (c < '0' || c > '9')
                    continue;
                const Word* digit = m_bits.digit(q, c - '0');
                for (int w = 0; w < W; ++w)
                    group[w] |= digit[w];
            }
        }
        // Each position adds at most 1 per draw, so the counters end at 6 or less and three bits
        // suffice. All rows are assigned, not OR-ed, so the old table needs no clearing.
        for (int w = 0; w < W; ++w) {
            Word c0 = 0, c1 = 0, c2 = 0;
            for (int q = 0; q < draws::kFrontPositions; ++q)
                detail::addBits(c0, c1, c2, groups.row(static_cast<std::size_t>(q))[w]);
            // The mask with all is needed because j = 0 matches zero counters, which the unused
            // bits past the oldest draw also have.
            for (int j = 0; j <= draws::kFrontPositions; ++j)
                m_groupCounts.row(static_cast<std::size_t>((start - 1) * (draws::kFrontPositions + 1) + j))[w] =
                    detail::countInRange(c0, c1, c2, j, j) & all[w];
        }
    }
    m_groupKey = {orders, width};
    return m_groupCounts;
}

} // namespace qxc::stats
