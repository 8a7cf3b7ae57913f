#pragma once
// The commands of qxc-cli. Each takes the arguments after its name and returns the
// process exit code; texts go to stdout/stderr in UTF-8.

#include <string>
#include <vector>

namespace qxc::cli {

// qxc-cli import [--appdir DIR] FILE
// Imports a file of draws (the layouts of core/draws/drawimport.h) into AppDir's
// history, which it builds when it is empty or missing. Prints each appended period
// on its own line; each refused or differing line goes to stderr with its line number
// and period. 0 when every draw of the file was present and equal, appended or older
// than the history; 1 when anything was refused or differed (what could be appended
// before it stays appended); 2 for a file it cannot read or a wrong command line.
int runImport(const std::vector<std::string>& args);

// qxc-cli stat [--appdir DIR] [--window N]
int runStat(const std::vector<std::string>& args);

// qxc-cli form [--appdir DIR] [--window N] [--code CODE] "FORM TEXT"
// Prints the rows the pattern-form view shows, the nine cells joined by "|".
int runForm(const std::vector<std::string>& args);

// qxc-cli ticket [--appdir DIR] (--full | --random N | --compound BET) [--seed S] [--item FORM ITEM]...
// The chosen items are the marked rows of data/qxc/data, or the --item pairs when
// there are any. 0 written; 2 bad arguments; 3 no count or no number for a random
// ticket; 4 the ticket could not be written; 5 the list could not be saved.
int runTicket(const std::vector<std::string>& args);
// qxc-cli check [--appdir DIR] NAME
// 0 checked; 3 no ticket file (or a link); 4 its period not drawn yet; 5 the file is
// too large to be a ticket.
int runCheck(const std::vector<std::string>& args);
// qxc-cli compound [--appdir DIR] NAME
// The ticket split into 复式 bets: "BOX D1..D6 LAST BETS" a bet, then "TOTAL BOXES BETS
// COST", tab-separated. 0; 3 no ticket file (or a link); 5 the file is too large.
int runCompound(const std::vector<std::string>& args);
// qxc-cli verify [--appdir DIR]
int runVerify(const std::vector<std::string>& args);

// qxc-cli backtest [--appdir DIR] [--draws K] [--tolerance T] [--item FORM ITEM]... [--items]
//                  [--pick K] [--pick-form NAME]... [--pick-bets MIN-MAX] [--window N] [--plan NAME]
// One line per target draw (followed by its PICKED line under a pick rule), then
// TOTAL, then the ITEM and FAILS lines with --items. 0; 2 for bad arguments; 3 when no
// target draw (from 2020100 on) remains or the plan is missing or damaged.
int runBacktest(const std::vector<std::string>& args);
// qxc-cli plan save NAME [...] | list | show NAME | delete NAME
// 0; 2 bad arguments or name; 3 no such plan; 4 the plan could not be written.
int runPlan(const std::vector<std::string>& args);
// qxc-cli calibrate [--appdir DIR] [--draws K] [--window N]
// One line per target, then TOP10, TOP100, TOP500, REST, ALL. Exit codes as backtest.
int runCalibrate(const std::vector<std::string>& args);

// qxc-cli omission [--appdir DIR] [--era today|old]
// The positional omission table of one era (today's by default): CELL lines, one per
// position and value, POSITION lines, then TABLE. 0; 2 bad arguments; 3 no draw of the era.
int runOmission(const std::vector<std::string>& args);
// qxc-cli fairness [--appdir DIR] [--replicates R] [--seed S]
// One line per fairness test (TEST ERA WHERE STATISTIC P HOLM), then SUMMARY TESTS
// RAW05 HOLM05. 0; 2 bad arguments; 3 fewer than two draws in every era.
int runFairness(const std::vector<std::string>& args);

// qxc-cli update [--appdir DIR]
// The web update: prints the periods appended to the history file, one a line.
// 0 when draws were appended; 1 when none were found, when the download failed (said
// on stderr with its reason)
// or a year could not be written (the years before it stay written and printed);
// 3 when the results host is not set, and nothing is contacted.
int runUpdate(const std::vector<std::string>& args);

} // namespace qxc::cli
