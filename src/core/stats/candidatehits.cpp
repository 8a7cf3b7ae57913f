/*
 * Builds hit bitsets over the draw history, in tables where a row stands for one candidate and bit
 * number age says whether that draw hits it. A table is made at its first request from the digits
 * and digit bitsets in m_bits and then kept in a member, so later requests only look it up. The
 * residue sums are the exception: one table is held, and a change of divisor replaces it.
 */
#include "core/stats/candidatehits.h"

namespace qxc::stats {
namespace {

// Digits of the "1" class of each distribution family, as a bit mask over 0..9.
unsigned oneClassDigits(Family family) {
    switch (family) {
    case Family::OddEven: return 0b1010101010;        // 1 3 5 7 9
    case Family::BigSmall: return 0b1111100000;       // 5..9
    case Family::PrimeComposite: return 0b0010101110; // 1 2 3 5 7
    // An empty mask puts all ten digits in class 0.
    default: return 0;
    }
}

} // namespace

HitTables::HitTables(const DrawBits& bits) : m_bits(bits) {}

const Word* HitTables::countAtLeast(int times, int digit) {
    // times indexes m_counts directly, so it must lie within that array; one table then serves all
    // ten digits.
    auto& table = m_counts[static_cast<std::size_t>(times)];
    if (!table) {
        table = std::make_unique<BitTable>(10, words());
        for (int age = 0; age < m_bits.draws(); ++age) {
            std::array<int, 10> count{};
            for (int p = 0; p < 6; ++p) {
                const int d = m_bits.digitAt(age, p);
                if (d >= 0) ++count[static_cast<std::size_t>(d)];
            }
            // With times = 2, a draw 3 3 3 0 1 2 sets its bit in the row of digit 3 only.
            for (int d = 0; d < 10; ++d)
                if (count[static_cast<std::size_t>(d)] >= times) setBit(table->row(static_cast<std::size_t>(d)), age);
        }
    }
    return table->row(static_cast<std::size_t>(digit));
}

const BitTable& HitTables::positionUnions(int m) {
    auto it = m_unions.find(m);
    if (it != m_unions.end()) return it->second;
    const auto& sets = lexSubsets(10, m);
    BitTable table(6 * sets.size(), words());
    for (int p = 0; p < 6; ++p)
        for (std::size_t i = 0; i < sets.size(); ++i) {
            // Rows run position by position: m = 2 gives 45 sets, so set 0 of position 1 is row
            // 45.
            Word* out = table.row(static_cast<std::size_t>(p) * sets.size() + i);
            for (int d = 0; d < 10; ++d)
                if (sets[i] & (1u << d))
                    for (int w = 0; w < words(); ++w) out[w] |= m_bits.digit(p, d)[w];
        }
    return m_unions.emplace(m, std::move(table)).first->second;
}

const BitTable& HitTables::positionRuns(int m) {
    auto it = m_runs.find(m);
    if (it != m_runs.end()) return it->second;
    // A run does not wrap past 9: m = 3 leaves 8 starts, 0 to 7, and start 5 at position 2 is row
    // 2 * 8 + 5 = 21.
    const int starts = 11 - m;
    BitTable table(static_cast<std::size_t>(6 * starts), words());
    for (int p = 0; p < 6; ++p)
        for (int s = 0; s < starts; ++s) {
            Word* out = table.row(static_cast<std::size_t>(p * starts + s));
            for (int d = s; d < s + m; ++d)
                for (int w = 0; w < words(); ++w) out[w] |= m_bits.digit(p, d)[w];
        }
    return m_runs.emplace(m, std::move(table)).first->second;
}

const BitTable& HitTables::runInNumber(int length) {
    auto it = m_runInNumber.find(length);
    if (it != m_runInNumber.end()) return it->second;
    // Any length but 2 gets 1000 rows, so 3 is the longest that fits.
    const int values = length == 2 ? 100 : 1000;
    BitTable table(static_cast<std::size_t>(values), words());
    for (int age = 0; age < m_bits.draws(); ++age) {
        for (int start = 0; start + length <= 6; ++start) {
            int value = 0;
            bool digits = true;
            for (int j = 0; j < length; ++j) {
                const int d = m_bits.digitAt(age, start + j);
                digits = digits && d >= 0;
                value = value * 10 + d;
            }
            // A missing digit is negative and spoils value, so such a window is dropped. The
            // window 0 4 2 goes to row 42, and a run found twice in one draw just sets the same
            // bit again.
            if (digits) setBit(table.row(static_cast<std::size_t>(value)), age);
        }
    }
    return m_runInNumber.emplace(length, std::move(table)).first->second;
}

const BitTable& HitTables::digitClasses(Family family) {
    auto it = m_classes.find(family);
    if (it != m_classes.end()) return it->second;
    const unsigned one = oneClassDigits(family);
    BitTable table(12, words());
    for (int p = 0; p < 6; ++p)
        for (int d = 0; d < 10; ++d) {
            // Each position has two rows, class 0 before class 1: for odd and even, a 7 at
            // position 3 goes to row 7 and a 4 there to row 6.
            Word* out = table.row(static_cast<std::size_t>(p * 2 + ((one >> d) & 1u)));
            for (int w = 0; w < words(); ++w) out[w] |= m_bits.digit(p, d)[w];
        }
    return m_classes.emplace(family, std::move(table)).first->second;
}

const BitTable& HitTables::positionSums() {
    if (!m_sums) {
        // Six nines make 54, so each mask needs 55 rows for the sums 0 to 54; the rows of mask 0
        // stay unused.
        m_sums = std::make_unique<BitTable>(64 * 55, words());
        for (int age = 0; age < m_bits.draws(); ++age) {
            std::array<int, 6> d{};
            for (int p = 0; p < 6; ++p) d[static_cast<std::size_t>(p)] = m_bits.digitAt(age, p);
            for (unsigned mask = 1; mask < 64; ++mask) {
                int sum = 0;
                bool digits = true;
                for (int p = 0; p < 6; ++p)
                    if (mask & (1u << p)) {
                        digits = digits && d[static_cast<std::size_t>(p)] >= 0;
                        sum += d[static_cast<std::size_t>(p)];
                    }
                // Digits 3 and 4 at positions 0 and 2 (mask 5) sum to 7 and go to row 5 * 55 + 7 =
                // 282.
                if (digits) setBit(m_sums->row(mask * 55 + static_cast<unsigned>(sum)), age);
            }
        }
    }
    return *m_sums;
}

const BitTable& HitTables::residueSums(int d) {
    // A reference returned earlier shows the new divisor's rows once this is called with another
    // d.
    if (m_residueDivisor == d) return m_residueSums;
    // Residues of at most 8 total at most 48, hence 49 rows a mask. d must be 1 to 9: with 10 a
    // total could reach 54 and land in the next mask's rows.
    BitTable table(64 * 49, words());
    for (int age = 0; age < m_bits.draws(); ++age) {
        std::array<int, 6> r{};
        for (int p = 0; p < 6; ++p) {
            const int digit = m_bits.digitAt(age, p);
            r[static_cast<std::size_t>(p)] = digit >= 0 ? digit % d : -1;
        }
        for (unsigned mask = 1; mask < 64; ++mask) {
            int total = 0;
            bool digits = true;
            for (int p = 0; p < 6; ++p)
                if (mask & (1u << p)) {
                    digits = digits && r[static_cast<std::size_t>(p)] >= 0;
                    total += r[static_cast<std::size_t>(p)];
                }
            // With d = 3, digits 7 and 5 at positions 0 and 1 (mask 3) leave 1 + 2 = 3 and go to
            // row 3 * 49 + 3 = 150.
            if (digits) setBit(table.row(mask * 49 + static_cast<unsigned>(total)), age);
        }
    }
    m_residueDivisor = d;
    m_residueSums = std::move(table);
    return m_residueSums;
}

} // namespace qxc::stats
