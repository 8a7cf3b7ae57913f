/*
 * Measures how long each value at each position of an era has stayed away and how unlikely that is
 * under fair draws. omissionTable scans the series once per value, fills a cell, and tracks both
 * the position's longest current absence and the most extreme cell so far. tableChance then turns
 * that cell's chance back into one omission per position with omissionAtMost and joins the
 * positions through anyAbsentChance. runChart starts from omissionRuns instead and bins only the
 * runs closed at both ends.
 */
#include "core/fairness/omissiontable.h"

#include <algorithm>
#include <cmath>

namespace qxc::fairness {

double absenceChance(int m, int k) { return std::pow(1.0 - 1.0 / m, k); }

// With no draws every value is absent, hence 1 for k ≤ 0. For m = 3 and k = 2 the terms 3 · 4/9 −
// 3 · 1/9 + 0 give 1, as two draws cannot show three values.
double anyAbsentChance(int m, int k) {
    if (k <= 0)
        return 1.0;
    // Terms alternate and, for the k of a real table, fall fast; summed from the
    // smallest so that the large cancelling ones come last in full precision.
    double sum = 0.0, choose = 1.0;
    std::vector<double> terms;
    for (int j = 1; j <= m; ++j) {
        choose = choose * (m - j + 1) / j;
        const double term = choose * std::pow(1.0 - static_cast<double>(j) / m, k);
        terms.push_back(j % 2 == 1 ? term : -term);
    }
    for (auto it = terms.rbegin(); it != terms.rend(); ++it)
        sum += *it;
    return std::clamp(sum, 0.0, 1.0);
}

// For m = 10 and q = 0.5 the logarithms give 6.58, so the search starts at 4 and climbs to 7:
// 0.9^6 = 0.531, 0.9^7 = 0.478.
int omissionAtMost(int m, double q) {
    if (q >= 1.0)
        return 0;
    // The logarithm of 0 is not finite, so a huge omission is returned without searching.
    if (q <= 0.0)
        return 1 << 30;
    // A first guess from the logarithms, then corrected against absenceChance itself
    // so that the cell q came from gives back its own omission.
    int k = std::max(0, static_cast<int>(std::floor(std::log(q) / std::log(1.0 - 1.0 / m))) - 2);
    while (k > 0 && absenceChance(m, k - 1) <= q)
        --k;
    while (absenceChance(m, k) > q)
        ++k;
    return k;
}

// Two positions with m = 2 and q = 0.25 have k = 2 and a chance of 0.5 each, which gives 1 − 0.5 ·
// 0.5 = 0.75.
double tableChance(double q, const std::vector<int>& valueCounts) {
    double none = 1.0;
    for (int m : valueCounts)
        none *= 1.0 - anyAbsentChance(m, omissionAtMost(m, q));
    return std::clamp(1.0 - none, 0.0, 1.0);
}

// The values 3, 5, 3 give the runs 0, 1, 0 for value 3 and 1, 1 for value 5.
std::vector<int> omissionRuns(const EraSeries& series, int position, int value) {
    const std::vector<int>& values = series.values[static_cast<std::size_t>(position - 1)];
    std::vector<int> runs;
    int run = 0;
    for (int v : values) {
        if (v == value) {
            runs.push_back(run);
            run = 0;
        } else {
            ++run;
        }
    }
    // Pushed even when 0, so the result is never empty and runChart may take front() and back().
    runs.push_back(run);
    return runs;
}

OmissionTable omissionTable(const EraSeries& series) {
    OmissionTable table;
    table.era = series.era;
    const int n = series.draws();
    table.draws = n;
    std::vector<int> valueCounts;
    for (int p = 0; p < draws::kPositions; ++p) {
        const int m = series.valueCount(p);
        valueCounts.push_back(m);
        const std::vector<int>& values = series.values[static_cast<std::size_t>(p)];
        PositionChance& chance = table.positions[static_cast<std::size_t>(p)];
        chance.position = p + 1;
        chance.values = m;
        for (int v = 0; v < m; ++v) {
            OmissionCell cell;
            cell.position = p + 1;
            cell.value = v;
            cell.expected = static_cast<double>(n) / m;
            // One pass: runs end at each appearance (index i) and at the end.
            int runStart = 0, previous = -1, newest = -1;
            auto closeRun = [&](int endExclusive) {
                const int length = endExclusive - runStart;
                // With >= a later run of equal length replaces the earlier one; the test for
                // length > 0 keeps an empty run from indexing the period before its start.
                if (length > 0 && length >= cell.longest) {
                    cell.longest = length;
                    cell.from = series.periods[static_cast<std::size_t>(runStart)];
                    cell.to = series.periods[static_cast<std::size_t>(endExclusive - 1)];
                }
            };
            for (int i = 0; i < n; ++i) {
                if (values[static_cast<std::size_t>(i)] != v)
                    continue;
                ++cell.count;
                closeRun(i);
                previous = newest;
                newest = i;
                runStart = i + 1;
            }
            closeRun(n);
            cell.current = newest < 0 ? n : n - 1 - newest;
            // After a single appearance previous is still -1, so the formula yields newest, the
            // length of the leading run.
            cell.lastGap = newest < 0 ? -1 : newest - previous - 1;
            cell.meanGap = static_cast<double>(n - cell.count) / (cell.count + 1);
            cell.pCurrent = absenceChance(m, cell.current);
            chance.longestCurrent = std::max(chance.longestCurrent, cell.current);
            // Strict < keeps the first of tied cells. The index is taken before the push, when
            // size() is the slot this cell will get.
            if (table.cells.empty() || cell.pCurrent < table.cells[table.extremeCell].pCurrent)
                table.extremeCell = table.cells.size();
            table.cells.push_back(std::move(cell));
        }
        chance.pAny = anyAbsentChance(m, chance.longestCurrent);
    }
    table.pTable = tableChance(table.cells[table.extremeCell].pCurrent, valueCounts);
    return table;
}

OmissionTable omissionTable(const draws::DrawHistory& history, draws::Era era) {
    return omissionTable(eraSeries(history, era));
}

RunChart runChart(const EraSeries& series, int position, int value, int mostBins) {
    RunChart chart;
    const std::vector<int> runs = omissionRuns(series, position, value);
    chart.leading = runs.front();
    chart.current = runs.back();
    std::vector<int> complete;
    // Fewer than three runs hold no complete one, and with a single run these iterators would
    // cross.
    if (runs.size() > 2)
        complete.assign(runs.begin() + 1, runs.end() - 1);
    chart.completeRuns = static_cast<int>(complete.size());
    const int m = series.valueCount(position - 1);
    const int longest = complete.empty() ? 0 : *std::max_element(complete.begin(), complete.end());
    mostBins = std::max(1, mostBins);
    // Rounds (longest + 1) / mostBins up so that the bins never exceed mostBins: longest 45 with
    // 20 gives width 3 and 16 bins, the last starting at 45.
    const int width = std::max(1, (longest + mostBins) / mostBins);
    const int bins = longest / width + 1;
    for (int b = 0; b < bins; ++b) {
        RunBin bin;
        bin.first = b * width;
        bin.last = b * width + width - 1;
        const bool lastBin = b == bins - 1;
        for (int run : complete)
            if (run >= bin.first && (lastBin || run <= bin.last))
                ++bin.observed;
        // P(first ≤ K ≤ last) = (1 − 1/m)^first − (1 − 1/m)^(last + 1); the last bin runs on.
        const double upper = lastBin ? 0.0 : absenceChance(m, bin.last + 1);
        // Neighbouring bins share a bound, so the expected counts add up to completeRuns, apart
        // from rounding.
        bin.expected = chart.completeRuns * (absenceChance(m, bin.first) - upper);
        chart.bins.push_back(bin);
    }
    return chart;
}

} // namespace qxc::fairness
