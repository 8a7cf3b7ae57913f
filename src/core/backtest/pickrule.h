#pragma once
// A pick rule: items chosen afresh for every target from the statistics run on the
// history before it, so that no target's items have seen that target.
//
// From the rows of the run: those whose form is one of the listed names (all rows
// when none is listed; a name takes the form of that text and every form whose text
// begins with it, so "大小分布" is the whole family), whose 所需注数 lies within
// [minBets, maxBets] when given, ranked by 欲出概率 descending (ties keep the run's
// order), the first `count` of them.

#include <optional>
#include <string>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::backtest {

struct PickRule {
    std::size_t count = 0; // k; 0: no rule
    std::vector<std::string> forms;
    std::optional<long long> minBets;
    std::optional<long long> maxBets;
    int window = 1; // N of the statistics run behind each target

    bool active() const { return count > 0; }
};

// The picked rows of a run, in rank order, each marked "√".
std::vector<stats::StatRow> pickRows(const std::vector<stats::StatRow>& rows, const PickRule& rule);
// Every row the rule may pick, in rank order, each marked "√" (pickRows is the first
// `count` of them): the backtest passes over a row that would leave no number.
std::vector<stats::StatRow> rankedRows(const std::vector<stats::StatRow>& rows, const PickRule& rule);

// "MIN-MAX" as --pick-bets takes it (whole numbers, MIN <= MAX); false otherwise.
bool parseBetsRange(const std::string& text, long long& minBets, long long& maxBets);

} // namespace qxc::backtest
