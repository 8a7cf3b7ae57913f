#include "core/draws/webpagescan.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>

#include "core/draws/game.h"
#include "core/draws/historyfile.h"
#include "core/draws/stalehistory.h"
#include "core/shell/anytext.h"
#include "core/shell/codepoints.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::draws {

namespace {

constexpr std::string_view kDigitsMarker = "fred";
constexpr std::string_view kLastEnd = "</font>";
constexpr std::size_t kDigitsOffset = 6; // characters from the "f" of "fred" to the first digit
constexpr std::size_t kDigitsWindow = 12;
constexpr std::size_t kLastSearchOffset = 20; // characters from the first digit
constexpr int kLastSequence = 999;            // a period has three sequence digits
constexpr int kLastYear = 9999;

// The byte offset count characters after offset; the text's end when it is shorter.
std::size_t advanceChars(std::string_view text, std::size_t offset, std::size_t count) {
    for (std::size_t i = 0; i < count && offset < text.size(); ++i)
        offset += shell::charLengthAt(text, offset);
    return offset;
}

// Every place of every period cell ">" + kPeriodChars digits + "<" in the page, keyed by
// the period as a number, in page order, found in one pass.
std::unordered_map<int, std::vector<std::size_t>> periodCells(std::string_view page) {
    std::unordered_map<int, std::vector<std::size_t>> cells;
    constexpr std::size_t kCellLength = kPeriodChars + 2; // ">", the period, "<"
    for (std::size_t i = page.find('>'); i != std::string_view::npos; i = page.find('>', i + 1)) {
        if (page.size() - i < kCellLength)
            break;
        if (page[i + kPeriodChars + 1] != '<')
            continue;
        int period = 0;
        bool digits = true;
        for (std::size_t k = 1; k <= kPeriodChars && digits; ++k) {
            digits = shell::isAsciiDigit(page[i + k]);
            period = period * 10 + (page[i + k] - '0');
        }
        if (digits)
            cells[period].push_back(i);
    }
    return cells;
}

std::string periodText(int year, int sequence) {
    return std::to_string(year) + shell::zeroPadded(sequence, static_cast<int>(kSequenceChars));
}

std::string drawText(const DrawRecord& draw) { return draw.digits + " " + draw.last; }

// The next occurrence of a needle at or after a place. It remembers what earlier
// searches covered, so that however the searches jump about, no stretch of the page
// is searched twice: a page whose markers all point at one far-away text costs one
// walk, not one per period.
class NextFinder {
public:
    NextFinder(std::string_view text, std::string_view needle) : m_text(text), m_needle(needle) {}

    std::size_t from(std::size_t start) {
        if (start >= m_text.size())
            return std::string_view::npos;
        auto after = m_known.upper_bound(start);
        if (after != m_known.begin()) {
            const auto covering = std::prev(after);
            // No occurrence starts between a search's start and its result.
            if (start <= covering->second)
                return covering->second;
        }
        const std::size_t limit = after == m_known.end() ? m_text.size() : after->first;
        const std::size_t span = std::min(m_text.size(), limit + m_needle.size() - 1) - start;
        const std::size_t found = m_text.substr(start, span).find(m_needle);
        std::size_t result = std::string_view::npos;
        if (found != std::string_view::npos)
            result = start + found;
        else if (after != m_known.end())
            result = after->second;
        m_known.emplace(start, result);
        return result;
    }

private:
    std::string_view m_text;
    std::string_view m_needle;
    std::map<std::size_t, std::size_t> m_known; // search start -> its result
};

class PageReader {
public:
    explicit PageReader(std::string_view page)
        : m_page(page), m_cells(periodCells(page)), m_fred(page, kDigitsMarker), m_close(page, ">"),
          m_fontEnd(page, kLastEnd) {}

    // Whether the page names period year * 1000 + sequence in a cell.
    bool names(int year, int sequence) const { return m_cells.count(year * 1000 + sequence) > 0; }
    const std::unordered_map<int, std::vector<std::size_t>>& cells() const { return m_cells; }

    // The draw of period year * 1000 + sequence at its first cell, when the page holds a well-formed one.
    bool read(int year, int sequence, DrawRecord& draw) {
        const auto cell = m_cells.find(year * 1000 + sequence);
        return cell != m_cells.end() && readAt(cell->second.front(), periodText(year, sequence), draw);
    }

    // The draw of period read from the cell at place.
    bool readAt(std::size_t place, const std::string& period, DrawRecord& draw) {
        const std::size_t fred = m_fred.from(place);
        if (fred == std::string_view::npos)
            return false;
        const std::size_t digitsStart = advanceChars(m_page, fred, kDigitsOffset);
        const std::size_t digitsEnd = advanceChars(m_page, digitsStart, kDigitsWindow);
        std::string digits;
        for (const char c : m_page.substr(digitsStart, digitsEnd - digitsStart)) {
            if (c == ',')
                continue;
            if (!shell::isAsciiDigit(c) || digits.size() == kFrontPositions)
                return false;
            digits += c;
        }

        const std::size_t searchFrom = advanceChars(m_page, digitsStart, kLastSearchOffset);
        const std::size_t open = m_close.from(searchFrom);
        const std::size_t end = m_fontEnd.from(searchFrom);
        if (open == std::string_view::npos || end == std::string_view::npos || end <= open)
            return false;
        const std::string_view last = m_page.substr(open + 1, end - open - 1);
        if (last.empty() || last.size() > kLastChars || !shell::isAsciiDigit(last.front()) ||
            !shell::isAsciiDigit(last.back()))
            return false;
        std::string lastText(last);
        if (lastText.size() < kLastChars)
            lastText.insert(lastText.begin(), '0');
        const DrawRecord found{period, std::move(digits), std::move(lastText)};
        if (!isWellFormedDraw(found))
            return false;
        draw = found;
        return true;
    }

private:
    std::string_view m_page;
    std::unordered_map<int, std::vector<std::size_t>> m_cells;
    NextFinder m_fred;
    NextFinder m_close;
    NextFinder m_fontEnd;
};

} // namespace

namespace {

// A period the page lists twice with other numbers, or lists with other numbers than
// the history's: the page cannot be trusted, and this says why. Empty when none.
std::string pageConflict(PageReader& reader, const DrawHistory& history) {
    std::unordered_map<std::string, const DrawRecord*> held;
    held.reserve(history.size());
    for (const DrawRecord& draw : history)
        held.emplace(draw.period, &draw);
    std::vector<std::pair<std::size_t, int>> cells; // page order, so that the first fault is named
    for (const auto& [period, places] : reader.cells())
        cells.emplace_back(places.front(), period);
    std::sort(cells.begin(), cells.end());
    for (const auto& [first, number] : cells) {
        const std::string period = std::to_string(number);
        if (!isPeriod(period))
            continue;
        const std::vector<std::size_t>& places = reader.cells().at(number);
        DrawRecord draw;
        bool known = false;
        for (const std::size_t place : places) {
            DrawRecord other;
            if (!reader.readAt(place, period, other))
                continue;
            if (!known) {
                draw = other;
                known = true;
            } else if (!(other == draw)) {
                return "开奖结果页面不可信：它列出两次第" + period + "期，号码不同（" + drawText(draw) + "，" +
                       drawText(other) + "），本次没有更新任何开奖数据。";
            }
        }
        const auto ours = held.find(period);
        if (known && ours != held.end() && !(*ours->second == draw))
            return "开奖结果页面与历史数据不一致：第" + period + "期页面为" + drawText(draw) + "，历史数据为" +
                   drawText(*ours->second) + "，本次没有更新任何开奖数据。请核对后再试。";
    }
    return {};
}

} // namespace

PageScan scanResultsPage(std::string_view pageText, const DrawHistory& history, int currentYear, bool yearEnded) {
    PageScan scan;
    int newestYear = -1;
    int newestSequence = 0;
    if (!history.empty() && !splitPeriod(history.back().period, newestYear, newestSequence))
        return scan;
    // A year before 1000 would not give a 4-digit period.
    const int firstYear = history.empty() ? currentYear : newestYear;
    if (firstYear < 1000 || currentYear < firstYear)
        return scan;

    PageReader reader(pageText);
    if (std::string conflict = pageConflict(reader, history); !conflict.empty()) {
        scan.refusal = Error{std::move(conflict), ErrorCode::Refused};
        return scan;
    }

    // The years the page names, ascending: a year the history holds grows from its
    // newest draw on (an earlier year than the newest one too), the year after the
    // newest begins at 001, any other year cannot follow.
    std::vector<int> years;
    for (const auto& [period, places] : reader.cells())
        years.push_back(period / 1000);
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());

    YearEnds ends(history);
    for (const int year : years) {
        if (year < 1000 || year > std::min(currentYear, kLastYear))
            continue;
        const int held = ends.lastOf(year);
        if (history.empty() ? year != currentYear : held == 0 && year != ends.newestYear() + 1)
            continue;
        if (held == 0 && !history.empty() && !yearEnded) {
            // The first draw of a new year waits while the year before seems to end early.
            if (const auto unended = unendedYearBefore(withDraws(history, scan.draws), periodText(year, 1))) {
                if (reader.names(year, 1))
                    scan.unended = unended;
                break;
            }
        }
        int sequence = held + 1;
        for (; sequence <= kLastSequence; ++sequence) {
            DrawRecord draw;
            if (!reader.read(year, sequence, draw))
                break;
            ends.take(draw.period);
            scan.draws.push_back(std::move(draw));
        }
        if (sequence <= kLastSequence && reader.names(year, sequence) && scan.notice.empty())
            scan.notice = "开奖结果页面中第" + periodText(year, sequence) + "期的号码无法读出，该期及" +
                          std::to_string(year) + "年其后的开奖数据没有更新。";
    }
    return scan;
}

PageScan scanResultsPageFile(const std::string& pagePath, const DrawHistory& history, int currentYear) {
    return scanResultsPage(readResultsPage(pagePath), history, currentYear);
}

std::vector<std::string> pagePeriods(std::string_view pageText) {
    std::vector<std::pair<std::size_t, int>> cells;
    for (const auto& [period, places] : periodCells(pageText))
        cells.emplace_back(places.front(), period);
    std::sort(cells.begin(), cells.end());
    std::vector<std::string> periods;
    periods.reserve(cells.size());
    for (const auto& cell : cells)
        periods.push_back(std::to_string(cell.second));
    return periods;
}

PageScan scanResultsPage(std::string_view pageText, const DrawHistory& history, const shell::LocalTime& today,
                         bool yearEnded) {
    PageScan scan = scanResultsPage(pageText, history, today.year, yearEnded);
    const auto implausible = [&today](const std::string& period) { return !mayBeDrawnBy(period, today); };
    // The draws taken first, then every other period the page names: one period that
    // cannot have been drawn makes the whole page untrustworthy, the true draws beside
    // it too.
    std::vector<std::string> periods;
    for (const DrawRecord& draw : scan.draws)
        periods.push_back(draw.period);
    const std::vector<std::string> named = pagePeriods(pageText);
    periods.insert(periods.end(), named.begin(), named.end());
    for (const std::string& period : periods) {
        if (implausible(period)) {
            PageScan refused;
            refused.implausiblePeriod = period;
            refused.refusal = Error{implausiblePageMessage(period), ErrorCode::Refused};
            return refused;
        }
    }
    return scan;
}

PageScan scanResultsPageFile(const std::string& pagePath, const DrawHistory& history, const shell::LocalTime& today) {
    return scanResultsPage(readResultsPage(pagePath), history, today);
}

std::string resultsPageText(std::string_view bytes) {
    // UTF-16 without a byte-order mark: most of its ASCII characters have a NUL beside
    // them, at odd places for little-endian, even ones for big-endian.
    if (bytes.size() >= 2 && bytes.substr(0, 2) != "\xFF\xFE" && bytes.substr(0, 2) != "\xFE\xFF") {
        std::size_t even = 0, odd = 0;
        const std::size_t units = std::min<std::size_t>(bytes.size() / 2, 4096);
        for (std::size_t i = 0; i < units; ++i) {
            even += bytes[2 * i] == '\0';
            odd += bytes[2 * i + 1] == '\0';
        }
        if (odd * 2 > units && even * 8 < units)
            return shell::textToUtf8(std::string("\xFF\xFE") + std::string(bytes));
        if (even * 2 > units && odd * 8 < units)
            return shell::textToUtf8(std::string("\xFE\xFF") + std::string(bytes));
    }
    return shell::textToUtf8(bytes);
}

std::string readResultsPage(const std::string& pagePath) {
    const auto bytes = shell::readFileBytes(pagePath);
    return bytes ? resultsPageText(*bytes) : std::string();
}

std::string implausiblePageMessage(std::string_view period) {
    return "开奖结果页面不可信：它列出的第" + std::string(period) +
           "期按每周三期开奖到今天还不可能开出，本次没有更新任何开奖数据。";
}

} // namespace qxc::draws
