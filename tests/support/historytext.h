#pragma once
// History files and plain draw lists for tests: the whole file text for a list of
// draws, one draw appended the program's way, and the public plain history read by
// the import's reader.

#include <string>
#include <string_view>
#include <utility>

#include "core/draws/drawimport.h"
#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/draws/historyfile.h"
#include "core/shell/result.h"
#include "core/shell/textutil.h"

namespace qxc::testing {

// A draw as the tests write it: period, six digits, last number.
inline draws::DrawRecord draw(std::string period, std::string digits, std::string last) {
    return {std::move(period), std::move(digits), std::move(last)};
}

// The whole history file text for draws (section h, one line per year, CR LF), as
// the program's appends would leave it. Every year must start at sequence 001 and run
// without gaps; otherwise an error naming the first period that breaks the rule.
// YEAR001 .. YEAR<count>, the digits and the last number following from the sequence.
inline draws::DrawHistory numberedDraws(const std::string& year, int count) {
    draws::DrawHistory history;
    for (int s = 1; s <= count; ++s) {
        const std::string digit(1, char('0' + s % 10));
        const std::string sequence = std::to_string(1000 + s).substr(1);
        const std::string last = std::to_string(100 + s % 15).substr(1);
        history.push_back(draw(year + sequence, digit + digit + digit + "123", last));
    }
    return history;
}

inline Result<std::string> historyFileText(const draws::DrawHistory& draws) {
    std::string text = "[h]";
    std::string currentYear;
    int previousSequence = 0;
    for (const draws::DrawRecord& draw : draws) {
        if (!draws::isWellFormedDraw(draw))
            return Error{"draw " + draw.period + " is not a draw of the game", ErrorCode::Malformed};
        const int sequence = draws::sequenceOf(draw.period);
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
            text += "\r\n" + year + "=";
            currentYear = year;
        }
        previousSequence = sequence;
        text += draw.digits + draw.last;
    }
    return text + "\r\n";
}

// appendDraws of one draw; false when it was not written.
inline bool appendDraw(const std::string& path, const draws::DrawRecord& draw) {
    const draws::HistoryAppend append = draws::appendDraws(path, {draw});
    return append.complete() && append.written.size() == 1;
}

// The draws of a plain list ("2020118 751168 14" a line) as the import reads them;
// empty when any line is not a draw.
inline draws::DrawHistory plainDraws(std::string_view text) {
    const draws::ImportFile file = draws::parseImportFile(text);
    draws::DrawHistory history;
    if (!file.problems.empty())
        return history;
    for (const draws::ImportedDraw& imported : file.draws)
        history.push_back(imported.draw);
    return history;
}

// Drops the leading draws of a first year that does not start at sequence 001 (the
// history file cannot hold them).
inline draws::DrawHistory fromFirstCompleteYear(const draws::DrawHistory& history) {
    if (history.empty() || draws::sequenceOf(history.front().period) == 1)
        return history;
    const std::string firstYear = history.front().period.substr(0, 4);
    auto keep = history.begin();
    while (keep != history.end() && keep->period.compare(0, 4, firstYear) == 0)
        ++keep;
    return draws::DrawHistory(keep, history.end());
}

} // namespace qxc::testing
