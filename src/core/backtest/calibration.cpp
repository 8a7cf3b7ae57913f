#include "core/backtest/calibration.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <sstream>

#include "core/stats/formmatch.h"
#include "core/stats/statisticsrun.h"

namespace qxc::backtest {
namespace {

// A whole number at the start of a cell; 0 when there is none.
long long cellNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 1'000'000'000'000LL)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

RankGroup rankGroupOf(std::size_t rank) {
    if (rank <= 10)
        return Top10;
    if (rank <= 100)
        return Top100;
    if (rank <= 500)
        return Top500;
    return Rest;
}

CalibrationTarget checkRows(const std::vector<stats::StatRow>& rows, const draws::DrawRecord& target,
                            const draws::DrawRecord* newest) {
    CalibrationTarget result;
    result.period = target.period;

    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<long long> wanted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        wanted[i] = cellNumber(rows[i][stats::WantedIndex]);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] > wanted[b]; });
    std::vector<std::size_t> rankOf(rows.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        rankOf[order[r]] = r + 1;

    std::string formText;
    std::optional<stats::FormDescription> form;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stats::StatRow& row = rows[i];
        if (i == 0 || row[stats::Form] != formText) {
            formText = row[stats::Form];
            form = stats::recognizeForm(formText);
        }
        const bool hit = !form || stats::ItemMatcher(*form, row[stats::Item]).matches(target, newest);
        const double p = static_cast<double>(cellNumber(row[stats::BetsNeeded])) / static_cast<double>(kNumbersInGame);
        for (RankGroup group : {rankGroupOf(rankOf[i]), All}) {
            GroupTally& tally = result.groups[group];
            ++tally.rows;
            tally.hits += hit;
            tally.expected += p;
        }
    }
    return result;
}

std::array<GroupSummary, RankGroupCount> summarizeCalibration(const std::vector<CalibrationTarget>& targets) {
    std::array<GroupSummary, RankGroupCount> summary{};
    const std::size_t k = targets.size();
    for (std::size_t g = 0; g < RankGroupCount; ++g) {
        std::vector<double> d;
        d.reserve(k);
        for (const auto& target : targets) {
            const GroupTally& tally = target.groups[g];
            summary[g].total.rows += tally.rows;
            summary[g].total.hits += tally.hits;
            summary[g].total.expected += tally.expected;
            d.push_back(static_cast<double>(tally.hits) - tally.expected);
        }
        if (k < 2)
            continue;
        const double mean = std::accumulate(d.begin(), d.end(), 0.0) / static_cast<double>(k);
        double squares = 0;
        for (double x : d)
            squares += (x - mean) * (x - mean);
        const double s = std::sqrt(squares / static_cast<double>(k - 1));
        // Differences that agree up to rounding do not vary.
        if (!(s > 1e-12 * std::max(1.0, std::fabs(mean))))
            continue;
        summary[g].z = mean / (s / std::sqrt(static_cast<double>(k)));
    }
    return summary;
}

Calibration::Calibration(const draws::DrawHistory& history, int window, stats::RandomGroupings groupings, long long k)
    : m_history(history), m_window(window), m_groupings(std::move(groupings)), m_targets(targetDraws(history, k)) {}

CalibrationTarget Calibration::run(std::size_t i) const {
    const std::size_t index = m_targets.first + i;
    const draws::DrawHistory before(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(index));
    const stats::RunResult run = stats::runStatistics(before, m_window, m_groupings);
    return checkRows(run.rows, m_history[index], before.empty() ? nullptr : &before.back());
}

std::string calibrationSentence(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(2);
    const GroupSummary& top = groups[Top10];
    const GroupSummary& all = groups[All];
    text << targets << "期中，欲出概率排名前10的组合共命中" << top.total.hits << "次，随机期望" << top.total.expected
         << "次（z = " << top.z << "）；全部组合命中" << all.total.hits << "次，随机期望" << all.total.expected
         << "次（z = " << all.z << "）。";
    bool beyond = false;
    for (const auto& group : groups)
        beyond = beyond || std::fabs(group.z) > 2;
    if (targets < 2)
        text << "目标期数太少，无法判断。";
    else if (!beyond)
        text << "各组的z都在±2以内：排名靠前的组合命中得并不比随机更多，欲出概率不能预测开奖。";
    else
        text << "有的组z超出±2：这一段开奖中它们的命中与随机有差别，但这只说明过去，不能预测下一期。";
    return text.str();
}

} // namespace qxc::backtest
