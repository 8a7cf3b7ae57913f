#pragma once
// The readers every command of qxc-cli shares: the program folder (--appdir) and the
// chosen items given on the command line.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/game.h"
#include "core/shell/appdir.h"
#include "core/stats/statrow.h"

namespace qxc::cli {

// A command's arguments with "--appdir DIR" (or "--appdir=DIR") taken out.
struct CommandArgs {
    std::optional<std::string> appDir;
    bool appDirMissing = false;    // "--appdir" last, without its folder
    std::vector<std::string> rest; // every other argument, in order

    // The folder given, or programDataFolder(); at the first call, with the leftovers
    // of killed writes removed. Commands call it once their arguments are checked.
    shell::AppDir dir() const;
};

// The folder of the program's files when no --appdir is given: the program's own, or
// the user's data folder for an installed copy (made and filled at the first call).
// When it cannot be made, says why on stderr and ends the process with
// kNoDataFolderExit.
shell::AppDir programDataFolder();
inline constexpr int kNoDataFolderExit = 4;
// A data file that is not what it must be: the history (a bad line, no section h) or
// the settings (not a regular file, larger than any settings file).
inline constexpr int kBadDataFileExit = 6;
CommandArgs splitAppDir(const std::vector<std::string>& args);
// True, after saying so on stderr, when "--appdir" came without its folder.
bool refuseMissingAppDir(const CommandArgs& command, std::string_view commandName);

// Number arguments: whole numbers in decimal digits, within a range per option.
struct NumberRange {
    std::uint64_t least = 0, most = 0;
};
inline constexpr NumberRange kDrawsRange{1, 100'000};              // --draws: target draws
inline constexpr NumberRange kWindowRange{1, 100'000};             // --window: the omission window N
inline constexpr NumberRange kToleranceRange{0, 10'000};           // --tolerance: items a number may fail
inline constexpr NumberRange kRandomRange{1, draws::kNumberCount}; // --random: bets, at most every number
inline constexpr NumberRange kSeedRange{0, std::numeric_limits<std::uint64_t>::max()}; // --seed

// The value after the option at args[i], when it is a whole number in range; i is
// then left on it. Otherwise says on stderr, naming the option, its range and what was
// given ("qxc-cli backtest: --draws 须为1至100000之间的整数（收到“7x”）"), and gives nullopt.
std::optional<std::uint64_t> takeNumberArg(const std::vector<std::string>& args, std::size_t& i,
                                           std::string_view commandName, NumberRange range);

// The chosen items given on the command line: "--item FORM ITEM", repeatable. They
// replace the marked rows of the saved grid for the commands that take them.

struct ItemArgs {
    bool given = false;               // at least one --item
    std::vector<stats::StatRow> rows; // one marked row per --item, in argument order
};

enum class ItemArgStatus {
    NotItem, // args[i] is not --item: nothing taken
    Taken,   // the form and item were taken; i is on the item
    Missing, // --item without both its values
};

// Reads an "--item FORM ITEM" at args[i]; on Taken, i is left on the last value read.
ItemArgStatus takeItemArg(const std::vector<std::string>& args, std::size_t& i, ItemArgs& items);

// True, after saying on stderr which --item and why, when a given item cannot be read:
// its form is not recognised or the item is not one of that form's (tickets::itemTextProblem).
bool refuseUnreadableItems(const ItemArgs& items, std::string_view commandName);

// The form texts among rows that generation recognises in no family (such a row is
// ignored), for a message on stderr.
std::vector<std::string> unrecognisedForms(const std::vector<stats::StatRow>& rows);

} // namespace qxc::cli
