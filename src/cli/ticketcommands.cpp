// qxc-cli ticket / check / verify: the headless faces of ticket generation, the prize
// check and the verification of the result rows, over the files the window uses.

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <random>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/historyread.h"
#include "cli/stateread.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/datalock.h"
#include "core/shell/elapsed.h"
#include "core/shell/gbk.h"
#include "core/shell/hostsettings.h"
#include "core/shell/inifile.h"
#include "core/shell/seed.h"
#include "core/shell/settings.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/tickets/compound.h"
#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketgeneration.h"
#include "core/tickets/ticketlist.h"
#include "core/tickets/verification.h"
#include "core/views/analysisstate.h"
#include "core/views/panelselection.h"

namespace qxc::cli {

namespace {
constexpr std::string_view kNothingToVerifyMessage = "没有保存的统计结果可供验证，请先执行统计（qxc-cli stat）";
} // namespace

int runTicket(const std::vector<std::string>& args) {
    const CommandArgs common = splitAppDir(args);
    if (refuseMissingAppDir(common, "ticket"))
        return 2;
    std::optional<tickets::TicketKind> kind;
    std::size_t count = 0;
    std::optional<std::uint64_t> seed;
    ItemArgs items;                               // --item: these instead of the marked rows
    std::optional<tickets::CompoundBet> compound; // --compound: one 复式 bet, nothing else
    std::optional<int> tolerance;                 // the setting rc when not given
    for (std::size_t i = 0; i < common.rest.size(); ++i) {
        const std::string& arg = common.rest[i];
        if (arg == "--full") {
            if (kind == tickets::TicketKind::Random) {
                std::cerr << "qxc-cli ticket: --full and --random exclude each other\n";
                return 2;
            }
            kind = tickets::TicketKind::Full;
        } else if (const ItemArgStatus item = takeItemArg(common.rest, i, items); item != ItemArgStatus::NotItem) {
            if (item == ItemArgStatus::Missing) {
                std::cerr << "qxc-cli ticket: --item takes a form and an item\n";
                return 2;
            }
        } else if (arg == "--random") {
            if (kind == tickets::TicketKind::Full) {
                std::cerr << "qxc-cli ticket: --full and --random exclude each other\n";
                return 2;
            }
            const auto number = takeNumberArg(common.rest, i, "ticket", kRandomRange);
            if (!number)
                return 2;
            kind = tickets::TicketKind::Random;
            count = static_cast<std::size_t>(*number);
        } else if (arg == "--compound") {
            if (i + 1 >= common.rest.size()) {
                std::cerr << "qxc-cli ticket: --compound takes the bet, e.g. \"0123-5-79-2-468-1-03 07\"\n";
                return 2;
            }
            const auto bet = tickets::parseCompoundText(common.rest[++i]);
            if (!bet) {
                std::cerr << "qxc-cli ticket: --compound: " << bet.error() << "\n";
                return 2;
            }
            compound = bet.value();
            kind = tickets::TicketKind::Full;
        } else if (arg == "--tolerance") {
            const auto number = takeNumberArg(common.rest, i, "ticket", kToleranceRange);
            if (!number)
                return 2;
            tolerance = static_cast<int>(*number);
        } else if (arg == "--seed") {
            const auto number = takeNumberArg(common.rest, i, "ticket", kSeedRange);
            if (!number)
                return 2;
            seed = *number;
        } else {
            std::cerr << "qxc-cli ticket: unexpected argument: " << arg << "\n";
            return 2;
        }
    }
    if (!kind) {
        std::cerr << "usage: qxc-cli ticket [--appdir DIR] (--full | --random N | --compound BET) [--seed S] "
                     "[--tolerance T] [--item FORM ITEM]...\n";
        return 2;
    }
    if (compound && (items.given || tolerance || seed ||
                     std::count(common.rest.begin(), common.rest.end(), "--full") +
                             std::count(common.rest.begin(), common.rest.end(), "--random") >
                         0)) {
        std::cerr << "qxc-cli ticket: --compound is the whole ticket: it takes no --full, --random, --item, --seed "
                     "or --tolerance\n";
        return 2;
    }
    if (refuseUnreadableItems(items, "ticket"))
        return 2;
    const shell::AppDir dir = common.dir();
    const auto start = shell::localNow();
    // A folder that cannot be made fails the write that needs it, which says so.
    (void)shell::makeDataFolders(dir);

    const std::string statePath = dir.path(shell::paths::kAnalysisState);
    views::AnalysisState state;
    {
        const shell::DataLock lock(dir);
        if (!lock.held()) {
            std::cerr << shell::kDataInUseMessage << "\n";
            return kDataInUseExit;
        }
        // Only the marked rows are made (none with --item): a ticket reads nothing
        // else of the grid, which may hold a million rows. A state whose marks are not
        // all read makes no ticket: one from the others would not be the one marked.
        SavedRows saved = readSavedRows(dir, items.given ? views::StateRows::None : views::StateRows::Marked, "ticket");
        if (saved.refusal != 0) {
            std::cerr << "qxc-cli ticket: " << views::kNoTicketFromRowsLeftOut << "（可用--item指定项目）\n";
            return saved.refusal;
        }
        if (saved.state)
            state = std::move(*saved.state);
        if (saved.showsView())
            state.rows = saved.markedRows();
    }

    tickets::TicketRequest request;
    request.kind = *kind;
    request.randomCount = count;
    request.rows = items.given ? std::move(items.rows) : std::move(state.rows);
    if (compound)
        request.rows.clear(); // the bet alone: every number of it, as the panel allows them
    for (const std::string& form : unrecognisedForms(request.rows)) // as backtest names them
        std::cerr << "qxc-cli ticket: form not recognised, item ignored: " << form << "\n";
    request.listedNames = state.ticketNames;
    auto history = readHistoryOrTell(dir);
    if (!history)
        return kBadHistoryExit;
    request.history = std::move(*history);
    const shell::Settings settings = shell::readSettings(dir.path(shell::paths::kSettings));
    request.panelShown = compound ? true : settings.showPanel;
    request.panel = compound ? tickets::panelOfBet(*compound) : views::panelSelectionFromSettings(settings);
    request.user = shell::ReadIniValue(shell::kUserSection, shell::kUserKey, dir.path(shell::paths::kUserFile));
    request.now = start;
    request.tolerance = compound ? 0 : tolerance ? *tolerance : shell::settingNumbers(settings).tolerance;
    request.seed = seed ? *seed : shell::freshSeed();

    // Under the lock that chose the name and wrote the file: the list as it is now
    // (another program may have added its ticket meanwhile), the ticket files it
    // lacks as the window picks them up (one a killed command left unlisted), then
    // the new ticket. Only line 3 of the state changes; every other byte is kept.
    const auto listTicket = [&](const std::string& name) {
        std::vector<std::string> names = views::readTicketNames(statePath);
        for (std::string& found : tickets::unlistedTicketNames(dir, names))
            if (found != name)
                names.push_back(std::move(found));
        names.push_back(name);
        return views::writeTicketNames(statePath, names).ok();
    };
    const tickets::TicketOutcome outcome = tickets::makeTicket(dir, request, {}, {}, listTicket);
    if (!outcome.message.empty())
        std::cerr << outcome.message << "\n";
    switch (outcome.status) {
    case tickets::TicketOutcome::Status::NoCount:
    case tickets::TicketOutcome::Status::NoNumbers:
        return 3;
    case tickets::TicketOutcome::Status::Cancelled: // never asked here
    case tickets::TicketOutcome::Status::WriteFailed:
        if (outcome.failure()->code == ErrorCode::Busy)
            return kDataInUseExit;
        std::cerr << "qxc-cli ticket: cannot write the ticket file\n";
        return 4;
    case tickets::TicketOutcome::Status::Written:
        break;
    }
    std::cout << outcome.name << "\n" << tickets::generationElapsedText(start, shell::localNow()) << "\n";
    if (!outcome.listed) {
        std::cerr << "qxc-cli ticket: cannot write " << statePath << "\n";
        return 5;
    }
    return 0;
}

int runCheck(const std::vector<std::string>& args) {
    const CommandArgs common = splitAppDir(args);
    if (refuseMissingAppDir(common, "check"))
        return 2;
    if (common.rest.size() != 1) {
        std::cerr << "usage: qxc-cli check [--appdir DIR] NAME\n";
        return 2;
    }
    const std::string& name = common.rest.front();
    if (name.starts_with("-")) {
        std::cerr << "qxc-cli check: unexpected argument: " << name << "\n";
        return 2;
    }
    // A ticket is a file of data/qxc: its name leads nowhere else.
    if (name.empty() || name.front() == '.' || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        std::cerr << "qxc-cli check: not a ticket name: " << name << "\n";
        return 2;
    }
    // The draw to check against is the period's that starts the name.
    if (!tickets::ticketPeriod(name)) {
        std::cerr << "qxc-cli check: " << tickets::unreadablePeriodMessage(name) << "\n";
        return 2;
    }
    const shell::AppDir dir = common.dir();
    // The ticket is read line by line and each winning line printed as it comes: a
    // ticket of every number costs no more memory than a small one.
    const auto path = tickets::ticketPath(dir, name);
    std::optional<tickets::TicketFileReader> reader;
    if (path)
        reader.emplace(*path);
    const auto refused = [&](tickets::TicketOpening::Status status) {
        if (status == tickets::TicketOpening::Status::TooLarge) {
            std::cerr << tickets::ticketTooLargeMessage(name) << "\n";
            return 5;
        }
        std::cerr << "qxc-cli check: no ticket file for " << name << "\n";
        return 3;
    };
    if (!reader || reader->status() != tickets::TicketOpening::Status::Opened)
        return refused(reader ? reader->status() : tickets::TicketOpening::Status::Missing);
    const auto read = readHistoryOrTell(dir);
    if (!read)
        return kBadHistoryExit;
    const draws::DrawHistory& history = *read;
    // A period not drawn yet is told once the file is known to be a ticket at all.
    tickets::PrizeCheck check = tickets::startCheck(name, history);
    std::string out;
    const bool whole = reader->readLines([&](std::span<const tickets::TicketLine> lines) {
        for (const tickets::TicketLine& line : lines) {
            const tickets::PrizeTier tier = tickets::checkLine(check, line);
            if (tier == tickets::PrizeTier::None)
                continue;
            // The line as checkedLineText gives it: its text, then the tier's label.
            if (std::all_of(line.gbk.begin(), line.gbk.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                out += line.gbk; // ASCII reads the same in GBK and UTF-8
            else
                out += shell::gbkToUtf8(line.gbk);
            out += tickets::prizeLabel(tier, check.era);
            out += '\n';
        }
        if (out.size() >= (1u << 16)) {
            std::cout << out;
            out.clear();
        }
    });
    std::cout << out;
    if (!whole)
        return refused(reader->status());
    tickets::finishCheck(check, name, shell::readHostSettings(dir).prizeHost);
    if (check.status == tickets::PrizeCheck::Status::NotATicket) {
        std::cerr << "qxc-cli check: " << check.message << "\n";
        return kBadDataFileExit;
    }
    if (check.status == tickets::PrizeCheck::Status::NotDrawn) {
        std::cout << check.message << "\n";
        return 4;
    }
    if (!check.message.empty())
        std::cout << check.message << "\n";
    std::cout << check.tierSummary << "\n";
    // Lines that hold no number were judged as none: said, never taken for a miss or a win.
    if (!check.unreadText.empty())
        std::cerr << "qxc-cli check: " << check.unreadText << "\n";
    return 0;
}

int runCompound(const std::vector<std::string>& args) {
    const CommandArgs common = splitAppDir(args);
    if (refuseMissingAppDir(common, "compound"))
        return 2;
    if (common.rest.size() != 1) {
        std::cerr << "usage: qxc-cli compound [--appdir DIR] NAME\n";
        return 2;
    }
    const std::string& name = common.rest.front();
    const auto path = tickets::ticketPath(common.dir(), name);
    std::optional<tickets::TicketFileReader> reader;
    if (path)
        reader.emplace(*path);
    tickets::CompoundInput input;
    const bool read = reader && reader->readLines([&input](std::span<const tickets::TicketLine> lines) {
        for (const tickets::TicketLine& line : lines)
            if (line.number)
                input.addLine(*line.number);
            else if (line.body && !line.gbk.empty())
                ++input.notNumbers;
    });
    if (!read) {
        if (reader && reader->status() == tickets::TicketOpening::Status::TooLarge) {
            std::cerr << tickets::ticketTooLargeMessage(name) << "\n";
            return 5;
        }
        std::cerr << "qxc-cli compound: no ticket file for " << name << "\n";
        return 3;
    }
    const std::vector<tickets::CompoundBet> bets = tickets::splitIntoBets(input.numbers);
    std::string out;
    for (std::size_t b = 0; b < bets.size(); ++b) {
        out += std::to_string(b + 1);
        for (int slot = 0; slot < tickets::kCompoundSlots; ++slot) {
            out += '\t';
            out += tickets::slotText(bets[b], slot);
        }
        out += '\t';
        out += std::to_string(bets[b].count());
        out += '\n';
        if (out.size() >= (1u << 16)) {
            std::cout << out;
            out.clear();
        }
    }
    const std::uint64_t total = tickets::totalBets(bets);
    std::cout << out << "TOTAL\t" << bets.size() << "\t" << total << "\t" << total * draws::kBetPrice << "\n";
    if (const std::string left = tickets::leftOutText(input); !left.empty())
        std::cerr << left << "\n";
    return 0;
}

int runVerify(const std::vector<std::string>& args) {
    const CommandArgs common = splitAppDir(args);
    if (refuseMissingAppDir(common, "verify"))
        return 2;
    if (!common.rest.empty()) {
        std::cerr << "qxc-cli verify: unexpected argument: " << common.rest.front()
                  << "\nusage: qxc-cli verify [--appdir DIR]\n";
        return 2;
    }
    const shell::AppDir dir = common.dir();
    // The rows stay in the state's text (or a saved form view is made again) and are
    // made one at a time, twice: once to verify, once to print the hits.
    const SavedRows saved = readSavedRows(dir, views::StateRows::Table, "verify");
    if (saved.refusal != 0)
        return saved.refusal;
    // The grid always holds at least one row: the empty row of the no-data state.
    const stats::StatRowSource rows = saved.rows();

    const auto read = readHistoryOrTell(dir);
    if (!read)
        return kBadHistoryExit;
    const draws::DrawHistory& history = *read;
    // No saved rows (no state, or one moved aside): nothing to verify. The window's
    // grid then shows its one empty row, which is no result to count hits of.
    if (!saved.showsView() && saved.table.empty()) {
        std::cerr << "qxc-cli verify: " << kNothingToVerifyMessage << "\n";
        return 3;
    }
    const auto verification = tickets::verifyRows(saved.formsAndItems(), history);
    if (!verification) {
        std::cerr << "qxc-cli verify: the history holds no draw\n";
        return 3;
    }
    std::cout << verification->message << "\n";
    for (const std::string& form : verification->unrecognisedForms) // as ticket and backtest name them
        std::cerr << "qxc-cli verify: form not recognised, row not verified: " << form << "\n";
    for (std::size_t i = 0; i < rows.count; ++i)
        if (verification->hits[i])
            std::cout << stats::statRowLine(rows.rowAt(i)) << "\n";
    return 0;
}

} // namespace qxc::cli
