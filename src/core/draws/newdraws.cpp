/*
 * Appends draws to the history file in one locked pass and checks the result. addNewDraws takes
 * the data lock, reads the file, hands its draws to the caller's choose, and writes what comes
 * back unless the choice was refused or the date rules a period out. addPageDraws supplies a
 * choose that scans a results page against that same reading.
 */
#include "core/draws/newdraws.h"

#include <algorithm>

#include "core/draws/game.h"
#include "core/draws/webpagescan.h"
#include "core/shell/datalock.h"

namespace qxc::draws {

std::string notYetDrawnMessage(std::string_view period) {
    return "第" + std::string(period) + "期按每周三期开奖到今天还不可能开出，开奖数据没有写入。";
}

NewDrawsOutcome addNewDraws(const shell::AppDir& dir, const shell::LocalTime& today,
                            const std::function<DrawChoice(const DrawHistory&)>& choose) {
    NewDrawsOutcome outcome;
    const shell::DataLock lock(dir);
    if (!lock.held()) {
        outcome.append.failure = Error{std::string(shell::kDataInUseMessage), ErrorCode::Busy};
        return outcome;
    }
    const std::string path = dir.path(shell::paths::kHistory);
    HistoryRead read = readHistoryFile(path);
    outcome.before = std::move(read.draws);
    if (!read.ok()) {
        outcome.append.failure = Error{damagedHistoryRefusal(read), ErrorCode::Malformed};
        return outcome;
    }
    const DrawChoice choice = choose(outcome.before);
    // A period that isPeriod rejects is passed over here, so mayBeDrawnBy sees only well-formed
    // ones; it still goes on to appendDraws.
    const auto notYetDrawn = std::find_if(choice.draws.begin(), choice.draws.end(), [&today](const DrawRecord& draw) {
        return isPeriod(draw.period) && !mayBeDrawnBy(draw.period, today);
    });
    if (!choice.refusal.empty())
        outcome.append.failure = Error{choice.refusal, ErrorCode::Refused};
    else if (notYetDrawn != choice.draws.end())
        outcome.append.failure = Error{notYetDrawnMessage(notYetDrawn->period), ErrorCode::Refused};
    else
        outcome.append = appendDraws(path, choice.draws);
    // Only draws reported as written are added, so after a refusal the check covers the history as
    // it was read.
    DrawHistory after = outcome.before;
    after.insert(after.end(), outcome.append.written.begin(), outcome.append.written.end());
    outcome.check = checkHistory(after, choice.knownPeriods);
    return outcome;
}

NewDrawsOutcome addPageDraws(const shell::AppDir& dir, std::string_view pageText, const shell::LocalTime& today) {
    return addNewDraws(dir, today, [&](const DrawHistory& history) {
        DrawChoice choice;
        const PageScan scan = scanResultsPage(pageText, history, today);
        if (!scan.plausible())
            choice.refusal = implausiblePageMessage(scan.implausiblePeriod);
        else
            choice.draws = scan.draws;
        // Filled in for a refused page too, so the check can still name periods the history lacks.
        choice.knownPeriods = pagePeriods(pageText);
        return choice;
    });
}

} // namespace qxc::draws
