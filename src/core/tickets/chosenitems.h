#pragma once
// The chosen items of a ticket: the marked rows of the result grid, each recognised
// from its form text by the ticket's own order of tests and compiled into what the
// number enumeration tests and what the ticket file prints as a condition line.
//
// Tests, first match wins ("contains" = anywhere, "starts" = at character 1):
//   contains 不定位 · contains 码出 (groupings) · starts 位码 · starts 重号 · starts 三重 ·
//   starts 出号再现 · starts 奇偶分布 · starts 大小分布 · starts 质合分布 · starts 和除 ·
//   character 1 除 and character 3 和 · contains 遗漏 · starts 特征连码 · starts 二码跨度 ·
//   starts 末 (last-position kills).
// A marked row matching none of them is ignored. On the catalogue's form texts this
// order gives the same family as the recognition of stats/formmatch.h.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/statrow.h"

namespace qxc::tickets {

// In the order the ticket file prints their condition lines.
enum class ChosenFamily {
    PositionCode,       // 位码 (per position)
    Omission,           // 极限遗漏 / 粘连遗漏 (per position)
    Run,                // 特征连码
    Triple,             // 三重
    Repeat,             // 重号
    RepeatFromPrevious, // 出号再现 (the newest draw's digits put in the mask)
    Span,               // 二码跨度
    OddEven,            // 奇偶分布 (per position)
    BigSmall,           // 大小分布 (per position)
    PrimeComposite,     // 质合分布 (per position)
    SumModulo,          // 和除
    ResidueSum,         // 除和
    Unplaced,           // 不定位
    Grouping,           // 隔 s 分组 / 随机 n 分组
    LastKill,           // 末杀 (last position)
};

// Digits allowed at one position: bit d for digit d.
using DigitMask = std::uint16_t;
inline constexpr DigitMask kAllDigits = 0x3FF;

struct ChosenItem {
    ChosenFamily family = ChosenFamily::PositionCode;
    std::string line; // the condition line of the ticket file (UTF-8)

    // What every position allows; families without a per-position rule allow all.
    std::array<DigitMask, 6> positions{kAllDigits, kAllDigits, kAllDigits, kAllDigits, kAllDigits, kAllDigits};

    // Whole-number tests. A number read from a text that holds none is -1, which no
    // number satisfies.
    std::string text;         // 特征连码 run, 重号 digits, 三重 text
    std::uint8_t mask = 0;    // 和除 / 除和 / 二码跨度: bit p − 1 for a "●" at position p
    int modulus = 0;          // 和除 modulus, 除和 divisor
    int target = -1;          // 和除 residue, 除和 total, 二码跨度 value
    int low = -1, high = -1;  // 不定位 / groupings: least and greatest
    DigitMask digitSet = 0;   // 不定位 digits
    std::array<DigitMask, 6> groups{}; // groupings: the group of each position
    int first = -1, second = -1;       // 二码跨度: the first and last marked position (0-based)
    std::vector<int> killed;           // 末杀: last-position values removed (two-digit groups only)

    // True when the six digits (positions 1..6) pass this item's whole-number test;
    // per-position and last-position families always pass here.
    bool acceptsBody(const std::array<int, 6>& digits) const;
    bool hasWholeNumberTest() const;
};

struct ChosenItems {
    std::vector<ChosenItem> items; // family order, then row order within a family

    std::vector<std::string> conditionLines() const;
};

// The marked rows (column 0 not empty) of rows, in row order. latestDigits is the
// newest draw's main number (six characters), put in place of the "●" of 出号再现.
ChosenItems chosenItems(const std::vector<stats::StatRow>& rows, std::string_view latestDigits);

// One row as a chosen item, whether marked or not; false when no test recognises it.
bool compileItem(std::string_view formText, std::string_view itemText, std::string_view latestDigits,
                 ChosenItem& item);

} // namespace qxc::tickets
