// qxc-cli omission / fairness: the positional omission table of one era with its
// chances, and the fairness tests of both eras, over AppDir's history.

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/decimaltext.h"
#include "cli/historyread.h"
#include "core/fairness/fairnesstests.h"
#include "core/fairness/omissiontable.h"

namespace qxc::cli {

namespace {

// The top of one million also fits an int, which runFairness relies on when it narrows the parsed
// number.
inline constexpr NumberRange kReplicatesRange{1, 1'000'000}; // --replicates: fair sequences per Monte Carlo p

} // namespace

// Arguments are settled before the history is read, so a wrong command line gives 2 even when the
// history file is damaged. The lines are gathered in one string and printed at the end, so a run
// that returns 2, 3 or the bad-history code leaves stdout empty.
int runOmission(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: qxc-cli omission [--appdir DIR] [--era today|old]\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "omission"))
        return 2;
    draws::Era era = draws::Era::Today;
    const std::vector<std::string>& rest = command.rest;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The option and its value are tested together: "--era" as the last argument, or followed
        // by another word, falls through to the refusal below. When the option is repeated, the
        // last one wins.
        if (rest[i] == "--era" && i + 1 < rest.size() && (rest[i + 1] == "today" || rest[i + 1] == "old")) {
            // The ++i steps onto the value, so the loop does not meet it again as an argument of
            // its own. With "--era old", i goes from 0 to 1 here and the loop then ends.
            era = rest[++i] == "old" ? draws::Era::Old : draws::Era::Today;
        } else {
            std::cerr << "qxc-cli omission: unexpected or bad argument: " << rest[i]
                      << (i + 1 < rest.size() ? " " + rest[i + 1] : std::string()) << "\n"
                      << kUsage;
            return 2;
        }
    }
    // The reader has already put its message on stderr, so only the exit code is left to give.
    const auto history = readHistoryOrTell(command.dir());
    if (!history)
        return kBadHistoryExit;
    const fairness::OmissionTable table = fairness::omissionTable(*history, era);
    // The history may hold draws and still have none of the chosen era; that ends with 3 rather
    // than a table of zeros.
    if (table.draws == 0) {
        std::cerr << "qxc-cli omission: 开奖数据中没有" << fairness::eraName(era) << "的开奖\n";
        return 3;
    }
    std::string out;
    for (const fairness::OmissionCell& cell : table.cells) {
        // Twelve tab-separated columns, the key included. An empty from or to and a negative
        // lastGap print as "-", so no column is blank and the chance stays the twelfth.
        out += "CELL\t" + std::to_string(cell.position) + "\t" + std::to_string(cell.value) + "\t" +
               std::to_string(cell.count) + "\t" + fixedDecimals(cell.expected, 2) + "\t" +
               std::to_string(cell.current) + "\t" + std::to_string(cell.longest) + "\t" +
               (cell.from.empty() ? "-" : cell.from) + "\t" + (cell.to.empty() ? "-" : cell.to) + "\t" +
               fixedDecimals(cell.meanGap, 2) + "\t" + (cell.lastGap < 0 ? "-" : std::to_string(cell.lastGap)) + "\t" +
               fixedDecimals(cell.pCurrent, 6) + "\n";
    }
    for (const fairness::PositionChance& position : table.positions)
        out += "POSITION\t" + std::to_string(position.position) + "\t" + std::to_string(position.longestCurrent) +
               "\t" + fixedDecimals(position.pAny, 6) + "\n";
    out += "TABLE\t" + fixedDecimals(table.pTable, 6) + "\n";
    std::cout << out;
    return 0;
}

// Options not given keep the defaults of FairnessOptions. The tests run over the whole history,
// and each result names its era in its own line.
int runFairness(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: qxc-cli fairness [--appdir DIR] [--replicates R] [--seed S]\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "fairness"))
        return 2;
    fairness::FairnessOptions options;
    const std::vector<std::string>& rest = command.rest;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--replicates") {
            // The loop adds only one to i, so moving past the value is left to takeNumberArg, as
            // is the message when the number is missing or out of range.
            const auto number = takeNumberArg(rest, i, "fairness", kReplicatesRange);
            if (!number)
                return 2;
            options.replicates = static_cast<int>(*number);
        } else if (rest[i] == "--seed") {
            const auto number = takeNumberArg(rest, i, "fairness", kSeedRange);
            if (!number)
                return 2;
            options.seed = *number;
        } else {
            std::cerr << "qxc-cli fairness: unexpected or bad argument: " << rest[i] << "\n" << kUsage;
            return 2;
        }
    }
    const auto history = readHistoryOrTell(command.dir());
    if (!history)
        return kBadHistoryExit;
    const auto report = fairness::runFairnessTests(*history, options);
    // No report and a report without tests end alike, with 3, so the summary is never printed over
    // zero tests.
    if (!report || report->tests.empty()) {
        std::cerr << "qxc-cli fairness: 开奖数据不足两期，无法检验\n";
        return 3;
    }
    std::string out;
    for (const fairness::TestResult& test : report->tests) {
        // The statistics of these two kinds print without decimals, the others with four: 12
        // appears as "12" here and as "12.0000" for another kind.
        const bool whole = test.kind == fairness::TestKind::Longest || test.kind == fairness::TestKind::Repeat;
        out += std::string(fairness::testKey(test.kind)) + "\t" + fairness::eraKey(test.era) + "\t" +
               fairness::whereText(test) + "\t" + fixedDecimals(test.statistic, whole ? 0 : 4) + "\t" +
               fixedDecimals(test.p, 4) + "\t" + fixedDecimals(test.holm, 4) + "\n";
    }
    out += "SUMMARY\t" + std::to_string(report->tests.size()) + "\t" + std::to_string(report->raw05) + "\t" +
           std::to_string(report->holm05) + "\n";
    std::cout << out;
    return 0;
}

} // namespace qxc::cli
