#pragma once
// The history grid's interactions: typing in the newest draw by hand (right click
// over the main digits), and widening the grid over the newest periods.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/shell/result.h"

namespace qxc::draws {

// The period offered for the next draw: the newest period read as a number plus one,
// in plain decimal ("2006153" after "2006152"; the sequence does not roll over into
// a new year by itself). A history without draws, or a newest period that does not
// read as a number, counts as 0 and offers "1".
std::string nextPeriodText(const DrawHistory& history);

// The input box: prompt, title and preset answer (next + one blank).
std::string manualEntryPrompt(std::string_view next);
std::string manualEntryTitle(std::string_view next);
std::string manualEntryPreset(std::string_view next);

// A hand-entered answer is 17 characters: the period (1-7), a separator (8), the six
// main digits (9-14), a separator (15), the last position (16-17), as in
// "2006001 123456 14". The separators may be any character.
inline constexpr std::size_t kManualEntryLength = kPeriodChars + 1 + kFrontPositions + 1 + kLastChars;

enum class ManualEntryVerdict {
    Ignored,  // an empty answer (a cancelled box): nothing happens
    Refused,  // anything else that is not a draw to append: the user is told, nothing is stored
    Accepted, // a draw to append to the grid, the history and the file
};

struct ManualEntry {
    ManualEntryVerdict verdict = ManualEntryVerdict::Ignored;
    DrawRecord draw; // when accepted
    // When refused, with the message to show: Malformed for an answer that is not a
    // draw, Refused for a draw whose period does not follow.
    std::optional<Error> refusal;
    std::string message() const { return refusal ? refusal->message : std::string(); }
};

// Reads the answer of the input box (UTF-8, counted in characters) for a draw to
// follow the newest draw of history. A draw is accepted only with a period of 7
// digits, six digits and a last position 00..14, and only when its period follows
// the newest period: the next sequence of the same year, or 001 of the next year, or
// it continues an earlier year the history holds (the next sequence of that year).
// The history file keeps no periods, only draws in order, so anything else stored
// as typed would shift or renumber the year's draws in the file for good. With no
// newest period of 7 digits, any well-formed period follows.
ManualEntry readManualEntry(std::string_view answer, const DrawHistory& history);

// An answer of another length than kManualEntryLength (typed characters counted).
std::string manualEntryLengthMessage(std::size_t typed);

inline constexpr std::string_view kManualEntryRefusedMessage =
    "对不起，您输入的开奖号码格式不对，没有保存！期号须为7位数字，开奖正号须为6位数字，"
    "末位须为00至14，格式例为“2006001 123456 14”。";
// When the period does not follow the newest one (next = nextPeriodText).
std::string periodOutOfOrderMessage(std::string_view period, std::string_view next);

} // namespace qxc::draws
