#pragma once
// Testing one draw against an item given by its two texts, the form read by
// recognizeForm. Verification holds nothing but those texts; the statistics run's
// tests use this as the literal reading of the hit rules.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/stats/formdescription.h"

namespace qxc::stats {

// One item compiled for testing draws.
class ItemMatcher {
public:
    ItemMatcher(const FormDescription& form, std::string_view itemText);

    // True when draw satisfies the item; previous is the draw before it (nullptr for
    // the oldest), used by 出号再现 only. A character that is not a digit matches
    // no condition on a digit.
    bool matches(const draws::DrawRecord& draw, const draws::DrawRecord* previous) const;

private:
    Family m_family;
    int m_low = 0, m_high = 0;
    int m_modulus = 0;
    std::uint8_t m_mask = 0;
    int m_target = -1;         // 和除 residue, 除和 total, 二码跨度 difference, 三重 digit
    std::string m_text;        // 特征连码 run
    std::vector<int> m_digits; // 重号 and 不定位 digits
    std::array<unsigned, draws::kFrontPositions> m_allowed{}; // per position: digits allowed (bit d); grouping groups
    std::array<int, draws::kFrontPositions> m_class{};        // distributions: -1 any, 0 or 1 the class
    std::vector<std::string> m_lastNumbers;                   // 末杀 numbers
    int m_first = 0, m_second = 0;                            // 二码跨度 positions (0-based)
};

// Shorthand: recognise the form and test the draw; false for an unrecognised form.
bool itemMatches(std::string_view formText, std::string_view itemText, const draws::DrawRecord& draw,
                 const draws::DrawRecord* previous);

} // namespace qxc::stats
