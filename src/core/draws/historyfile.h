#pragma once
// The draw history file data\CPdata\qxcdata.h: one section "h", one line per year,
// "YYYY=" followed by the year's draws, 8 characters each (6 digits, 2-digit last
// position), without separators. A draw's sequence number is its place in the line.

#include <string>
#include <string_view>

#include "core/draws/drawrecord.h"
#include "core/shell/result.h"

namespace qxc::draws {

inline constexpr std::string_view kHistorySection = "h";

// The draws of the body of section h (its lines joined by CR LF), in file order.
// A line too short for one group gives no draw; characters after the last whole
// group are ignored.
DrawHistory parseHistorySection(std::string_view sectionBody);

// Reads the history file; a missing file or one without section h gives no draws.
DrawHistory loadHistory(const std::string& path);

// Appends one draw to the end of its year's line (a new line for a new year), as
// the web update and hand entry do. Only the draw's digits and last position are
// stored; its period's first four characters name the year. False, with the file
// untouched, when the digits are not 6 characters or the last position not 2 (the
// year's line would no longer split into its draws), or when the file could not be
// written.
bool appendDraw(const std::string& path, const DrawRecord& draw);

// The whole history file text for draws (section h, one line per year, CR LF).
// Every year must start at sequence 001 and run without gaps; otherwise an error
// naming the first period that breaks the rule.
Result<std::string> historyFileText(const DrawHistory& draws);

// Reads the public plain history, one draw a line: "PERIOD DIGITS6 LAST2"
// ("2020118 751168 14"). Blank lines are skipped; any other malformed line is an
// error naming its line number.
Result<DrawHistory> parsePlainHistory(std::string_view text);

// Drops the leading draws of a first year that does not start at sequence 001
// (the file cannot hold them).
DrawHistory fromFirstCompleteYear(const DrawHistory& draws);

} // namespace qxc::draws
