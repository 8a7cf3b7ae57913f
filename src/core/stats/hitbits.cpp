/*
 * Turns a draw history into bitsets indexed by age, and a bitset back into a hit string. The
 * history is stored oldest first while bit 0 is the newest draw, so both directions reverse the
 * order. The digit values are stored first, and the comparison with the previous draw then reads
 * them back.
 */
#include "core/stats/hitbits.h"

#include <string_view>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"

namespace qxc::stats {
namespace {

using draws::kFrontPositions;

int digitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }

} // namespace

// The member order in the class matters: m_draws and m_words are set before the tables sized from
// them. 70 draws need (70 + 63) / 64 = 2 words.
DrawBits::DrawBits(const draws::DrawHistory& history)
    : m_draws(static_cast<int>(history.size())), m_words((m_draws + 63) / 64), m_digits(draws::kFrontSlots, m_words),
      m_last(draws::kLastValues, m_words), m_same(kFrontPositions, m_words),
      m_all(static_cast<std::size_t>(m_words), 0), m_values(static_cast<std::size_t>(m_draws) * kFrontPositions, -1) {
    for (int age = 0; age < m_draws; ++age) {
        const auto& draw = history[static_cast<std::size_t>(m_draws - 1 - age)];
        setBit(m_all.data(), age);
        // Six one-byte characters is the normal case; anything else is read by characters.
        const bool plain = draw.digits.size() == kFrontPositions;
        for (int p = 0; p < kFrontPositions; ++p) {
            const auto character = plain ? std::string_view(draw.digits).substr(static_cast<std::size_t>(p), 1)
                                         : shell::charAt(draw.digits, static_cast<std::size_t>(p) + 1);
            // A character of several bytes or a missing one counts as no digit: it is stored as -1
            // and sets no bit.
            const int d = character.size() == 1 ? digitValue(character[0]) : -1;
            m_values[static_cast<std::size_t>(age) * kFrontPositions + static_cast<std::size_t>(p)] =
                static_cast<std::int8_t>(d);
            if (d >= 0)
                setBit(m_digits.row(static_cast<std::size_t>(p * draws::kDigitValues + d)), age);
        }
        const int last = draws::lastValueOf(draw.last);
        if (last >= 0)
            setBit(m_last.row(static_cast<std::size_t>(last)), age);
    }
    // The previous draw of age a is age a + 1.
    for (int age = 0; age + 1 < m_draws; ++age)
        for (int p = 0; p < kFrontPositions; ++p) {
            // Testing d >= 0 keeps two unreadable characters, both -1, from counting as equal.
            const int d = digitAt(age, p);
            if (d >= 0 && d == digitAt(age + 1, p))
                setBit(m_same.row(static_cast<std::size_t>(p)), age);
        }
}

std::string hitStringOf(const Word* bits, int draws) {
    std::string hits(static_cast<std::size_t>(draws), '0');
    // With 3 draws, r = 1 reads bit 2, the oldest, and r = 3 reads bit 0.
    for (int r = 1; r <= draws; ++r)
        if (testBit(bits, draws - r))
            hits[static_cast<std::size_t>(r - 1)] = '1';
    return hits;
}

} // namespace qxc::stats
