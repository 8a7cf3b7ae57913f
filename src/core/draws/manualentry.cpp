#include "core/draws/manualentry.h"

#include "core/draws/game.h"
#include "core/draws/historygrid.h"
#include "core/shell/codepoints.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

std::string nextPeriodText(const DrawHistory& history) {
    // Periods are 7 characters; longer texts would overflow and are read as 0.
    unsigned long long value = 0;
    if (!history.empty()) {
        const std::string& period = history.back().period;
        if (!period.empty() && period.size() <= 18 && shell::allAsciiDigits(period))
            value = std::stoull(period);
    }
    return std::to_string(value + 1);
}

std::string manualEntryPrompt(std::string_view next) {
    return "请手动输入" + std::string(next) + "期开奖号码，注意格式例为“2006001 123456 14”。";
}

std::string manualEntryTitle(std::string_view next) { return "请手动输入" + std::string(next) + "期开奖号码"; }

std::string manualEntryPreset(std::string_view next) { return std::string(next) + " "; }

std::string periodOutOfOrderMessage(std::string_view period, std::string_view next) {
    return "对不起，您输入的期号" + std::string(period) + "不是最新一期的下一期，没有保存！应输入" + std::string(next) +
           "期，或新一年的第001期。";
}

namespace {

// Whether period (kPeriodChars digits) may join history: the next draw of a year it
// holds, or 001 of the year after its newest (YearEnds).
bool followsNewest(std::string_view period, const DrawHistory& history) {
    if (history.empty())
        return true;
    const std::string& newest = history.back().period;
    if (newest.size() != kPeriodChars || !shell::allAsciiDigits(newest))
        return true; // nothing to compare with
    return YearEnds(history).mayTake(period);
}

} // namespace

std::string manualEntryLengthMessage(std::size_t typed) {
    return "开奖号码须为17个字符：7位期号、空格、6位开奖正号、空格、2位末位号码，格式例为“2006001 123456 "
           "14”。您输入了" +
           std::to_string(typed) + "个字符，请改正。";
}

ManualEntry readManualEntry(std::string_view answer, const DrawHistory& history) {
    ManualEntry entry;
    if (answer.empty())
        return entry;
    if (const std::size_t typed = shell::charCount(answer); typed != kManualEntryLength) {
        entry.verdict = ManualEntryVerdict::Refused;
        entry.refusal = Error{manualEntryLengthMessage(typed), ErrorCode::Malformed};
        return entry;
    }

    // The period, a separator, the digits, a separator, the last position.
    constexpr std::size_t kDigitsAt = kPeriodChars + 2;
    constexpr std::size_t kLastAt = kDigitsAt + kFrontPositions + 1;
    static_assert(kLastAt - 1 + kLastChars == kManualEntryLength);
    const std::string_view period = shell::midChars(answer, 1, kPeriodChars);
    const std::string_view digits = shell::midChars(answer, kDigitsAt, kFrontPositions);
    const std::string_view last = shell::midChars(answer, kLastAt, kLastChars);
    // Each part must be ASCII digits, one byte per character, so its byte length
    // tells its character count, and the last position must be one of its period's
    // era. A sequence 000 is told that it does not follow.
    const int lastValue = lastValueOf(last);
    const bool wellFormed = period.size() == kPeriodChars && shell::allAsciiDigits(period) && isFrontDigits(digits) &&
                            lastValue >= 0 && lastValue < lastValueCount(eraOf(period));
    if (!wellFormed) {
        entry.verdict = ManualEntryVerdict::Refused;
        entry.refusal = Error{std::string(kManualEntryRefusedMessage), ErrorCode::Malformed};
        return entry;
    }
    if (!followsNewest(period, history)) {
        entry.verdict = ManualEntryVerdict::Refused;
        entry.refusal = Error{periodOutOfOrderMessage(period, nextPeriodText(history)), ErrorCode::Refused};
        return entry;
    }
    entry.verdict = ManualEntryVerdict::Accepted;
    entry.draw = DrawRecord{std::string(period), std::string(digits), std::string(last)};
    return entry;
}

} // namespace qxc::draws
