/*
 * Reads AppDir's history file for the commands, turning a failed read into a message on stderr and
 * an empty optional.
 */
#include "cli/historyread.h"

#include <iostream>

#include "core/draws/historyfile.h"

namespace qxc::cli {

std::optional<draws::DrawHistory> readHistoryOrTell(const shell::AppDir& dir) {
    draws::HistoryRead read = draws::readHistoryFile(dir.path(shell::paths::kHistory));
    if (!read.ok()) {
        std::cerr << read.message << "\n";
        return std::nullopt;
    }
    return std::move(read.draws);
}

} // namespace qxc::cli
