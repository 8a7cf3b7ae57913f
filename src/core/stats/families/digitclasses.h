#pragma once
// The distributions 奇偶分布, 大小分布 and 质合分布: each marked position's digit is
// of the class the item writes there (奇 or 偶, 大 or 小, 质 or 合).

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& oddEvenFamily();
const FamilyRules& bigSmallFamily();
const FamilyRules& primeCompositeFamily();

struct DigitClassHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        std::array<int, draws::kFrontPositions> pos{};
        const int marked = detail::positionsOf(form.mask, pos);
        const BitTable& classes = tables.digitClasses(form.family);
        visit(std::size_t{1} << marked, [&, marked](std::size_t i, int w) {
            Word x = ~Word{0};
            for (int j = 0; j < marked; ++j) {
                const std::size_t one = (i >> (marked - 1 - j)) & 1u;
                x &= classes.row(static_cast<std::size_t>(pos[static_cast<std::size_t>(j)]) * 2 + one)[w];
            }
            return x;
        });
    }
};

} // namespace qxc::stats
