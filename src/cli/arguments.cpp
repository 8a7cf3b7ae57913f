#include "cli/arguments.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "core/draws/shippedhistory.h"
#include "core/shell/datafolder.h"
#include "core/shell/inifile.h"
#include "core/tickets/chosenitems.h"

namespace qxc::cli {

shell::AppDir CommandArgs::dir() const {
    // The folder is first taken once the command's arguments are checked: a refused
    // command neither makes nor fills the user's folder. What killed writes left in
    // it goes first, as in the window.
    const shell::AppDir folder = appDir ? shell::AppDir(*appDir) : programDataFolder();
    static const bool checked = [&folder] {
        // No command writes into a folder through a link (the user's folder is checked
        // when it is chosen, a folder given by --appdir here).
        if (const auto linked = shell::linkedDataFolder(folder)) {
            std::cerr << "qxc-cli: " << linked->message << "\n";
            std::exit(kNoDataFolderExit);
        }
        // Settings that cannot be read are told before any command would run on
        // defaults in their place (or write them over a file it did not read).
        if (const auto settings = shell::readIniFile(folder.path(shell::paths::kSettings)); !settings) {
            std::cerr << "qxc-cli: " << settings.error() << "\n";
            std::exit(kBadDataFileExit);
        }
        shell::removeLeftoverTemporaries(folder);
        return true;
    }();
    (void)checked;
    return folder;
}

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

std::optional<std::uint64_t> takeNumberArg(const std::vector<std::string>& args, std::size_t& i,
                                           std::string_view commandName, NumberRange range) {
    const std::string& option = args[i];
    std::optional<std::uint64_t> number;
    const bool present = i + 1 < args.size();
    if (present) {
        const std::string& text = args[i + 1];
        std::uint64_t value = 0;
        // Digits only: from_chars takes no sign for an unsigned value, and the whole text must be read.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && error == std::errc() && end == text.data() + text.size() && value >= range.least &&
            value <= range.most)
            number = value;
    }
    if (!number) {
        std::cerr << "qxc-cli " << commandName << ": " << option << " 须为" << range.least << "至" << range.most
                  << "之间的整数";
        if (present)
            std::cerr << "（收到“" << args[i + 1] << "”）\n";
        else
            std::cerr << "（缺少数值）\n";
        return std::nullopt;
    }
    ++i;
    return number;
}

bool refuseUnreadableItems(const ItemArgs& items, std::string_view commandName) {
    for (const auto& row : items.rows)
        if (const auto problem = tickets::itemTextProblem(row[stats::Form], row[stats::Item])) {
            std::cerr << "qxc-cli " << commandName << ": --item " << row[stats::Form] << " “" << row[stats::Item]
                      << "”：" << *problem << "\n";
            return true;
        }
    return false;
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
