/*
 * Compares the draws a history holds with the number the calendar lets one expect, and words the
 * notices and the year-end question that follow from it. The expected number is the draw days of a
 * year less a shortfall learned from earlier years of the same history, and a year's highest
 * sequence stands for the draws held. One estimate judges a whole year, the other runs up to a
 * given moment, and both take their shortfall from shortfallBefore. Nothing is kept between calls,
 * and the time always comes in as an argument.
 */
#include "core/draws/stalehistory.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "core/draws/game.h"
#include "core/draws/historycheck.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

namespace chr = std::chrono;

constexpr int kDefaultShortfall = 5;
constexpr unsigned kBreakEndsDayOfYear = 59; // 28 February: the Spring Festival break is over
constexpr int kResultsHour = 22;

bool isDrawDay(chr::sys_days day) {
    const chr::weekday w{day};
    return w == chr::Tuesday || w == chr::Friday || w == chr::Sunday;
}

chr::sys_days dayOf(int year, unsigned month, unsigned day) {
    return chr::sys_days{chr::year{year} / chr::month{month} / chr::day{day}};
}

// Draw days from first to last, both included.
int drawDaysBetween(chr::sys_days first, chr::sys_days last) {
    // A first day after the last one counts as 0 draw days, since the loop is never entered.
    int count = 0;
    for (chr::sys_days day = first; day <= last; day += chr::days{1})
        count += isDrawDay(day);
    return count;
}

int drawDaysOfYear(int year) { return drawDaysBetween(dayOf(year, 1, 1), dayOf(year, 12, 31)); }

} // namespace

namespace {

// The shortfall of the complete years before year: draw days less draws of the
// smaller of the two newest, clamped to 0..30; kDefaultShortfall without one.
int shortfallBefore(const DrawHistory& history, int year) {
    // The highest sequence per year serves as its number of draws, which holds because sequences
    // run from 001. Periods that cannot be split are passed over.
    std::map<int, int> lastOfYear;
    for (const DrawRecord& draw : history) {
        int y = 0, sequence = 0;
        if (splitPeriod(draw.period, y, sequence) && y < year)
            lastOfYear[y] = std::max(lastOfYear[y], sequence);
    }
    if (lastOfYear.empty())
        return kDefaultShortfall;
    // The map is sorted by year, so the reverse iterator starts at the newest. With 2025 ending at
    // 151 and 2024 at 150, the shortfalls are 156 - 151 = 5 and 157 - 150 = 7, giving 5. Taking
    // the smaller keeps one year with lost draws from inflating the result.
    auto newest = lastOfYear.rbegin();
    int shortfall = drawDaysOfYear(newest->first) - newest->second;
    if (++newest != lastOfYear.rend())
        shortfall = std::min(shortfall, drawDaysOfYear(newest->first) - newest->second);
    return std::clamp(shortfall, 0, 30);
}

} // namespace

int probablyMissingOfYear(const DrawHistory& history, int year) {
    if (year < 1 || year > 9999)
        return 0;
    const YearEnds ends(history);
    // With 128 draws held of 2026 and a shortfall of 5, this is 156 - 5 - 128 = 23.
    return std::max(0, drawDaysOfYear(year) - shortfallBefore(history, year) - ends.lastOf(year));
}

std::optional<UnendedYear> unendedYearBefore(const DrawHistory& history, std::string_view period) {
    if (!isPeriod(period) || sequenceOf(period) != 1)
        return std::nullopt;
    const YearEnds ends(history);
    const int year = yearOf(period) - 1;
    // Only the step from the newest year to the one right after it is questioned: 2027001 needs
    // 2026 as the newest year.
    if (ends.empty() || ends.newestYear() != year)
        return std::nullopt;
    const int missing = probablyMissingOfYear(history, year);
    if (missing < kStaleDraws)
        return std::nullopt;
    return UnendedYear{year, missing};
}

std::string yearEndQuestion(const UnendedYear& unended) {
    const std::string year = std::to_string(unended.year);
    return year + "年似乎还缺约" + std::to_string(unended.missing) + "期，确定" + year + "年已经结束吗？";
}

std::string yearNotEndedText(const UnendedYear& unended) {
    return std::to_string(unended.year) + "年似乎还缺约" + std::to_string(unended.missing) + "期，" +
           std::to_string(unended.year + 1) + "年的开奖数据没有写入";
}

int probablyMissingDraws(const DrawHistory& history, const shell::LocalTime& now) {
    if (history.empty())
        return 0;
    int newestYear = 0, newestSequence = 0;
    // The last record is taken as the newest, so the history must be in draw order.
    if (!splitPeriod(history.back().period, newestYear, newestSequence))
        return 0;
    const chr::year_month_day today{chr::year{now.year} / chr::month{static_cast<unsigned>(now.month)} /
                                    chr::day{static_cast<unsigned>(now.day)}};
    if (!today.ok() || newestYear > now.year)
        return 0;

    // The shortfall of the complete years (every year before the newest one).
    const int shortfall = shortfallBefore(history, newestYear);
    const auto yearTotal = [&](int year) { return std::max(0, drawDaysOfYear(year) - shortfall); };

    // Draws of the current year by now: today's counts once its results are out.
    const chr::sys_days todayDays{today};
    const chr::sys_days yearStart = dayOf(now.year, 1, 1);
    // On 1 January before 22:00 this falls in the previous year, which the next line turns into 0
    // draw days.
    const chr::sys_days lastCounted = now.hour >= kResultsHour ? todayDays : todayDays - chr::days{1};
    const int drawDays = lastCounted >= yearStart ? drawDaysBetween(yearStart, lastCounted) : 0;
    const auto dayOfYear = static_cast<unsigned>((todayDays - yearStart).count()) + 1;
    // The shortfall grows in step with the days until the break is over: 5 on day 30 gives 150 /
    // 59 = 2. The product is unsigned, which is sound because shortfallBefore never returns a
    // negative number.
    const int taken =
        dayOfYear >= kBreakEndsDayOfYear ? shortfall : static_cast<int>(shortfall * dayOfYear / kBreakEndsDayOfYear);
    const int thisYear = std::max(0, drawDays - taken);

    if (newestYear == now.year)
        return std::max(0, thisYear - newestSequence);
    // Across a year boundary the rest of the newest year, the full years between and this year so
    // far add up. With 2025148 newest, a shortfall of 5 and noon on 15 January 2026, that is 3 +
    // (6 - 1) = 8.
    int missing = std::max(0, yearTotal(newestYear) - newestSequence);
    for (int year = newestYear + 1; year < now.year; ++year)
        missing += yearTotal(year);
    return missing + thisYear;
}

std::string staleHistoryText(const DrawHistory& history, const shell::LocalTime& now) {
    const int missing = probablyMissingDraws(history, now);
    if (missing < kStaleDraws)
        return {};
    return "开奖数据可能已过期：最新为" + history.back().period + "期，约缺" + std::to_string(missing) +
           "期，请更新或导入";
}

std::string impossiblePeriodsText(const DrawHistory& history, const shell::LocalTime& now) {
    // Per year the first and last period the calendar rules out; the history keeps
    // each year's draws in one run from 001, so they are the year's tail.
    std::vector<std::pair<std::string, std::string>> runs;
    // No period has year -1, so the first impossible one always opens a run.
    int runYear = -1;
    for (const DrawRecord& draw : history) {
        if (!isPeriod(draw.period) || mayBeDrawnBy(draw.period, now))
            continue;
        if (yearOf(draw.period) != runYear) {
            runYear = yearOf(draw.period);
            runs.emplace_back(draw.period, draw.period);
        } else {
            runs.back().second = draw.period;
        }
    }
    if (runs.empty())
        return {};
    std::string periods;
    // Only the first three runs are named, to keep the notice short; a run of one period is
    // written without a range.
    for (std::size_t i = 0; i < runs.size() && i < 3; ++i) {
        periods += i > 0 ? "、" : "";
        periods += runs[i].first == runs[i].second ? runs[i].first : runs[i].first + "至" + runs[i].second;
    }
    if (runs.size() > 3)
        periods += "等";
    return "按今天（" + std::to_string(now.year) + "年" + std::to_string(now.month) + "月" + std::to_string(now.day) +
           "日）每周三期开奖计，历史数据中的" + periods +
           "期还不可能开出：请核对电脑的日期，或右击期号用“删除最新一期”逐期删除";
}

std::string historyNoticeText(const DrawHistory& history, const std::vector<std::string>& knownLater,
                              const shell::LocalTime& now) {
    // This has to come before the estimate: a newest period ahead of the date makes
    // probablyMissingDraws return 0, so the stale text would stay empty.
    if (std::string impossible = impossiblePeriodsText(history, now); !impossible.empty())
        return impossible;
    // A gap inside a year does not show in the estimate either, which looks only at the highest
    // sequence.
    const HistoryCheck check = checkHistory(history, knownLater);
    if (!check.clean())
        return historyWarningText(check);
    return staleHistoryText(history, now);
}

} // namespace qxc::draws
