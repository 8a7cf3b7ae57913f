#pragma once
// Hit bitsets over the draw history. Bit i of a bitset stands for the draw of age
// i: bit 0 is the newest draw, bit D − 1 the oldest, so that "the N-th newest hit"
// is a walk from word 0 upwards. Bits at ages >= D are always clear.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"

namespace qxc::stats {

using Word = std::uint64_t;

// Rows of equal-length bitsets in one block.
class BitTable {
public:
    BitTable() = default;
    BitTable(std::size_t rows, int words) : m_words(words), m_bits(rows * static_cast<std::size_t>(words), 0) {}

    Word* row(std::size_t index) { return m_bits.data() + index * static_cast<std::size_t>(m_words); }
    const Word* row(std::size_t index) const { return m_bits.data() + index * static_cast<std::size_t>(m_words); }
    std::size_t rows() const { return m_words == 0 ? 0 : m_bits.size() / static_cast<std::size_t>(m_words); }
    void clear() { std::fill(m_bits.begin(), m_bits.end(), Word{0}); }
    // Cleared and resized in the memory the table already holds when it is enough.
    void reset(std::size_t rows, int words) {
        m_words = words;
        m_bits.assign(rows * static_cast<std::size_t>(words), 0);
    }
    void reserve(std::size_t rows, int words) { m_bits.reserve(rows * static_cast<std::size_t>(words)); }
    // Clears rows first, first + 1, … up to the last.
    void clearFrom(std::size_t first) {
        std::fill(m_bits.begin() + static_cast<std::ptrdiff_t>(first * static_cast<std::size_t>(m_words)), m_bits.end(),
                  Word{0});
    }
    // Clears the first count rows.
    void clearFirst(std::size_t count) {
        std::fill_n(m_bits.begin(), count * static_cast<std::size_t>(m_words), Word{0});
    }

private:
    int m_words = 0;
    std::vector<Word> m_bits;
};

// The base bitsets of a history: each position's digits, the last-position values,
// and equality with the previous draw. A character that is not a digit (a last
// position that is not 00..14) sets no bit: it matches no condition on a digit.
class DrawBits {
public:
    explicit DrawBits(const draws::DrawHistory& history);

    int draws() const { return m_draws; }
    int words() const { return m_words; }

    // Position 0..5, digit 0..9.
    const Word* digit(int position, int value) const {
        return m_digits.row(static_cast<std::size_t>(position * draws::kDigitValues + value));
    }
    // Last-position value 0..14.
    const Word* last(int value) const { return m_last.row(static_cast<std::size_t>(value)); }
    // Every draw.
    const Word* all() const { return m_all.data(); }
    // The draw's digit at position equals the previous draw's (both digits); the
    // oldest draw never.
    const Word* sameAsPrevious(int position) const { return m_same.row(static_cast<std::size_t>(position)); }

    // The digit at position of the draw of age (-1 when not a digit).
    int digitAt(int age, int position) const {
        return m_values[static_cast<std::size_t>(age) * draws::kFrontPositions + static_cast<std::size_t>(position)];
    }

private:
    int m_draws = 0;
    int m_words = 0;
    BitTable m_digits;
    BitTable m_last;
    BitTable m_same;
    std::vector<Word> m_all;
    std::vector<std::int8_t> m_values;
};

// Calls hit(age, value) for each contiguous part of length digits of each draw,
// value being the part read as a number (v written with leading zeros: 07 is 7). A
// part with a character that is not a digit is none.
template <class Hit>
void forEachRunInNumber(const DrawBits& bits, int length, Hit&& hit) {
    for (int age = 0; age < bits.draws(); ++age)
        for (int start = 0; start + length <= draws::kFrontPositions; ++start) {
            int value = 0;
            bool digits = true;
            for (int j = 0; j < length; ++j) {
                const int d = bits.digitAt(age, start + j);
                digits = digits && d >= 0;
                value = value * 10 + d;
            }
            if (digits)
                hit(age, value);
        }
}

inline void setBit(Word* bits, int age) { bits[age >> 6] |= Word{1} << (age & 63); }
inline bool testBit(const Word* bits, int age) { return (bits[age >> 6] >> (age & 63)) & 1u; }

// The HitString of a bitset: character r − 1 (r = 1 oldest) is bit D − r.
std::string hitStringOf(const Word* bits, int draws);

// The newest hits of a candidate, scanning from the newest draw.
struct Scan {
    int hits = 0;       // hits found, at most the window
    int firstAge = -1;  // age of the newest hit; -1 when none
    int windowAge = -1; // age of the window-th newest hit; -1 when fewer hits
};

// Walks the words of a candidate (word(w) for w = 0, 1, …) until its window-th hit.
template <class WordOf>
inline Scan scanHits(WordOf&& word, int words, int window) {
    Scan scan;
    for (int w = 0; w < words; ++w) {
        Word x = word(w);
        if (!x)
            continue;
        if (scan.firstAge < 0)
            scan.firstAge = w * 64 + std::countr_zero(x);
        const int count = std::popcount(x);
        if (scan.hits + count >= window) {
            for (int need = window - scan.hits; need > 1; --need)
                x &= x - 1;
            scan.hits = window;
            scan.windowAge = w * 64 + std::countr_zero(x);
            return scan;
        }
        scan.hits += count;
    }
    return scan;
}

} // namespace qxc::stats
