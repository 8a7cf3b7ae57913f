// qxc-cli import: builds AppDir's draw history file from a plain history.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/textfile.h"

namespace qxc::cli {

namespace {

constexpr const char* kUsage = "usage: qxc-cli import [--appdir DIR] PLAIN_HISTORY_FILE";

int fail(const std::string& message)
{
    std::cerr << "qxc-cli import: " << message << '\n';
    return 1;
}

} // namespace

int runImport(const std::vector<std::string>& args)
{
    std::optional<std::string> appDirArgument;
    std::optional<std::string> input;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--appdir") {
            if (i + 1 >= args.size())
                return fail(std::string("--appdir needs a directory\n") + kUsage);
            appDirArgument = args[++i];
        } else if (arg.rfind("--appdir=", 0) == 0) {
            appDirArgument = arg.substr(9);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg + "\n" + kUsage);
        } else if (input) {
            return fail(std::string("more than one input file\n") + kUsage);
        } else {
            input = arg;
        }
    }
    if (!input)
        return fail(std::string("no input file\n") + kUsage);

    const auto bytes = shell::readFileBytes(*input);
    if (!bytes)
        return fail("cannot read " + *input);
    const auto plain = draws::parsePlainHistory(*bytes);
    if (!plain)
        return fail(*input + ": " + plain.error());

    // The history file derives every period from its place in the year's line, so a
    // first year that does not begin with draw 001 cannot be stored.
    const draws::DrawHistory history = draws::fromFirstCompleteYear(plain.value());
    if (history.empty())
        return fail(*input + ": no complete year of draws");
    const auto text = draws::historyFileText(history);
    if (!text)
        return fail(*input + ": " + text.error());

    const shell::AppDir appDir = appDirArgument ? shell::AppDir(*appDirArgument) : shell::AppDir::ofExecutable();
    for (const char* folder : {"", "data", "data\\CPdata"}) {
        const std::string path = appDir.path(folder);
        if (!shell::makeFolder(path))
            return fail("cannot create the folder " + path);
    }
    const std::string target = appDir.path(shell::paths::kHistory);
    if (!shell::writeTextFile(target, text.value()))
        return fail("cannot write " + target);

    std::cout << history.size() << " draws written to " << target << ", periods " << history.front().period
              << " to " << history.back().period << '\n';
    return 0;
}

} // namespace qxc::cli
