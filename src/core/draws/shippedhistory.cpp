#include "core/draws/shippedhistory.h"

#include <algorithm>

#include "core/draws/game.h"
#include "core/draws/historyfile.h"
#include "core/draws/newdraws.h"
#include "core/shell/datafolder.h"

namespace qxc::draws {

ShippedMerge mergeShippedHistory(const shell::AppDir& programDir, const shell::AppDir& dataDir) {
    ShippedMerge merge;
    const std::string shippedPath = programDir.path(shell::paths::kHistory);
    const std::string userPath = dataDir.path(shell::paths::kHistory);
    if (shippedPath == userPath)
        return merge;
    const HistoryRead shipped = readHistoryFile(shippedPath);
    if (shipped.draws.empty())
        return merge;

    // Through the history's one append path: read, chosen and written under the data lock.
    const NewDrawsOutcome outcome = addNewDraws(dataDir, shell::localNow(), [&shipped](const DrawHistory& user) {
        // The shipped draws the user's history lacks that join it: those after its
        // newest, and those that continue an earlier year of it.
        YearEnds ends(user);
        DrawChoice choice;
        for (const DrawRecord& draw : shipped.draws) {
            if (!isPeriod(draw.period) || sequenceOf(draw.period) <= ends.lastOf(yearOf(draw.period)) ||
                !ends.mayTake(draw.period))
                continue;
            ends.take(draw.period);
            choice.draws.push_back(draw);
        }
        return choice;
    });
    const HistoryAppend& append = outcome.append;
    merge.appended = append.written;
    if (append.refused())
        merge.failure = append.failure;
    else if (append.failure)
        merge.failure = Error{append.unwrittenYear + "年的开奖数据无法写入。", ErrorCode::Unwritable};
    return merge;
}

Result<shell::AppDir> prepareDataFolder(const shell::AppDir& programDir, const std::string& userFolder) {
    Result<shell::AppDir> folder = shell::chooseDataFolder(programDir, userFolder);
    if (folder && folder.value().root() != programDir.root())
        mergeShippedHistory(programDir, folder.value()); // a problem shows when the history is read
    return folder;
}

} // namespace qxc::draws
