#pragma once
// What the analysis shows, in plain words for the player: the result grid's columns
// (the headers' tooltips, the same in the form view, which shows the same columns) and
// the whole guide that 关于软件 → 说明 opens, which repeats them beside the commands.

#include <string>
#include <string_view>

namespace qxc::backtest {

// The tooltip of a result grid column (stats::StatColumn); empty for the hidden one.
std::string_view columnHelp(int column);

// Every column and every command of the analysis, one paragraph each.
std::string analysisGuide();

} // namespace qxc::backtest
