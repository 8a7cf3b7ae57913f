#include "core/draws/manualentry.h"

#include "core/draws/historygrid.h"
#include "core/shell/codepoints.h"

namespace qxc::draws {

namespace {

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

std::string nextPeriodText(const DrawHistory& history) {
    // Periods are 7 characters; longer texts would overflow and are read as 0.
    unsigned long long value = 0;
    if (!history.empty()) {
        const std::string& period = history.back().period;
        if (!period.empty() && period.size() <= 18 && allDigits(period))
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

// Whether period (7 digits) may follow the newest draw of history.
bool followsNewest(std::string_view period, const DrawHistory& history) {
    if (history.empty())
        return true;
    const std::string& newest = history.back().period;
    if (newest.size() != 7 || !allDigits(newest))
        return true; // nothing to compare with
    const int year = std::stoi(std::string(period.substr(0, 4)));
    const int sequence = std::stoi(std::string(period.substr(4)));
    const int newestYear = std::stoi(newest.substr(0, 4));
    const int newestSequence = std::stoi(newest.substr(4));
    return (year == newestYear && sequence == newestSequence + 1) || (year > newestYear && sequence == 1);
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
        entry.message = manualEntryLengthMessage(typed);
        return entry;
    }

    const std::string_view period = shell::midChars(answer, 1, 7);
    const std::string_view digits = shell::midChars(answer, 9, 6);
    const std::string_view last = shell::midChars(answer, 16, 2);
    // Each part must be ASCII digits, one byte per character, so its byte length
    // tells its character count.
    const bool wellFormed = period.size() == 7 && allDigits(period) && digits.size() == 6 && allDigits(digits) &&
                            last.size() == 2 && allDigits(last) && (last[0] - '0') * 10 + (last[1] - '0') <= 14;
    if (!wellFormed) {
        entry.verdict = ManualEntryVerdict::Refused;
        entry.message = std::string(kManualEntryRefusedMessage);
        return entry;
    }
    if (!followsNewest(period, history)) {
        entry.verdict = ManualEntryVerdict::Refused;
        entry.message = periodOutOfOrderMessage(period, nextPeriodText(history));
        return entry;
    }
    entry.verdict = ManualEntryVerdict::Accepted;
    entry.draw = DrawRecord{std::string(period), std::string(digits), std::string(last)};
    return entry;
}

} // namespace qxc::draws
