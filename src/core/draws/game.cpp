/*
 * Judges the text of a draw and its period, and decides which period may join a history. The
 * checks build on one another: the shape tests come first, and only text that passes them is
 * turned into numbers, which the era, fault and succession rules then compare. YearEnds condenses
 * a history into the newest sequence of each year, so a caller asks mayTake and then records the
 * accepted period with take. The calendar functions at the end bound a sequence by today's date.
 */
#include "core/draws/game.h"

#include <algorithm>

#include "core/shell/settingvalues.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

// The settings file keeps the number panel below this folder; its figures are the game's.
static_assert(shell::kBallCount == kSlots && shell::kFrontBallCount == kFrontSlots &&
              shell::kHighestLastCaption == kHighestLast);

namespace {

// Checks nothing: a character other than a digit would give a meaningless value, so callers test
// the text first. Empty text gives 0.
int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

Era eraOf(std::string_view period) {
    if (period.size() != kPeriodChars || !shell::allAsciiDigits(period))
        return Era::Today;
    return number(period) < kFirstPeriodOfTodaysGame ? Era::Old : Era::Today;
}

int lastValueOf(std::string_view last) {
    if (last.size() != kLastChars || !shell::allAsciiDigits(last))
        return -1;
    const int value = number(last);
    return value <= kHighestLast ? value : -1;
}

int frontDigitAt(std::string_view digits, std::size_t p) {
    return p < digits.size() && shell::isAsciiDigit(digits[p]) ? digits[p] - '0' : -1;
}

bool isFrontDigits(std::string_view digits) {
    return digits.size() == static_cast<std::size_t>(kFrontPositions) && shell::allAsciiDigits(digits);
}

bool isPeriod(std::string_view period) {
    return period.size() == kPeriodChars && shell::allAsciiDigits(period) && number(period.substr(kYearChars)) >= 1;
}

int yearOf(std::string_view period) { return number(period.substr(0, kYearChars)); }

// The text must have at least kYearChars characters, because substr throws when it starts beyond
// the end.
int sequenceOf(std::string_view period) { return number(period.substr(kYearChars, kSequenceChars)); }

DrawFault drawFault(const DrawRecord& draw) {
    if (!isPeriod(draw.period))
        return DrawFault::Period;
    if (!isFrontDigits(draw.digits))
        return DrawFault::Digits;
    // lastValueOf admits 0..14 for either era, so the era's own limit is tested here: "12" is a
    // fault in 2020099 (12 >= 10) but fine in 2020100.
    if (const int last = lastValueOf(draw.last); last < 0 || last >= lastValueCount(eraOf(draw.period)))
        return DrawFault::Last;
    return DrawFault::None;
}

bool splitPeriod(std::string_view period, int& year, int& sequence) {
    if (period.size() != kPeriodChars || !shell::allAsciiDigits(period))
        return false;
    year = yearOf(period);
    sequence = sequenceOf(period);
    return true;
}

bool mayFollow(std::string_view previous, std::string_view next) {
    if (!isPeriod(previous) || !isPeriod(next))
        return false;
    const int year = yearOf(previous), nextYear = yearOf(next);
    const int sequence = sequenceOf(next);
    return (nextYear == year && sequence == sequenceOf(previous) + 1) || (nextYear == year + 1 && sequence == 1);
}

YearEnds::YearEnds(const DrawHistory& history) {
    for (const DrawRecord& draw : history) {
        int year = 0, sequence = 0;
        if (splitPeriod(draw.period, year, sequence)) {
            // A new year starts at 0 and max keeps the highest sequence, so the order of the draws
            // does not matter.
            int& last = m_last[year];
            last = std::max(last, sequence);
        }
    }
}

int YearEnds::lastOf(int year) const {
    const auto found = m_last.find(year);
    return found == m_last.end() ? 0 : found->second;
}

bool YearEnds::mayTake(std::string_view period) const {
    if (!isPeriod(period))
        return false;
    const int year = yearOf(period), sequence = sequenceOf(period);
    if (m_last.empty())
        return true;
    // With 2024150 and 2025010 as the ends, this takes 2024151 and 2025011; 2026001 falls through
    // to the new-year rule below.
    if (const int last = lastOf(year); last > 0)
        return sequence == last + 1;
    return year == newestYear() + 1 && sequence == 1;
}

// Does not test the period itself; max keeps a lower sequence from moving the year's end back.
void YearEnds::take(std::string_view period) {
    int& last = m_last[yearOf(period)];
    last = std::max(last, sequenceOf(period));
}

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int dayOfYear(const shell::LocalTime& date) {
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int month = std::clamp(date.month, 1, 12);
    // The clamp keeps the table index in range. The leap day counts only from March: 1 March 2024
    // is 59 + 1 + 1 = 61.
    return kDaysBefore[month - 1] + date.day + (month > 2 && isLeapYear(date.year) ? 1 : 0);
}

} // namespace

int mostDrawsByDate(int year, const shell::LocalTime& today) {
    constexpr int kPastYearDraws = 160; // 52 weeks and a day or two, three draws a week, and room to spare
    if (year > today.year)
        return 0;
    if (year < today.year)
        return kPastYearDraws;
    // Multiplies before the integer division to lose less. For 10 November 2026, day 314: 942 / 7
    // = 134, plus 3 is 137, so 2026137 passes mayBeDrawnBy and 2026138 does not.
    return dayOfYear(today) * 3 / 7 + 3;
}

bool mayBeDrawnBy(std::string_view period, const shell::LocalTime& today) {
    return sequenceOf(period) <= mostDrawsByDate(yearOf(period), today);
}

} // namespace qxc::draws
