#pragma once
// The readers every command of qxc-cli shares: the program folder (--appdir) and the
// chosen items given on the command line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/appdir.h"
#include "core/stats/statrow.h"

namespace qxc::cli {

// A command's arguments with "--appdir DIR" (or "--appdir=DIR") taken out.
struct CommandArgs {
    std::optional<std::string> appDir;
    bool appDirMissing = false;    // "--appdir" last, without its folder
    std::vector<std::string> rest; // every other argument, in order

    // The folder given, or programDataFolder().
    shell::AppDir dir() const;
};

// The folder of the program's files when no --appdir is given: the program's own, or
// the user's data folder for an installed copy (made and filled at the first call).
// When it cannot be made, says why on stderr and ends the process with
// kNoDataFolderExit.
shell::AppDir programDataFolder();
inline constexpr int kNoDataFolderExit = 4;
CommandArgs splitAppDir(const std::vector<std::string>& args);
// True, after saying so on stderr, when "--appdir" came without its folder.
bool refuseMissingAppDir(const CommandArgs& command, std::string_view commandName);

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

// The form texts among rows that generation recognises in no family (such a row is
// ignored), for a message on stderr.
std::vector<std::string> unrecognisedForms(const std::vector<stats::StatRow>& rows);

} // namespace qxc::cli
