#pragma once
// 特征连码: the item (two or three digits) stands contiguously in the six digits.

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& runInNumberFamily();

struct RunInNumberHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const BitTable& table = tables.runInNumber(form.size);
        visit(table.rows(), [&](std::size_t i, int w) { return table.row(i)[w]; });
    }
};

} // namespace qxc::stats
