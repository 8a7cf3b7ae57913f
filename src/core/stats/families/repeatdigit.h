/*
 * Gives the visitor one row per item, each word telling which draws hold the item's digits often
 * enough. It fetches the at-least-two or at-least-three row of each digit once, then forms an
 * item's words on demand from one or two of them.
 */
#pragma once
// 重号 (every digit of the item occurs at least twice among the six) and 三重 (the
// digit occurs at least three times).

#include <array>
#include <vector>

#include "core/stats/family.h"
#include "core/stats/hittables.h"

namespace qxc::stats {

const FamilyRules& repeatDigitFamily();
const FamilyRules& tripleDigitFamily();

struct RepeatDigitHits {
    template <class Visitor>
    static void visitWords(const PatternForm& form, HitTables& tables, const GroupingOrders&, Visitor&& visit) {
        const bool triple = form.family == Family::TripleDigit;
        const int times = triple ? 3 : 2;
        // A triple item is one digit, so its form's size is not consulted.
        const auto& sets = lexSubsets(draws::kDigitValues, triple ? 1 : form.size);
        std::array<const Word*, draws::kDigitValues> rows{};
        for (int d = 0; d < draws::kDigitValues; ++d)
            rows[static_cast<std::size_t>(d)] = tables.countAtLeast(times, d);
        std::vector<std::array<int, 2>> members;
        for (auto set : sets) {
            // There is room for two digits, so a subset may hold at most two. The set with bits 3
            // and 7 becomes {3, 7}; a single digit leaves −1 in second place.
            std::array<int, 2> m{-1, -1};
            int n = 0;
            for (int d = 0; d < draws::kDigitValues; ++d)
                if (set & (1u << d))
                    m[static_cast<std::size_t>(n++)] = d;
            members.push_back(m);
        }
        visit(sets.size(), [&](std::size_t i, int w) {
            const auto& m = members[i];
            // The first digit is present for sizes 1 and 2. A second one narrows the word by AND,
            // leaving the draws in which both digits reach the count.
            Word x = rows[static_cast<std::size_t>(m[0])][w];
            if (m[1] >= 0)
                x &= rows[static_cast<std::size_t>(m[1])][w];
            return x;
        });
    }
};

} // namespace qxc::stats
