#include "core/draws/newdraws.h"

#include "core/draws/webpagescan.h"
#include "core/shell/datalock.h"

namespace qxc::draws {

NewDrawsOutcome addNewDraws(const shell::AppDir& dir, const std::function<DrawChoice(const DrawHistory&)>& choose) {
    NewDrawsOutcome outcome;
    const shell::DataLock lock(dir);
    if (!lock.held()) {
        outcome.status = NewDrawsOutcome::Status::DataInUse;
        outcome.append.refusal = std::string(shell::kDataInUseMessage);
        return outcome;
    }
    const std::string path = dir.path(shell::paths::kHistory);
    HistoryRead read = readHistoryFile(path);
    outcome.before = std::move(read.draws);
    if (!read.ok()) {
        outcome.status = NewDrawsOutcome::Status::DamagedHistory;
        outcome.append.refusal = damagedHistoryRefusal(read);
        return outcome;
    }
    const DrawChoice choice = choose(outcome.before);
    if (!choice.refusal.empty())
        outcome.append.refusal = choice.refusal;
    else
        outcome.append = appendDraws(path, choice.draws);
    DrawHistory after = outcome.before;
    after.insert(after.end(), outcome.append.written.begin(), outcome.append.written.end());
    outcome.check = checkHistory(after, choice.knownPeriods);
    return outcome;
}

NewDrawsOutcome addPageDraws(const shell::AppDir& dir, std::string_view pageText, const shell::LocalTime& today) {
    return addNewDraws(dir, [&](const DrawHistory& history) {
        DrawChoice choice;
        const PageScan scan = scanResultsPage(pageText, history, today);
        if (!scan.plausible())
            choice.refusal = implausiblePageMessage(scan.implausiblePeriod);
        else
            choice.draws = scan.draws;
        choice.knownPeriods = pagePeriods(pageText);
        return choice;
    });
}

} // namespace qxc::draws
