#include "core/draws/historycheck.h"

#include <algorithm>
#include <map>

#include "core/draws/game.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

constexpr std::size_t kShownProblems = 3;

} // namespace

HistoryCheck checkHistory(const DrawHistory& history, const std::vector<std::string>& knownLater) {
    HistoryCheck check;
    // Per year the sequences seen, in history order; the history is oldest first, so
    // a sequence that does not follow the previous one of its year is a gap or a repeat.
    std::map<int, int> lastOfYear; // year -> newest sequence seen
    for (const DrawRecord& draw : history) {
        int year = 0, sequence = 0;
        if (!splitPeriod(draw.period, year, sequence))
            continue;
        auto [it, added] = lastOfYear.emplace(year, 0);
        int& last = it->second;
        if (sequence <= last) {
            check.repeated.push_back(draw.period);
            continue;
        }
        if (sequence > last + 1)
            check.gaps.push_back({year, last + 1, sequence - 1});
        last = sequence;
    }

    // Known periods beyond the newest draw of their year, ascending and without
    // repeats: those of a year the history holds extend that year's line (an earlier
    // year's too), those of later years follow its newest year.
    const int maxYear = lastOfYear.empty() ? 0 : lastOfYear.rbegin()->first;
    std::vector<std::pair<int, int>> known;
    for (const std::string& period : knownLater) {
        int year = 0, sequence = 0;
        if (!splitPeriod(period, year, sequence) || sequence == 0)
            continue;
        known.emplace_back(year, sequence);
    }
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
    int year = maxYear, sequence = 0;
    int heldYear = 0, previous = 0;
    for (const auto& [y, s] : known) {
        if (const auto held = lastOfYear.find(y); held != lastOfYear.end()) {
            if (y != heldYear) {
                heldYear = y;
                previous = held->second;
            }
            if (s <= previous)
                continue;
            if (s > previous + 1)
                check.gaps.push_back({y, previous + 1, s - 1});
            previous = s;
            continue;
        }
        if (maxYear != 0 && y < maxYear)
            continue; // a year inside the history's range that it holds no line of
        if (y != year) {
            for (int missing = year + 1; year != 0 && missing < y; ++missing)
                check.gaps.push_back({missing, 1, 0});
            year = y;
            sequence = 0;
        }
        if (s > sequence + 1)
            check.gaps.push_back({y, sequence + 1, s - 1});
        sequence = s;
    }
    std::sort(check.gaps.begin(), check.gaps.end(), [](const PeriodGap& a, const PeriodGap& b) {
        return std::pair(a.year, a.first) < std::pair(b.year, b.first);
    });
    return check;
}

std::string gapText(const PeriodGap& gap) {
    const std::string year = std::to_string(gap.year);
    if (gap.last == 0)
        return "缺少" + year + "年的开奖数据";
    std::string text = year + "年缺少第" + std::to_string(gap.first);
    if (gap.last != gap.first)
        text += "至" + std::to_string(gap.last);
    return text + "期";
}

std::string historyWarningText(const HistoryCheck& check) {
    std::vector<std::string> pieces;
    for (const PeriodGap& gap : check.gaps)
        pieces.push_back(gapText(gap));
    // stoi drops the leading zeros, so 2026007 reads as 第7期; it throws on text without digits,
    // which splitPeriod has ruled out for periods from checkHistory.
    for (const std::string& period : check.repeated)
        pieces.push_back(period.substr(0, 4) + "年第" + std::to_string(std::stoi(period.substr(4))) + "期重复");
    std::string text;
    // Gaps were added first, so repeats show only when fewer than three gaps exist.
    for (std::size_t i = 0; i < pieces.size() && i < kShownProblems; ++i) {
        if (i > 0)
            text += "；";
        text += pieces[i];
    }
    if (pieces.size() > kShownProblems)
        text += "等";
    return text;
}

} // namespace qxc::draws
