// qxc-cli: headless commands over the core, for batch work, scripts and end-to-end tests.

#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#ifdef QXC_HAS_NET
#include "cli/siblingprogram.h"
#endif
#include "core/shell/appdir.h"

namespace {

// One text for both uses: stderr with exit code 2 after a wrong call, stdout with 0 when help is
// asked for.
constexpr const char* kUsage =
    "usage:\n"
    "  qxc-cli stat [--appdir DIR] [--window N]   run the statistics over AppDir's history\n"
    "  qxc-cli import [--appdir DIR] [--year-ended] FILE   import a file of draws into AppDir's history\n"
    "  qxc-cli form [--appdir DIR] [--window N] [--code CODE] FORM   rows of one pattern form\n"
    "  qxc-cli ticket [--appdir DIR] (--full | --random N) [--seed S] [--tolerance T] [--item FORM ITEM]...\n"
    "                                              make a ticket from the marked rows or the items given\n"
    "  qxc-cli ticket [--appdir DIR] --compound \"0123-5-79-2-468-1-03 07\"   a ticket of one 复式 bet\n"
    "  qxc-cli check [--appdir DIR] NAME           prize check of a ticket\n"
    "  qxc-cli compound [--appdir DIR] NAME        the ticket split into 复式 bets\n"
    "  qxc-cli verify [--appdir DIR]               verify the rows against the newest draw\n"
    "  qxc-cli backtest [--appdir DIR] [--draws K] [--tolerance T] [--item FORM ITEM]... [--items]\n"
    "                   [--pick K] [--pick-form NAME]... [--pick-bets MIN-MAX] [--window N] [--plan NAME]\n"
    "                   [--tried M] [--seed S]     how the chosen items' full tickets would have done\n"
    "  qxc-cli plan [--appdir DIR] (save NAME [...] | list | show NAME | delete NAME)   saved plans\n"
    "  qxc-cli calibrate [--appdir DIR] [--draws K] [--window N] [--tried M]   hits of the rows against chance\n"
    "  qxc-cli omission [--appdir DIR] [--era today|old]   the positional omission table and its chances\n"
    "  qxc-cli fairness [--appdir DIR] [--replicates R] [--seed S]   the fairness tests of both eras\n"
    "  qxc-cli update [--appdir DIR] [--year-ended]   download the newest draws, print the periods appended\n";

} // namespace

// The first argument picks the command by exact, case-sensitive match, and the value the command
// returns becomes the exit code of the process. A new command needs its branch here, its
// declaration in commands.h and its line in the usage text.
int main(int argc, char** argv) {
    // Guards argv[1] below, which holds no command name when the program is started bare.
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    // The program and command names are left out: "qxc-cli stat --window 50" has argc 4 and passes
    // "--window" and "50". With argc 2 both pointers are equal and the list is empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "stat")
        return qxc::cli::runStat(args);
    if (command == "import")
        return qxc::cli::runImport(args);
    if (command == "form")
        return qxc::cli::runForm(args);
    if (command == "ticket")
        return qxc::cli::runTicket(args);
    if (command == "check")
        return qxc::cli::runCheck(args);
    if (command == "compound")
        return qxc::cli::runCompound(args);
    if (command == "verify")
        return qxc::cli::runVerify(args);
    if (command == "backtest")
        return qxc::cli::runBacktest(args);
    if (command == "calibrate")
        return qxc::cli::runCalibrate(args);
    if (command == "plan")
        return qxc::cli::runPlan(args);
    if (command == "omission")
        return qxc::cli::runOmission(args);
    if (command == "fairness")
        return qxc::cli::runFairness(args);
#ifdef QXC_HAS_NET
    // On success the sibling takes over this process and the call does not return; a returned
    // value means it could not be started. In a build without QXC_HAS_NET this branch is absent
    // and "update" ends as an unknown command.
    if (command == "update")
        return qxc::cli::runSiblingProgram(command, "qxc-cli-update", args);
#endif
    // Help is recognised only in the command's place. "qxc-cli stat --help" goes to runStat, which
    // refuses it as an unexpected argument.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    // The name is echoed ahead of the usage text, so a mistyped command is seen first.
    std::cerr << "unknown command: " << command << "\n" << kUsage;
    return 2;
}
