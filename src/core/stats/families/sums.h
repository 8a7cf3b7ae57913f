#pragma once
// The sum families of the marked positions: 和除 m (the sum of the digits mod m) and
// 除 d 和 (the sum of each digit mod d). Their candidates are the residues or totals
// that can occur, each weighted by its count of six-digit bodies.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& sumModuloFamily();
const FamilyRules& residueSumFamily();

struct SumModuloHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const int marked = std::popcount(static_cast<unsigned>(form.mask));
        const BitTable& sums = tables.positionSums();
        const auto& candidates = sumCandidates(form);
        const std::size_t base = static_cast<std::size_t>(form.mask) * 55;
        const int m = form.size;
        const int maxSum = 9 * marked;
        visit(candidates.values.size(), [&, m, maxSum](std::size_t i, int w) {
            Word x = 0;
            for (int s = candidates.values[i]; s <= maxSum; s += m)
                x |= sums.row(base + static_cast<std::size_t>(s))[w];
            return x;
        });
    }
};

struct ResidueSumHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const BitTable& sums = tables.residueSums(form.mask, form.size);
        const auto& candidates = sumCandidates(form);
        visit(candidates.values.size(),
              [&](std::size_t i, int w) { return sums.row(static_cast<std::size_t>(candidates.values[i]))[w]; });
    }
};

} // namespace qxc::stats
