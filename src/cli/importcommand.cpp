// qxc-cli import: draws from a file a results site hands out, into AppDir's history.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/historyread.h"
#include "core/draws/drawimport.h"
#include "core/draws/historycheck.h"
#include "core/draws/historyfile.h"
#include "core/draws/stalehistory.h"
#include "core/shell/appdir.h"
#include "core/shell/textfile.h"

namespace qxc::cli {

namespace {

constexpr const char* kUsage = "usage: qxc-cli import [--appdir DIR] [--year-ended] FILE";

// Returns the exit code so that a caller can print the message and leave in one statement.
int usageError(const std::string& message) {
    std::cerr << "qxc-cli import: " << message << '\n' << kUsage << '\n';
    return 2;
}

} // namespace

// The steps run from harmless to lasting: arguments, input file, folders, history check, then the
// import itself. Stdout carries appended periods alone; every other report goes to stderr, so a
// script can read the periods directly.
int runImport(const std::vector<std::string>& args) {
    const CommandArgs command = splitAppDir(args);
    if (command.appDirMissing)
        return usageError("--appdir needs a directory");
    std::optional<std::string> input;
    bool yearEnded = false;
    for (const std::string& arg : command.rest) {
        if (arg == "--year-ended") {
            yearEnded = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" has size 1 and is taken as a file name, while "-x" is refused as an
            // option. A file whose name starts with a dash can be given as "./-x".
            return usageError("unknown option " + arg);
        } else if (input) {
            return usageError("more than one input file");
        } else {
            input = arg;
        }
    }
    if (!input)
        return usageError("no input file");

    // Reading comes before the folders are made, so a file that cannot be read creates nothing in
    // AppDir.
    const auto read = draws::readImportFile(*input);
    if (!read) {
        std::cerr << read.error() << '\n';
        return 2;
    }
    const std::string* bytes = &read.value();

    const shell::AppDir appDir = command.dir();
    Result<void> made = shell::makeFolder(appDir.root());
    // The history folder is tried only once the root exists. Both steps share one result, so the
    // error printed below belongs to the step that failed.
    if (made)
        made = shell::makeDataFolders(appDir, shell::paths::kHistoryFolder);
    if (!made) {
        std::cerr << "qxc-cli import: " << made.error() << '\n';
        return 1;
    }
    // A damaged history is refused before anything is read from the file, as every
    // command refuses it; the import checks it again under the data lock.
    if (!readHistoryOrTell(appDir))
        return kBadHistoryExit;
    const draws::ImportOutcome outcome = draws::importDraws(*bytes, appDir, shell::localNow(), yearEnded);
    if (outcome.refusal) {
        std::cerr << outcome.refusal->message << '\n';
        // A damaged history and a held data lock have exit codes of their own, letting a script
        // tell a busy moment from a file that needs repair.
        switch (outcome.refusal->code) {
        case ErrorCode::Malformed:
            return kBadHistoryExit;
        case ErrorCode::Busy:
            return kDataInUseExit;
        default:
            return 1;
        }
    }

    if (outcome.foundNoDraw) {
        std::cerr << "qxc-cli import: " << *input << "：" << draws::kNoDrawInFileMessage << '\n';
        return 1;
    }
    for (const draws::DrawRecord& draw : outcome.appended)
        std::cout << draw.period << '\n';
    for (const draws::SkippedLine& skipped : outcome.skipped)
        std::cerr << draws::skippedLineText(skipped) << '\n';
    // The list may hold fewer lines than were counted: with 50 counted and 20 listed, this reports
    // 30 more. The comparison also keeps the unsigned subtraction from wrapping.
    if (outcome.skippedCount > outcome.skipped.size())
        std::cerr << "……另有" << outcome.skippedCount - outcome.skipped.size() << "行不含开奖号码，已跳过\n";
    for (const draws::ImportProblem& problem : outcome.problems)
        std::cerr << draws::importProblemText(problem) << '\n';
    if (outcome.leftOut > 0)
        std::cerr << outcome.leftOut << " draws older than the history's first complete year were left out\n";
    if (!outcome.check.clean())
        std::cerr << draws::historyWarningText(outcome.check) << '\n';
    // Runs after the import because tellDrawAlarm reads the history file afresh and so sees the
    // new draws. Without new draws there is nothing to raise again.
    if (!outcome.appended.empty())
        tellDrawAlarm(appDir);
    // Tested before clean(), so held-back draws of a new year give their own exit code even when
    // other lines were refused. Draws appended before that are already printed above.
    if (outcome.unended) {
        std::cerr << draws::yearNotEndedText(*outcome.unended) << "。确定" << outcome.unended->year
                  << "年已经结束时，请加 --year-ended 再导入一次。\n";
        return kYearNotEndedExit;
    }
    return outcome.clean() ? 0 : 1;
}

} // namespace qxc::cli
