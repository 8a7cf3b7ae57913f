/*
 * Gives the visitor one row per set of marked positions, each word being the AND of the
 * same-as-previous words of those positions.
 */
#pragma once
// 出号再现: the marked positions hold the previous draw's digits.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& repeatFromPreviousFamily();

struct RepeatFromPreviousHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const DrawBits& bits = tables.bits();
        const auto& sets = lexSubsets(draws::kFrontPositions, form.size);
        visit(sets.size(), [&](std::size_t i, int w) {
            // Starting from all ones makes the first marked position set the word and a second one
            // narrow it. The set must not be empty, or the word would stay all ones.
            Word x = ~Word{0};
            for (int p = 0; p < draws::kFrontPositions; ++p)
                if (sets[i] & (1u << p))
                    x &= bits.sameAsPrevious(p)[w];
            return x;
        });
    }
};

} // namespace qxc::stats
