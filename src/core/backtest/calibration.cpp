/*
 * Measures whether items that rank high by their wanted number hit more often than chance
 * predicts. Calibration::run makes the statistics on the draws before one target and hands the
 * rows to checkRows, which tallies hits and expected hits per rank group. summarizeCalibration
 * treats the per-target differences as one sample and forms a z for each group. The verdict
 * functions compare that z with a Student t point, found by bisecting a tail probability built on
 * the incomplete beta.
 */
#include "core/backtest/calibration.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <sstream>

#include "core/stats/family.h"
#include "core/stats/formmatch.h"
#include "core/stats/statisticsrun.h"
#include "core/stats/statrow.h"

namespace qxc::backtest {
// Ranks start at 1 and the bounds are inclusive: 10 is Top10, 11 is Top100, 501 is Rest. The
// groups do not overlap, and All is not returned here because checkRows adds it itself.
RankGroup rankGroupOf(std::size_t rank) {
    if (rank <= 10)
        return Top10;
    if (rank <= 100)
        return Top100;
    if (rank <= 500)
        return Top500;
    return Rest;
}

// Scores the rows of one statistics run against one target. The rows must come from draws before
// the target, and newest is null when there is no earlier draw.
CalibrationTarget checkRows(const std::vector<stats::StatRow>& rows, const draws::DrawRecord& target,
                            const draws::DrawRecord* newest) {
    CalibrationTarget result;
    result.period = target.period;

    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<long long> wanted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        wanted[i] = stats::leadingNumber(rows[i][stats::WantedIndex]);
    // Sorts indices, not rows, so the rows stay in place. Stability gives ties their row order and
    // each row its own rank: wanted 5, 9, 5 gives the order 1, 0, 2 and so the ranks 2, 1, 3.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] > wanted[b]; });
    std::vector<std::size_t> rankOf(rows.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        rankOf[order[r]] = r + 1;

    std::string formText;
    std::optional<stats::FormDescription> form;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stats::StatRow& row = rows[i];
        // The form is parsed again only when its text changes from the row before. The test for i
        // == 0 makes sure the first row is parsed even if its text is empty.
        if (i == 0 || row[stats::Form] != formText) {
            formText = row[stats::Form];
            form = stats::recognizeForm(formText);
        }
        const bool hit = !form || stats::ItemMatcher(*form, row[stats::Item]).matches(target, newest);
        // An item's chance is its bets over every number, unless its family counts it
        // otherwise (特征连码: the share of the bodies holding the run).
        const std::optional<double> counted =
            form ? stats::familyRules(form->family).countedChance(row[stats::Item]) : std::nullopt;
        // An item needing 1,500,000 bets out of 15,000,000 numbers has a chance of 0.1. Summed
        // over rows, these chances are the hits expected from luck.
        const double p = counted ? *counted
                                 : static_cast<double>(stats::leadingNumber(row[stats::BetsNeeded])) /
                                       static_cast<double>(kNumbersInGame);
        // Each row is tallied twice, in its rank group and in All, so All holds the sums of the
        // other groups.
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
            // The target is the unit of the sample, not the row: all rows of a target are judged
            // by the same draw, so their hits are not independent.
            d.push_back(static_cast<double>(tally.hits) - tally.expected);
        }
        // One difference has no spread and k - 1 would be 0, so z and the standard error keep
        // their initial values. The totals are already summed.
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
        // z is the mean difference over its standard error, while standardError belongs to the
        // summed difference. Differences 1 and 3 give mean 2 and s = √2, so z = 2 and
        // standardError = 2, which is also the sum 4 divided by z.
        summary[g].z = mean / (s / std::sqrt(static_cast<double>(k)));
        summary[g].standardError = s * std::sqrt(static_cast<double>(k));
    }
    return summary;
}

Calibration::Calibration(const draws::DrawHistory& history, int window, stats::RandomGroupings groupings, long long k)
    : m_history(history), m_window(window), m_groupings(std::move(groupings)), m_targets(targetDraws(history, k)) {}

CalibrationTarget Calibration::run(std::size_t i) const {
    const std::size_t index = m_targets.first + i;
    // The end of the range is exclusive, which keeps the target out of its own statistics. With
    // first = 100 and i = 2 the target is draw 102, and before holds draws 0 to 101.
    const draws::DrawHistory before(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(index));
    const stats::RunResult run = stats::runStatistics(before, m_window, m_groupings);
    return checkRows(run.rows, m_history[index], before.empty() ? nullptr : &before.back());
}

namespace {

// The regularized incomplete beta I_x(a, b), by its continued fraction (modified
// Lentz), taken directly where it converges fast and through the symmetry
// I_x(a, b) = 1 − I_{1−x}(b, a) elsewhere.
double betaFraction(double x, double a, double b) {
    // Stands in for a denominator that comes out almost zero, so that the next division stays
    // finite.
    constexpr double tiny = 1e-300;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny)
        d = tiny;
    d = 1 / d;
    double h = d;
    // Each pass applies two terms of the fraction, the even and then the odd one. It ends once the
    // second changes h by less than about 1e-15, or at the pass limit with the value reached.
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        double term = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + term * d;
        d = std::fabs(d) < tiny ? 1 / tiny : 1 / d;
        c = 1 + term / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        h *= d * c;
        term = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + term * d;
        d = std::fabs(d) < tiny ? 1 / tiny : 1 / d;
        c = 1 + term / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-15)
            break;
    }
    return h;
}

double incompleteBeta(double x, double a, double b) {
    // The ends are answered directly, because the logarithms below are infinite there.
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // The factor is built from logarithms since the gamma values themselves overflow for large a
    // and b.
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2))
        return front * betaFraction(x, a, b) / a;
    return 1 - front * betaFraction(1 - x, b, a) / b;
}

} // namespace

// The chance that |T| exceeds |t|; the sign of t drops out in the square. dof must be positive.
// For t = 1 and dof = 1, x is 0.5 and the tail is 0.5; t = 0 gives 1.
double studentTwoSidedTail(double t, long long dof) {
    const double v = static_cast<double>(dof);
    return incompleteBeta(v / (v + t * t), v / 2, 0.5);
}

// Inverse of studentTwoSidedTail for an alpha between 0 and 1. A tail still above alpha means the
// point lies further out, so low moves up. Alpha 0.5 with dof 1 closes in on 1.
double studentTwoSidedPoint(double alpha, long long dof) {
    // The tail falls as t grows: bisect between 0 and a t far beyond any point asked for.
    double low = 0, high = 1e7;
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = (low + high) / 2;
        (studentTwoSidedTail(middle, dof) > alpha ? low : high) = middle;
    }
    return (low + high) / 2;
}

std::vector<RankGroup> groupsUnlikeChance(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets,
                                          long long tries) {
    std::vector<RankGroup> unlike;
    if (targets < kFewestTargetsForVerdict)
        return unlike;
    // The level is split over the tries, so more tries demand a larger |z|. Counts below 1 are
    // taken as 1 to avoid dividing by zero.
    const double level = kGroupLevel / static_cast<double>(std::max<long long>(1, tries));
    // The degrees of freedom are targets - 1, matching the divisor of s in summarizeCalibration,
    // so targets must be the number of targets summarized there.
    const double point = studentTwoSidedPoint(level, static_cast<long long>(targets) - 1);
    for (std::size_t g = 0; g < RankGroupCount; ++g)
        if (std::fabs(groups[g].z) > point)
            unlike.push_back(static_cast<RankGroup>(g));
    return unlike;
}

std::string calibrationVerdict(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets,
                               long long tries) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(2);
    if (targets < kFewestTargetsForVerdict) {
        text << kTooFewTargetsMessage << "。";
        return text.str();
    }
    // Clamped as in groupsUnlikeChance, so the limit printed below is the one the groups were
    // judged by.
    tries = std::max<long long>(1, tries);
    const double point =
        studentTwoSidedPoint(kGroupLevel / static_cast<double>(tries), static_cast<long long>(targets) - 1);
    const std::vector<RankGroup> unlike = groupsUnlikeChance(groups, targets, tries);
    if (unlike.empty()) {
        text << "没有一组显著多于或少于随机：各组命中与随机期望的差别都在随机波动之内。这不证明欲出概率毫无作用，"
                "只是这些开奖看不出它有作用；每期开奖都与过去无关，欲出概率不能预测开奖。";
    } else {
        for (std::size_t i = 0; i < unlike.size(); ++i) {
            const GroupSummary& group = groups[unlike[i]];
            text << (i == 0 ? "" : "；") << kRankGroupWords[unlike[i]] << "的组合命中显著"
                 << (group.z > 0 ? "多于" : "少于") << "随机（z = " << group.z << "）";
        }
        text << "：这一段开奖中它们的命中与随机有差别，但这只说明过去，不能预测下一期。";
    }
    text << "（|z|超过" << point << "才算显著：";
    if (tries > 1)
        text << "在同样的这些开奖上已试过" << tries << "种统计次数与检验期数，共" << tries * RankGroupCount
             << "组检验共担5%的误判机会，界限已为此提高。）";
    else
        text << "五组同时检验，共担5%的误判机会。）";
    return text.str();
}

// Puts the totals of the top ten and of all items before the verdict, which brings its own notice
// when the targets are too few.
std::string calibrationSentence(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets,
                                long long tries) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(2);
    const GroupSummary& top = groups[Top10];
    const GroupSummary& all = groups[All];
    text << targets << "期中，欲出概率排名前10的组合共命中" << top.total.hits << "次，随机期望" << top.total.expected
         << "次（z = " << top.z << "）；全部组合命中" << all.total.hits << "次，随机期望" << all.total.expected
         << "次（z = " << all.z << "）。";
    return text.str() + calibrationVerdict(groups, targets, tries);
}

} // namespace qxc::backtest
