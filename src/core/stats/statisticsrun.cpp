#include "core/stats/statisticsrun.h"

#include <climits>
#include <optional>
#include <unordered_set>

#include "core/shell/textutil.h"
#include "core/stats/candidatehits.h"
#include "core/stats/omission.h"

namespace qxc::stats {
namespace {

// Families whose score with fewer than N hits is D − N + 1 rather than D − k.
bool scoresShortWindowFromN(Family family) {
    return family == Family::RunInNumber || family == Family::PositionSpan || family == Family::OddEven ||
           family == Family::BigSmall || family == Family::PrimeComposite;
}

bool isSumFamily(Family family) { return family == Family::SumModulo || family == Family::ResidueSum; }

// Families that give no row when their best score is 0.
bool needsPositiveScore(Family family) { return family == Family::UnplacedDigits || family == Family::Grouping; }

struct Choice {
    long long score = 0;
    int current = 0;
    std::ptrdiff_t index = -1;
};

class Run {
public:
    Run(const draws::DrawHistory& history, int window, const RandomGroupings& groupings, const RunProgress& progress)
        : m_bits(history), m_tables(m_bits), m_window(window), m_groupings(groupings), m_progress(progress) {}

    std::vector<StatRow> rows() {
        // At most a row a form: reserved so that the rows are never moved.
        m_rows.reserve(catalogueForms().size());
        for (const auto& form : catalogueForms())
            runForm(form);
        const std::size_t n = m_rows.size();
        for (std::size_t i = 0; i < n; ++i)
            m_rows[i][OrderKey] = shell::zeroPadded(static_cast<long long>(n - i), 5);
        return std::move(m_rows);
    }

private:
    void step() {
        if (m_progressValue < kRunProgressMaximum)
            ++m_progressValue;
        if (m_progress)
            m_progress(m_progressValue);
    }

    void runForm(const PatternForm& form) {
        GroupingOrders orders;
        if (form.family == Family::Grouping) {
            // The range keys with b > p have no form but count on the progress bar;
            // "00" opens every (grouping, width) block.
            if (form.low == 0 && form.high == 0)
                for (int skipped = 10 - 2 * form.size; skipped > 0; --skipped)
                    step();
            if (!groupingUsable(form.grouping, m_groupings)) {
                step();
                return;
            }
            orders = groupingOrders(form.grouping, m_groupings);
        }

        std::optional<StatRow> row;
        visitCandidateWords(form, m_tables, orders, [&](std::size_t count, auto wordOf) {
            if (count == 0)
                return;
            const Choice best = select(form, count, wordOf);
            if (needsPositiveScore(form.family) && best.score == 0)
                return;
            const std::size_t chosen = best.index >= 0 ? static_cast<std::size_t>(best.index) : 0;
            std::vector<Word> full(static_cast<std::size_t>(m_bits.words()));
            for (int w = 0; w < m_bits.words(); ++w)
                full[static_cast<std::size_t>(w)] = wordOf(chosen, w);
            row = makeRow(form, chosen, best.score, full, orders);
        });

        if (isSumFamily(form.family)) {
            if (row && (*row)[Occurrences] != "0" && m_sumLegends.insert((*row)[Legend]).second)
                m_rows.push_back(std::move(*row));
            step();
        } else if (form.family == Family::Grouping) {
            if (row)
                m_rows.push_back(std::move(*row));
            step();
        } else if (row) {
            m_rows.push_back(std::move(*row));
            step();
        }
    }

    template <class WordOf>
    Choice select(const PatternForm& form, std::size_t count, WordOf& wordOf) {
        const int D = m_bits.draws();
        const int W = m_bits.words();
        const bool shortFromN = scoresShortWindowFromN(form.family);
        const bool weighted = isSumFamily(form.family);
        const SumCandidates& sums = sumCandidates(form);
        const bool stopAtFullScore = form.family == Family::UnplacedDigits;
        Choice best;
        for (std::size_t i = 0; i < count; ++i) {
            const Scan scan = scanHits([&](int w) { return wordOf(i, w); }, W, m_window);
            long long score;
            if (scan.hits >= m_window)
                score = scan.windowAge - m_window + 1;
            else
                score = shortFromN ? D - m_window + 1 : D - scan.hits;
            const int current = scan.firstAge < 0 ? D : scan.firstAge;
            if (weighted)
                score = score * sums.entries[i] / 20000;
            if (score > best.score || (score == best.score && current > best.current))
                best = Choice{score, current, static_cast<std::ptrdiff_t>(i)};
            // No later candidate can beat a score of D (it means no hit at all).
            if (stopAtFullScore && best.score >= D)
                break;
        }
        return best;
    }

    StatRow makeRow(const PatternForm& form, std::size_t chosen, long long score, const std::vector<Word>& hits,
                    const GroupingOrders& orders) const {
        const OmissionSummary stats = omissionSummary(hits.data(), m_bits.draws());
        const long long bets = betsNeeded(form, chosen);
        const long long wanted =
            isSumFamily(form.family) ? draws::kLastValues * score : score * bets / divisor(form.family);
        StatRow row;
        row[Form] = form.text;
        row[Item] = itemText(form, chosen, orders);
        row[WantedIndex] = std::to_string(wanted);
        row[BetsNeeded] = std::to_string(bets);
        row[Occurrences] = std::to_string(stats.occurrences);
        row[CurrentOmission] = std::to_string(stats.currentOmission);
        row[Legend] = stats.legend;
        return row;
    }

    DrawBits m_bits;
    HitTables m_tables;
    int m_window;
    const RandomGroupings& m_groupings;
    const RunProgress& m_progress;
    int m_progressValue = 0;
    std::vector<StatRow> m_rows;
    std::unordered_set<std::string> m_sumLegends;
};

} // namespace

RunResult runStatistics(const draws::DrawHistory& history, int window, const RandomGroupings& groupings,
                        const RunProgress& progress) {
    RunResult result;
    if (history.empty() || window < 1)
        return result;
    Run run(history, window, groupings, progress);
    result.rows = run.rows();
    return result;
}

std::string cutoffText(std::string_view newestPeriod) { return "★统计截止期号：" + std::string(newestPeriod); }

std::string shownAllFormsText(std::size_t rowCount) {
    return "▲当前显示项目：全部形态 共" + std::to_string(rowCount) + "条";
}

std::string runElapsedText(const std::string& elapsed) { return "■统计用时：" + elapsed; }

} // namespace qxc::stats
