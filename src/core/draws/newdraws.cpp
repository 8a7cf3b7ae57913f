/*
 * Changes the history file by reading it, deciding and writing while one data lock is held. In
 * addNewDraws the caller's choose callback sees the freshly read draws and returns what to append,
 * and the outcome then carries the written draws and a check of the resulting history.
 * addPageDraws is that same path with a page scan as its callback, while removeNewestDrawOf takes
 * the lock itself.
 */
#include "core/draws/newdraws.h"

#include <algorithm>
#include <optional>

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
    // Must stay ahead of the read and live to the return: choose runs with it held, so slow work
    // there keeps other writers waiting.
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
    // Every period the source offers counts, the ones it would append and the ones
    // it only names: one that cannot have been drawn makes the whole source untrustworthy.
    std::optional<std::string> notYetDrawn;
    // Keeps only the first offender, draws before known periods: with 2026134 among the draws and
    // 2026140 among the known periods, both too early, the message names 2026134. Text that is not
    // a period is passed over.
    const auto look = [&](const std::string& period) {
        if (!notYetDrawn && isPeriod(period) && !mayBeDrawnBy(period, today))
            notYetDrawn = period;
    };
    for (const DrawRecord& draw : choice.draws)
        look(draw.period);
    for (const std::string& period : choice.knownPeriods)
        look(period);
    outcome.unended = choice.unended;
    // The source's own refusal wins over the date check, so its more specific message is the one
    // told.
    if (choice.refusal)
        outcome.append.failure = *choice.refusal;
    else if (notYetDrawn)
        outcome.append.failure = Error{notYetDrawnMessage(*notYetDrawn), ErrorCode::Refused};
    else
        outcome.append = appendDraws(path, choice.draws);
    // Built from what was reported written, not from what was chosen, so a failed append does not
    // put unwritten draws into the check.
    const DrawHistory after = withDraws(outcome.before, outcome.append.written);
    // The known periods of a refused source are not told: the warning speaks of the
    // history as it stands.
    outcome.check = checkHistory(after, outcome.append.refused() ? std::vector<std::string>{} : choice.knownPeriods);
    return outcome;
}

RemovedDraw removeNewestDrawOf(const shell::AppDir& dir, std::string_view period) {
    RemovedDraw outcome;
    const shell::DataLock lock(dir);
    if (!lock.held()) {
        outcome.removal.failure = Error{std::string(shell::kDataInUseMessage), ErrorCode::Busy};
        return outcome;
    }
    const std::string path = dir.path(shell::paths::kHistory);
    outcome.removal = removeNewestDraw(path, period);
    // Read again even when the removal failed, so after shows the file as it stands; on Busy it
    // stays empty, which does not mean an empty history.
    outcome.after = readHistoryFile(path).draws;
    return outcome;
}

std::string removeNewestQuestion(const DrawRecord& newest) {
    return "确定要从历史数据中删除最新一期第" + newest.period + "期（" + newest.digits + " " + newest.last +
           "）吗？删除后可以重新输入或导入该期。";
}

NewDrawsOutcome addPageDraws(const shell::AppDir& dir, std::string_view pageText, const shell::LocalTime& today,
                             bool yearEnded) {
    // Filled from inside the callback, so it stays empty when the lock or the read fails and no
    // scan runs.
    std::string notice;
    NewDrawsOutcome outcome = addNewDraws(dir, today, [&](const DrawHistory& history) {
        DrawChoice choice;
        const PageScan scan = scanResultsPage(pageText, history, today, yearEnded);
        if (scan.refusal)
            choice.refusal = scan.refusal;
        else
            choice.draws = scan.draws;
        choice.unended = scan.unended;
        notice = scan.notice;
        choice.knownPeriods = pagePeriods(pageText);
        return choice;
    });
    outcome.notice = notice;
    return outcome;
}

} // namespace qxc::draws
