#pragma once
// The positional omission table (定位遗漏表) of one era: for each position and value
// how often it came, how long it has been absent, its longest absence, and what those
// absences mean by chance under fair draws.
//
// An omission run of a value is a stretch of consecutive draws of the era without it:
// the stretch before its first appearance, those between two appearances, and the
// current one after its newest appearance (each possibly empty).

#include <array>
#include <string>
#include <vector>

#include "core/fairness/eraseries.h"

namespace qxc::fairness {

struct OmissionCell {
    int position = 1; // 1..7
    int value = 0;
    int count = 0;       // draws with the value at the position
    double expected = 0; // N / m
    int current = 0;     // draws after the newest one with the value; N when none had it
    int longest = 0;     // the longest run, leading and current ones included
    // First and last period of the longest run (the newest when several are as long);
    // empty when the longest run is empty (the value came in every draw).
    std::string from, to;
    double meanGap = 0; // (N − count) / (count + 1)
    // The run that ended at the newest draw with the value (the leading run when it
    // came once); -1 when it never came.
    int lastGap = -1;
    double pCurrent = 1; // (1 − 1/m)^current
};

struct PositionChance {
    int position = 1;
    int values = 10;        // m
    int longestCurrent = 0; // the largest current omission of the position's values
    double pAny = 1;        // the chance that some value of the position is absent that long
};

struct OmissionTable {
    draws::Era era = draws::Era::Today;
    int draws = 0;
    std::vector<OmissionCell> cells; // position by position, value by value
    std::array<PositionChance, draws::kPositions> positions{};
    // The most extreme cell (smallest pCurrent; the first in table order when tied) and
    // the chance that some cell of the era stands as far out: 1 − Π_p (1 − P_ANY_p(k_p)).
    std::size_t extremeCell = 0;
    double pTable = 1;
};

// (1 − 1/m)^k: the chance under fair draws that a value fixed in advance is absent
// from k given draws.
double absenceChance(int m, int k);

// P_ANY = Σ_{j=1..m} (−1)^{j+1} C(m, j) (1 − j/m)^k: the chance that at least one of
// the m values of a position is absent from k given draws (inclusion–exclusion).
double anyAbsentChance(int m, int k);

// The smallest omission k whose absenceChance(m, k) is at most q (0 for q ≥ 1).
int omissionAtMost(int m, double q);

// 1 − Π_p (1 − anyAbsentChance(m_p, k_p)), k_p = omissionAtMost(m_p, q): the chance
// that in some of independent positions with these value counts some value is absent
// long enough that its absenceChance is at most q. Exact for a history of at least
// every k_p draws; an era shorter than some k_p cannot show so long an absence, and the
// figure is then the (larger) chance over a history long enough.
double tableChance(double q, const std::vector<int>& valueCounts);

OmissionTable omissionTable(const EraSeries& series);
OmissionTable omissionTable(const draws::DrawHistory& history, draws::Era era);

// Every omission run of value at position (1..7) in order: the leading one, those
// between appearances, then the current one: one more than the value's appearances
// (a value that never came has the one run of all N draws).
std::vector<int> omissionRuns(const EraSeries& series, int position, int value);

// What a chart of a value's runs shows: the complete runs (between two appearances)
// counted in bins of equal width, beside the count the geometric law expects of as
// many runs, P(k) = (1 − 1/m)^k / m.
struct RunBin {
    int first = 0, last = 0; // run lengths first..last
    int observed = 0;
    double expected = 0;
};
struct RunChart {
    int completeRuns = 0;
    int leading = 0, current = 0; // shown apart: they are not complete runs
    std::vector<RunBin> bins;     // the last bin takes every longer run too
};
RunChart runChart(const EraSeries& series, int position, int value, int mostBins = 20);

} // namespace qxc::fairness
