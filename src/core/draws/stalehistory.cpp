/*
 * Estimates how many draws the history lacks by comparing its newest period with the draw days on
 * the calendar. probablyMissingDraws learns from earlier years in the history how far a year's
 * draws fall short of its draw days, then applies that to the years since the newest draw.
 * staleHistoryText turns the count into a notice, and historyNoticeText shows it only when
 * checkHistory finds nothing to warn about.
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
    int count = 0;
    for (chr::sys_days day = first; day <= last; day += chr::days{1})
        count += isDrawDay(day);
    return count;
}

int drawDaysOfYear(int year) { return drawDaysBetween(dayOf(year, 1, 1), dayOf(year, 12, 31)); }

} // namespace

int probablyMissingDraws(const DrawHistory& history, const shell::LocalTime& now) {
    if (history.empty())
        return 0;
    int newestYear = 0, newestSequence = 0;
    if (!splitPeriod(history.back().period, newestYear, newestSequence))
        return 0;
    const chr::year_month_day today{chr::year{now.year} / chr::month{static_cast<unsigned>(now.month)} /
                                    chr::day{static_cast<unsigned>(now.day)}};
    // An impossible date or a newest draw from a later year gives no basis for an estimate, so
    // nothing is reported missing.
    if (!today.ok() || newestYear > now.year)
        return 0;

    // The shortfall of the complete years (every year before the newest one).
    std::map<int, int> lastOfYear;
    // Keeps the highest sequence of each earlier year; periods that cannot be split are passed
    // over.
    for (const DrawRecord& draw : history) {
        int year = 0, sequence = 0;
        if (splitPeriod(draw.period, year, sequence) && year < newestYear)
            lastOfYear[year] = std::max(lastOfYear[year], sequence);
    }
    int shortfall = kDefaultShortfall;
    if (!lastOfYear.empty()) {
        auto newest = lastOfYear.rbegin();
        shortfall = drawDaysOfYear(newest->first) - newest->second;
        // The map is sorted by year, so this steps back to the next older one. Taking the smaller
        // shortfall keeps a year whose last draws are absent from the history from inflating it.
        if (++newest != lastOfYear.rend())
            shortfall = std::min(shortfall, drawDaysOfYear(newest->first) - newest->second);
        // The lower bound matters below, where shortfall is multiplied by an unsigned day number
        // and a negative value would wrap.
        shortfall = std::clamp(shortfall, 0, 30);
    }
    // With 156 draw days in 2025 and a shortfall of 5, the year counts 151 draws.
    const auto yearTotal = [&](int year) { return std::max(0, drawDaysOfYear(year) - shortfall); };

    // Draws of the current year by now: today's counts once its results are out.
    const chr::sys_days todayDays{today};
    const chr::sys_days yearStart = dayOf(now.year, 1, 1);
    const chr::sys_days lastCounted = now.hour >= kResultsHour ? todayDays : todayDays - chr::days{1};
    const int drawDays = lastCounted >= yearStart ? drawDaysBetween(yearStart, lastCounted) : 0;
    const auto dayOfYear = static_cast<unsigned>((todayDays - yearStart).count()) + 1;
    // Multiplied before dividing, as integer division first would give 0 until day 59. On 30
    // January a shortfall of 5 takes off 5 * 30 / 59 = 2.
    const int taken =
        dayOfYear >= kBreakEndsDayOfYear ? shortfall : static_cast<int>(shortfall * dayOfYear / kBreakEndsDayOfYear);
    const int thisYear = std::max(0, drawDays - taken);

    if (newestYear == now.year)
        return std::max(0, thisYear - newestSequence);
    // The rest of the newest draw's year, then whole years between, then this year so far. Each
    // part is held at 0 or more, so a surplus in one year cannot hide draws missing from another.
    int missing = std::max(0, yearTotal(newestYear) - newestSequence);
    for (int year = newestYear + 1; year < now.year; ++year)
        missing += yearTotal(year);
    return missing + thisYear;
}

std::string staleHistoryText(const DrawHistory& history, const shell::LocalTime& now) {
    const int missing = probablyMissingDraws(history, now);
    if (missing < kStaleDraws)
        return {};
    // back() has an element here, since an empty history counts 0 missing and has already
    // returned.
    return "开奖数据可能已过期：最新为" + history.back().period + "期，约缺" + std::to_string(missing) +
           "期，请更新或导入";
}

std::string historyNoticeText(const DrawHistory& history, const std::vector<std::string>& knownLater,
                              const shell::LocalTime& now) {
    const HistoryCheck check = checkHistory(history, knownLater);
    if (!check.clean())
        return historyWarningText(check);
    return staleHistoryText(history, now);
}

} // namespace qxc::draws
