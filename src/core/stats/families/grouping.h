#pragma once
// The groupings 隔 s 分组 and 随机 n 分组: each position has a group of p digits (a
// window of its cyclic digit order), and the number of positions whose digit is in
// its group lies within a..b.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& groupingFamily();

struct GroupingHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders& orders, Visitor&& visit) {
        const BitTable& exact = tables.groupCounts(orders, form.size);
        visit(std::size_t{draws::kDigitValues}, [&](std::size_t i, int w) {
            Word x = 0;
            for (int j = form.low; j <= form.high; ++j)
                x |= exact.row(i * (draws::kFrontPositions + 1) + static_cast<std::size_t>(j))[w];
            return x;
        });
    }
};

} // namespace qxc::stats
