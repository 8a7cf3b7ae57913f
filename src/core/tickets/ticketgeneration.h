#pragma once
// Ticket generation: every number allowed by the number panel and satisfying all
// chosen items, then a full ticket (all of them) or a random ticket (a count of them,
// in generation order), written as a new ticket file.
//
// Numbers are generated position 1 outermost, digits ascending, each position pruned
// by the per-position rules before the next loop; a six-digit body that passes every
// whole-number test yields one number per value of the last-position list, in list
// order. So the result is kept as the passing bodies and the list (at most 4 MB),
// never as 15,000,000 texts.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/draws/game.h"
#include "core/draws/panelselection.h"
#include "core/shell/appdir.h"
#include "core/shell/elapsed.h"
#include "core/shell/result.h"
#include "core/shell/settingvalues.h"
#include "core/stats/statrow.h"
#include "core/tickets/chosenitems.h"
#include "core/tickets/ticketfile.h"

namespace qxc::tickets {

struct TicketCandidates {
    std::array<DigitMask, draws::kFrontPositions> digits{}; // per position 1..6
    std::vector<int> lasts;                                 // last-position values in generation order

    // The six digit texts joined by "-", "+", the last list ("00 01 … "): the content
    // of the ticket's panel condition line.
    std::string panelConditionText() const;
};

// The panel's selection when it is shown; every digit and 00..14 otherwise.
TicketCandidates ticketCandidates(bool panelShown, const draws::PanelSelection& panel);

// Removes every value that a chosen 末杀 item names from the last list.
void applyLastKills(TicketCandidates& candidates, const ChosenItems& chosen);

// The numbers of a ticket in generation order: every passing body (ascending), each
// followed by the values of the last list it admits, in list order.
//
// Without tolerance every body admits the whole list. With tolerance T a body that
// failed f items admits the values that at most T − f 末杀 items remove; the bodies
// are then grouped by what they admit and an index is found through the running
// counts (`starts`).
struct GeneratedNumbers {
    std::vector<std::uint32_t> bodies; // passing six-digit bodies, ascending
    std::vector<std::uint8_t> lasts;   // the last list, in order

    // Tolerance only (all empty otherwise): the items each body failed, the 末杀
    // items that remove each value of lasts, and the running count of numbers before
    // each body (bodies.size() + 1 entries).
    std::vector<std::uint32_t> bodyFailures;
    std::vector<std::uint32_t> lastFailures;
    std::vector<std::uint64_t> starts;
    int tolerance = 0;

    std::size_t size() const {
        return starts.empty() ? bodies.size() * lasts.size() : static_cast<std::size_t>(starts.back());
    }
    // Number index (0-based) of the generation order.
    TicketNumber at(std::size_t index) const;
    // The values of lasts that a body with `failures` failed items admits, in list order.
    std::vector<std::uint8_t> admittedLasts(std::uint32_t failures) const;
};

// Progress as the window's bar shows it (maximum 12): 1 when the items are read, then
// digit + 2 after each digit of position 1.
using GenerationProgress = std::function<void(int value)>;

// Enumerates with last kills already applied to candidates.
GeneratedNumbers enumerateNumbers(const TicketCandidates& candidates, const ChosenItems& chosen,
                                  const GenerationProgress& progress = {});

// Every number the panel's candidates allow (before kills) that fails at most
// tolerance of the chosen items. An item fails when its rule as generation applies it
// does not hold: a per-position item at any of its positions, a whole-number item on
// the body, a 末杀 item when it names the number's last position. Tolerance 0 is
// exactly applyLastKills followed by enumerateNumbers. Positions are still pruned: a
// partial body is cut once more items have failed than the tolerance leaves room for.
GeneratedNumbers generateNumbers(const TicketCandidates& panelCandidates, const ChosenItems& chosen, int tolerance,
                                 const GenerationProgress& progress = {});

// "容错：T", the ticket file's line after the condition lines when T > 0.
std::string toleranceLine(int tolerance);
// The tolerance and the random count from the settings' texts, by the settings' rules.
using shell::randomCountFromText;
using shell::toleranceFromText;

// The period a ticket is for: the newest period plus one, or the current year
// followed by "001" when that number does not belong to the current year.
std::string ticketPeriod(std::string_view newestPeriod, int currentYear);

// count distinct indices of 0 .. n − 1, each set equally likely, ascending.
std::vector<std::size_t> drawDistinctIndices(std::size_t n, std::size_t count, std::mt19937_64& random);

inline constexpr std::string_view kNoRandomCountMessage = "请在参数区指定生成多少注！";
// "根据你指定的号码进行组号，总共只有" + n + "注。"
std::string fewerNumbersMessage(std::size_t available);
// "对不起，根据你指定的号码进行组号，总共只有0注，达不到你要求的" + N + "随机投注数，请重新指定。"
std::string noNumbersMessage(std::size_t requested);
// A full ticket of more than this many numbers is asked for first.
inline constexpr std::size_t kLargeTicketNumbers = 1'000'000;
// "将生成" + n + "注，共" + 2n + "元，确定吗？"
std::string largeTicketQuestion(std::size_t numbers);
// A full ticket of 0 numbers: nothing is written.
inline constexpr std::string_view kEmptyFullTicketMessage =
    "根据你指定的号码进行组号，总共只有0注，完全投注单中没有号码，没有生成投注单。";
// "■组号用时：" + elapsed text
// less excludedMilliseconds: the time a question stood open while the job waited.
std::string generationElapsedText(const shell::LocalTime& start, const shell::LocalTime& end,
                                  long long excludedMilliseconds = 0);

struct TicketRequest {
    TicketKind kind = TicketKind::Full;
    std::size_t randomCount = 0;      // random tickets: N (randomCountFromText of 随机生成 … 注)
    std::vector<stats::StatRow> rows; // the result grid; marked rows are the chosen items
    draws::DrawHistory history;       // the newest draw gives the period and 出号再现's digits
    bool panelShown = false;
    draws::PanelSelection panel = draws::PanelSelection::everything();
    std::string user;                     // 投单制作
    shell::LocalTime now;                 // the ticket's year and 制单时间
    std::uint64_t seed = 0;               // random tickets: the generator's seed (the app takes the clock)
    std::vector<std::string> listedNames; // the ticket list: a new name is none of them
    int tolerance = 0;                    // 容错: chosen items a number may fail
    bool keepContents = false;            // the outcome brings the written ticket's contents
};

struct TicketOutcome {
    enum class Status {
        Written,     // name holds the new ticket; notice may hold the "only n" message
        NoCount,     // random ticket with N = 0: message kNoRandomCountMessage, nothing written
        NoNumbers,   // no number qualifies: noNumbersMessage (random) or kEmptyFullTicketMessage
                     // (full), nothing written
        WriteFailed, // the file could not be written (or the period makes no plain name)
        Cancelled,   // a large full ticket that the user did not want: nothing written
    };
    Status status = Status::Written;
    std::string name;          // the new list entry
    std::string message;       // the information message to show ("error" sound), empty when none
    std::size_t count = 0;     // numbers on the ticket
    std::size_t available = 0; // numbers generated
    bool listed = false;       // Written: listTicket saved the list with the new name (or there was none)
    // Written with keepContents: what reading the new file back would give, made from
    // the numbers in memory (a ticket of every number is 171 MB to read again).
    std::shared_ptr<const TicketContents> contents;
    bool busy = false; // WriteFailed because another program held the data lock for the whole wait

    // Why no ticket was written, as the core reports a failure: Refused for NoCount
    // and NoNumbers, Unwritable for WriteFailed (Busy when busy), with the message above; nullopt when a
    // ticket was written or the user did not want it (Cancelled).
    std::optional<Error> failure() const;
};

// The whole command: candidates, chosen items, enumeration, period, sampling, file.
// confirmLarge, when set, is asked (with the count) before a full ticket of more than
// kLargeTicketNumbers is written; false cancels it. listTicket, when set, adds the new
// name to the saved ticket list (true when saved); it is called under the same hold
// of the data lock as the choice of the name and the write of the file, so that no
// other program sees the file unlisted.
using ConfirmLarge = std::function<bool(std::size_t numbers)>;
using ListTicket = std::function<bool(const std::string& name)>;
TicketOutcome makeTicket(const shell::AppDir& dir, const TicketRequest& request,
                         const GenerationProgress& progress = {}, const ConfirmLarge& confirmLarge = {},
                         const ListTicket& listTicket = {});

} // namespace qxc::tickets
