/*
 * Reads the arguments that the commands share and settles which data folder they work in.
 * splitAppDir runs first and leaves the remaining arguments in order; takeItemArg then collects
 * items from them as marked rows, which unrecognisedForms can check.
 */
#include "cli/arguments.h"

#include <cstdlib>
#include <iostream>

#include "core/draws/shippedhistory.h"
#include "core/shell/datafolder.h"
#include "core/tickets/chosenitems.h"

namespace qxc::cli {

shell::AppDir CommandArgs::dir() const { return appDir ? shell::AppDir(*appDir) : programDataFolder(); }

shell::AppDir programDataFolder() {
    // The static runs the lambda once, so later calls get the same folder without preparing it
    // again.
    static const shell::AppDir folder = [] {
        const auto prepared = draws::prepareDataFolder(
            shell::AppDir::ofExecutable(), shell::userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
        if (!prepared) {
            std::cerr << "qxc-cli: " << prepared.error() << "\n";
            std::exit(kNoDataFolderExit);
        }
        return prepared.value();
    }();
    return folder;
}

CommandArgs splitAppDir(const std::vector<std::string>& args) {
    CommandArgs command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--appdir") {
            // Whatever follows is taken as the folder, even another option. If the option is
            // repeated, the last folder wins.
            if (i + 1 < args.size())
                command.appDir = args[++i];
            else
                command.appDirMissing = true;
        } else if (args[i].rfind("--appdir=", 0) == 0) {
            // Nine characters are dropped: "--appdir=/tmp/x" gives "/tmp/x".
            command.appDir = args[i].substr(9);
        } else {
            command.rest.push_back(args[i]);
        }
    }
    return command;
}

bool refuseMissingAppDir(const CommandArgs& command, std::string_view commandName) {
    if (command.appDirMissing)
        std::cerr << "qxc-cli " << commandName << ": --appdir needs a directory\n";
    return command.appDirMissing;
}

ItemArgStatus takeItemArg(const std::vector<std::string>& args, std::size_t& i, ItemArgs& items) {
    if (i >= args.size() || args[i] != "--item")
        return ItemArgStatus::NotItem;
    if (i + 2 >= args.size())
        return ItemArgStatus::Missing;
    stats::StatRow row;
    row[stats::Mark] = std::string(stats::kMarkText);
    row[stats::Form] = args[i + 1];
    row[stats::Item] = args[i + 2];
    items.rows.push_back(std::move(row));
    items.given = true;
    // Leaves i on the item, so the caller's own ++i steps to the next argument.
    i += 2;
    return ItemArgStatus::Taken;
}

std::vector<std::string> unrecognisedForms(const std::vector<stats::StatRow>& rows) {
    std::vector<std::string> forms;
    for (const auto& row : rows) {
        if (row[stats::Mark].empty())
            continue;
        tickets::ChosenItem item;
        // Compiled only for the verdict; the item itself is dropped. A form that fails in two rows
        // is listed twice.
        if (!tickets::compileItem(row[stats::Form], row[stats::Item], "", item))
            forms.push_back(row[stats::Form]);
    }
    return forms;
}

} // namespace qxc::cli
