// qxc-cli backtest / calibrate: the walk-forward backtest of the chosen items and the
// check of the wanted index, over AppDir's history and settings.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/historyread.h"
#include "core/backtest/backtest.h"
#include "core/backtest/calibration.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/analysisstate.h"
#include "core/views/panelselection.h"

namespace qxc::cli {
namespace {

// A whole number in [least, 10^9]; nullopt for anything else.
std::optional<long long> wholeNumber(const std::string& text, long long least) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > 1'000'000'000)
        return std::nullopt;
    return value;
}

std::string fixed(double value, int decimals) {
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0; // no "-0.00"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string settingsValue(const shell::AppDir& dir, std::string_view key) {
    return shell::ReadIniValue(shell::kSettingsSection, key, dir.path(shell::paths::kSettings));
}

} // namespace

int runBacktest(const std::vector<std::string>& args) {
    constexpr const char* kUsage =
        "usage: qxc-cli backtest [--appdir DIR] [--draws K] [--tolerance T] [--item FORM ITEM]...\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "backtest"))
        return 2;
    const std::vector<std::string>& rest = command.rest;
    long long draws = 30;
    std::optional<int> tolerance;
    ItemArgs items;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        const ItemArgStatus item = takeItemArg(rest, i, items);
        if (item == ItemArgStatus::Taken)
            continue;
        std::optional<long long> number;
        if (item == ItemArgStatus::Missing) {
            std::cerr << "qxc-cli backtest: --item needs a form and an item\n" << kUsage;
            return 2;
        } else if (arg == "--draws" && i + 1 < rest.size() && (number = wholeNumber(rest[i + 1], 1))) {
            draws = *number;
            ++i;
        } else if (arg == "--tolerance" && i + 1 < rest.size() && (number = wholeNumber(rest[i + 1], 0))) {
            tolerance = static_cast<int>(*number);
            ++i;
        } else {
            std::cerr << "qxc-cli backtest: unexpected or bad argument: " << arg << "\n" << kUsage;
            return 2;
        }
    }
    const shell::AppDir dir = command.dir();

    backtest::BacktestRequest request;
    request.draws = draws;
    // Without --tolerance the setting rc holds it, as in the window.
    request.tolerance = tolerance ? *tolerance : tickets::toleranceFromText(settingsValue(dir, "rc"));
    if (items.given) {
        request.rows = std::move(items.rows);
    } else if (auto state = views::readAnalysisState(dir.path(shell::paths::kAnalysisState))) {
        for (auto& row : state->rows)
            if (!row[stats::Mark].empty())
                request.rows.push_back(std::move(row));
    }
    for (const std::string& form : unrecognisedForms(request.rows))
        std::cerr << "qxc-cli backtest: form not recognised, item ignored: " << form << "\n";
    request.panelShown = settingsValue(dir, "c1") == "1";
    request.panel = views::panelSelectionFromSettings(settingsValue(dir, "hqxz"), settingsValue(dir, "hqsz"));

    const auto history = readHistoryOrTell(dir);
    if (!history)
        return kBadHistoryExit;
    backtest::Backtest run(*history, request);
    if (run.targets().cut)
        std::cerr << backtest::kOlderRulesMessage << "\n";
    if (run.targets().count == 0) {
        std::cerr << "qxc-cli backtest: no target draw\n";
        return 3;
    }

    std::vector<backtest::TargetOutcome> outcomes;
    for (std::size_t i = 0; i < run.targets().count; ++i) {
        const backtest::TargetOutcome outcome = run.run(i);
        std::cout << outcome.period << '\t' << outcome.drawText() << '\t' << outcome.bets;
        for (std::uint64_t count : outcome.tiers)
            std::cout << '\t' << count;
        std::cout << '\t' << outcome.won << '\n';
        outcomes.push_back(outcome);
    }
    const backtest::BacktestSummary summary = backtest::summarize(outcomes);
    std::cout << "TOTAL\t" << summary.targets << '\t' << summary.bets;
    for (std::uint64_t count : summary.tiers)
        std::cout << '\t' << count;
    std::cout << '\t' << summary.won << '\t' << summary.cost << '\t' << backtest::centsText(summary.expectedWonCents)
              << '\n';
    return 0;
}

int runCalibrate(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: qxc-cli calibrate [--appdir DIR] [--draws K] [--window N]\n";
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "calibrate"))
        return 2;
    const std::vector<std::string>& rest = command.rest;
    long long draws = 100;
    std::optional<int> window;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        std::optional<long long> number;
        if (arg == "--draws" && i + 1 < rest.size() && (number = wholeNumber(rest[i + 1], 1))) {
            draws = *number;
            ++i;
        } else if (arg == "--window" && i + 1 < rest.size() && (number = wholeNumber(rest[i + 1], 1))) {
            window = static_cast<int>(*number);
            ++i;
        } else {
            std::cerr << "qxc-cli calibrate: unexpected or bad argument: " << arg << "\n" << kUsage;
            return 2;
        }
    }
    const shell::AppDir dir = command.dir();
    const std::string settings = dir.path(shell::paths::kSettings);
    if (!window) {
        // The window as the settings frame holds it: t3, "1" when empty.
        const std::string text = shell::ReadIniValue(shell::kSettingsSection, "t3", settings);
        window = text.empty() ? 1 : stats::windowFromText(text);
        if (*window < 1) {
            std::cerr << stats::kZeroWindowMessage << "\n";
            return 2;
        }
    }

    const auto history = readHistoryOrTell(dir);
    if (!history)
        return kBadHistoryExit;
    // The groupings the run reads; made as start-up makes them when missing.
    if (stats::randomGroupingsMissing(settings)) {
        shell::makeFolder(dir.path(shell::paths::kDataFolder));
        shell::makeFolder(dir.path(shell::paths::kQxcFolder));
        if (!stats::随机分组(settings)) {
            std::cerr << "qxc-cli calibrate: cannot write the random groupings to " << settings << "\n";
            return 5;
        }
    }
    const backtest::Calibration calibration(*history, *window, stats::readRandomGroupings(settings), draws);
    if (calibration.targets().cut)
        std::cerr << backtest::kOlderRulesMessage << "\n";
    if (calibration.targets().count == 0) {
        std::cerr << "qxc-cli calibrate: no target draw\n";
        return 3;
    }

    std::vector<backtest::CalibrationTarget> targets;
    for (std::size_t i = 0; i < calibration.targets().count; ++i) {
        backtest::CalibrationTarget target = calibration.run(i);
        const backtest::GroupTally& all = target.groups[backtest::All];
        std::cout << target.period << '\t' << all.rows << '\t' << all.hits << '\t' << fixed(all.expected, 3) << '\n';
        targets.push_back(std::move(target));
    }
    const auto groups = backtest::summarizeCalibration(targets);
    for (std::size_t g = 0; g < backtest::RankGroupCount; ++g)
        std::cout << backtest::kRankGroupNames[g] << '\t' << groups[g].total.rows << '\t' << groups[g].total.hits
                  << '\t' << fixed(groups[g].total.expected, 3) << '\t' << fixed(groups[g].z, 2) << '\n';
    return 0;
}

} // namespace qxc::cli
