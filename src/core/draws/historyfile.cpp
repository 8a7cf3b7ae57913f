#include "core/draws/historyfile.h"

#include <utility>
#include <vector>

#include "core/shell/codepoints.h"
#include "core/shell/inifile.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

using shell::charCount;

constexpr std::size_t kGroupChars = 8; // 6 digits + 2-digit last position
constexpr std::size_t kKeyChars = 5;   // "YYYY="

bool isDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The sequence number of a well-formed period, or -1.
int sequenceOf(std::string_view period)
{
    if (period.size() != 7 || !isDigits(period))
        return -1;
    return (period[4] - '0') * 100 + (period[5] - '0') * 10 + (period[6] - '0');
}

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t begin = line.find_first_not_of(" \t\r", i);
        if (begin == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t\r", begin);
        if (end == std::string_view::npos)
            end = line.size();
        result.push_back(line.substr(begin, end - begin));
        i = end;
    }
    return result;
}

} // namespace

DrawHistory parseHistorySection(std::string_view sectionBody)
{
    DrawHistory draws;
    if (sectionBody.empty())
        return draws;
    for (const std::string_view line : shell::splitViews(sectionBody, shell::kCrLf)) {
        const std::size_t length = charCount(line);
        if (length < kKeyChars + kGroupChars)
            continue;
        // Group j (from 1) holds the digits at characters 8j - 2 .. 8j + 3 and the last
        // position at 8j + 4 .. 8j + 5; its period is the year and j. The line is walked
        // once, character by character, however long it is.
        std::size_t offset = 0;
        const auto takeChars = [line, &offset](std::size_t count) {
            const std::size_t begin = offset;
            for (std::size_t i = 0; i < count; ++i)
                offset += shell::charLengthAt(line, offset);
            return line.substr(begin, offset - begin);
        };
        const std::string year(takeChars(4));
        takeChars(1);
        const std::size_t groups = (length - kKeyChars) / kGroupChars;
        for (std::size_t j = 1; j <= groups; ++j) {
            DrawRecord draw;
            draw.period = year + shell::zeroPadded(static_cast<long long>(j), 3);
            draw.digits = std::string(takeChars(6));
            draw.last = std::string(takeChars(2));
            draws.push_back(std::move(draw));
        }
    }
    return draws;
}

DrawHistory loadHistory(const std::string& path)
{
    return parseHistorySection(shell::ReadIniSection(kHistorySection, path));
}

bool appendDraw(const std::string& path, const DrawRecord& draw)
{
    // A group of any other length would shift every later draw of the year.
    if (charCount(draw.period) < 4 || charCount(draw.digits) != 6 || charCount(draw.last) != 2)
        return false;
    const std::string year(shell::leftChars(draw.period, 4));
    const std::string line = shell::ReadIniValue(kHistorySection, year, path) + draw.digits + draw.last;
    return shell::WriteIniValue(kHistorySection, year, line, path);
}

Result<std::string> historyFileText(const DrawHistory& draws)
{
    std::string text = "[";
    text += kHistorySection;
    text += "]";
    std::string currentYear;
    int previousSequence = 0;
    for (const DrawRecord& draw : draws) {
        const int sequence = sequenceOf(draw.period);
        if (sequence < 0)
            return Error{"period " + draw.period + " is not 7 digits"};
        if (draw.digits.size() != 6 || !isDigits(draw.digits) || draw.last.size() != 2 || !isDigits(draw.last))
            return Error{"draw " + draw.period + " does not hold 6 digits and a 2-digit last position"};
        const std::string year = draw.period.substr(0, 4);
        if (year == currentYear) {
            if (sequence != previousSequence + 1)
                return Error{"period " + draw.period + " does not follow " + currentYear +
                             shell::zeroPadded(previousSequence, 3)};
        } else {
            if (!currentYear.empty() && year < currentYear)
                return Error{"period " + draw.period + " comes after year " + currentYear};
            if (sequence != 1)
                return Error{"period " + draw.period + " starts year " + year + " without its draw 001"};
            text += shell::kCrLf;
            text += year;
            text += '=';
            currentYear = year;
        }
        previousSequence = sequence;
        text += draw.digits;
        text += draw.last;
    }
    text += shell::kCrLf;
    return text;
}

Result<DrawHistory> parsePlainHistory(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (shell::startsWith(text, kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    DrawHistory draws;
    std::size_t lineNumber = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        if (isBlank(line))
            continue;

        const auto fields = words(line);
        const bool wellFormed = fields.size() == 3 && fields[0].size() == 7 && isDigits(fields[0]) &&
                                fields[1].size() == 6 && isDigits(fields[1]) && fields[2].size() == 2 &&
                                isDigits(fields[2]) && sequenceOf(fields[0]) >= 1 &&
                                (fields[2][0] - '0') * 10 + (fields[2][1] - '0') <= 14;
        if (!wellFormed)
            return Error{"line " + std::to_string(lineNumber) +
                         ": expected \"PERIOD DIGITS6 LAST2\" (period of 7 digits, last position 00..14)"};
        draws.push_back(DrawRecord{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
    }
    return draws;
}

DrawHistory fromFirstCompleteYear(const DrawHistory& draws)
{
    if (draws.empty() || sequenceOf(draws.front().period) == 1)
        return draws;
    const std::string_view firstYear = std::string_view(draws.front().period).substr(0, 4);
    auto keep = draws.begin();
    while (keep != draws.end() && std::string_view(keep->period).substr(0, 4) == firstYear)
        ++keep;
    return DrawHistory(keep, draws.end());
}

} // namespace qxc::draws
