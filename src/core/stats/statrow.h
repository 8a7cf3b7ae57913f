#pragma once
// StatRow: one row of the result grid and one line of the result files, nine text
// fields. The result file data\qxc\all holds one row a line, the fields joined by
// "|", GBK, CR LF, no header.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/result.h"

namespace qxc::stats {

enum StatColumn {
    Mark,            // "选": "√" when the user marked the row
    Form,            // "组合形态"
    Item,            // "组合项目"
    WantedIndex,     // "欲出概率"
    BetsNeeded,      // "所需注数"
    Occurrences,     // "出现次数"
    CurrentOmission, // "当前遗漏"
    Legend,          // "出  现  图  例"
    OrderKey,        // hidden: five digits, the row's place counted from the bottom of the run
    StatColumnCount
};

inline constexpr std::string_view kMarkText = "√";

struct StatRow {
    std::array<std::string, StatColumnCount> fields;

    const std::string& operator[](int column) const { return fields[column]; }
    std::string& operator[](int column) { return fields[column]; }
    bool operator==(const StatRow&) const = default;
};

// Rows made one at a time on request, for grids too large to hold as StatRows (a
// form view of a million items): count rows, rowAt(i) for i < count.
struct StatRowSource {
    std::size_t count = 0;
    std::function<StatRow(std::size_t)> rowAt;
};
StatRowSource rowSource(const std::vector<StatRow>& rows); // rows must outlive it

// The nine fields joined by "|" (no line break).
// The whole number at the start of a cell of a run ("137", "1713975"); 0 when the cell
// does not start with a digit.
long long leadingNumber(const std::string& cell);

std::string statRowLine(const StatRow& row);
// The first nine "|"-separated fields of line; nullopt when it has fewer.
std::optional<StatRow> parseStatRowLine(std::string_view line);

// The whole result file text: one line per row, each ended by CR LF.
std::string resultFileText(const std::vector<StatRow>& rows);
// Unwritable ("统计结果文件无法写入：PATH") when it cannot be written; the old file then stays.
Result<void> writeResultFile(const std::string& path, const std::vector<StatRow>& rows);
// Far above any result file a run writes (a few MB for every form and grouping).
inline constexpr std::uint64_t kMaxResultFileBytes = 64u << 20;
// The whole result file as UTF-8, read without blocking; empty when it is missing. An
// error naming the file when it is not a regular file, is larger than
// kMaxResultFileBytes (refused before reading) or cannot be read.
Result<std::string> readResultFileText(const std::string& path);
// The form texts listed in the result file (the second field of each line), as
// start-up fills the form list; a missing file gives none, and so does one that
// readResultFileText refuses (its message then in unread, when given).
std::vector<std::string> resultFileForms(const std::string& path, std::string* unread = nullptr);
// Every row of the result file; lines with fewer than nine fields are skipped.
std::vector<StatRow> readResultFile(const std::string& path);

} // namespace qxc::stats
