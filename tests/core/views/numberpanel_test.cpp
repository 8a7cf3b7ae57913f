/*
 * Checks a seven-row number panel through its public calls: six digit rows of ten slots, then one
 * row of fifteen, in a single run of slots 0 to 74. A slot is a place on the panel, not a number;
 * sorting by heat moves numbers between slots, and the selection has to travel with them. The
 * tests therefore read rows back by label and compare selections by number. They go on to loading
 * items and to a round trip through the saved texts, damaged ones included.
 */
#include <gtest/gtest.h>

#include "core/shell/textutil.h"
#include "core/views/numberpanel.h"

using namespace qxc::views;
using qxc::draws::DrawHistory;

namespace {

// The labels of a row, left to right, and the selected ones.
std::string rowLabels(const NumberPanelState& panel, int row) {
    std::string out;
    // Rows 0 to 5 start at 0, 10 … 50 with ten slots; row 6 starts at 60 and runs to 74, so row *
    // 10 holds for it too.
    const int first = row * 10, size = row < 6 ? 10 : 15;
    for (int i = 0; i < size; ++i)
        out += (i ? " " : "") + panel.label(first + i);
    return out;
}

// Lists labels in slot order, not number order, so the same selection reads "3 7" or "7 3"
// depending on the sort.
std::string selectedOf(const NumberPanelState& panel, int row) {
    std::string out;
    const int first = row * 10, size = row < 6 ? 10 : 15;
    for (int i = 0; i < size; ++i)
        if (panel.selected(first + i))
            out += (out.empty() ? "" : " ") + panel.label(first + i);
    return out;
}

// Finds where a number stands now; -1 if the row has no such label.
int slotOf(const NumberPanelState& panel, int row, const std::string& label) {
    const int first = row * 10, size = row < 6 ? 10 : 15;
    for (int i = 0; i < size; ++i)
        if (panel.label(first + i) == label)
            return first + i;
    return -1;
}

} // namespace

TEST(NumberPanelState, SelectionCommandsAndRequirement) {
    NumberPanelState panel;
    // Everything starts selected: 10^6 digit combinations × 15 last balls = 15000000.
    EXPECT_EQ(panel.requirementText(), "投注需15000000注");
    EXPECT_EQ(panel.sortCaption(), "按温度排序");
    EXPECT_EQ(panel.selection(), PanelSelection::everything());

    panel.toggle(3);  // position 1, ball 3
    panel.toggle(65); // last position 05
    // One ball off in position 1 leaves 9, one off in the last leaves 14: 9 × 100000 × 14 =
    // 12600000.
    EXPECT_EQ(panel.betCount(), 9LL * 100000 * 14);
    const std::string before = panel.hqxzText();
    // The count is a product over the rows, so one empty row is enough to make it 0.
    panel.invert();
    EXPECT_EQ(panel.betCount(), 0); // positions 2..6 have nothing selected
    panel.invert();
    EXPECT_EQ(panel.hqxzText(), before);
    // Starts selectAll from a state with empty rows, so it has to fill them rather than find them
    // full.
    panel.invert();
    panel.selectAll();
    EXPECT_EQ(panel.betCount(), 15000000);

    for (int slot = 60; slot < 75; ++slot)
        panel.toggle(slot);
    EXPECT_EQ(panel.requirementText(), "投注需0注");
    panel.toggle(-1);
    panel.toggle(75); // outside the panel: nothing
    EXPECT_EQ(panel.betCount(), 0);
}

TEST(NumberPanelState, TemperatureSortCarriesTheSelectionByNumber) {
    // Newest first: position 1 holds 5, 5, 3, …; last position 01, 10, …
    DrawHistory history;
    // Oldest first, as the history is kept; the newest draw, 556789 with 10, weighs most.
    const char* draws[][2] = {{"012345", "00"}, {"123456", "14"}, {"234567", "03"},
                              {"345678", "10"}, {"567890", "01"}, {"556789", "10"}};
    for (int i = 0; i < 6; ++i)
        history.push_back({"2020" + qxc::shell::zeroPadded(i + 1, 3), draws[i][0], draws[i][1]});

    NumberPanelState panel;
    for (int slot = 0; slot < 10; ++slot)
        panel.toggle(slot);
    // The loop switched the row off, so these toggles switch 3 and 7 back on.
    panel.toggle(3);
    panel.toggle(7); // position 1: only 3 and 7
    for (int slot = 60; slot < 75; ++slot)
        if (slot != 61 && slot != 70)
            panel.toggle(slot); // last: only 01 and 10
    const PanelSelection chosen = panel.selection();

    panel.toggleSort(history);
    // The caption names the order the next toggle will give, not the one shown.
    EXPECT_EQ(panel.sortCaption(), "按球值排序");
    // Heat of position 1: 5 → 6 + 5, 3 → 4, 2 → 3, 1 → 2, 0 → 1; the others 0, greater first.
    EXPECT_EQ(rowLabels(panel, 0), "5 3 2 1 0 9 8 7 6 4");
    EXPECT_EQ(selectedOf(panel, 0), "3 7");
    // Last position: 10 → 6 + 4, 01 → 5, 03 → 3, 14 → 2, 00 → 1.
    EXPECT_EQ(rowLabels(panel, 6), "10 01 03 14 00 13 12 11 09 08 07 06 05 04 02");
    EXPECT_EQ(selectedOf(panel, 6), "10 01");
    EXPECT_EQ(panel.selection(), chosen);
    // 2 balls × 10^5 × 2 last balls = 400000; sorting must not change the count.
    EXPECT_EQ(panel.requirementText(), "投注需400000注");

    panel.toggleSort(history);
    EXPECT_EQ(panel.sortCaption(), "按温度排序");
    EXPECT_EQ(rowLabels(panel, 0), "0 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(panel.selection(), chosen);

    // The walk stops at the first draw after which every value has heat.
    DrawHistory all;
    for (int d = 0; d < 10; ++d)
        all.push_back({"x", std::string(6, static_cast<char>('0' + d)), "00"});
    all.insert(all.begin(), {"x", "999999", "00"}); // oldest: beyond the stop, never counted
    NumberPanelState walked;
    walked.sortByTemperature(all);
    EXPECT_EQ(rowLabels(walked, 0), "9 8 7 6 5 4 3 2 1 0"); // heat 11 for 9, not 12
    EXPECT_EQ(slotOf(walked, 0, "9"), 0);

    NumberPanelState empty;
    // Without draws no number has heat, and the tie rule, greater first, orders the whole row.
    empty.sortByTemperature({});
    EXPECT_EQ(rowLabels(empty, 3), "9 8 7 6 5 4 3 2 1 0");
    EXPECT_EQ(rowLabels(empty, 6), "14 13 12 11 10 09 08 07 06 05 04 03 02 01 00");
}

// A saved selection goes back onto the balls by number, whatever order the rows stand in.
TEST(NumberPanelState, SelectingASelectionFindsItsBallsWhereverTheyStand) {
    DrawHistory history;
    const char* draws[][2] = {{"012345", "00"}, {"123456", "14"}, {"234567", "03"}, {"556789", "10"}};
    for (int i = 0; i < 4; ++i)
        history.push_back({"2020" + qxc::shell::zeroPadded(i + 1, 3), draws[i][0], draws[i][1]});
    PanelSelection wanted = PanelSelection::everything();
    // Assigning {} clears the row's flags, so the next line leaves just 3 and 7.
    wanted.digits[0] = {};
    wanted.digits[0][3] = wanted.digits[0][7] = true;
    wanted.digits[5][0] = false;
    wanted.last = {};
    wanted.last[1] = wanted.last[10] = true;
    for (const bool sorted : {false, true}) {
        NumberPanelState panel;
        if (sorted)
            panel.toggleSort(history);
        // Empties the panel first, so the wanted balls must be switched on by select and cannot be
        // left over from the start.
        panel.invert();
        panel.select(wanted);
        EXPECT_EQ(panel.selection(), wanted) << sorted;
        // Heat of position 1 puts 5 2 1 0 first, then the cold balls from 9 down.
        EXPECT_EQ(selectedOf(panel, 0), sorted ? "7 3" : "3 7") << sorted;
        // Position 6 lacks ball 0, hence the 9: 2 × 10^4 × 9 × 2 = 360000.
        EXPECT_EQ(panel.betCount(), 2LL * 10 * 10 * 10 * 10 * 9 * 2) << sorted;
        EXPECT_EQ(NumberPanelState::fromSettings(panel.hqxzText(), panel.hqszText(), panel.c4Text()).selection(),
                  wanted);
        // select replaces the selection instead of narrowing it: balls that were off come back.
        panel.select(PanelSelection::everything());
        EXPECT_EQ(panel.betCount(), 15000000);
    }
}

TEST(NumberPanelState, LoadingItems) {
    NumberPanelState panel;
    // Switches the last row off; the toggle of slot 61 then leaves 01 alone, a mark that shows
    // whether a load touches this row.
    for (int slot = 60; slot < 75; ++slot)
        panel.toggle(slot);
    panel.toggle(61);
    // A part of digits replaces its row, and "*" leaves a full row full: 4 × 10^5 × 1 = 400000.
    EXPECT_TRUE(panel.loadItem("极限遗漏1位4码○○●○○○", "*-*-0357-*-*-*"));
    EXPECT_EQ(selectedOf(panel, 0), "0 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(selectedOf(panel, 2), "0 3 5 7");
    EXPECT_EQ(selectedOf(panel, 6), "01"); // untouched
    EXPECT_EQ(panel.requirementText(), "投注需400000注");

    // Here the listed digits are the ones left out, so 012 selects 3 to 9. Row 2 held 0 3 5 7
    // before and gains 4, 6, 8 and 9: the load replaces the row.
    EXPECT_TRUE(panel.loadItem("隔1分组3码出0-0", "012-012-012-012-012-012"));
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(selectedOf(panel, row), "3 4 5 6 7 8 9") << row;

    // The excluded numbers are taken from the full fifteen, not from the 01 selected before, which
    // leaves twelve. The trailing blank does no harm.
    EXPECT_TRUE(panel.loadItem("末杀3码", "03 07 11 "));
    EXPECT_EQ(selectedOf(panel, 6), "00 01 02 04 05 06 08 09 10 12 13 14");
    EXPECT_EQ(selectedOf(panel, 0), "3 4 5 6 7 8 9");

    const std::string before = panel.hqxzText();
    // A refused item returns false and must leave the selection as it was.
    EXPECT_FALSE(panel.loadItem("出号再现1位", "●○○○○○○"));
    EXPECT_FALSE(panel.loadItem("和除10●●○○○○", "5"));
    EXPECT_FALSE(panel.loadItem("", ""));
    EXPECT_EQ(panel.hqxzText(), before);

    // Loading works on numbers, wherever the sort has put them.
    NumberPanelState sorted;
    // Position 1 now reads 9 down to 0, so ball 9 stands in slot 0; a load that took digits for
    // slots would select 0 instead.
    sorted.sortByTemperature({{"x", "987654", "13"}});
    sorted.loadItem("极限遗漏1位1码●○○○○○", "9-*-*-*-*-*");
    EXPECT_EQ(selectedOf(sorted, 0), "9");
    EXPECT_EQ(sorted.selection().digits[0][9], true);
    EXPECT_EQ(sorted.selection().digits[0][0], false);
}

TEST(NumberPanelState, Settings) {
    NumberPanelState panel;
    panel.sortByTemperature({{"x", "987654", "13"}});
    // After the sort, slot 0 is ball 9 of position 1 and slot 74 is last ball 00.
    panel.toggle(0);
    panel.toggle(74);
    const NumberPanelState restored =
        NumberPanelState::fromSettings(panel.hqxzText(), panel.hqszText(), panel.c4Text());
    EXPECT_EQ(restored.hqxzText(), panel.hqxzText());
    EXPECT_EQ(restored.hqszText(), panel.hqszText());
    EXPECT_EQ(restored.sortCaption(), "按球值排序");
    EXPECT_EQ(restored.selection(), panel.selection());
    EXPECT_EQ(panelSelectionFromSettings(panel.hqxzText(), panel.hqszText()), panel.selection());
    // The order text has one character a slot, with A to E for 10 to 14; the last row follows the
    // 60 digit slots.
    EXPECT_EQ(panel.hqszText().substr(60), "DECBA9876543210"); // 13 first, then 14 … 00

    // Missing or damaged values keep the defaults.
    const NumberPanelState fresh = NumberPanelState::fromSettings("", "", "");
    EXPECT_EQ(fresh.requirementText(), "投注需15000000注");
    EXPECT_EQ(fresh.sortCaption(), "按温度排序");
    // 74 characters are one short of the 75 slots, and "x" is no order at all.
    EXPECT_EQ(NumberPanelState::fromSettings(std::string(74, '1'), "x", "乱码").hqszText(),
              NumberPanelState().hqszText());
    // A row that is not an ordering of its numbers would hide a number for good.
    std::string repeated = NumberPanelState().hqszText();
    // Position 1 would now read 1 1 2 … 9, with no slot for 0.
    repeated[0] = '1';
    std::string shown(75, '1');
    shown[1] = '0';
    // The damaged order falls back to the default, yet the valid selection text still counts: its
    // slot 1 is ball 1, switched off.
    const NumberPanelState guarded = NumberPanelState::fromSettings(shown, repeated, "");
    EXPECT_EQ(guarded.label(0), "0");
    EXPECT_FALSE(guarded.selection().digits[0][1]);
    // The free function must apply the same fallback, or it would read slot 1 against a different
    // order than the panel does.
    EXPECT_EQ(panelSelectionFromSettings(shown, repeated), guarded.selection());
}
