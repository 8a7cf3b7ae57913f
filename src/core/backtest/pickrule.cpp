/*
 * Turns a statistics run into a ranked selection: rows are filtered by form and bets needed,
 * ordered by wanted index, copied with the mark set, and finally cut to the rule's count. The
 * range parser stands apart and reads the bets limits from text.
 */
#include "core/backtest/pickrule.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "core/backtest/targetdraws.h"
#include "core/stats/statrow.h"

namespace qxc::backtest {
namespace {

// An empty list admits every form, but an empty name inside a list matches nothing; otherwise it
// would be a prefix of every form.
bool formListed(const std::string& form, const std::vector<std::string>& names) {
    if (names.empty())
        return true;
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return !name.empty() && form.starts_with(name); });
}

} // namespace

std::vector<stats::StatRow> pickRows(const std::vector<stats::StatRow>& rows, const PickRule& rule) {
    std::vector<stats::StatRow> picked = rankedRows(rows, rule);
    if (picked.size() > rule.count)
        picked.resize(rule.count);
    return picked;
}

std::vector<stats::StatRow> rankedRows(const std::vector<stats::StatRow>& rows, const PickRule& rule) {
    // Indices are sorted instead of rows, so only rows that pass the filter are copied, once each.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stats::StatRow& row = rows[i];
        if (!formListed(row[stats::Form], rule.forms))
            continue;
        const long long bets = stats::leadingNumber(row[stats::BetsNeeded]);
        if ((rule.minBets && bets < *rule.minBets) || (rule.maxBets && bets > *rule.maxBets))
            continue;
        order.push_back(i);
    }
    // Stability keeps equal wanted indices in the run's order, which makes the cut at count
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return stats::leadingNumber(rows[a][stats::WantedIndex]) > stats::leadingNumber(rows[b][stats::WantedIndex]);
    });
    std::vector<stats::StatRow> picked;
    picked.reserve(order.size());
    for (std::size_t i : order) {
        picked.push_back(rows[i]);
        picked.back()[stats::Mark] = std::string(stats::kMarkText);
    }
    return picked;
}

// "100-5000" gives 100 and 5000. Both ends must be whole numbers from 0 to kNumbersInGame with
// nothing left over, so "1--2" fails on its negative second part. The outputs may already be
// written when it returns false.
bool parseBetsRange(const std::string& text, long long& minBets, long long& maxBets) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size())
        return false;
    auto whole = [](const char* first, const char* last, long long& value) {
        const auto [end, error] = std::from_chars(first, last, value);
        return error == std::errc() && end == last && value >= 0 && value <= kNumbersInGame;
    };
    return whole(text.data(), text.data() + dash, minBets) &&
           whole(text.data() + dash + 1, text.data() + text.size(), maxBets) && minBets <= maxBets;
}

} // namespace qxc::backtest
