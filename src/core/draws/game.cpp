#include "core/draws/game.h"

#include "core/shell/settingvalues.h"

namespace qxc::draws {

// The settings file keeps the number panel below this folder; its figures are the game's.
static_assert(shell::kBallCount == kSlots && shell::kFrontBallCount == kFrontSlots &&
              shell::kHighestLastCaption == kHighestLast);

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
    for (const char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

Era eraOf(std::string_view period) {
    if (period.size() != kPeriodChars || !allDigits(period))
        return Era::Today;
    return number(period) < kFirstPeriodOfTodaysGame ? Era::Old : Era::Today;
}

int lastValueOf(std::string_view last) {
    if (last.size() != kLastChars || !allDigits(last))
        return -1;
    const int value = number(last);
    return value <= kHighestLast ? value : -1;
}

int frontDigitAt(std::string_view digits, std::size_t p) {
    return p < digits.size() && isDigit(digits[p]) ? digits[p] - '0' : -1;
}

bool isFrontDigits(std::string_view digits) {
    return digits.size() == static_cast<std::size_t>(kFrontPositions) && allDigits(digits);
}

bool isPeriod(std::string_view period) {
    return period.size() == kPeriodChars && allDigits(period) && number(period.substr(kYearChars)) >= 1;
}

int yearOf(std::string_view period) { return number(period.substr(0, kYearChars)); }

int sequenceOf(std::string_view period) { return number(period.substr(kYearChars, kSequenceChars)); }

DrawFault drawFault(const DrawRecord& draw) {
    if (!isPeriod(draw.period))
        return DrawFault::Period;
    if (!isFrontDigits(draw.digits))
        return DrawFault::Digits;
    if (lastValueOf(draw.last) < 0)
        return DrawFault::Last;
    return DrawFault::None;
}

bool mayFollow(std::string_view previous, std::string_view next) {
    if (!isPeriod(previous) || !isPeriod(next))
        return false;
    const int year = yearOf(previous), nextYear = yearOf(next);
    const int sequence = sequenceOf(next);
    return (nextYear == year && sequence == sequenceOf(previous) + 1) || (nextYear == year + 1 && sequence == 1);
}

} // namespace qxc::draws
