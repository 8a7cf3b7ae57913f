#include "core/draws/drawimport.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/draws/game.h"
#include "core/draws/historyfile.h"
#include "core/draws/stalehistory.h"
#include "core/draws/webpagescan.h"
#include "core/shell/anytext.h"
#include "core/shell/codepoints.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

bool hasDigit(std::string_view text) { return std::any_of(text.begin(), text.end(), shell::isAsciiDigit); }

// text with every from replaced by to.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    // from must not be empty: an empty match would leave begin where it is and the loop would not
    // end.
    std::string result;
    result.reserve(text.size());
    std::size_t begin = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, begin)) {
        result.append(text.substr(begin, at - begin));
        result.append(to);
        begin = at + from.size();
    }
    result.append(text.substr(begin));
    return result;
}

// The separators between fields, and their full-width forms.
constexpr std::string_view kSeparators = " \t\r,;|+\"'";
constexpr std::string_view kWideSeparators[] = {"，", "；", "、", "　", "｜", "＋", "“", "”"};

// The length of the separator at the start of text; 0 when it starts with none.
std::size_t separatorAt(std::string_view text) {
    if (kSeparators.find(text.front()) != std::string_view::npos)
        return 1;
    if (static_cast<unsigned char>(text.front()) < 0x80)
        return 0;
    for (const std::string_view wide : kWideSeparators)
        if (text.starts_with(wide))
            return wide.size();
    return 0;
}

// Calls take(field) for every field of line in order, each a view into line, until
// take returns false: a line of any length is split without a copy.
template <class Take>
void forEachField(std::string_view line, Take take) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (const std::size_t separator = separatorAt(line.substr(i)); separator > 0) {
            i += separator;
            continue;
        }
        const std::size_t begin = i;
        // A separator starts on a character's first byte: a continuation byte starts none.
        while (i < line.size() && separatorAt(line.substr(i)) == 0)
            ++i;
        if (!take(line.substr(begin, i - begin)))
            return;
    }
}

// Whole numbers of 1..maxDigits digits, each pair separated by one separator
// character; empty when text is anything else.
std::vector<int> numberParts(std::string_view text, char separator, std::size_t maxDigits) {
    std::vector<int> parts;
    for (const std::string_view part : shell::splitViews(text, std::string_view(&separator, 1))) {
        // The length limit also keeps std::stoi within the range of int.
        if (!shell::allAsciiDigits(part) || part.size() > maxDigits)
            return {};
        parts.push_back(std::stoi(std::string(part)));
    }
    return parts;
}

// Accepts eight plain digits or three parts joined by one of - / and a dot, in the order year,
// month, day. The day is checked against 31 whatever the month, which is enough to tell a date
// from a draw number.
bool isDate(std::string_view field) {
    // Anything after the date in brackets (a weekday) belongs to it.
    for (const std::string_view open : {std::string_view("("), std::string_view("（")}) {
        // A bracket at position 0 is kept, since cutting there would leave an empty field.
        if (const std::size_t at = field.find(open); at != std::string_view::npos && at > 0)
            field = field.substr(0, at);
    }
    std::string text(field);
    // 2026年11月10日 reads as 2026-11-10.
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "日") == 0)
        text.resize(text.size() - 3);
    for (const std::string_view word : {std::string_view("年"), std::string_view("月")})
        text = replaced(text, word, "-");
    std::vector<int> parts;
    if (text.size() == 8 && shell::allAsciiDigits(text)) {
        parts = {std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2))};
    } else {
        // Each separator is tried on the whole text; a mixed form such as 2026-11/10 fails for all
        // three, because a part then holds a character that is not a digit.
        for (const char separator : {'-', '/', '.'}) {
            parts = numberParts(text, separator, 4);
            if (parts.size() == 3)
                break;
        }
    }
    return parts.size() == 3 && parts[0] >= 1900 && parts[0] <= 2999 && parts[1] >= 1 && parts[1] <= 12 &&
           parts[2] >= 1 && parts[2] <= 31;
}

// Hours and minutes, with optional seconds: 21:30 and 21:30:05 both count.
bool isTime(std::string_view field) {
    const std::vector<int> parts = numberParts(field, ':', 2);
    return (parts.size() == 2 || parts.size() == 3) && parts[0] <= 23 && parts[1] <= 59 &&
           (parts.size() == 2 || parts[2] <= 59);
}

// "第2026129期" and "2026129期" name a period as well.
std::string_view withoutPeriodWords(std::string_view field) {
    if (shell::startsWith(field, "第"))
        field.remove_prefix(std::string_view("第").size());
    // The character takes three bytes in UTF-8, hence the 3.
    if (field.size() >= 3 && field.substr(field.size() - 3) == "期")
        field.remove_suffix(3);
    return field;
}

// Skipped lines leave no trace in the result, while Malformed and LastTooLarge lines become
// problems shown to the user.
enum class LineKind { Skipped, Draw, Malformed, LastTooLarge };

struct ReadLine {
    LineKind kind = LineKind::Skipped;
    DrawRecord draw; // period filled whenever one could be read
    std::string detail;
};

ReadLine readLine(std::string_view text) {
    ReadLine read;
    // A draw takes the period, six digits and the last number: beyond one number more
    // than that the line is malformed whatever else it holds, so the numbers after are
    // not kept (a line of any length costs no more than a short one).
    constexpr std::size_t kApart = 1 + kFrontPositions + 1; // the period, the digits apart, the last number
    std::vector<std::string_view> numbers;
    const auto keep = [&numbers](std::string_view number) {
        if (numbers.size() <= kApart)
            numbers.push_back(number);
    };
    bool first = true;
    bool header = false;
    bool odd = false; // a field with digits that is not a number
    // Eight digits may be a date (20261110) or a main number joined with a two-digit
    // last (20261114 is 202611 and 14): the date unless the line has no other draw.
    std::string_view eightDigits;
    forEachField(text, [&](std::string_view field) {
        if (!hasDigit(field))
            return true; // a word: a weekday, a header's caption
        if (isDate(field) || isTime(field)) {
            if (!first && field.size() == 8 && shell::allAsciiDigits(field) && eightDigits.empty())
                eightDigits = field;
            return true;
        }
        const std::string_view number = first ? withoutPeriodWords(field) : field;
        if (!shell::allAsciiDigits(number)) {
            if (first) {
                header = true; // a header or a note: its first field is no number
                return false;
            }
            odd = true;
            keep(field);
            return true;
        }
        keep(number);
        first = false;
        return true;
    });
    if (header || numbers.empty())
        return read;
    if (numbers.size() == 1 && !eightDigits.empty())
        numbers.push_back(eightDigits);

    read.kind = LineKind::Malformed;
    const std::string_view period = numbers[0];
    if (period.size() == kPeriodChars)
        read.draw.period = period;
    else if (period.size() == 5)
        read.draw.period = "20" + std::string(period);
    else {
        read.detail = "期号须为7位或5位数字";
        return read;
    }
    if (read.draw.period.substr(4) == "000") {
        read.detail = "期号须为7位或5位数字";
        read.draw.period.clear();
        return read;
    }
    if (odd) {
        read.detail = "含有不是数字的号码";
        return read;
    }
    std::string digits;
    std::string last;
    if (numbers.size() == 3 && numbers[1].size() == kFrontPositions) {
        digits = numbers[1];
        last = numbers[2];
    } else if (numbers.size() == 2 &&
               (numbers[1].size() == kFrontPositions + 1 || numbers[1].size() == kFrontPositions + kLastChars)) {
        // The history file's own layout: the six digits and the last number written
        // together, seven digits for a one-digit last number and eight for two.
        digits = numbers[1].substr(0, kFrontPositions);
        last = numbers[1].substr(kFrontPositions);
    } else if (numbers.size() == kApart && std::all_of(numbers.begin() + 1, numbers.begin() + kFrontPositions + 1,
                                                       [](std::string_view n) { return n.size() == 1; })) {
        for (std::size_t k = 1; k <= kFrontPositions; ++k)
            digits += numbers[k];
        last = numbers[kFrontPositions + 1];
    } else {
        read.detail = "须为期号、6个开奖正号和末位号码";
        return read;
    }
    if (last.empty() || last.size() > kLastChars) {
        read.detail = "末位号码须为1或2位数字";
        return read;
    }
    read.draw.digits = digits;
    read.draw.last = shell::zeroPadded(std::stoi(last), static_cast<int>(kLastChars));
    if (drawFault(read.draw) == DrawFault::Last) {
        const Era era = eraOf(read.draw.period);
        read.kind = LineKind::LastTooLarge;
        read.detail = "末位号码" + last + "大于" + std::to_string(lastValueCount(era) - 1) +
                      (era == Era::Old ? "，2020100期以前为旧玩法" : "");
        return read;
    }
    read.kind = LineKind::Draw;
    return read;
}

std::string drawText(const DrawRecord& draw) { return draw.digits + " " + draw.last; }

// Problems are collected by kind and by period, but the user reads them alongside the file, so
// they are put back in line order.
void sortByLine(std::vector<ImportProblem>& problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
}

// The first characters of a skipped line as the player can be shown them: control
// characters (a NUL of a binary file) as "?", at most kExcerptChars characters.
std::string excerptOf(std::string_view line) {
    constexpr std::size_t kExcerptChars = 20;
    std::string excerpt;
    std::size_t chars = 0, at = 0;
    while (at < line.size() && chars < kExcerptChars) {
        const std::size_t length = shell::charLengthAt(line, at);
        const std::string_view piece = line.substr(at, length);
        excerpt += piece.size() == 1 && static_cast<unsigned char>(piece[0]) < 0x20 ? std::string_view("?") : piece;
        at += length;
        ++chars;
    }
    if (at < line.size())
        excerpt += "…";
    return excerpt;
}

} // namespace

ImportFile parseImportFile(std::string_view bytes) {
    ImportFile file;
    const std::string text = shell::textToUtf8(bytes);
    std::size_t lineNumber = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos)
            end = text.size();
        ++lineNumber;
        const std::size_t lineBegin = begin;
        const ReadLine read = readLine(std::string_view(text).substr(begin, end - begin));
        // CR LF, LF and CR alone all end a line.
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (read.kind == LineKind::Skipped) {
            const std::string_view line = std::string_view(text).substr(lineBegin, end - lineBegin);
            if (line.find_first_not_of(" \t\r") != std::string_view::npos)
                if (++file.skippedCount <= kNamedSkippedLines)
                    file.skipped.push_back({lineNumber, excerptOf(line)});
            continue;
        }
        if (!read.draw.period.empty())
            file.listed.push_back(read.draw.period);
        if (read.kind == LineKind::Draw) {
            file.draws.push_back({read.draw, lineNumber});
            continue;
        }
        file.problems.push_back(
            {lineNumber, read.draw.period,
             read.kind == LineKind::LastTooLarge ? ImportProblemKind::LastTooLarge : ImportProblemKind::Malformed,
             read.detail});
    }
    return file;
}

ImportPlan planImport(const ImportFile& file, const DrawHistory& history, bool yearEnded) {
    ImportPlan plan;
    plan.problems = file.problems;

    // One draw per period; a period listed twice is refused on its later lines, and on
    // every line when the lines differ.
    std::map<std::string, const ImportedDraw*> byPeriod;
    std::map<std::string, bool> conflicting;
    for (const ImportedDraw& imported : file.draws) {
        const auto [it, added] = byPeriod.emplace(imported.draw.period, &imported);
        if (added)
            continue;
        const ImportedDraw& earlier = *it->second;
        const bool same = earlier.draw == imported.draw;
        plan.problems.push_back({imported.line, imported.draw.period, ImportProblemKind::Duplicate,
                                 "与第" + std::to_string(earlier.line) + (same ? "行重复" : "行的号码不同")});
        if (!same && !conflicting[imported.draw.period]) {
            conflicting[imported.draw.period] = true;
            plan.problems.push_back({earlier.line, earlier.draw.period, ImportProblemKind::Duplicate,
                                     "与第" + std::to_string(imported.line) + "行的号码不同"});
        }
    }

    std::unordered_map<std::string, std::size_t> held;
    held.reserve(history.size());
    for (std::size_t i = 0; i < history.size(); ++i)
        held.emplace(history[i].period, i);
    const std::string first = history.empty() ? std::string() : history.front().period;

    std::vector<const ImportedDraw*> fresh; // not held, ascending
    for (const auto& [period, imported] : byPeriod) {
        if (conflicting.count(period))
            continue;
        if (const auto found = held.find(period); found != held.end()) {
            const DrawRecord& ours = history[found->second];
            if (ours == imported->draw)
                ++plan.present;
            else
                plan.problems.push_back({imported->line, period, ImportProblemKind::Differs,
                                         "历史 " + drawText(ours) + "，文件 " + drawText(imported->draw)});
            continue;
        }
        if (!history.empty() && period < first) {
            ++plan.leftOut;
            continue;
        }
        fresh.push_back(imported);
    }

    // An empty history starts with the first year the file holds from 001 on; the
    // draws of an earlier, partial year are left out when a later year follows.
    std::size_t start = 0;
    if (history.empty() && !fresh.empty() && sequenceOf(fresh.front()->draw.period) != 1) {
        const int firstYear = yearOf(fresh.front()->draw.period);
        std::size_t next = 0;
        while (next < fresh.size() && yearOf(fresh[next]->draw.period) == firstYear)
            ++next;
        if (next < fresh.size()) {
            start = next;
            plan.leftOut += next;
        }
    }

    // Each draw joins its year (YearEnds): a year the history holds grows, an earlier
    // one than the newest too; a gap inside a year refuses the rest of that year; a
    // year that does not follow, or a new year the player has not said may begin,
    // refuses that year and every later one.
    YearEnds ends(history);
    std::map<int, std::string> yearRefusal; // year -> why its later draws are refused
    std::optional<std::pair<ImportProblemKind, std::string>> laterYears;
    const auto refuse = [&plan](const ImportedDraw& imported, ImportProblemKind kind, const std::string& detail) {
        plan.problems.push_back({imported.line, imported.draw.period, kind, detail});
    };
    const auto stopAt = [&plan](const PeriodGap& gap) {
        if (!plan.stoppedAtGap)
            plan.gap = gap;
        plan.stoppedAtGap = true;
        return gapText(gap) + "，其后的数据没有导入";
    };
    for (std::size_t k = start; k < fresh.size(); ++k) {
        const ImportedDraw& imported = *fresh[k];
        const DrawRecord& draw = imported.draw;
        const int y = yearOf(draw.period), s = sequenceOf(draw.period);
        const int last = ends.lastOf(y);
        if (const auto refused = yearRefusal.find(y); refused != yearRefusal.end()) {
            refuse(imported, ImportProblemKind::AfterGap, refused->second);
            continue;
        }
        if (last == 0 && laterYears) {
            refuse(imported, laterYears->first, laterYears->second);
            continue;
        }
        const bool joins = ends.empty() ? s == 1 : ends.mayTake(draw.period);
        if (!joins) {
            if (last > 0) {
                yearRefusal[y] = stopAt({y, last + 1, s - 1});
                refuse(imported, ImportProblemKind::AfterGap, yearRefusal[y]);
            } else if (!ends.empty() && y <= ends.newestYear()) {
                refuse(imported, ImportProblemKind::NotInHistory, "历史数据中没有此期，不能插入");
            } else {
                const int newest = ends.newestYear();
                const PeriodGap gap =
                    !ends.empty() && y > newest + 1 ? PeriodGap{newest + 1, 1, 0} : PeriodGap{y, 1, s - 1};
                laterYears.emplace(ImportProblemKind::AfterGap, stopAt(gap));
                refuse(imported, laterYears->first, laterYears->second);
            }
            continue;
        }
        if (last == 0 && !ends.empty() && !yearEnded) {
            if (const auto unended = unendedYearBefore(withDraws(history, plan.append), draw.period)) {
                plan.unended = unended;
                laterYears.emplace(ImportProblemKind::YearNotEnded, yearNotEndedText(*unended));
                refuse(imported, laterYears->first, laterYears->second);
                continue;
            }
        }
        plan.append.push_back(draw);
        ends.take(draw.period);
    }
    sortByLine(plan.problems);
    return plan;
}

namespace {

// The outcome of a plan once the history file took what it took.
ImportOutcome importOutcome(const ImportFile& file, ImportPlan plan, const HistoryAppend& applied) {
    ImportOutcome outcome;
    outcome.present = plan.present;
    outcome.leftOut = plan.leftOut;
    outcome.problems = std::move(plan.problems);
    if (!applied.complete()) {
        std::map<std::string, std::size_t> lineOf;
        for (const ImportedDraw& imported : file.draws)
            lineOf.emplace(imported.draw.period, imported.line);
        for (std::size_t k = applied.written.size(); k < plan.append.size(); ++k)
            outcome.problems.push_back({lineOf[plan.append[k].period], plan.append[k].period,
                                        ImportProblemKind::Unwritten,
                                        "历史数据文件没能写入" + applied.unwrittenYear + "年的数据"});
        sortByLine(outcome.problems);
    }
    outcome.appended = applied.written;
    outcome.unended = plan.unended;
    outcome.skipped = file.skipped;
    outcome.skippedCount = file.skippedCount;
    outcome.foundNoDraw = file.draws.empty() && file.problems.empty();
    return outcome;
}

} // namespace

ImportOutcome importDraws(std::string_view fileBytes, const shell::AppDir& dir, const shell::LocalTime& today,
                          bool yearEnded) {
    const ImportFile file = parseImportFile(fileBytes);
    ImportPlan plan;
    const NewDrawsOutcome added = addNewDraws(dir, today, [&](const DrawHistory& history) {
        plan = planImport(file, history, yearEnded);
        return DrawChoice{plan.append, {}, file.listed, plan.unended};
    });
    if (added.append.refused()) {
        ImportOutcome refused;
        refused.refusal = added.append.failure;
        return refused;
    }
    ImportOutcome outcome = importOutcome(file, std::move(plan), added.append);
    outcome.check = added.check;
    outcome.historyBefore = added.before;
    outcome.listed = file.listed;
    return outcome;
}

std::string importProblemText(const ImportProblem& problem) {
    std::string text = "第" + std::to_string(problem.line) + "行";
    if (!problem.period.empty())
        text += " " + problem.period + "期";
    text += "：";
    switch (problem.kind) {
    case ImportProblemKind::Malformed:
        text += "格式不对";
        break;
    case ImportProblemKind::LastTooLarge:
        text += "末位号码不对";
        break;
    case ImportProblemKind::Duplicate:
        text += "期号重复";
        break;
    case ImportProblemKind::Differs:
        text += "与历史数据不一致，没有改动";
        break;
    case ImportProblemKind::NotInHistory:
        text += "不在历史数据中";
        break;
    case ImportProblemKind::AfterGap:
        text += "前面缺期";
        break;
    case ImportProblemKind::Unwritten:
        text += "没能写入";
        break;
    case ImportProblemKind::YearNotEnded:
        text += "新一年的数据没有导入";
        break;
    }
    if (!problem.detail.empty())
        text += "（" + problem.detail + "）";
    return text;
}

std::string importSummaryText(const ImportOutcome& outcome, std::size_t maxLines) {
    if (outcome.refusal)
        return outcome.refusal->message;
    std::string text;
    if (outcome.foundNoDraw)
        return std::string(kNoDrawInFileMessage) + skippedLinesText(outcome.skipped, outcome.skippedCount);
    if (outcome.appended.empty())
        text = "没有导入新的开奖数据。";
    else if (outcome.appended.size() == 1)
        text = "导入了1期开奖数据：" + outcome.appended.front().period + "期。";
    else
        text = "导入了" + std::to_string(outcome.appended.size()) + "期开奖数据：" + outcome.appended.front().period +
               "至" + outcome.appended.back().period + "期。";
    if (outcome.present > 0)
        text += "\n文件中另有" + std::to_string(outcome.present) + "期已在历史数据中，号码一致。";
    if (outcome.leftOut > 0)
        text += "\n早于历史数据首期（或不足一整年）的" + std::to_string(outcome.leftOut) + "期没有导入。";
    if (!outcome.problems.empty()) {
        text += "\n以下" + std::to_string(outcome.problems.size()) + "行没有导入：";
        for (std::size_t i = 0; i < outcome.problems.size() && i < maxLines; ++i)
            text += "\n" + importProblemText(outcome.problems[i]);
        if (outcome.problems.size() > maxLines)
            text += "\n……另有" + std::to_string(outcome.problems.size() - maxLines) + "行";
    }
    text += skippedLinesText(outcome.skipped, outcome.skippedCount);
    if (!outcome.check.clean())
        text += "\n" + historyWarningText(outcome.check);
    return text;
}

std::string skippedLineText(const SkippedLine& skipped) {
    return "第" + std::to_string(skipped.line) + "行：不含开奖号码，已跳过（“" + skipped.excerpt + "”）";
}

std::string skippedLinesText(const std::vector<SkippedLine>& skipped, std::size_t count, std::size_t maxLines) {
    if (count == 0)
        return {};
    std::string text = "\n跳过了" + std::to_string(count) + "行不含开奖号码的文字（表头或说明）：";
    std::size_t named = 0;
    for (; named < skipped.size() && named < maxLines; ++named)
        text += "\n" + skippedLineText(skipped[named]);
    if (count > named)
        text += "\n……另有" + std::to_string(count - named) + "行";
    return text;
}

std::string unreadableImportFileMessage(std::string_view path) {
    return "对不起，无法读取开奖数据文件：" + std::string(path);
}

Result<std::string> readImportFile(const std::string& path) {
    Result<std::string> read = shell::readFileCapped(path, kMaxImportFileBytes);
    if (!read && read.code() != ErrorCode::TooLarge)
        return Error{unreadableImportFileMessage(path), read.code()};
    return read;
}

} // namespace qxc::draws
