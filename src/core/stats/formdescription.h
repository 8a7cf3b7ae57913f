#pragma once
// What a pattern form (组合形态) is once its text has been read: its family and the
// parameters of that family. The catalogue builds its forms as descriptions, and the
// three readers below take a form text apart into one.
//
// Three commands read form texts, each by its own order of tests, and on the
// catalogue's texts all three give the same family:
//   recognizeForm   the matching order: verification and the literal hit rules;
//   readViewForm    the pattern-form view's order (stricter on lengths and names,
//                   splits the 遗漏 families, reads a position code);
//   readTicketForm  ticket generation's order (its own places for some masks).
// They differ on texts the catalogue never makes, and those differences are kept:
// each order belongs to the command that uses it. Each family's test in each order
// is its record's (family.h, stats/families/); the orders are the lookup's
// (families.cpp).

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/draws/game.h"

namespace qxc::stats {

enum class Family {
    RepeatDigit,        // 重号: every digit of the item occurs at least twice
    TripleDigit,        // 三重: the digit occurs at least three times
    RunInNumber,        // 特征连码: the item stands contiguously in the six digits
    RepeatFromPrevious, // 出号再现: marked positions equal the previous draw's
    UnplacedDigits,     // 不定位: how many of the set's digits occur, within a..b
    OnePositionSet,     // 极限遗漏1位: one position's digit in a set
    TwoPositionSets,    // 极限遗漏2位: two positions' digits in their sets
    PositionRuns,       // 粘连遗漏3/4/5位: marked positions' digits in runs of consecutive digits
    LastExcluded,       // 末杀: the last position is none of the item's numbers
    PositionSpan,       // 二码跨度: (d_p − d_q) mod 10
    OddEven,            // 奇偶分布
    BigSmall,           // 大小分布
    PrimeComposite,     // 质合分布
    SumModulo,          // 和除: sum of marked digits mod m
    ResidueSum,         // 除和: sum of (marked digit mod d)
    Grouping,           // 隔 s 分组 / 随机 n 分组: positions whose digit is in its group, within a..b
    PositionCode,       // 位码: only recognised from texts, never made by the catalogue
};

// The digits of the "1" class of a distribution family (odd, big, prime), bit d for
// digit d; 0 for a family that is not a distribution.
unsigned oneClassDigits(Family family);
inline constexpr std::size_t kFamilyCount = 17; // the enumerators of Family

// The digit orders of a grouping form: the name its text gives them ("隔2", "随机10",
// the text before "分组") and their number, 1..6 for 隔 s and 11..20 for 随机 n
// (n + 10); 0 when the text names none of these.
struct FormGrouping {
    std::string name;
    int number = 0;

    friend bool operator==(const FormGrouping& g, int n) { return g.number == n; }
    friend bool operator==(const FormGrouping& g, std::string_view n) { return g.name == n; }
    friend bool operator==(const FormGrouping&, const FormGrouping&) = default;
    friend std::ostream& operator<<(std::ostream& out, const FormGrouping& g) {
        return out << g.name << " (" << g.number << ")";
    }
};

struct FormDescription {
    Family family{};
    // The family's size parameter: the count of 重号, the run length of 特征连码, the
    // positions of 出号再现 (1 or 2), the set size of 不定位 and 极限遗漏, the run
    // length m of 粘连遗漏, m of 末杀, the modulus of 和除, the divisor of 除和, the
    // width of a grouping.
    int size = 0;
    std::uint8_t mask = 0; // bit p − 1 set: position p marked
    int low = 0, high = 0; // the bounds a..b of 不定位 and the groupings
    int positions = 0;     // the 遗漏 families: how many marked positions they test
    FormGrouping grouping;
    std::array<int, draws::kFrontPositions> widths{}; // 位码 as the view reads it: 1..9, or 10 for "*"
};

// The matching order; nullopt when no test applies. Numbers that are not digits read
// as −1, which no draw satisfies.
std::optional<FormDescription> recognizeForm(std::string_view formText);

// The view's order, without the "★全部形态" entry (the view handles it first). Any
// text that passes no other test is a position code: read from characters 3..8, or
// from positionCode when that is not empty (six characters, "*" or a digit 1..9);
// nullopt without a usable code. Numbers that are not digits read as 0.
std::optional<FormDescription> readViewForm(std::string_view formText, std::string_view positionCode = {});

// Ticket generation's order; nullopt when no test applies (the row is ignored).
// Numbers that are not digits read as −1.
std::optional<FormDescription> readTicketForm(std::string_view formText);

} // namespace qxc::stats
