#pragma once
// The draws that a newer package ships and the user's history lacks.

#include <optional>
#include <string>

#include "core/draws/drawrecord.h"
#include "core/shell/appdir.h"
#include "core/shell/result.h"

namespace qxc::draws {

// What mergeShippedHistory did.
struct ShippedMerge {
    DrawHistory appended; // the shipped draws now in the user's history, oldest first
    // Why shipped draws it lacks were not appended (the history's Malformed or Refused, or
    // Unwritable); nullopt when none were left out.
    std::optional<Error> failure;
};

// Appends to the history of dataDir the draws of the history shipped in programDir
// that it lacks and that join it (YearEnds: after its newest, or continuing an
// earlier year of it), through the history's one append path and under the data lock. Nothing is overwritten: a user's
// history that is damaged, or that the shipped draws do not follow, is left as it is (and the problem said). Nothing
// happens when both folders are the same.
ShippedMerge mergeShippedHistory(const shell::AppDir& programDir, const shell::AppDir& dataDir);

// The folder of the program's files (shell::chooseDataFolder) for a program in
// programDir, with the shipped draws merged into its history when it is the user's
// folder. The window and every command start here unless given --appdir.
Result<shell::AppDir> prepareDataFolder(const shell::AppDir& programDir, const std::string& userFolder);

} // namespace qxc::draws
