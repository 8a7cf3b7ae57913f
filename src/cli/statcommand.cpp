// qxc-cli stat: the statistics run as the window's command makes it, without a window.

#include <iostream>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/historyread.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/elapsed.h"
#include "core/shell/inifile.h"
#include "core/shell/settings.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/statisticsrun.h"

namespace qxc::cli {

// Checks run before any work: the window, then the history, then the groupings, each with its own
// exit code. Only then are the rows computed and written to the result file; stdout gets a
// summary, not the rows.
int runStat(const std::vector<std::string>& args) {
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "stat"))
        return 2;
    const std::vector<std::string>& rest = command.rest;
    std::optional<int> window; // --window
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--window") {
            const auto number = takeNumberArg(rest, i, "stat", kWindowRange);
            if (!number)
                return 2;
            window = static_cast<int>(*number);
        } else {
            std::cerr << "qxc-cli stat: unexpected argument: " << rest[i] << "\n";
            return 2;
        }
    }
    const shell::AppDir dir = command.dir();
    // Taken before the settings and history are read, so the elapsed time printed at the end
    // covers reading, computing and writing.
    const auto start = shell::localNow();

    // A folder that cannot be made fails the write that needs it, which says so.
    (void)shell::makeDataFolders(dir);
    const std::string settings = dir.path(shell::paths::kSettings);

    // The window as the settings frame holds it (t3) when none is given.
    if (!window)
        window = shell::settingNumbers(shell::readSettings(settings)).window;
    // Asks whether the optional holds a number, not whether that number is nonzero.
    if (!window) {
        std::cerr << stats::kZeroWindowMessage << "\n";
        return 3;
    }

    const auto read = readHistoryOrTell(dir);
    if (!read)
        return kBadHistoryExit;
    const draws::DrawHistory& history = *read;
    // Besides having nothing to count, an empty history would break the summary, which takes the
    // period of history.back().
    if (history.empty()) {
        std::cerr << stats::kEmptyHistoryMessage << "\n";
        return 4;
    }

    bool groupingsWritten = true;
    // Repair must precede the read below, which takes the groupings from the same settings file.
    // If the repaired ones cannot be saved, the run stops, so no result rests on groupings that
    // the file does not hold.
    stats::repairRandomGroupings(settings, &groupingsWritten);
    if (!groupingsWritten) {
        std::cerr << "qxc-cli stat: cannot write the random groupings to " << settings << "\n";
        return 5;
    }
    const auto groupings = stats::readRandomGroupings(settings);

    const stats::RunResult result = stats::runStatistics(history, *window, groupings);
    const std::string resultPath = dir.path(shell::paths::kResults);
    // The outcome is kept instead of returned at once: the summary is printed even when the file
    // could not be written, and the failure is told after it.
    const bool written = stats::writeResultFile(resultPath, result.rows).ok();

    std::cout << stats::cutoffText(history.back().period) << "\n"
              << stats::shownAllFormsText(result.rows.size()) << "\n"
              << stats::runElapsedText(shell::ElapsedText(start, shell::localNow())) << "\n";
    if (!written) {
        std::cerr << "qxc-cli stat: cannot write " << resultPath << "\n";
        return 6;
    }
    return 0;
}

} // namespace qxc::cli
