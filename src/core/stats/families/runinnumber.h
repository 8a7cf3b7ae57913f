#pragma once
// 特征连码: the item (two or three digits) stands contiguously in the six digits.

#include <cstdint>
#include <string_view>

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& runInNumberFamily();

// The bodies of the 1,000,000 whose six digits hold `run` as consecutive digits:
// "00" 45,739, "000" 3,700, "12" 49,401; 0 for a run that is not one to six digits.
std::uint64_t bodiesHoldingRun(std::string_view run);

struct RunInNumberHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const BitTable& table = tables.runInNumber(form.size);
        visit(table.rows(), [&](std::size_t i, int w) { return table.row(i)[w]; });
    }
};

} // namespace qxc::stats
