#include "cli/historyread.h"

#include <iostream>

#include "core/draws/historyfile.h"
#include "core/draws/stalehistory.h"
#include "core/fairness/drawalarm.h"
#include "core/shell/elapsed.h"

namespace qxc::cli {

std::optional<draws::DrawHistory> readHistoryOrTell(const shell::AppDir& dir) {
    draws::HistoryRead read = draws::readHistoryFile(dir.path(shell::paths::kHistory));
    if (!read.ok()) {
        std::cerr << read.message() << "\n";
        return std::nullopt;
    }
    // Periods the calendar rules out are told, never refused: the clock may be wrong.
    if (const std::string impossible = draws::impossiblePeriodsText(read.draws, shell::localNow()); !impossible.empty())
        std::cerr << impossible << "\n";
    return std::move(read.draws);
}

void tellDrawAlarm(const shell::AppDir& dir) {
    const draws::HistoryRead read = draws::readHistoryFile(dir.path(shell::paths::kHistory));
    if (!read.ok())
        return; // the command has said what is wrong with the file
    if (const std::string alarm = fairness::drawAlarmText(read.draws); !alarm.empty())
        std::cerr << alarm << "\n";
}

} // namespace qxc::cli
