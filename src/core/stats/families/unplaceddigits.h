/*
 * Declares the family's record and evaluates its hit rule over the history a word at a time, so
 * one pass tests many draws at once.
 */
#pragma once
// 不定位: how many of the item's digits occur among the six, within a..b.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& unplacedDigitsFamily();

struct UnplacedDigitsHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const Word* all = tables.bits().all();
        const auto& sets = lexSubsets(draws::kDigitValues, form.size);
        std::array<const Word*, draws::kDigitValues> present{};
        for (int d = 0; d < draws::kDigitValues; ++d)
            present[static_cast<std::size_t>(d)] = tables.countAtLeast(1, d);
        visit(sets.size(), [&](std::size_t i, int w) {
            // These three words hold a binary counter per draw, enough for counts up to 7; the
            // largest catalogue set has 6 digits.
            Word c0 = 0, c1 = 0, c2 = 0;
            for (int d = 0; d < draws::kDigitValues; ++d)
                if (sets[i] & (1u << d))
                    detail::addBits(c0, c1, c2, present[static_cast<std::size_t>(d)][w]);
            // With low 0, bits that stand for no draw would count 0 and pass, so the mask removes
            // them.
            return detail::countInRange(c0, c1, c2, form.low, form.high) & all[w];
        });
    }
};

} // namespace qxc::stats
