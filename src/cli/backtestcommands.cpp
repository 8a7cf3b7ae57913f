// qxc-cli backtest / calibrate: the walk-forward backtest of the chosen items and the
// check of the wanted index, over AppDir's history and settings.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/decimaltext.h"
#include "cli/historyread.h"
#include "cli/stateread.h"
#include "core/backtest/backtest.h"
#include "core/backtest/calibration.h"
#include "core/backtest/planfile.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/inifile.h"
#include "core/shell/settings.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/catalogue.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/analysisstate.h"
#include "core/views/panelselection.h"

namespace qxc::cli {
namespace {

// What backtest and plan save read beyond --item: each part set only when given.
struct PlanArgs {
    ItemArgs items;
    // An unset optional leaves the plan's own value in place when overlay runs, so 0 given on the
    // command line stays distinct from no option at all.
    std::optional<int> tolerance;
    std::optional<int> window;
    std::optional<std::size_t> pick;
    std::vector<std::string> pickForms;
    // Least and most bets, kept as one pair because --pick-bets MIN-MAX gives both or neither.
    std::optional<std::pair<long long, long long>> pickBets;
    std::optional<std::string> plan; // --plan NAME
    // Stands when --draws is not given; plan save refuses that option, so only runBacktest reads
    // this.
    long long draws = 30;
    bool itemLines = false;
    // Has no effect on the run itself; it only adds the TRIED line after the totals.
    std::optional<long long> tried;    // --tried M
    std::optional<std::uint64_t> seed; // --seed S: of the simulation, where one is needed
};

inline constexpr NumberRange kPickRange{1, 3657};    // --pick: items picked a target, at most a run's rows
inline constexpr NumberRange kTriedRange{1, 10'000}; // --tried: plans tried on the same targets

// A form or family name the catalogue writes: the text of a form or its beginning.
bool catalogueName(const std::string& name) {
    // Every text starts with the empty string, so without this test an empty name would match the
    // first form.
    if (name.empty())
        return false;
    // A prefix is enough: a whole form text matches itself, and a shorter beginning stands for
    // every form that starts with it.
    for (const auto& form : stats::catalogueForms())
        if (form.text.starts_with(name))
            return true;
    return false;
}

// Reads args into parsed; on a bad argument says which on stderr and returns false.
// backtestOnly: --draws, --items and --plan are taken too.
bool readPlanArgs(const std::vector<std::string>& rest, std::size_t from, bool backtestOnly, const char* name,
                  const char* usage, PlanArgs& parsed) {
    // At the top of each pass i is on an option. Branches that have already left i on their last
    // value, or that take no value, continue; the others fall through to the ++i at the bottom,
    // which steps over the value.
    for (std::size_t i = from; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        // Tried before the other options because it moves i itself. With "--item F I --tolerance
        // 2" i goes from 0 to 2, and the loop's own step then puts it on --tolerance.
        const ItemArgStatus item = takeItemArg(rest, i, parsed.items);
        if (item == ItemArgStatus::Taken)
            continue;
        // Looked up ahead for the options whose value is text; the number options read their value
        // again through takeNumberArg.
        const bool hasValue = i + 1 < rest.size();
        const std::string value = hasValue ? rest[i + 1] : std::string();
        long long low = 0, high = 0;
        std::optional<std::uint64_t> number;
        if (item == ItemArgStatus::Missing) {
            std::cerr << "qxc-cli " << name << ": --item needs a form and an item\n" << usage;
            return false;
        } else if (backtestOnly && arg == "--draws") {
            // takeNumberArg has already named the option, its range and what was given, so the
            // refusal adds nothing, not even the usage.
            if (!(number = takeNumberArg(rest, i, name, kDrawsRange)))
                return false;
            parsed.draws = static_cast<long long>(*number);
            continue;
        } else if (arg == "--tolerance") {
            if (!(number = takeNumberArg(rest, i, name, kToleranceRange)))
                return false;
            // The range ends at 10,000, so the narrowing to int loses nothing.
            parsed.tolerance = static_cast<int>(*number);
            continue;
        } else if (arg == "--window") {
            if (!(number = takeNumberArg(rest, i, name, kWindowRange)))
                return false;
            parsed.window = static_cast<int>(*number);
            continue;
        } else if (arg == "--pick") {
            if (!(number = takeNumberArg(rest, i, name, kPickRange)))
                return false;
            parsed.pick = static_cast<std::size_t>(*number);
            // The value is tested in the condition itself, so a missing value or an unknown name
            // ends in the last branch, with the same message as an unknown option.
            continue;
        } else if (arg == "--pick-form" && hasValue && catalogueName(value)) {
            parsed.pickForms.push_back(value);
        } else if (arg == "--pick-bets" && hasValue && backtest::parseBetsRange(value, low, high)) {
            // low and high were filled by parseBetsRange in the condition above. A repeated
            // --pick-bets replaces the pair, while repeated --pick-form names add up.
            parsed.pickBets = {low, high};
        } else if (backtestOnly && arg == "--plan" && hasValue) {
            // Only stored here; runBacktest checks the name with planNameProblem before a plan is
            // read by it.
            parsed.plan = value;
        } else if (backtestOnly && arg == "--items") {
            // A flag without a value: falling through to the ++i would swallow the next argument.
            parsed.itemLines = true;
            continue;
        } else if (backtestOnly && arg == "--tried") {
            if (!(number = takeNumberArg(rest, i, name, kTriedRange)))
                return false;
            parsed.tried = static_cast<long long>(*number);
            continue;
        } else if (backtestOnly && arg == "--seed") {
            if (!(number = takeNumberArg(rest, i, name, kSeedRange)))
                return false;
            parsed.seed = *number;
            continue;
        } else {
            // Also reached by the backtest-only options when plan save reads its arguments. The
            // following word is shown as well, since it may be the value that was refused.
            std::cerr << "qxc-cli " << name << ": unexpected or bad argument: " << arg
                      << (hasValue ? " " + value : std::string()) << "\n"
                      << usage;
            return false;
        }
        ++i;
    }
    // Left until every argument has been read, so a malformed command line is told before an
    // unreadable item.
    return !refuseUnreadableItems(parsed.items, name);
}

// The parts given on the command line laid over a plan (or over a plan of the saved
// state and the settings).
void overlay(const PlanArgs& parsed, backtest::Plan& plan) {
    // The given items replace the plan's whole list; they are not added to it.
    if (parsed.items.given) {
        plan.items = backtest::planItems(parsed.items.rows);
    }
    if (parsed.tolerance)
        plan.tolerance = *parsed.tolerance;
    // The window is stored with the pick settings, yet --window is laid over on its own, whether
    // or not --pick was given.
    if (parsed.window)
        plan.pick.window = *parsed.window;
    if (parsed.pick)
        plan.pick.count = *parsed.pick;
    // An empty list means the option was not given, so the plan keeps its own forms.
    if (!parsed.pickForms.empty())
        plan.pick.forms = parsed.pickForms;
    if (parsed.pickBets) {
        plan.pick.minBets = parsed.pickBets->first;
        plan.pick.maxBets = parsed.pickBets->second;
    }
}

// The plan the saved state and the settings make: the marked rows, the panel, rc, t3.
// Non-zero, the reason on stderr, when the state's marks were not all read (and are
// needed: --item pairs replace them).
int planOfState(const shell::AppDir& dir, std::string_view command, bool itemsGiven, backtest::Plan& plan) {
    // Starts from a default plan, so whatever the caller had in it is lost; anything to be kept
    // must be set after this call.
    plan = backtest::Plan();
    // With --item pairs the saved marks would be replaced by overlay anyway, so no rows are asked
    // for and unreadable marks cannot refuse the command.
    const SavedRows saved = readSavedRows(dir, itemsGiven ? views::StateRows::None : views::StateRows::Marked, command);
    if (saved.refusal != 0)
        return saved.refusal;
    // Three cases: a state that shows a view gives its marked rows, any other state gives the rows
    // it was read with, and no state gives an empty list.
    plan.items = backtest::planItems(saved.showsView() ? saved.markedRows()
                                     : saved.state     ? saved.state->rows
                                                       : std::vector<stats::StatRow>{});
    const shell::Settings settings = shell::readSettings(dir.path(shell::paths::kSettings));
    const shell::SettingNumbers numbers = shell::settingNumbers(settings);
    plan.tolerance = numbers.tolerance;
    // A plan takes the windowOrOne value here, whereas runCalibrate stops when the settings hold
    // no window.
    plan.pick.window = numbers.windowOrOne();
    plan.panelShown = settings.showPanel;
    plan.panel = views::panelSelectionFromSettings(settings);
    return 0;
}

// The random groupings the statistics runs read, made as start-up makes them when missing.
std::optional<stats::RandomGroupings> groupingsOf(const shell::AppDir& dir, const char* name) {
    const std::string settings = dir.path(shell::paths::kSettings);
    // The settings file is written only when the groupings are missing; otherwise the ones already
    // there are used unchanged.
    if (stats::randomGroupingsMissing(settings)) {
        (void)shell::makeDataFolders(dir); // a folder not made fails the write below, which says so
        if (!stats::随机分组(settings)) {
            std::cerr << "qxc-cli " << name << ": cannot write the random groupings to " << settings << "\n";
            return std::nullopt;
        }
    }
    // Read back from the file even when just made, so a first run and later runs get their
    // groupings by the same route.
    return stats::readRandomGroupings(settings);
}

} // namespace

// Prints tab-separated lines on stdout and messages on stderr. Returns 2 for bad arguments, 3 for
// a plan that cannot be read or no target draw, 5 when the groupings cannot be written,
// kBadHistoryExit for the history, or the code planOfState gives.
int runBacktest(const std::vector<std::string>& args) {
    constexpr const char* kUsage =
        "usage: qxc-cli backtest [--appdir DIR] [--draws K] [--tolerance T] [--item FORM ITEM]... [--items]\n"
        "                        [--pick K] [--pick-form NAME]... [--pick-bets MIN-MAX] [--window N] [--plan NAME]\n"
        "                        [--tried M] [--seed S]\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "backtest"))
        return 2;
    PlanArgs parsed;
    if (!readPlanArgs(command.rest, 0, true, "backtest", kUsage, parsed))
        return 2;
    // May end the process instead of returning: dir() exits by itself when the folder or the
    // settings file cannot be used.
    const shell::AppDir dir = command.dir();

    if (parsed.plan)
        if (const std::string problem = backtest::planNameProblem(*parsed.plan); !problem.empty()) {
            std::cerr << "qxc-cli backtest: --plan “" << *parsed.plan << "”：" << problem << "\n";
            return 2;
        }
    backtest::Plan plan;
    if (parsed.plan) {
        Result<backtest::Plan> read = backtest::readPlan(dir, *parsed.plan);
        if (!read) {
            std::cerr << "qxc-cli backtest: " << read.error() << "\n";
            return 3;
        }
        plan = std::move(read.value());
    } else {
        // Without --plan the saved state and settings are the base. planOfState has already told
        // its reason, so its code is passed straight on.
        if (const int refused = planOfState(dir, "backtest", parsed.items.given, plan); refused != 0)
            return refused;
    }
    // Laid over last, so the command line wins over either base: a plan with tolerance 2 run with
    // --tolerance 1 uses 1.
    overlay(parsed, plan);
    // Tested after the overlay because the pick count may come from the plan file: --pick-form
    // without --pick is accepted when the named plan already picks.
    if (!plan.pick.active() && (!parsed.pickForms.empty() || parsed.pickBets)) {
        std::cerr << "qxc-cli backtest: --pick-form and --pick-bets need --pick K\n" << kUsage;
        return 2;
    }

    backtest::BacktestRequest request;
    request.draws = parsed.draws;
    request.tolerance = plan.tolerance;
    request.rows = backtest::markedRows(plan);
    // Only a warning: the run goes on with the other rows.
    for (const std::string& form : unrecognisedForms(request.rows))
        std::cerr << "qxc-cli backtest: form not recognised, item ignored: " << form << "\n";
    request.pick = plan.pick;
    request.panelShown = plan.panelShown;
    request.panel = plan.panel;
    // Groupings are fetched only when items are picked, so a run without picking never writes them
    // into the settings.
    if (request.pick.active()) {
        auto groupings = groupingsOf(dir, "backtest");
        if (!groupings)
            return 5;
        request.groupings = std::move(*groupings);
    }

    const auto history = readHistoryOrTell(dir);
    if (!history)
        return kBadHistoryExit;
    backtest::Backtest run(*history, request);
    // A message, not a refusal: the run continues over the targets that remain.
    if (run.targets().cut)
        std::cerr << backtest::kOlderRulesMessage << "\n";
    if (run.targets().count == 0) {
        std::cerr << "qxc-cli backtest: no target draw\n";
        return 3;
    }

    std::vector<backtest::TargetOutcome> outcomes;
    for (std::size_t i = 0; i < run.targets().count; ++i) {
        // Each target's line is printed as soon as it is computed, and the outcome is also kept,
        // because the summary and the item report need them all.
        const backtest::TargetOutcome outcome = run.run(i);
        std::cout << outcome.period << '\t' << outcome.drawText() << '\t' << outcome.bets;
        for (std::uint64_t count : outcome.tiers)
            std::cout << '\t' << count;
        std::cout << '\t' << outcome.won << '\n';
        // The PICKED line follows its own target's line and repeats the period, so the two can be
        // matched by it.
        if (request.pick.active()) {
            std::cout << "PICKED\t" << outcome.period << '\t' << backtest::pickedText(outcome) << '\n';
        }
        outcomes.push_back(outcome);
    }
    // Without --seed a fixed default is used, so the seed does not vary from one run to the next.
    const backtest::BacktestSummary summary =
        backtest::summarize(outcomes, parsed.seed.value_or(backtest::kDefaultSimulationSeed));
    // When the summary has no chance a default one stands in, so the TOTAL line keeps the same
    // number of columns.
    const backtest::ChanceOfTotal chance = summary.chance.value_or(backtest::ChanceOfTotal{});
    std::cout << "TOTAL\t" << summary.targets << '\t' << summary.bets;
    for (std::uint64_t count : summary.tiers)
        std::cout << '\t' << count;
    // Order of the last columns: won, cost, expected winnings, standard deviation, low, high, and
    // the chance of at least this total, with six decimals.
    std::cout << '\t' << summary.won << '\t' << summary.cost << '\t' << backtest::centsText(summary.expectedWonCents)
              << '\t' << fixedDecimals(summary.sd(), 2) << '\t' << chance.low << '\t' << chance.high << '\t'
              << fixedDecimals(chance.atLeast, 6) << '\n';
    // An exact chance has no replicates or standard error, so those two columns are written only
    // for a simulated one.
    if (chance.exact)
        std::cout << "CHANCE\texact\n";
    else
        std::cout << "CHANCE\tsimulated\t" << chance.replicates << '\t' << fixedDecimals(chance.standardError, 6)
                  << '\n';
    std::cout << "EMPTY\t" << summary.emptyPeriods.size() << '\n';
    // Corrects the chance of this total for having tried M plans on the same targets; the TOTAL
    // line keeps the uncorrected value.
    if (parsed.tried)
        std::cout << "TRIED\t" << *parsed.tried << '\t'
                  << fixedDecimals(backtest::bestOfTries(chance.atLeast, *parsed.tried), 6) << '\n';
    // Built from the outcomes already gathered, so --items needs no second run.
    if (parsed.itemLines) {
        const backtest::ItemReport report = backtest::itemReport(outcomes);
        for (const backtest::ItemRecord& record : report.items)
            std::cout << "ITEM\t" << record.form << ' ' << record.item << '\t' << record.used << '\t' << record.held
                      << '\t' << fixedDecimals(record.expected, 3) << '\n';
        // The index is itself printed as the number of failures, counted from 0: the line for n =
        // 2 carries failureDraws[2].
        for (std::size_t n = 0; n < report.failureDraws.size(); ++n)
            std::cout << "FAILS\t" << n << '\t' << report.failureDraws[n] << '\n';
    }
    return 0;
}

// Returns 0 when done, 2 for bad arguments or a refused plan, 3 for a plan that cannot be read or
// is not found, 4 when deleting or writing fails, or the code planOfState gives. A command that
// fits no action falls through to the messages at the end.
int runPlan(const std::vector<std::string>& args) {
    constexpr const char* kUsage =
        "usage: qxc-cli plan [--appdir DIR] save NAME [--item FORM ITEM]... [--pick K] [--pick-form NAME]...\n"
        "                    [--pick-bets MIN-MAX] [--tolerance T] [--window N]\n"
        "       qxc-cli plan [--appdir DIR] (list | show NAME | delete NAME)\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "plan"))
        return 2;
    const std::vector<std::string>& rest = command.rest;
    const shell::AppDir dir = command.dir();
    const std::string action = rest.empty() ? std::string() : rest[0];
    // The exact count matters: "list X" is not run but falls through, and X is reported as
    // unexpected.
    if (action == "list" && rest.size() == 1) {
        for (const std::string& name : backtest::listPlans(dir))
            std::cout << name << '\n';
        return 0;
    }
    // Only save may have more words after the name; show and delete test for exactly two below,
    // and otherwise fall through.
    if ((action == "show" || action == "delete" || action == "save") && rest.size() >= 2) {
        const std::string& name = rest[1];
        // Checked once for all three actions, before the name is used to read, delete or write a
        // plan.
        if (const std::string problem = backtest::planNameProblem(name); !problem.empty()) {
            std::cerr << "qxc-cli plan: " << problem << "\n";
            return 2;
        }
        if (action == "show" && rest.size() == 2) {
            const Result<backtest::Plan> plan = backtest::readPlan(dir, name);
            if (!plan) {
                std::cerr << "qxc-cli plan: " << plan.error() << "\n";
                return 3;
            }
            // The plan text is cut at its CR LF line ends and printed with plain newlines, without
            // empty lines.
            for (const std::string& line : shell::split(backtest::planText(plan.value()), "\r\n"))
                if (!line.empty())
                    std::cout << line << '\n';
            return 0;
        }
        if (action == "delete" && rest.size() == 2) {
            if (const Result<void> deleted = backtest::deletePlan(dir, name); !deleted) {
                std::cerr << "qxc-cli plan: " << deleted.error() << "\n";
                // A plan that does not exist gives 3, as show does when it cannot read one; any
                // other failure to delete gives 4.
                return deleted.code() == ErrorCode::NotFound ? 3 : 4;
            }
            return 0;
        }
        if (action == "save") {
            PlanArgs parsed;
            // Starts at 2, past the action and the name. The false makes --draws, --items, --plan,
            // --tried and --seed bad arguments, since a plan does not hold them.
            if (!readPlanArgs(rest, 2, false, "plan", kUsage, parsed))
                return 2;
            backtest::Plan plan;
            // The settings' tolerance, window and panel go into the plan even when --item pairs
            // replace the marked rows.
            if (const int refused = planOfState(dir, "plan", parsed.items.given, plan); refused != 0)
                return refused;
            overlay(parsed, plan);
            // Must come after planOfState, which resets the whole plan and would wipe the name.
            plan.name = name;
            // planOfState leaves the pick count at its default, so here --pick is what sets it.
            // Tested before writing, so no file is made for a refused combination.
            if (!plan.pick.active() && (!parsed.pickForms.empty() || parsed.pickBets)) {
                std::cerr << "qxc-cli plan: --pick-form and --pick-bets need --pick K\n" << kUsage;
                return 2;
            }
            if (const Result<void> written = backtest::writePlan(dir, plan); !written) {
                // A refusal concerns the plan's content, so its own reason is shown and it counts
                // as a bad argument; other failures are told with the path that could not be
                // written.
                if (written.code() == ErrorCode::Refused) {
                    std::cerr << "qxc-cli plan: " << written.error() << "\n";
                    return 2;
                }
                std::cerr << "qxc-cli plan: cannot write " << backtest::planPath(dir, name) << "\n";
                return 4;
            }
            std::cout << name << '\n';
            return 0;
        }
    }
    // Which argument is wrong: the action, a missing name, or the first one too many.
    const bool named = action == "show" || action == "delete" || action == "save";
    // The order of these tests keeps the last index in range. On reaching it, list has at least
    // two words and show or delete at least three, the shorter forms having returned above: "list
    // X" names rest[1], "show A B" names rest[2].
    if (action.empty())
        std::cerr << "qxc-cli plan: missing action (save, list, show or delete)\n";
    else if (!named && action != "list")
        std::cerr << "qxc-cli plan: unknown action: " << action << "\n";
    else if (named && rest.size() < 2)
        std::cerr << "qxc-cli plan: " << action << " needs a plan name\n";
    else
        std::cerr << "qxc-cli plan: unexpected argument: " << rest[named ? 2 : 1] << "\n";
    std::cerr << kUsage;
    return 2;
}

// Prints one line per target, one per rank group and a verdict. Returns 2 for bad arguments or no
// window, 3 for no target draw, 5 when the groupings cannot be written, and kBadHistoryExit for
// the history.
int runCalibrate(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: qxc-cli calibrate [--appdir DIR] [--draws K] [--window N] [--tried M]\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "calibrate"))
        return 2;
    const std::vector<std::string>& rest = command.rest;
    long long draws = 100;
    long long tried = 1;
    std::optional<int> window;
    // takeNumberArg leaves i on the value it read, so the loop's own step is enough after each
    // option.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--tried") {
            const auto number = takeNumberArg(rest, i, "calibrate", kTriedRange);
            if (!number)
                return 2;
            tried = static_cast<long long>(*number);
        } else if (arg == "--draws") {
            const auto number = takeNumberArg(rest, i, "calibrate", kDrawsRange);
            if (!number)
                return 2;
            draws = static_cast<long long>(*number);
        } else if (arg == "--window") {
            const auto number = takeNumberArg(rest, i, "calibrate", kWindowRange);
            if (!number)
                return 2;
            window = static_cast<int>(*number);
        } else {
            std::cerr << "qxc-cli calibrate: unexpected or bad argument: " << arg << "\n" << kUsage;
            return 2;
        }
    }
    const shell::AppDir dir = command.dir();
    const std::string settings = dir.path(shell::paths::kSettings);
    if (!window) {
        // The window as the settings frame holds it (t3).
        window = shell::settingNumbers(shell::readSettings(settings)).window;
        // No fallback to 1 here, unlike a plan: without a window from the option or the settings
        // the command stops.
        if (!window) {
            std::cerr << stats::kZeroWindowMessage << "\n";
            return 2;
        }
    }

    // Read before the groupings, so a history that cannot be used ends the command before anything
    // is written to the settings.
    const auto history = readHistoryOrTell(dir);
    if (!history)
        return kBadHistoryExit;
    const auto groupings = groupingsOf(dir, "calibrate");
    if (!groupings)
        return 5;
    const backtest::Calibration calibration(*history, *window, *groupings, draws);
    if (calibration.targets().cut)
        std::cerr << backtest::kOlderRulesMessage << "\n";
    if (calibration.targets().count == 0) {
        std::cerr << "qxc-cli calibrate: no target draw\n";
        return 3;
    }

    std::vector<backtest::CalibrationTarget> targets;
    for (std::size_t i = 0; i < calibration.targets().count; ++i) {
        backtest::CalibrationTarget target = calibration.run(i);
        // A reference into target, so it must not be used once target is moved into the list at
        // the end of the pass.
        const backtest::GroupTally& all = target.groups[backtest::All];
        std::cout << target.period << '\t' << all.rows << '\t' << all.hits << '\t' << fixedDecimals(all.expected, 3)
                  << '\n';
        targets.push_back(std::move(target));
    }
    const auto groups = backtest::summarizeCalibration(targets);
    // Names and groups share one index, so kRankGroupNames must stay in the order of the rank
    // group values.
    for (std::size_t g = 0; g < backtest::RankGroupCount; ++g)
        std::cout << backtest::kRankGroupNames[g] << '\t' << groups[g].total.rows << '\t' << groups[g].total.hits
                  << '\t' << fixedDecimals(groups[g].total.expected, 3) << '\t' << fixedDecimals(groups[g].z, 2)
                  << '\n';
    // The verdict takes the number of targets actually run, which may differ from the draws asked
    // for, and the number of tries, 1 unless --tried is given.
    std::cout << "VERDICT\t" << backtest::calibrationVerdict(groups, targets.size(), tried) << '\n';
    // Returns 0 whatever the verdict says; a caller that needs it must read the VERDICT line.
    return 0;
}

} // namespace qxc::cli
