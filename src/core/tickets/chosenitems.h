#pragma once
// The chosen items of a ticket: the marked rows of the result grid, each form read
// by ticket generation's order of tests (stats::readTicketForm) and compiled into
// what the number enumeration tests and what the ticket file prints as a condition
// line. A marked row whose form no test recognises is ignored.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/game.h"
#include "core/stats/formdescription.h"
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
    std::array<DigitMask, draws::kFrontPositions> positions{kAllDigits, kAllDigits, kAllDigits,
                                                            kAllDigits, kAllDigits, kAllDigits};

    // Whole-number tests. A number read from a text that holds none is -1, which no
    // number satisfies.
    // The form as ticket generation reads it: 和除 modulus and 除和 divisor (size) with
    // their masks, the least and greatest of 不定位 and the groupings (low, high).
    stats::FormDescription form;
    std::string text;                                       // 特征连码 run, 重号 digits, 三重 text
    int target = -1;                                        // 和除 residue, 除和 total, 二码跨度 value
    DigitMask digitSet = 0;                                 // 不定位 digits
    std::array<DigitMask, draws::kFrontPositions> groups{}; // groupings: the group of each position
    int first = -1, second = -1; // 二码跨度: the first and last marked position (0-based)
    std::vector<int> killed;     // 末杀: last-position values removed (two-digit groups only)

    // True when the six digits (positions 1..6) pass this item's whole-number test;
    // per-position and last-position families always pass here.
    bool acceptsBody(const std::array<int, draws::kFrontPositions>& digits) const;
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
bool compileItem(std::string_view formText, std::string_view itemText, std::string_view latestDigits, ChosenItem& item);

// Whether a (form, item) pair given by hand is one generation reads as meant: the form
// is recognised and its parameters are usable, and the item has the shape of that
// form's candidates (the texts the statistics run and the pattern-form view write).
// nullopt when accepted; otherwise a sentence saying what the form's items look like
// (or that the form is not recognised). compileItem itself stays lenient, because the
// saved rows it reads are the program's own.
std::optional<std::string> itemTextProblem(std::string_view formText, std::string_view itemText);

} // namespace qxc::tickets
