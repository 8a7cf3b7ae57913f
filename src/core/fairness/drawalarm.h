#pragma once
// The alarm for a faulty draw: after new draws arrive, today's era of the history is
// checked for what fair draws almost never give. Nothing is refused; the user is told.

#include <string>
#include <vector>

#include "core/draws/drawrecord.h"

namespace qxc::fairness {

inline constexpr double kTableAlarmChance = 0.001; // P_TABLE below this
inline constexpr int kFrontAbsenceAlarm = 200;     // a front digit absent this many draws: 0.9^200 ≈ 7e-10
inline constexpr int kLastAbsenceAlarm = 300;      // a last number absent this many: (14/15)^300 ≈ 1e-9

struct DrawAlarm {
    enum class Kind : unsigned char {
        Repeated, // the newest draw equals the one before in all seven positions
        Absent,   // a value not drawn in the era's last kFrontAbsenceAlarm (kLastAbsenceAlarm) draws
        Table,    // the omission table's most extreme cell has P_TABLE below kTableAlarmChance
    };
    Kind kind = Kind::Table;
    std::string period; // Repeated: the newest period
    int position = 0;   // Absent and Table: the cell
    int value = 0;
    int absent = 0;    // its current omission
    double chance = 1; // the chance of it under fair draws
};

// What today's era of history holds of these, in this order.
std::vector<DrawAlarm> drawAlarms(const draws::DrawHistory& history);

// "开奖数据异常提示：…" naming each finding and its chance, or empty when there is none.
std::string drawAlarmText(const std::vector<DrawAlarm>& alarms);
inline std::string drawAlarmText(const draws::DrawHistory& history) { return drawAlarmText(drawAlarms(history)); }

// A chance as a player reads it: "93%", "2.8%", "0.024%" down to 0.0001%, "7.6×10⁻¹⁰" below;
// "99.9%" for a chance just short of a certainty, "100%" for a certainty.
std::string chanceText(double chance);

} // namespace qxc::fairness
