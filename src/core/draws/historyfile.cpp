#include "core/draws/historyfile.h"

#include <utility>
#include <vector>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

using shell::charCount;

constexpr std::size_t kGroupChars = kFrontPositions + kLastChars; // the digits and the last position
constexpr std::size_t kKeyChars = 5;                              // "YYYY="

bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The sequence number of a well-formed period, or -1.
int sequenceOrNone(std::string_view period) {
    if (period.size() != kPeriodChars || !isDigits(period))
        return -1;
    return sequenceOf(period);
}

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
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

DrawHistory parseHistorySection(std::string_view sectionBody) {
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
            draw.digits = std::string(takeChars(kFrontPositions));
            draw.last = std::string(takeChars(kLastChars));
            draws.push_back(std::move(draw));
        }
    }
    return draws;
}

std::string badHistoryLineMessage(std::size_t line, std::string_view what) {
    return "开奖数据文件第" + std::to_string(line) + "行有误：" + std::string(what);
}

namespace {

constexpr std::size_t kMaxSequence = 999; // a period has three sequence digits

// Six digits and a last position of the game.
bool isDrawGroup(std::string_view group) {
    return group.size() == kGroupChars && isFrontDigits(group.substr(0, kFrontPositions)) &&
           lastValueOf(group.substr(kFrontPositions)) >= 0;
}

bool isYearKey(std::string_view line) {
    return line.size() >= kKeyChars && isDigits(line.substr(0, 4)) && line[4] == '=';
}

// What is wrong with one line of section h, or empty. previousYear is the year of
// the section's previous line (empty for the first).
std::string lineFault(std::string_view line, std::string_view previousYear) {
    if (!isYearKey(line))
        return "不是“年份=开奖号码”的格式（四位年份、等号，再接各期开奖号码）";
    const std::string_view year = line.substr(0, 4);
    if (!previousYear.empty() && year <= previousYear)
        return std::string(year) + "年不在" + std::string(previousYear) + "年之后（年份须各占一行，由远到近）";
    const std::string_view body = line.substr(kKeyChars);
    const std::size_t groups = body.size() / kGroupChars;
    if (groups > kMaxSequence)
        return std::string(year) + "年超过999期";
    for (std::size_t j = 0; j < groups; ++j) {
        if (!isDrawGroup(body.substr(j * kGroupChars, kGroupChars)))
            return "第" + std::string(year) + shell::zeroPadded(static_cast<long long>(j + 1), 3) +
                   "期不是6位开奖正号加00至14的末位";
    }
    if (body.size() % kGroupChars != 0)
        return std::string(year) + "年的最后一期之后多出" +
               std::to_string(charCount(body.substr(groups * kGroupChars))) +
               "个字符，不成一期（每期8位：6位开奖正号加2位末位）";
    return {};
}

} // namespace

HistoryRead readHistoryText(std::string_view fileText) {
    HistoryRead read;
    if (fileText.empty())
        return read;
    std::string header(1, '[');
    header += kHistorySection;
    header += ']';
    bool inside = false;
    bool seen = false;
    std::string previousYear;
    std::size_t lineNumber = 0;
    std::size_t begin = 0;
    while (begin <= fileText.size()) {
        std::size_t end = fileText.find(shell::kCrLf, begin);
        if (end == std::string_view::npos)
            end = fileText.size();
        const std::string_view line = fileText.substr(begin, end - begin);
        begin = end + shell::kCrLf.size();
        ++lineNumber;
        if (!inside) {
            // The first header only: the writer puts new years into that section.
            if (line == header && !seen)
                inside = seen = true;
            continue;
        }
        if (shell::startsWith(line, "["))
            break;
        if (line.empty())
            continue;
        if (std::string fault = lineFault(line, previousYear); !fault.empty()) {
            read.badLine = lineNumber;
            read.message = badHistoryLineMessage(lineNumber, fault);
            return read;
        }
        previousYear = std::string(line.substr(0, 4));
        const std::string_view body = line.substr(kKeyChars);
        for (std::size_t j = 0; j < body.size() / kGroupChars; ++j) {
            const std::string_view group = body.substr(j * kGroupChars, kGroupChars);
            read.draws.push_back(DrawRecord{previousYear + shell::zeroPadded(static_cast<long long>(j + 1), 3),
                                            std::string(group.substr(0, kFrontPositions)),
                                            std::string(group.substr(kFrontPositions))});
        }
    }
    return read;
}

HistoryRead readHistoryFile(const std::string& path) {
    if (shell::fileLength(path) <= 0)
        return {};
    const auto bytes = shell::readFileBytes(path);
    if (!bytes) {
        HistoryRead read;
        read.badLine = 1;
        read.message = "开奖数据文件无法读取，请检查文件" + path + "的权限或磁盘。";
        return read;
    }
    return readHistoryText(shell::gbkToUtf8(*bytes));
}

DrawHistory loadHistory(const std::string& path) { return readHistoryFile(path).draws; }

namespace {

// Whether next may follow previous in the file: as the game's periods follow one
// another (mayFollow), or as 001 of a year further on, which the file and hand entry
// still take where the import sees a gap.
bool follows(const DrawRecord& previous, const DrawRecord& next) {
    return mayFollow(previous.period, next.period) ||
           (yearOf(next.period) > yearOf(previous.period) && sequenceOf(next.period) == 1);
}

} // namespace

HistoryAppend appendDraws(const std::string& path, const DrawHistory& draws) {
    HistoryAppend append;
    if (draws.empty())
        return append;
    HistoryRead read = readHistoryFile(path);
    if (!read.ok()) {
        append.refusal = read.message + "。开奖数据没有写入，请先改正该行。";
        return append;
    }
    const DrawRecord* previous = read.draws.empty() ? nullptr : &read.draws.back();
    for (const DrawRecord& draw : draws) {
        if (!isWellFormedDraw(draw)) {
            append.refusal = "第" + draw.period +
                             "期的开奖号码格式不对（须为7位期号、6位开奖正号、00至14的末位），开奖数据没有写入。";
            return append;
        }
        if (previous && !follows(*previous, draw)) {
            append.refusal = "第" + draw.period + "期不是开奖数据文件中最新一期（第" + previous->period +
                             "期）的下一期，开奖数据没有写入。";
            return append;
        }
        previous = &draw;
    }

    // Each year's line from the draws read and the new ones; the periods of the new
    // draws follow the file's, so the line is the year's draws in order.
    std::size_t next = 0;
    while (next < draws.size()) {
        const std::string year = draws[next].period.substr(0, 4);
        std::string line;
        for (const DrawRecord& draw : read.draws) {
            if (draw.period.compare(0, 4, year) == 0) {
                line += draw.digits;
                line += draw.last;
            }
        }
        std::size_t end = next;
        while (end < draws.size() && draws[end].period.compare(0, 4, year) == 0) {
            line += draws[end].digits;
            line += draws[end].last;
            ++end;
        }
        if (line.size() / kGroupChars > kMaxSequence) {
            append.refusal = year + "年将超过999期，开奖数据没有写入。";
            return append;
        }
        if (!shell::WriteIniValue(kHistorySection, year, line, path)) {
            append.unwrittenYear = year;
            return append;
        }
        append.written.insert(append.written.end(), draws.begin() + static_cast<std::ptrdiff_t>(next),
                              draws.begin() + static_cast<std::ptrdiff_t>(end));
        next = end;
    }
    return append;
}

bool appendDraw(const std::string& path, const DrawRecord& draw) {
    const HistoryAppend append = appendDraws(path, {draw});
    return append.complete() && append.written.size() == 1;
}

Result<std::string> historyFileText(const DrawHistory& draws) {
    std::string text = "[";
    text += kHistorySection;
    text += "]";
    std::string currentYear;
    int previousSequence = 0;
    for (const DrawRecord& draw : draws) {
        const int sequence = sequenceOrNone(draw.period);
        if (sequence < 0)
            return Error{"period " + draw.period + " is not 7 digits", ErrorCode::Malformed};
        if (!isFrontDigits(draw.digits) || draw.last.size() != kLastChars || !isDigits(draw.last))
            return Error{"draw " + draw.period + " does not hold 6 digits and a 2-digit last position",
                         ErrorCode::Malformed};
        const std::string year = draw.period.substr(0, 4);
        if (year == currentYear) {
            if (sequence != previousSequence + 1)
                return Error{"period " + draw.period + " does not follow " + currentYear +
                                 shell::zeroPadded(previousSequence, 3),
                             ErrorCode::Malformed};
        } else {
            if (!currentYear.empty() && year < currentYear)
                return Error{"period " + draw.period + " comes after year " + currentYear, ErrorCode::Malformed};
            if (sequence != 1)
                return Error{"period " + draw.period + " starts year " + year + " without its draw 001",
                             ErrorCode::Malformed};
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

Result<DrawHistory> parsePlainHistory(std::string_view text) {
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
        const bool wellFormed =
            fields.size() == 3 &&
            isWellFormedDraw(DrawRecord{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
        if (!wellFormed)
            return Error{"line " + std::to_string(lineNumber) +
                             ": expected \"PERIOD DIGITS6 LAST2\" (period of 7 digits, last position 00..14)",
                         ErrorCode::Malformed};
        draws.push_back(DrawRecord{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
    }
    return draws;
}

DrawHistory fromFirstCompleteYear(const DrawHistory& draws) {
    if (draws.empty() || sequenceOrNone(draws.front().period) == 1)
        return draws;
    const std::string_view firstYear = std::string_view(draws.front().period).substr(0, 4);
    auto keep = draws.begin();
    while (keep != draws.end() && std::string_view(keep->period).substr(0, 4) == firstYear)
        ++keep;
    return DrawHistory(keep, draws.end());
}

} // namespace qxc::draws
