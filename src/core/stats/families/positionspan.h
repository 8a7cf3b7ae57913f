/*
 * Builds ten bit rows, one per span value 0 to 9, by combining the digit rows of the form's two
 * marked positions, then hands the visitor the row count and a word reader. The reader refers to a
 * local table, so the visitor has to use it before visitWords returns.
 */
#pragma once
// 二码跨度: (d_p − d_q) mod 10 of the two marked positions.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& positionSpanFamily();

struct PositionSpanHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const DrawBits& bits = tables.bits();
        const int W = bits.words();
        std::array<int, draws::kFrontPositions> pos{};
        detail::positionsOf(form.mask, pos);
        BitTable spans(draws::kDigitValues, W);
        const int p = pos[0], q = pos[1];
        for (int v = 0; v < draws::kDigitValues; ++v)
            for (int d = 0; d < draws::kDigitValues; ++d) {
                const Word* a = bits.digit(p, d);
                // Solves the span for q's digit; adding ten keeps the operand non-negative. For v
                // = 3 and d = 1 it gives 8, and 1 − 8 = −7 is 3 mod 10.
                const Word* b = bits.digit(q, (d - v + draws::kDigitValues) % draws::kDigitValues);
                Word* out = spans.row(static_cast<std::size_t>(v));
                for (int w = 0; w < W; ++w)
                    out[w] |= a[w] & b[w];
            }
        visit(std::size_t{draws::kDigitValues}, [&](std::size_t i, int w) { return spans.row(i)[w]; });
    }
};

} // namespace qxc::stats
