/*
 * Finds the bits whose last value lies outside a chosen set, by joining the rows of the set's
 * values and taking the complement, one word at a time.
 */
#pragma once
// 末杀: the last position is none of the item's numbers.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& lastExcludedFamily();

struct LastExcludedHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const DrawBits& bits = tables.bits();
        const Word* all = bits.all();
        const auto& sets = lexSubsets(draws::kLastValues, form.size);
        visit(sets.size(), [&](std::size_t i, int w) {
            Word any = 0;
            for (int v = 0; v < draws::kLastValues; ++v)
                if (sets[i] & (1u << v))
                    any |= bits.last(v)[w];
            // Masking with all[w] clears the bits a bare complement would set beyond it.
            return all[w] & ~any;
        });
    }
};

} // namespace qxc::stats
