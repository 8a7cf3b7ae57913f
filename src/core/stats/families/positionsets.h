#pragma once
// The 遗漏 families, whose items are six fields: 极限遗漏1位 (one position's digit in a
// set), 极限遗漏2位 (two positions' digits in their sets) and 粘连遗漏3/4/5位 (the
// marked positions' digits in runs of consecutive digits).

#include <array>

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& onePositionSetFamily();
const FamilyRules& twoPositionSetsFamily();
const FamilyRules& positionRunsFamily();

// A 极限遗漏 form's digit sets: the rows of the union table, n sets for each
// position, and the first row of each marked position.
struct PositionSetRows {
    const BitTable& unions;
    std::size_t n;
    std::array<std::size_t, draws::kFrontPositions> firstRow{};

    PositionSetRows(const PatternForm& form, HitTables& tables)
        : unions(tables.positionUnions(form.size)), n(lexSubsets(draws::kDigitValues, form.size).size()) {
        std::array<int, draws::kFrontPositions> pos{};
        detail::positionsOf(form.mask, pos);
        for (std::size_t p = 0; p < pos.size(); ++p)
            firstRow[p] = static_cast<std::size_t>(pos[p]) * n;
    }
};

struct OnePositionSetHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const PositionSetRows sets(form, tables);
        const BitTable& unions = sets.unions;
        const std::size_t base = sets.firstRow[0];
        visit(sets.n, [&](std::size_t i, int w) { return unions.row(base + i)[w]; });
    }
};

struct TwoPositionSetsHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const PositionSetRows rows(form, tables);
        const BitTable& unions = rows.unions;
        const std::size_t n = rows.n;
        const std::size_t first = rows.firstRow[0];
        const std::size_t second = rows.firstRow[1];
        // Candidate i pairs set i / n at the first position with set i % n at the second.
        const detail::SmallDivisor sets(n);
        std::size_t decoded = static_cast<std::size_t>(-1);
        const Word* a = nullptr;
        const Word* b = nullptr;
        visit(n * n, [&, sets, decoded, a, b](std::size_t i, int w) mutable {
            if (i != decoded) {
                decoded = i;
                const std::size_t quotient = sets.quotient(i);
                a = unions.row(first + quotient);
                b = unions.row(second + (i - quotient * n));
            }
            return a[w] & b[w];
        });
    }
};

struct PositionRunsHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        std::array<int, draws::kFrontPositions> pos{};
        const int marked = detail::positionsOf(form.mask, pos);
        const BitTable& runs = tables.positionRuns(form.size);
        const std::size_t base = static_cast<std::size_t>(draws::kDigitValues + 1 - form.size);
        std::size_t count = 1;
        for (int j = 0; j < marked; ++j)
            count *= base;
        // The scan asks for several words of one candidate in a row: decode its runs once.
        const detail::SmallDivisor runStarts(base);
        std::size_t decoded = static_cast<std::size_t>(-1);
        std::array<const Word*, draws::kFrontPositions> rows{};
        visit(count, [&, base, marked, runStarts, decoded, rows](std::size_t i, int w) mutable {
            if (i != decoded) {
                decoded = i;
                for (int j = marked - 1; j >= 0; --j) {
                    const std::size_t quotient = runStarts.quotient(i);
                    rows[static_cast<std::size_t>(j)] = runs.row(
                        static_cast<std::size_t>(pos[static_cast<std::size_t>(j)]) * base + (i - quotient * base));
                    i = quotient;
                }
            }
            Word x = rows[0][w];
            for (int j = 1; j < marked; ++j)
                x &= rows[static_cast<std::size_t>(j)][w];
            return x;
        });
    }
};

} // namespace qxc::stats
