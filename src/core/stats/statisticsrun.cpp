/*
 * Walks the catalogue form by form and keeps at most one row for each: the candidate with the
 * highest score, where equal scores go to the longer current omission. runStatistics checks its
 * input and builds a Run, whose rows() sends each form through runForm, which scores the
 * candidates with select and turns the winner into text with makeRow. The family's rules decide
 * how a score is computed, whether a row is kept and how far the progress value moves. Rows,
 * progress value and the legends already seen build up across forms, so catalogue order affects
 * the result.
 */
#include "core/stats/statisticsrun.h"

#include <climits>
#include <optional>
#include <unordered_set>

#include "core/shell/textutil.h"
#include "core/stats/candidatehits.h"
#include "core/stats/omission.h"

namespace qxc::stats {
namespace {

// Best candidate so far; index -1 means that none has yet beaten a score of 0 with a current
// omission of 0.
struct Choice {
    long long score = 0;
    int current = 0;
    std::ptrdiff_t index = -1;
};

class Run {
public:
    Run(const draws::DrawHistory& history, int window, const RandomGroupings& groupings, const RunProgress& progress)
        : m_bits(history), m_tables(m_bits), m_window(window), m_groupings(groupings), m_progress(progress) {}

    // Serves one call for each Run: it moves m_rows out, and the progress value and the seen
    // legends are not reset.
    std::vector<StatRow> rows() {
        // At most a row a form: reserved so that the rows are never moved.
        m_rows.reserve(catalogueForms().size());
        for (const auto& form : catalogueForms())
            runForm(form);
        // Keys can be given only now, as they count down from the final number of rows: of three
        // rows the first gets 00003 and the last 00001.
        const std::size_t n = m_rows.size();
        for (std::size_t i = 0; i < n; ++i)
            m_rows[i][OrderKey] = shell::zeroPadded(static_cast<long long>(n - i), 5);
        return std::move(m_rows);
    }

private:
    // The value stops at the maximum, but the callback still runs for each further step.
    void step() {
        if (m_progressValue < kRunProgressMaximum)
            ++m_progressValue;
        if (m_progress)
            m_progress(m_progressValue);
    }

    void runForm(const PatternForm& form) {
        const FamilyRules& family = familyRules(form.family);
        const RunRules rules = family.runRules();
        for (int skipped = family.stepsBefore(form); skipped > 0; --skipped)
            step();
        GroupingOrders orders;
        // A form that cannot be prepared gives no row but still takes its step.
        if (!family.prepareRun(form, m_groupings, orders)) {
            step();
            return;
        }

        // Set only inside the visitor below, so it stays empty when there are no candidates or the
        // best score is refused.
        std::optional<StatRow> row;
        visitCandidateWords(form, m_tables, orders, [&](std::size_t count, auto wordOf) {
            if (count == 0)
                return;
            const Choice best = select(rules, family.candidateWeights(form), count, wordOf);
            if (rules.needsPositiveScore && best.score == 0)
                return;
            // An index still at -1 means no candidate beat the starting Choice; the first one is
            // then shown with score 0.
            const std::size_t chosen = best.index >= 0 ? static_cast<std::size_t>(best.index) : 0;
            // wordOf gives one word at a time, while omissionSummary reads the whole history from
            // one array.
            std::vector<Word> full(static_cast<std::size_t>(m_bits.words()));
            for (int w = 0; w < m_bits.words(); ++w)
                full[static_cast<std::size_t>(w)] = wordOf(chosen, w);
            row = makeRow(family, form, chosen, best.score, full, orders);
        });

        // A weighted form's row is dropped when its item never occurred or when an earlier
        // weighted row has the same legend. The occurrence test comes first, so a row dropped for
        // that reason does not enter its legend in the set. The step is taken either way.
        if (rules.weighted) {
            if (row && (*row)[Occurrences] != "0" && m_weightedLegends.insert((*row)[Legend]).second)
                m_rows.push_back(std::move(*row));
            step();
        } else if (row) {
            m_rows.push_back(std::move(*row));
            step();
        } else if (rules.stepsWithoutRow) {
            step();
        }
    }

    // Weights apply here whenever the pointer is not null; this is separate from rules.weighted,
    // which governs how runForm keeps the row.
    template <class WordOf>
    Choice select(const RunRules& rules, const std::vector<int>* weights, std::size_t count, WordOf& wordOf) {
        const int D = m_bits.draws();
        const int W = m_bits.words();
        const bool shortFromN = rules.shortWindowFromN;
        const bool weighted = weights != nullptr;
        const bool stopAtFullScore = rules.stopAtFullScore;
        Choice best;
        for (std::size_t i = 0; i < count; ++i) {
            const Scan scan = scanHits([&](int w) { return wordOf(i, w); }, W, m_window);
            long long score;
            // A full window of N hits is scored from its age: windowAge 12 with N = 3 gives 10.
            // With fewer hits than N, D = 100, N = 5 and 2 hits give 96 under shortWindowFromN and
            // 98 otherwise.
            if (scan.hits >= m_window)
                score = scan.windowAge - m_window + 1;
            else
                score = shortFromN ? D - m_window + 1 : D - scan.hits;
            const int current = scan.firstAge < 0 ? D : scan.firstAge;
            // Multiplied before the whole-number division, so rounding down happens once: 51 with
            // weight 30000 gives 76.
            if (weighted)
                score = score * (*weights)[i] / 20000;
            // Strict comparisons keep the earliest candidate on a full tie.
            if (score > best.score || (score == best.score && current > best.current))
                best = Choice{score, current, static_cast<std::ptrdiff_t>(i)};
            // No later candidate can beat a score of D (it means no hit at all).
            if (stopAtFullScore && best.score >= D)
                break;
        }
        return best;
    }

    // Mark and OrderKey stay empty here; rows() fills the key once the number of rows is known.
    StatRow makeRow(const FamilyRules& family, const PatternForm& form, std::size_t chosen, long long score,
                    const std::vector<Word>& hits, const GroupingOrders& orders) const {
        const OmissionSummary stats = omissionSummary(hits.data(), m_bits.draws());
        const long long bets = family.betsNeeded(form, chosen);
        const long long wanted = family.wantedIndex(score, bets);
        StatRow row;
        row[Form] = form.text;
        row[Item] = family.itemText(form, chosen, orders);
        row[WantedIndex] = std::to_string(wanted);
        row[BetsNeeded] = std::to_string(bets);
        row[Occurrences] = std::to_string(stats.occurrences);
        row[CurrentOmission] = std::to_string(stats.currentOmission);
        row[Legend] = stats.legend;
        return row;
    }

    // Members are initialised in declaration order and m_tables is built from m_bits, so m_bits
    // must stay ahead of it.
    DrawBits m_bits;
    HitTables m_tables;
    int m_window;
    // Held by reference, like m_progress: the caller's objects must outlive the Run.
    const RandomGroupings& m_groupings;
    const RunProgress& m_progress;
    int m_progressValue = 0;
    std::vector<StatRow> m_rows;
    std::unordered_set<std::string> m_weightedLegends;
};

} // namespace

RunResult runStatistics(const draws::DrawHistory& history, int window, const RandomGroupings& groupings,
                        const RunProgress& progress) {
    RunResult result;
    // Without draws or a window the result has no rows and the callback is never called.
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
