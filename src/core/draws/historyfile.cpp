#include "core/draws/historyfile.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

using shell::charCount;

constexpr std::size_t kGroupChars = kFrontPositions + kLastChars; // the digits and the last position
constexpr std::size_t kKeyChars = 5;                              // "YYYY="

} // namespace

std::string damagedHistoryRefusal(const HistoryRead& read) {
    return read.message() + "。开奖数据没有写入，请先改正该行。";
}

std::string badHistoryLineMessage(std::size_t line, std::string_view what) {
    return "开奖数据文件第" + std::to_string(line) + "行有误：" + std::string(what);
}

namespace {

constexpr std::size_t kMaxSequence = 999; // a period has three sequence digits

// Six digits and a last position of the game in period's era.
bool isDrawGroup(const std::string& period, std::string_view group) {
    return group.size() == kGroupChars &&
           isWellFormedDraw(DrawRecord{period, std::string(group.substr(0, kFrontPositions)),
                                       std::string(group.substr(kFrontPositions))});
}

bool isYearKey(std::string_view line) {
    return line.size() >= kKeyChars && shell::allAsciiDigits(line.substr(0, 4)) && line[4] == '=';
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
        const std::string period = std::string(year) + shell::zeroPadded(static_cast<long long>(j + 1), 3);
        if (!isDrawGroup(period, body.substr(j * kGroupChars, kGroupChars)))
            return "第" + period + "期不是6位开奖正号加" +
                   (eraOf(period) == Era::Old ? "00至09的末位（2020100期以前的旧玩法）" : "00至14的末位");
    }
    if (body.size() % kGroupChars != 0)
        return std::string(year) + "年的最后一期之后多出" +
               std::to_string(charCount(body.substr(groups * kGroupChars))) +
               "个字符，不成一期（每期8位：6位开奖正号加2位末位）";
    return {};
}

} // namespace

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines of a text, whatever ends them: CR LF, LF CR, LF or CR alone. The piece
// after the last line end is a line only when it is not empty.
template <typename Each>
void forEachLine(std::string_view text, Each&& each) {
    std::size_t number = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        std::size_t next = text.size();
        if (end == std::string_view::npos) {
            end = text.size();
        } else {
            next = end + 1;
            if (next < text.size() && text[next] != text[end] && (text[next] == '\r' || text[next] == '\n'))
                ++next; // CR LF or LF CR: one line end
        }
        each(text.substr(begin, end - begin), ++number);
        begin = next;
    }
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

enum class HeaderKind { None, History, Other };

// A section header "[name]", blanks around it and around the name allowed; the
// history's section whatever the case of its name.
HeaderKind headerKind(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() != '[')
        return HeaderKind::None;
    const std::size_t close = line.find(']');
    const std::string_view name = trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
    const bool history = close == line.size() - 1 && name.size() == kHistorySection.size() &&
                         (name[0] == kHistorySection[0] || name[0] == kHistorySection[0] - 'a' + 'A');
    return history ? HeaderKind::History : HeaderKind::Other;
}

// The line structure of the history file: which lines belong to section h (every
// section of that name, read as one: a file that an older writer gave a second
// section is read whole), and which lie outside it.
enum class LineRole { Outside, HistoryHeader, HistoryBlank, HistoryYear };

template <typename Each>
void forEachHistoryLine(std::string_view text, Each&& each) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    bool inside = false;
    forEachLine(text, [&](std::string_view line, std::size_t number) {
        const HeaderKind header = headerKind(line);
        if (header != HeaderKind::None)
            inside = header == HeaderKind::History;
        const LineRole role = header == HeaderKind::History           ? LineRole::HistoryHeader
                              : header != HeaderKind::None || !inside ? LineRole::Outside
                              : trimmed(line).empty()                 ? LineRole::HistoryBlank
                                                                      : LineRole::HistoryYear;
        each(line, number, role);
    });
}

} // namespace

HistoryRead readHistoryText(std::string_view fileText) {
    HistoryRead read;
    std::string previousYear;
    bool sawSection = false;
    std::size_t firstText = 0; // the first line that is not blank
    forEachHistoryLine(fileText, [&](std::string_view line, std::size_t lineNumber, LineRole role) {
        sawSection = sawSection || role == LineRole::HistoryHeader;
        if (firstText == 0 && !trimmed(line).empty())
            firstText = lineNumber;
        if (role != LineRole::HistoryYear || !read.ok())
            return;
        if (std::string fault = lineFault(line, previousYear); !fault.empty()) {
            read.badLine = lineNumber;
            read.failure = Error{badHistoryLineMessage(lineNumber, fault), ErrorCode::Malformed};
            return;
        }
        previousYear = std::string(line.substr(0, 4));
        const std::string_view body = line.substr(kKeyChars);
        if (read.draws.size() + body.size() / kGroupChars > kMaxHistoryDraws) {
            read.badLine = lineNumber;
            read.failure =
                Error{badHistoryLineMessage(lineNumber, "开奖数据超过" + std::to_string(kMaxHistoryDraws) + "期"),
                      ErrorCode::TooLarge};
            return;
        }
        for (std::size_t j = 0; j < body.size() / kGroupChars; ++j) {
            const std::string_view group = body.substr(j * kGroupChars, kGroupChars);
            read.draws.push_back(DrawRecord{previousYear + shell::zeroPadded(static_cast<long long>(j + 1), 3),
                                            std::string(group.substr(0, kFrontPositions)),
                                            std::string(group.substr(kFrontPositions))});
        }
    });
    // Text without the section is no history (a page saved in its place, a file of
    // NUL bytes, the section's header lost): never read as an empty one, which a
    // first append would then bury under a new section.
    if (!sawSection && firstText != 0) {
        read.badLine = firstText;
        read.notHistory = true;
        read.failure = Error{std::string(kNotHistoryMessage), ErrorCode::Malformed};
    }
    return read;
}

namespace {

HistoryRead readHistoryBytes(std::string bytes) {
    // The mark goes before decoding: read as GBK, its bytes would swallow the "[".
    if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.erase(0, kByteOrderMark.size());
    return readHistoryText(shell::gbkToUtf8(bytes));
}

// The file's bytes: empty for a missing or empty file, an error for one that cannot
// be read, is not a regular file or is larger than any history.
Result<std::string> historyBytes(const std::string& path) {
    Result<std::string> bytes = shell::readFileCapped(path, kMaxHistoryBytes);
    if (!bytes && bytes.code() == ErrorCode::NotFound)
        return std::string();
    return bytes;
}

HistoryRead unreadableHistory(const std::string& path, const Error& error) {
    HistoryRead read;
    read.badLine = 1;
    read.failure = Error{
        error.code == ErrorCode::TooLarge
            ? "开奖数据文件" + path + "大于" + shell::byteSizeText(kMaxHistoryBytes) + "，远超任何开奖数据，没有读取。"
        : error.code == ErrorCode::Malformed ? "开奖数据文件" + path + "不是普通文件，没有读取。"
                                             : "开奖数据文件无法读取，请检查文件" + path + "的权限或磁盘。",
        error.code == ErrorCode::TooLarge || error.code == ErrorCode::Malformed ? error.code : ErrorCode::Unreadable};
    return read;
}

HistoryRead readHistoryAt(const std::string& path, const Result<std::string>& bytes) {
    if (!bytes)
        return unreadableHistory(path, bytes.failure());
    HistoryRead read = readHistoryBytes(bytes.value());
    if (read.notHistory)
        read.failure->message = "开奖数据文件" + path + "不是七星彩开奖数据：其中没有开奖数据一节（“[h]”）";
    return read;
}

} // namespace

HistoryRead readHistoryFile(const std::string& path) { return readHistoryAt(path, historyBytes(path)); }

namespace {

// The file's bytes with section h made anew from draws: one "[h]" where the first
// header of the section stood (or after everything, when there was none), followed
// by one line per year; the lines of other sections kept as they were, the blank
// lines that ended a section h too; the blank lines between years and every later
// header of section h dropped; every line ended by CR LF.
std::string historyFileBytes(std::string_view oldBytes, const DrawHistory& draws) {
    std::string years;
    std::string_view year;
    for (const DrawRecord& draw : draws) {
        if (std::string_view(draw.period).substr(0, 4) != year) {
            year = std::string_view(draw.period).substr(0, 4);
            years += year;
            years += '=';
        }
        years += draw.digits;
        years += draw.last;
        if (&draw == &draws.back() || std::string_view((&draw + 1)->period).substr(0, 4) != year)
            years += shell::kCrLf;
    }
    std::string header = "[";
    header += kHistorySection;
    header += "]";
    header += shell::kCrLf;

    std::string bytes;
    bool written = false;
    std::string blanks; // blank lines inside section h, kept when no year line follows them
    forEachHistoryLine(oldBytes, [&](std::string_view line, std::size_t, LineRole role) {
        switch (role) {
        case LineRole::HistoryBlank:
            blanks += shell::kCrLf;
            return;
        case LineRole::HistoryYear:
            blanks.clear();
            return;
        case LineRole::HistoryHeader:
            bytes += blanks;
            blanks.clear();
            if (!written)
                bytes += header + years;
            written = true;
            return;
        case LineRole::Outside:
            bytes += blanks;
            blanks.clear();
            bytes += line;
            bytes += shell::kCrLf;
            return;
        }
    });
    bytes += blanks;
    if (!written)
        bytes += header + years;
    return bytes;
}

} // namespace

DrawHistory loadHistory(const std::string& path) { return readHistoryFile(path).draws; }

DrawHistory withDraws(DrawHistory history, const DrawHistory& added) {
    history.insert(history.end(), added.begin(), added.end());
    // Periods are seven digits: their order as text is their order in time.
    std::stable_sort(history.begin(), history.end(),
                     [](const DrawRecord& a, const DrawRecord& b) { return a.period < b.period; });
    return history;
}

std::string notFollowingMessage(std::string_view period, const YearEnds& ends) {
    std::string text = "第" + std::string(period) + "期";
    if (isPeriod(period) && ends.lastOf(yearOf(period)) > 0) {
        const int year = yearOf(period);
        text += "不是开奖数据文件中" + std::to_string(year) + "年最新一期（第" + std::to_string(year) +
                shell::zeroPadded(ends.lastOf(year), static_cast<int>(kSequenceChars)) + "期）的下一期";
    } else {
        text += "不是开奖数据文件中最新一期的下一期，也不是新一年的第001期";
    }
    return text + "，开奖数据没有写入。";
}

std::string unwrittenYearMessage(std::string_view year) {
    return "对不起，" + std::string(year) + "年的最新开奖数据没能写入历史数据文件，请检查磁盘后再试！";
}

HistoryAppend appendDraws(const std::string& path, const DrawHistory& draws) {
    HistoryAppend append;
    if (draws.empty())
        return append;
    const Result<std::string> old = historyBytes(path);
    HistoryRead read = readHistoryAt(path, old);
    if (!read.ok()) {
        append.failure = Error{damagedHistoryRefusal(read), ErrorCode::Malformed};
        return append;
    }
    YearEnds ends(read.draws);
    for (const DrawRecord& draw : draws) {
        if (!isWellFormedDraw(draw)) {
            append.failure =
                Error{"第" + draw.period +
                          "期的开奖号码格式不对（须为7位期号、6位开奖正号、00至14的末位，2020100期以前00至09），"
                          "开奖数据没有写入。",
                      ErrorCode::Refused};
            return append;
        }
        if (!ends.mayTake(draw.period)) {
            append.failure = Error{notFollowingMessage(draw.period, ends), ErrorCode::Refused};
            return append;
        }
        ends.take(draw.period);
    }

    // The whole file written anew: section h from the draws read and the new ones
    // (each continues its year, so in period order each year's line is its draws in
    // order), the rest of the file as it was.
    const DrawHistory all = withDraws(read.draws, draws);
    std::size_t inYear = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        inYear = i > 0 && all[i].period.compare(0, 4, all[i - 1].period, 0, 4) == 0 ? inYear + 1 : 1;
        if (inYear > kMaxSequence) {
            append.failure =
                Error{all[i].period.substr(0, 4) + "年将超过999期，开奖数据没有写入。", ErrorCode::Refused};
            return append;
        }
    }
    // One write per year that gains draws, in year order, so that a failed write (a
    // full disk) leaves the years before it written and never a later year without
    // an earlier one.
    const DrawHistory held = withDraws(std::move(read.draws), {});
    DrawHistory fresh = draws;
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const DrawRecord& a, const DrawRecord& b) { return a.period < b.period; });
    std::size_t next = 0;
    while (next < fresh.size()) {
        const std::string year = fresh[next].period.substr(0, 4);
        std::size_t end = next;
        while (end < fresh.size() && fresh[end].period.compare(0, 4, year) == 0)
            ++end;
        const DrawHistory upTo =
            withDraws(held, DrawHistory(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(end)));
        if (!shell::writeFileAtomic(path, historyFileBytes(old.value(), upTo))) {
            append.unwrittenYear = year;
            append.failure = Error{unwrittenYearMessage(year), ErrorCode::Unwritable};
            return append;
        }
        append.written.insert(append.written.end(), fresh.begin() + static_cast<std::ptrdiff_t>(next),
                              fresh.begin() + static_cast<std::ptrdiff_t>(end));
        next = end;
    }
    return append;
}

HistoryRemoval removeNewestDraw(const std::string& path, std::string_view period) {
    HistoryRemoval removal;
    const Result<std::string> old = historyBytes(path);
    HistoryRead read = readHistoryAt(path, old);
    if (!read.ok()) {
        removal.failure = Error{read.message() + "。开奖数据没有改动，请先改正该行。", ErrorCode::Malformed};
        return removal;
    }
    if (read.draws.empty() || read.draws.back().period != period) {
        removal.failure =
            Error{"开奖数据文件的最新一期已不是第" + std::string(period) + "期（另一程序刚刚改动了它），没有删除。",
                  ErrorCode::Refused};
        return removal;
    }
    DrawRecord newest = std::move(read.draws.back());
    read.draws.pop_back();
    if (!shell::writeFileAtomic(path, historyFileBytes(old.value(), read.draws))) {
        removal.failure = Error{"对不起，第" + newest.period + "期没能从历史数据文件中删除，请检查磁盘后再试！",
                                ErrorCode::Unwritable};
        return removal;
    }
    removal.removed = std::move(newest);
    return removal;
}

} // namespace qxc::draws
