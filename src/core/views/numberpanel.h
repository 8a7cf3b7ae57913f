#pragma once
// The positional number panel Frame3 as state: 75 slots, each a number label and a
// selected flag. Slots 10(p−1) .. 10p−1 (0-based) form the row of position p = 1..6,
// slots 60..74 the last position. A number is identified by its label, not by its
// slot: sorting moves numbers between slots and carries their selection along.

#include <array>
#include <string>
#include <string_view>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/shell/colour.h"
#include "core/views/layoutkeys.h"
#include "core/views/panelselection.h"

namespace qxc::views {

namespace panel {
inline constexpr int kRows = draws::kPositions; // positions 1..6 and the last position
inline constexpr int kLastRow = draws::kFrontPositions;
inline constexpr int kLastRowFirstSlot = draws::kFrontSlots;
inline constexpr std::string_view kTemperatureCaption = "按温度排序"; // rows in ball-value order
inline constexpr std::string_view kBallValueCaption = "按球值排序";   // rows in temperature order
inline constexpr std::string_view kAllCaption = "全";
inline constexpr std::string_view kInvertCaption = "反";
inline constexpr std::string_view kTip = "定位选择号球，可拖动，右击关闭";
inline constexpr std::string_view kDesignRequirement = "共1000注";
inline constexpr Rgb kSelectedColour = 0xFFFFFF; // number label of a selected ball
inline constexpr Rgb kUnselectedColour = 0x808080;
} // namespace panel

class NumberPanelState {
public:
    enum class Order { BallValue, Temperature };

    // Every ball selected, every row in ball-value order.
    NumberPanelState();

    // The panel as the settings store it: hqxz (selected flags), hqsz (labels) and
    // c4 (the sort button's caption). An unusable hqxz keeps every ball selected; an
    // unusable hqsz, or one whose row is not an ordering of that row's numbers,
    // keeps ball-value order; c4 "按球值排序" means temperature order, anything else
    // ball-value order.
    static NumberPanelState fromSettings(std::string_view hqxz, std::string_view hqsz, std::string_view c4);
    std::string hqxzText() const;
    std::string hqszText() const;
    std::string c4Text() const { return std::string(sortCaption()); }

    // Slot 0..74.
    const std::string& label(int slot) const { return m_labels[static_cast<std::size_t>(slot)]; }
    bool selected(int slot) const { return m_selected[static_cast<std::size_t>(slot)]; }
    static int rowOf(int slot) {
        return slot < panel::kLastRowFirstSlot ? slot / draws::kDigitValues : panel::kLastRow;
    }

    // A click on a number label.
    void toggle(int slot);
    // "全" and "反".
    void selectAll();
    void invert();

    Order order() const { return m_order; }
    // The sort button's caption: what a click on it will do.
    std::string_view sortCaption() const {
        return m_order == Order::BallValue ? panel::kTemperatureCaption : panel::kBallValueCaption;
    }
    // The sort button: temperature order from ball-value order and back.
    void toggleSort(const draws::DrawHistory& history);
    // Every row ordered by heat over history (oldest first): heat(v) adds the row
    // number r (1 = the oldest draw) of every draw with value v, walking from the
    // newest draw back until every value of the row has heat; greatest heat first,
    // ties the greater value first.
    void sortByTemperature(const draws::DrawHistory& history);
    void sortByBallValue();

    // A click on 组合项目 of a result row: six "-"-separated fields set rows 1..6 (a
    // field "*" selects the whole row; in a form containing "0-0" the listed digits
    // are the ones deselected); a 末杀 item sets the last position (its numbers are
    // deselected, the others selected). False, with nothing changed, for any other
    // item.
    bool loadItem(std::string_view formText, std::string_view itemText);

    // n_1 × … × n_7, the selected slots of each row multiplied (bets).
    long long betCount() const;
    // Label4: "投注需" + betCount() + "注".
    std::string requirementText() const;

    // What ticket generation reads while the panel is shown.
    PanelSelection selection() const;
    // Selects exactly the numbers of selection, wherever the order has put their balls.
    void select(const PanelSelection& selection);

private:
    void relabel(int row, const std::array<int, draws::kLastValues>& values);

    BallCaptions m_labels;
    std::array<bool, kBallCount> m_selected{};
    Order m_order = Order::BallValue;
};

} // namespace qxc::views
