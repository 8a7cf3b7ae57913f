/*
 * Reads the local clock into calendar fields and turns the span between two such timestamps into
 * text. ElapsedText maps both onto one millisecond count through toMilliseconds and daysFromCivil,
 * so spans across midnight, month ends or leap days need no special case.
 */
#include "core/shell/elapsed.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace qxc::shell {

namespace {

// Days from 1970-01-01 to the given civil date of the proleptic Gregorian calendar.
// Months outside 1..12 carry into the year, days outside the month run on.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Month 13 adds a year and month 0 takes one off; the next line then makes them 1 and 12.
    year += (month - 1) >= 0 ? (month - 1) / 12 : -((12 - month) / 12);
    month = ((month - 1) % 12 + 12) % 12 + 1;
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Day 0 is 1970-01-01: year 1969 gives era 4, dayOfYear 306 and dayOfEra 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

// The timestamp as milliseconds on a plain calendar time line (no time zone, no
// daylight saving: both timestamps are local).
std::int64_t toMilliseconds(const LocalTime& time) {
    const std::int64_t days = daysFromCivil(time.year, time.month, time.day);
    return ((days * 24 + time.hour) * 60 + time.minute) * 60000 + std::int64_t{time.second} * 1000 + time.millisecond;
}

} // namespace

LocalTime localNow() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    // Taken from the same clock reading as the seconds, so the two parts always belong together.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    localtime_r(&whole, &parts);
    LocalTime time;
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    time.millisecond = static_cast<int>(milliseconds.count());
    return time;
}

std::string ElapsedText(const LocalTime& start, const LocalTime& end) { return ElapsedText(start, end, 0); }

std::string ElapsedText(const LocalTime& start, const LocalTime& end, long long excludedMilliseconds) {
    std::int64_t ms = toMilliseconds(end) - toMilliseconds(start) - excludedMilliseconds;
    // Also reached when the excluded time is longer than the span itself.
    if (ms < 0)
        ms = 0;
    // Hours are not carried into days: 25 hours read as 25. For 3723004 ms the parts are 1, 2, 3
    // and 4.
    const std::int64_t hours = ms / 3600000;
    const std::int64_t minutes = (ms / 60000) % 60;
    const std::int64_t seconds = (ms / 1000) % 60;
    const std::int64_t milliseconds = ms % 1000;
    return std::to_string(hours) + " 小时 " + std::to_string(minutes) + " 分 " + std::to_string(seconds) + " 秒 " +
           std::to_string(milliseconds) + " 毫秒";
}

} // namespace qxc::shell
