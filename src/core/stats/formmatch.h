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
#include "core/stats/family.h"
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
    const FamilyRules* m_rules;
    MatchItem m_item;
};

// Shorthand: recognise the form and test the draw; false for an unrecognised form.
bool itemMatches(std::string_view formText, std::string_view itemText, const draws::DrawRecord& draw,
                 const draws::DrawRecord* previous);

} // namespace qxc::stats
