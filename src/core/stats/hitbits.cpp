#include "core/stats/hitbits.h"

#include <string_view>

#include "core/shell/codepoints.h"

namespace qxc::stats {
namespace {

int digitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }

// The last position's value 0..14, or -1 when it is not two digits in that range.
int lastValue(const std::string& last) {
    if (last.size() != 2)
        return -1;
    const int tens = digitValue(last[0]);
    const int units = digitValue(last[1]);
    if (tens < 0 || units < 0)
        return -1;
    const int value = tens * 10 + units;
    return value <= 14 ? value : -1;
}

} // namespace

DrawBits::DrawBits(const draws::DrawHistory& history)
    : m_draws(static_cast<int>(history.size())), m_words((m_draws + 63) / 64), m_digits(60, m_words),
      m_last(15, m_words), m_same(6, m_words), m_all(static_cast<std::size_t>(m_words), 0),
      m_values(static_cast<std::size_t>(m_draws) * 6, -1) {
    for (int age = 0; age < m_draws; ++age) {
        const auto& draw = history[static_cast<std::size_t>(m_draws - 1 - age)];
        setBit(m_all.data(), age);
        // Six one-byte characters is the normal case; anything else is read by characters.
        const bool plain = draw.digits.size() == 6;
        for (int p = 0; p < 6; ++p) {
            const auto character = plain ? std::string_view(draw.digits).substr(static_cast<std::size_t>(p), 1)
                                         : shell::charAt(draw.digits, static_cast<std::size_t>(p) + 1);
            const int d = character.size() == 1 ? digitValue(character[0]) : -1;
            m_values[static_cast<std::size_t>(age) * 6 + static_cast<std::size_t>(p)] = static_cast<std::int8_t>(d);
            if (d >= 0)
                setBit(m_digits.row(static_cast<std::size_t>(p * 10 + d)), age);
        }
        const int last = lastValue(draw.last);
        if (last >= 0)
            setBit(m_last.row(static_cast<std::size_t>(last)), age);
    }
    // The previous draw of age a is age a + 1.
    for (int age = 0; age + 1 < m_draws; ++age)
        for (int p = 0; p < 6; ++p) {
            const int d = digitAt(age, p);
            if (d >= 0 && d == digitAt(age + 1, p))
                setBit(m_same.row(static_cast<std::size_t>(p)), age);
        }
}

std::string hitStringOf(const Word* bits, int draws) {
    std::string hits(static_cast<std::size_t>(draws), '0');
    for (int r = 1; r <= draws; ++r)
        if (testBit(bits, draws - r))
            hits[static_cast<std::size_t>(r - 1)] = '1';
    return hits;
}

} // namespace qxc::stats
