/*
 * Looks in today's era for results that fair draws almost never give, and words them for the user.
 * drawAlarms reduces the history to an EraSeries, compares its last two draws, then walks the
 * omission table built from the same series. drawAlarmText renders the findings in the order they
 * were added, with chanceText formatting the probabilities. Nothing is kept between calls.
 */
#include "core/fairness/drawalarm.h"

#include <cmath>
#include <cstdio>

#include "core/draws/game.h"
#include "core/fairness/omissiontable.h"

namespace qxc::fairness {

std::vector<DrawAlarm> drawAlarms(const draws::DrawHistory& history) {
    std::vector<DrawAlarm> alarms;
    const EraSeries series = eraSeries(history, draws::Era::Today);
    const int n = series.draws();
    if (n == 0)
        return alarms;
    // A repeat needs two draws. The seven value vectors all have length n, so one index reads the
    // same draw at every position.
    if (n >= 2) {
        bool same = true;
        for (const auto& values : series.values)
            same = same && values[static_cast<std::size_t>(n - 1)] == values[static_cast<std::size_t>(n - 2)];
        if (same) {
            DrawAlarm alarm;
            alarm.kind = DrawAlarm::Kind::Repeated;
            alarm.period = series.periods.back();
            alarm.chance = 1.0 / static_cast<double>(draws::numberCount(draws::Era::Today));
            alarms.push_back(alarm);
        }
    }
    const OmissionTable table = omissionTable(series);
    bool extremeNamed = false;
    for (std::size_t i = 0; i < table.cells.size(); ++i) {
        const OmissionCell& cell = table.cells[i];
        const int limit = cell.position == draws::kPositions ? kLastAbsenceAlarm : kFrontAbsenceAlarm;
        // An omission equal to the limit already counts: a front digit is reported at 200 draws, a
        // last number only from 300.
        if (cell.current < limit)
            continue;
        alarms.push_back({DrawAlarm::Kind::Absent, {}, cell.position, cell.value, cell.current, cell.pCurrent});
        extremeNamed = extremeNamed || i == table.extremeCell;
    }
    // Left out when the most extreme cell already has its Absent alarm, so one absence is not told
    // twice. The chance given is pTable, for the whole table, not the cell's own pCurrent.
    if (table.pTable < kTableAlarmChance && !extremeNamed) {
        const OmissionCell& cell = table.cells[table.extremeCell];
        alarms.push_back({DrawAlarm::Kind::Table, {}, cell.position, cell.value, cell.current, table.pTable});
    }
    return alarms;
}

std::string chanceText(double chance) {
    char text[64];
    if (chance >= 1.0)
        return "100%";
    // %.2g changes to exponent notation below 0.0001, and a chance of 1e-6 is 0.0001 %, so this
    // bound keeps small percents in plain decimals.
    if (chance >= 1e-6) {
        // Two significant digits, but no "1e+02%": a chance from 10 % on in whole percents,
        // from 99 % on with one decimal so that it never rounds up to a certainty.
        const double percent = chance * 100.0;
        std::snprintf(text, sizeof text,
                      percent >= 99.0   ? "%.1f%%"
                      : percent >= 10.0 ? "%.0f%%"
                                        : "%.2g%%",
                      percent >= 99.0 ? std::floor(percent * 10.0) / 10.0 : percent);
        return text;
    }
    // For 7.6e-10 the logarithm is about −9.12, floored to −10; the mantissa is then 7.6 and the
    // digits of 10 become superscripts behind the minus sign.
    const int exponent = static_cast<int>(std::floor(std::log10(chance)));
    std::snprintf(text, sizeof text, "%.1f×10", chance / std::pow(10.0, exponent));
    std::string result = text;
    static constexpr const char* superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    result += "⁻";
    for (char digit : std::to_string(-exponent))
        result += superscripts[digit - '0'];
    return result;
}

namespace {
std::string cellText(const DrawAlarm& alarm) {
    const bool last = alarm.position == draws::kPositions;
    char value[8];
    // Last numbers are padded to two digits: 3 shows as 03 there, but as 3 at a front position.
    std::snprintf(value, sizeof value, last ? "%02d" : "%d", alarm.value);
    return std::string(last ? "第7位（末位）的号码" : "第" + std::to_string(alarm.position) + "位的数字") + value +
           "已连续" + std::to_string(alarm.absent) + "期未开出";
}
} // namespace

std::string drawAlarmText(const std::vector<DrawAlarm>& alarms) {
    if (alarms.empty())
        return {};
    std::string text = "开奖数据异常提示：";
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        const DrawAlarm& alarm = alarms[i];
        if (i > 0)
            text += "；";
        switch (alarm.kind) {
        case DrawAlarm::Kind::Repeated:
            text += "第" + alarm.period + "期与上一期七个位置完全相同（公平开奖下的机会为" + chanceText(alarm.chance) +
                    "）";
            break;
        case DrawAlarm::Kind::Absent:
            text += cellText(alarm) + "（公平开奖下这一格如此的机会为" + chanceText(alarm.chance) + "）";
            break;
        case DrawAlarm::Kind::Table:
            text +=
                cellText(alarm) + "（公平开奖下全表任何一格遗漏到这种程度的机会为" + chanceText(alarm.chance) + "）";
            break;
        }
    }
    // This sentence tells the user that the draws are already stored, so the text fits only after
    // saving.
    text += "。数据已保存，请核对开奖来源。";
    return text;
}

} // namespace qxc::fairness
