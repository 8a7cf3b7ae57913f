#pragma once
// The check of the wanted index (欲出概率检验): for every target draw, the statistics
// run on the history before it, every row of that run tested against the target with
// verification's hit rules (出号再现 against the newest draw before the target), and
// the hits set beside what chance gives: a row hits with probability
// p = 所需注数 / 15,000,000.
//
// Rows are also grouped by their rank in their own run when sorted by 欲出概率,
// descending (ties keep run order). Rows of one run hang on the same few digits and
// are not independent; the targets are. So a group's z is taken across the targets:
// with d = hits − expected of the group in each target (0 where it has no row),
// z = mean(d) / (s / √K), s the sample standard deviation of the d; 0 when K < 2 or
// the d do not vary.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backtest/targetdraws.h"
#include "core/draws/drawrecord.h"
#include "core/stats/families/runinnumber.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statrow.h"

namespace qxc::backtest {

// Ranks 1–10, 11–100, 101–500, the rest, and all rows.
enum RankGroup { Top10, Top100, Top500, Rest, All, RankGroupCount };
// The groups' keys in the CLI's lines, and their names where a player reads them.
inline constexpr std::array<std::string_view, RankGroupCount> kRankGroupNames{"TOP10", "TOP100", "TOP500", "REST",
                                                                              "ALL"};
inline constexpr std::array<std::string_view, RankGroupCount> kRankGroupWords{"排名前10", "排名11至100", "排名101至500",
                                                                              "排名500以后", "全部组合"};
inline constexpr std::array<std::string_view, RankGroupCount> kRankGroupShortWords{"前10", "11-100", "101-500", "500后",
                                                                                   "全部"}; // under a bar
RankGroup rankGroupOf(std::size_t rank); // rank 1 = the highest wanted index; never All

struct GroupTally {
    std::size_t rows = 0;
    std::size_t hits = 0;
    double expected = 0; // Σ p
};

struct CalibrationTarget {
    std::string period;
    std::array<GroupTally, RankGroupCount> groups{}; // groups[All] is the whole run
};

struct GroupSummary {
    GroupTally total;
    double z = 0;
    // Of the total hits over the targets, from the spread of the targets' d: s × √K
    // (0 when K < 2). Chance's band of the total is expected ± 2 × this.
    double standardError = 0;
};

std::array<GroupSummary, RankGroupCount> summarizeCalibration(const std::vector<CalibrationTarget>& targets);

// The rows of one run against one draw: newest is the draw before the target (for
// 出号再现), null when there is none. A row whose form no test recognises hits, as in
// verification.
CalibrationTarget checkRows(const std::vector<stats::StatRow>& rows, const draws::DrawRecord& target,
                            const draws::DrawRecord* newest);

class Calibration {
public:
    // history must outlive the check; window N >= 1.
    Calibration(const draws::DrawHistory& history, int window, stats::RandomGroupings groupings, long long k);

    const TargetDraws& targets() const { return m_targets; }
    CalibrationTarget run(std::size_t i) const; // i = 0 the oldest target

private:
    const draws::DrawHistory& m_history;
    int m_window;
    stats::RandomGroupings m_groupings;
    TargetDraws m_targets;
};

// The verdict. With fewer than kFewestTargetsForVerdict targets there is none. Otherwise
// a group differs from chance when |z| exceeds the two-sided point of Student's t with
// K − 1 degrees of freedom at kGroupLevel / tries: the five groups of each of the
// `tries` checks made on the same draws share 5 % among them (Bonferroni), so that
// groups of pure chance are all found like chance 95 % of the time however many
// windows N and depths K were tried.
inline constexpr std::size_t kFewestTargetsForVerdict = 20;
inline constexpr double kGroupLevel = 0.01;
inline constexpr std::string_view kTooFewTargetsMessage = "检验期数太少（少于20期），不作判断";

// The point t of Student's t distribution with dof >= 1 degrees of freedom such that
// P(|T| > t) = alpha (0 < alpha < 1): the regularized incomplete beta
// P(|T| > t) = I_{dof / (dof + t²)}(dof / 2, 1 / 2), solved for t by bisection.
double studentTwoSidedPoint(double alpha, long long dof);
// P(|T| > t) for Student's t with dof degrees of freedom.
double studentTwoSidedTail(double t, long long dof);

// The groups whose z exceeds the critical point, in group order; none with fewer than
// kFewestTargetsForVerdict targets.
std::vector<RankGroup> groupsUnlikeChance(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets,
                                          long long tries = 1);

// The verdict in plain words: too few targets, no group significantly more or less
// often than chance, or the groups that differ and in which direction; and, after
// more than one try, that the point was raised for the tries.
std::string calibrationVerdict(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets,
                               long long tries = 1);

// The figures of the top group and of all rows, then the verdict.
std::string calibrationSentence(const std::array<GroupSummary, RankGroupCount>& groups, std::size_t targets,
                                long long tries = 1);

// The bodies of the 1,000,000 whose six digits hold `run` as consecutive digits (the
// hit rule of 特征连码, counted by its family).
using stats::bodiesHoldingRun;

} // namespace qxc::backtest
