#pragma once
// Plans (方案): a name, fixed items, an optional pick rule, the number panel's
// selection, the tolerance and the window, saved one file each as
// data/qxc/NAME.plan (GBK, CR LF, written atomically):
//
//   [plan]
//   name=NAME
//   tolerance=T                    whole number >= 0
//   window=N                       whole number >= 1
//   panel_shown=0|1
//   panel=75 characters 0/1        the numbers allowed: positions 1..6 × digits 0..9, then 00..14
//                                  (by number, whatever order the panel's balls stand in)
//   pick=K                         0: no pick rule
//   pick_form=NAME                 one line per form or family name, none for all rows
//   pick_bets=MIN-MAX              optional
//   item=FORM<TAB>ITEM             one line per fixed item, in order
//
// A line that is not one of these (or a value out of its range, an item its form does
// not take) is refused with the plan's name and the line's number; a plan is never
// half read. A plan file is at most kMaxPlanBytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/backtest/pickrule.h"
#include "core/draws/panelselection.h"
#include "core/shell/appdir.h"
#include "core/shell/result.h"

namespace qxc::backtest {

inline constexpr std::uint64_t kMaxPlanBytes = 1u << 20; // far above any plan (a few KB)

struct Plan {
    std::string name;
    std::vector<std::pair<std::string, std::string>> items; // form and item
    PickRule pick;                                          // pick.window is the plan's window N
    bool panelShown = false;
    draws::PanelSelection panel = draws::PanelSelection::everything();
    int tolerance = 0;
};

// The panel line's 75 flags, and back (nullopt for anything but 75 of 0 and 1).
std::string panelFlags(const draws::PanelSelection& panel);
std::optional<draws::PanelSelection> panelOfFlags(std::string_view flags);

// A usable plan name: 1 to 32 characters, none of them a control character or one of
// / \ : * ? " < > |, not starting with ".". Empty when usable, else the message.
std::string planNameProblem(std::string_view name);

std::string planText(const Plan& plan); // UTF-8, CR LF
Result<Plan> parsePlan(std::string_view utf8Text, std::string_view name);

// data/qxc/NAME.plan
std::string planPath(const shell::AppDir& dir, std::string_view name);
// Names of the saved plans, sorted.
std::vector<std::string> listPlans(const shell::AppDir& dir);
Result<Plan> readPlan(const shell::AppDir& dir, std::string_view name); // "没有名为…的方案" when missing
// Refused for a name planNameProblem rejects and for an item its form does not take
// (itemTextProblem); Unwritable ("无法写入方案文件：PATH").
Result<void> writePlan(const shell::AppDir& dir, const Plan& plan);
// NotFound when there is no such plan (or the name cannot be a plan's), Unwritable
// when its file cannot be removed.
Result<void> deletePlan(const shell::AppDir& dir, std::string_view name);

} // namespace qxc::backtest
