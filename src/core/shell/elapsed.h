#pragma once
// Local timestamps and the elapsed-time text of the status bar.

#include <string>

namespace qxc::shell {

struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

LocalTime localNow();

// "H 小时 M 分 S 秒 MS 毫秒" for the time from start to end (whole milliseconds;
// seconds cut down, never rounded up). A negative difference counts as 0.
std::string ElapsedText(const LocalTime& start, const LocalTime& end);
// The same for the time from start to end less excludedMilliseconds (the time the
// player spent on a question while the job waited for the answer).
std::string ElapsedText(const LocalTime& start, const LocalTime& end, long long excludedMilliseconds);

} // namespace qxc::shell
