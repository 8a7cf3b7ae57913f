#pragma once
// Recognising a form's family from its text alone, and testing one draw against an
// item given by its two texts. Verification, ticket generation and the form view
// hold nothing but those texts; the statistics run's tests use this as the literal
// reading of the hit rules.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/stats/catalogue.h"

namespace qxc::stats {

struct RecognizedForm {
    Family family = Family::RepeatDigit;
    int size = 0;          // 不定位 p, grouping width p, 末杀 m, 重号 count, 和除 m, 除和 d
    int low = 0, high = 0; // the range a..b of 不定位 and the groupings
    std::uint8_t mask = 0; // marked positions read from the form text, where it has a mask
    std::string grouping;  // the groupings: the text before "分组" ("隔2", "随机10")
};

// The family of a form text by the fixed order of tests; nullopt when none applies.
std::optional<RecognizedForm> recognizeForm(std::string_view formText);

// One item compiled for testing draws.
class ItemMatcher {
public:
    ItemMatcher(const RecognizedForm& form, std::string_view itemText);

    // True when draw satisfies the item; previous is the draw before it (nullptr for
    // the oldest), used by 出号再现 only. A character that is not a digit matches
    // no condition on a digit.
    bool matches(const draws::DrawRecord& draw, const draws::DrawRecord* previous) const;

private:
    Family m_family;
    int m_low = 0, m_high = 0;
    int m_modulus = 0;
    std::uint8_t m_mask = 0;
    int m_target = -1;                      // 和除 residue, 除和 total, 二码跨度 difference, 三重 digit
    std::string m_text;                     // 特征连码 run
    std::vector<int> m_digits;              // 重号 and 不定位 digits
    std::array<unsigned, 6> m_allowed{};    // per position: digits allowed (bit d); grouping groups
    std::array<int, 6> m_class{};           // distributions: -1 any, 0 or 1 the class
    std::vector<std::string> m_lastNumbers; // 末杀 numbers
    int m_first = 0, m_second = 0;          // 二码跨度 positions (0-based)
};

// Shorthand: recognise the form and test the draw; false for an unrecognised form.
bool itemMatches(std::string_view formText, std::string_view itemText, const draws::DrawRecord& draw,
                 const draws::DrawRecord* previous);

} // namespace qxc::stats
