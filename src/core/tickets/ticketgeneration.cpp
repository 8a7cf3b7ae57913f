/*
 * Builds a bet ticket from the panel and the chosen items: makes the numbers that pass, takes all
 * of them or a random share, and writes the file. Bodies (positions 1..6) and last values stay in
 * separate lists, and GeneratedNumbers::at joins a pair from its index. makeTicket drives the
 * steps: ticketCandidates, generateNumbers, the header, then naming, writing and listing under the
 * data lock. Without tolerance a number must pass every item; with it a pruned search counts the
 * items a number fails, and a table of starts maps an index to its body.
 */
#include "core/tickets/ticketgeneration.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"
#include "core/shell/datalock.h"
#include "core/shell/textutil.h"

namespace qxc::tickets {
namespace {

// The main number of digits for positions 1..6, position 1 the highest digit.
std::uint32_t bodyOf(const std::array<int, draws::kFrontPositions>& digits) {
    // Digits 0,1,2,3,4,5 give 12345: leading zeros are lost in the value, so text made from it has
    // to be padded back to six digits.
    std::uint32_t body = 0;
    for (const int d : digits)
        body = body * draws::kDigitValues + static_cast<std::uint32_t>(d);
    return body;
}

} // namespace

// Last values follow the "+" as two digits and a space each, the final one included: {1,3}, {0}
// and four times {5} with lasts 3 and 12 give "13-0-5-5-5-5+03 12 ". A position without digits
// leaves nothing between its dashes.
std::string TicketCandidates::panelConditionText() const {
    std::string text;
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p) {
        if (p > 0)
            text += "-";
        for (int d = 0; d < draws::kDigitValues; ++d)
            if (digits[p] & (1u << d))
                text += static_cast<char>('0' + d);
    }
    text += "+";
    for (int value : lasts)
        text += shell::zeroPadded(value, 2) + " ";
    return text;
}

// A hidden panel counts as everything chosen, whatever panel holds. Bit d of digits[p] stands for
// digit d, and lasts come out ascending, which fixes the order of the numbers sharing a body.
TicketCandidates ticketCandidates(bool panelShown, const draws::PanelSelection& panel) {
    const draws::PanelSelection& selection = panelShown ? panel : draws::PanelSelection::everything();
    TicketCandidates candidates;
    for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
        for (std::size_t d = 0; d < draws::kDigitValues; ++d)
            if (selection.digits[p][d])
                candidates.digits[p] |= static_cast<DigitMask>(1u << d);
    for (std::size_t value = 0; value < draws::kLastValues; ++value)
        if (selection.last[value])
            candidates.lasts.push_back(static_cast<int>(value));
    return candidates;
}

// One item killing a value is enough to remove it, so the kills of several items add up. This is
// the reading without tolerance; with tolerance generateNumbers counts the kills instead of
// removing values.
void applyLastKills(TicketCandidates& candidates, const ChosenItems& chosen) {
    for (const auto& item : chosen.items)
        if (!item.killed.empty())
            std::erase_if(candidates.lasts, [&](int value) {
                return std::find(item.killed.begin(), item.killed.end(), value) != item.killed.end();
            });
}

// The search without tolerance. It does not look at item.killed, so the kills must have been
// applied to candidates before the call. It leaves starts and lastFailures empty, which at and
// admittedLasts take to mean that every body goes with every last value.
GeneratedNumbers enumerateNumbers(const TicketCandidates& candidates, const ChosenItems& chosen,
                                  const GenerationProgress& progress) {
    if (progress)
        progress(1);
    // Per-position items are merged into one mask per position before the loops: items allowing
    // {1,2,3} and {2,3,4} leave {2,3}. Whole branches then drop out at their first refused digit,
    // and only whole-number tests remain for the finished body.
    std::array<DigitMask, draws::kFrontPositions> allowed = candidates.digits;
    std::vector<const ChosenItem*> wholeTests;
    for (const auto& item : chosen.items) {
        for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
            allowed[p] &= item.positions[p];
        if (item.hasWholeNumberTest())
            wholeTests.push_back(&item);
    }

    GeneratedNumbers result;
    for (int value : candidates.lasts)
        result.lasts.push_back(static_cast<std::uint8_t>(value));
    // Without a last value there is no number, so no body is walked, though the progress steps are
    // still reported.
    const bool anyLast = !result.lasts.empty();

    std::array<int, draws::kFrontPositions> d{};
    for (d[0] = 0; d[0] < draws::kDigitValues; ++d[0]) {
        // An if around the inner loops, not a continue as further in, because the progress call
        // below must also run for a first digit that is refused. Digit 0 reports step 2 and digit
        // 9 step 11, after the 1 at the start.
        if (anyLast && (allowed[0] >> d[0] & 1u))
            for (d[1] = 0; d[1] < draws::kDigitValues; ++d[1]) {
                if (!(allowed[1] >> d[1] & 1u))
                    continue;
                for (d[2] = 0; d[2] < draws::kDigitValues; ++d[2]) {
                    if (!(allowed[2] >> d[2] & 1u))
                        continue;
                    for (d[3] = 0; d[3] < draws::kDigitValues; ++d[3]) {
                        if (!(allowed[3] >> d[3] & 1u))
                            continue;
                        for (d[4] = 0; d[4] < draws::kDigitValues; ++d[4]) {
                            if (!(allowed[4] >> d[4] & 1u))
                                continue;
                            for (d[5] = 0; d[5] < draws::kDigitValues; ++d[5]) {
                                if (!(allowed[5] >> d[5] & 1u))
                                    continue;
                                bool passes = true;
                                for (const ChosenItem* item : wholeTests)
                                    if (!item->acceptsBody(d)) {
                                        passes = false;
                                        break;
                                    }
                                if (passes)
                                    result.bodies.push_back(bodyOf(d));
                            }
                        }
                    }
                }
            }
        if (progress)
            progress(d[0] + 2);
    }
    return result;
}

// index must be below size(). With every body taking every last value, plain division finds the
// pair: for lasts 3 and 7, index 5 is bodies[2] with 7.
TicketNumber GeneratedNumbers::at(std::size_t index) const {
    if (starts.empty())
        return TicketNumber{bodies[index / lasts.size()], lasts[index % lasts.size()]};
    // starts[b] is the index of the first number of body b, so the body wanted is the one before
    // the first start above index. With starts 0, 3, 4, 6, index 4 gives body 2 and k = 0.
    const auto after = std::upper_bound(starts.begin(), starts.end(), static_cast<std::uint64_t>(index));
    const std::size_t body = static_cast<std::size_t>(after - starts.begin()) - 1;
    std::uint64_t k = index - starts[body];
    const std::uint64_t room = static_cast<std::uint64_t>(tolerance) - bodyFailures[body];
    // k counts down over admitted values only: the && leaves it alone for a last value whose kills
    // exceed the room this body has left.
    for (std::size_t v = 0; v < lasts.size(); ++v)
        if (lastFailures[v] <= room && k-- == 0)
            return TicketNumber{bodies[body], lasts[v]};
    return TicketNumber{bodies[body], lasts.empty() ? std::uint8_t{0} : lasts.back()}; // not reached for index < size()
}

// The last values that go with a body that failed that many items, in the order at uses. Empty
// lastFailures means no tolerance was used, so the whole list applies.
std::vector<std::uint8_t> GeneratedNumbers::admittedLasts(std::uint32_t failures) const {
    if (lastFailures.empty())
        return lasts;
    std::vector<std::uint8_t> admitted;
    // Checked before the subtraction below, which is unsigned and would wrap to a huge room.
    if (failures > static_cast<std::uint32_t>(tolerance))
        return admitted;
    const std::uint32_t room = static_cast<std::uint32_t>(tolerance) - failures;
    for (std::size_t v = 0; v < lasts.size(); ++v)
        if (lastFailures[v] <= room)
            admitted.push_back(lasts[v]);
    return admitted;
}

namespace {

// Per-position items with the same allowed digits fail together: they are tested once
// and count with their number.
struct PositionGroup {
    std::array<DigitMask, draws::kFrontPositions> positions{};
    // How many items share these positions; failing the group costs that many failures at once.
    std::uint32_t weight = 0;
};

// Depth-first walk over the six positions that carries the failures so far and drops a branch once
// they exceed budget. It holds references to the caller's data and appends to result, so it must
// not outlive them. prepare has to run before visit.
struct TolerantSearch {
    const std::array<DigitMask, draws::kFrontPositions>& allowed; // the panel's candidates
    const std::vector<PositionGroup>& groups;
    const std::vector<const ChosenItem*>& wholeTests;
    std::uint32_t budget; // failures a body may have and still admit some last value
    GeneratedNumbers& result;
    const GenerationProgress& progress;
    std::array<int, draws::kFrontPositions> digits{};

    // Up to 64 groups: the groups not yet failed as bits, and for every position and
    // digit the groups that digit fails.
    bool fewGroups = false;
    std::array<std::array<std::uint64_t, draws::kDigitValues>, draws::kFrontPositions> failing{};
    // More groups: the groups not yet failed as lists, per depth.
    std::array<std::vector<std::uint32_t>, draws::kFrontPositions + 1> passing{};

    void prepare() {
        // With at most 64 groups one word holds the open groups, and a digit's failures come from
        // a single AND. Beyond that, each depth keeps a list of the groups still passing.
        fewGroups = groups.size() <= 64;
        if (fewGroups) {
            for (std::size_t g = 0; g < groups.size(); ++g)
                for (std::size_t p = 0; p < draws::kFrontPositions; ++p)
                    for (int d = 0; d < draws::kDigitValues; ++d)
                        if (!(groups[g].positions[p] >> d & 1u))
                            failing[p][static_cast<std::size_t>(d)] |= 1ull << g;
        } else {
            for (std::uint32_t g = 0; g < groups.size(); ++g)
                passing[0].push_back(g);
        }
    }

    // Whole-number tests need all six digits, so they are charged here, one failure per item.
    // bodies and bodyFailures grow together and must stay parallel, since at and the starts table
    // read them by the same index.
    void leaf(std::uint32_t failures) {
        for (const ChosenItem* item : wholeTests)
            if (!item->acceptsBody(digits) && ++failures > budget)
                return;
        result.bodies.push_back(bodyOf(digits));
        result.bodyFailures.push_back(failures);
    }

    // failures is the count from the positions before this one, and open holds the groups not yet
    // failed. open has no meaning when the lists in passing are used.
    void visit(std::size_t position, std::uint32_t failures, std::uint64_t open) {
        if (position == draws::kFrontPositions) {
            leaf(failures);
            return;
        }
        for (int d = 0; d < draws::kDigitValues; ++d) {
            if (allowed[position] >> d & 1u) {
                std::uint32_t now = failures;
                std::uint64_t next = open;
                if (fewGroups) {
                    // A group is charged at the first position it fails and then leaves open, so
                    // an item failed at three positions still counts once.
                    std::uint64_t failed = open & failing[position][static_cast<std::size_t>(d)];
                    next = open & ~failed;
                    // Clears the lowest set bit each round. Stopping early may leave now short of
                    // the full count, but it is then above budget and the branch is dropped
                    // anyway.
                    for (; failed != 0 && now <= budget; failed &= failed - 1)
                        now += groups[static_cast<std::size_t>(std::countr_zero(failed))].weight;
                } else {
                    // Siblings reuse the list of the next depth, so it is refilled for each digit.
                    // Deeper calls write only to depths beyond it, so the list being read at this
                    // depth stays unchanged.
                    auto& list = passing[position + 1];
                    list.clear();
                    for (std::uint32_t g : passing[position]) {
                        if (groups[g].positions[position] >> d & 1u)
                            list.push_back(g);
                        else
                            now += groups[g].weight;
                    }
                }
                if (now <= budget) {
                    digits[position] = d;
                    visit(position + 1, now, next);
                }
            }
            if (position == 0 && progress)
                progress(d + 2);
        }
    }
};

} // namespace

// With a positive tolerance a number may fail up to that many items, kills of its last value
// included. Kills and body failures are counted separately and added up when pairs are formed, so
// the search runs over bodies alone.
GeneratedNumbers generateNumbers(const TicketCandidates& panelCandidates, const ChosenItems& chosen, int tolerance,
                                 const GenerationProgress& progress) {
    // The kills are applied to a copy, so the caller's candidates keep the full last list.
    if (tolerance <= 0) {
        TicketCandidates candidates = panelCandidates;
        applyLastKills(candidates, chosen);
        return enumerateNumbers(candidates, chosen, progress);
    }
    if (progress)
        progress(1);
    GeneratedNumbers result;
    result.tolerance = tolerance;

    std::vector<PositionGroup> groups;
    std::vector<const ChosenItem*> wholeTests;
    for (int value : panelCandidates.lasts) {
        result.lasts.push_back(static_cast<std::uint8_t>(value));
        result.lastFailures.push_back(0);
    }
    for (const auto& item : chosen.items) {
        // An item is counted under one kind only, so it adds at most one failure to a number.
        // Items that allow all digits everywhere and have no kills or whole-number test cannot
        // fail and are left out.
        if (!item.killed.empty()) {
            for (std::size_t v = 0; v < result.lasts.size(); ++v)
                if (std::find(item.killed.begin(), item.killed.end(), result.lasts[v]) != item.killed.end())
                    ++result.lastFailures[v];
        } else if (item.hasWholeNumberTest()) {
            wholeTests.push_back(&item);
        } else if (item.positions != std::array<DigitMask, draws::kFrontPositions>{
                                         kAllDigits, kAllDigits, kAllDigits, kAllDigits, kAllDigits, kAllDigits}) {
            const auto same = std::find_if(groups.begin(), groups.end(),
                                           [&](const PositionGroup& g) { return g.positions == item.positions; });
            if (same != groups.end())
                ++same->weight;
            else
                groups.push_back(PositionGroup{item.positions, 1});
        }
    }

    const auto fewestKills = std::min_element(result.lastFailures.begin(), result.lastFailures.end());
    // The last value with the fewest kills sets how many failures a body may have. With tolerance
    // 2 and kills of 1 and 3, the budget is 1: a body with 2 failures would find no last value. If
    // even the fewest kills exceed the tolerance, or there is no last value, the search is
    // skipped.
    if (fewestKills != result.lastFailures.end() && *fewestKills <= static_cast<std::uint32_t>(tolerance)) {
        TolerantSearch search{panelCandidates.digits,
                              groups,
                              wholeTests,
                              static_cast<std::uint32_t>(tolerance) - *fewestKills,
                              result,
                              progress};
        search.prepare();
        // All groups start open. A shift by 64 is undefined in C++, so a full word is written out
        // for 64 groups; above that the value is not used.
        search.visit(0, 0, groups.size() >= 64 ? ~0ull : (1ull << groups.size()) - 1);
    } else if (progress) {
        for (int d = 0; d < draws::kDigitValues; ++d)
            progress(d + 2);
    }

    // Bodies kept by the search have at most tolerance failures, so last values without kills go
    // with all of them. starts then stays empty and at can use plain division.
    const bool everyBodyAdmitsAll =
        std::all_of(result.lastFailures.begin(), result.lastFailures.end(), [&](std::uint32_t f) { return f == 0; });
    if (!everyBodyAdmitsAll) {
        result.starts.reserve(result.bodies.size() + 1);
        std::uint64_t total = 0;
        result.starts.push_back(0);
        // With tolerance 2, kills 0, 1, 2 and body failures 0, 2, 1, the bodies admit 3, 1 and 2
        // last values, giving starts 0, 3, 4, 6; the final entry is the total. The budget ensures
        // that a kept body admits at least one value, so the starts rise strictly.
        for (std::uint32_t failures : result.bodyFailures) {
            const std::uint32_t room = static_cast<std::uint32_t>(tolerance) - failures;
            for (std::uint32_t f : result.lastFailures)
                total += f <= room;
            result.starts.push_back(total);
        }
    }
    return result;
}

std::string toleranceLine(int tolerance) { return "容错：" + std::to_string(tolerance); }

// The period after the newest one, unless that falls outside currentYear: 2023150 gives 2023151 in
// 2023 and 2024001 in 2024. An empty or non-numeric period counts as 0 and so also starts the
// current year at 001.
std::string ticketPeriod(std::string_view newestPeriod, int currentYear) {
    long long number = 0;
    for (char c : newestPeriod) {
        // Reading stops at the first character that is not a digit, and the bound keeps the
        // multiplication below from overflowing.
        if (c < '0' || c > '9' || number > 100000000000LL)
            break;
        number = number * 10 + (c - '0');
    }
    const std::string next = std::to_string(number + 1);
    long long year = 0;
    for (char c : next.substr(0, 4))
        year = year * 10 + (c - '0');
    if (year != currentYear)
        return std::to_string(currentYear) + "001";
    return next;
}

// Returns min(count, n) different indices in ascending order, so a random ticket keeps the order
// of the full list. The same seed repeats the choice only with the same standard library, whose
// distributions are free to differ.
std::vector<std::size_t> drawDistinctIndices(std::size_t n, std::size_t count, std::mt19937_64& random) {
    count = std::min(count, n);
    // Drawing the complement when more than half is wanted keeps the redraws few.
    const bool complement = count > n / 2;
    // For 8 of 10, the 2 to leave out are drawn. At most half of the indices are ever marked, so a
    // draw hits a free one at least half the time.
    const std::size_t draws = complement ? n - count : count;
    std::vector<bool> taken(n, false);
    std::uniform_int_distribution<std::size_t> pick(0, n == 0 ? 0 : n - 1);
    for (std::size_t drawn = 0; drawn < draws;) {
        const std::size_t k = pick(random);
        if (taken[k])
            continue;
        taken[k] = true;
        ++drawn;
    }
    std::vector<std::size_t> indices;
    indices.reserve(count);
    // taken marks the chosen indices, or the left-out ones when complement is set; the comparison
    // selects the right side in both cases.
    for (std::size_t k = 0; k < n; ++k)
        if (taken[k] != complement)
            indices.push_back(k);
    return indices;
}

std::string fewerNumbersMessage(std::size_t available) {
    return "根据你指定的号码进行组号，总共只有" + std::to_string(available) + "注。";
}

std::string noNumbersMessage(std::size_t requested) {
    return "对不起，根据你指定的号码进行组号，总共只有0注，达不到你要求的" + std::to_string(requested) +
           "随机投注数，请重新指定。";
}

std::string generationElapsedText(const shell::LocalTime& start, const shell::LocalTime& end,
                                  long long excludedMilliseconds) {
    return "■组号用时：" + shell::ElapsedText(start, end, excludedMilliseconds);
}

std::string largeTicketQuestion(std::size_t numbers) {
    return "将生成" + std::to_string(numbers) + "注，共" + std::to_string(draws::kBetPrice * numbers) + "元，确定吗？";
}

std::optional<Error> TicketOutcome::failure() const {
    switch (status) {
    case Status::NoCount:
    case Status::NoNumbers:
        return Error{message, ErrorCode::Refused};
    // busy separates a data lock held elsewhere, which may clear on a later try, from a file that
    // could not be written.
    case Status::WriteFailed:
        return Error{message, busy ? ErrorCode::Busy : ErrorCode::Unwritable};
    case Status::Written:
    case Status::Cancelled:
        break;
    }
    return std::nullopt;
}

// Generation and the question about a large ticket come before the data lock, so other programs
// are not kept waiting for them. The path that succeeds does not set status and relies on its
// initial value.
TicketOutcome makeTicket(const shell::AppDir& dir, const TicketRequest& request, const GenerationProgress& progress,
                         const ConfirmLarge& confirmLarge, const ListTicket& listTicket) {
    TicketOutcome outcome;
    std::size_t wanted = request.randomCount;
    // Refused before the search, which can be long and would be wasted.
    if (request.kind == TicketKind::Random && wanted == 0) {
        outcome.status = TicketOutcome::Status::NoCount;
        outcome.message = std::string(kNoRandomCountMessage);
        return outcome;
    }

    // The last history entry serves as the newest draw, both here for the chosen items and below
    // for the period.
    const std::string latestDigits = request.history.empty() ? std::string() : request.history.back().digits;
    const ChosenItems chosen = chosenItems(request.rows, latestDigits);
    TicketCandidates candidates = ticketCandidates(request.panelShown, request.panel);
    const GeneratedNumbers numbers = generateNumbers(candidates, chosen, request.tolerance, progress);
    // Without tolerance the panel line shows the last list after the kills, as it
    // always has; with it the kills are items a number may fail, and the panel's own
    // list stands.
    if (request.tolerance <= 0)
        applyLastKills(candidates, chosen);
    outcome.available = numbers.size();

    const std::string period =
        ticketPeriod(request.history.empty() ? std::string_view() : std::string_view(request.history.back().period),
                     request.now.year);

    TicketHeader header;
    header.kind = request.kind;
    header.period = period;
    if (request.panelShown)
        header.panelCondition = candidates.panelConditionText();
    header.conditionLines = chosen.conditionLines();
    if (request.tolerance > 0)
        header.conditionLines.push_back(toleranceLine(request.tolerance));
    header.user = request.user;
    header.madeAt = madeAtText(request.now);

    std::vector<std::size_t> picked;
    if (request.kind == TicketKind::Random) {
        const std::size_t n = numbers.size();
        if (n == 0) {
            outcome.status = TicketOutcome::Status::NoNumbers;
            outcome.message = noNumbersMessage(wanted);
            return outcome;
        }
        // Asking for more than there are is not an error: the ticket takes all n numbers and the
        // message tells the user.
        if (wanted > n) {
            outcome.message = fewerNumbersMessage(n);
            wanted = n;
        }
        std::mt19937_64 random(request.seed);
        picked = drawDistinctIndices(n, wanted, random);
        header.count = picked.size();
    } else {
        header.count = numbers.size();
        // Only a full ticket asks, and only when a callback is given; without one a large ticket
        // is written straight away.
        if (header.count > kLargeTicketNumbers && confirmLarge && !confirmLarge(header.count)) {
            outcome.status = TicketOutcome::Status::Cancelled;
            return outcome;
        }
        if (header.count == 0) { // nothing to bet on: no file, no entry in the list
            outcome.status = TicketOutcome::Status::NoNumbers;
            outcome.message = std::string(kEmptyFullTicketMessage);
            return outcome;
        }
    }
    outcome.count = header.count;

    // The name is chosen, its file written and the ticket listed under one hold of
    // the data lock: another program choosing at the same moment would take the same
    // counter, and one reading the list between the file and the list would miss it.
    const shell::DataLock lock(dir);
    if (!lock.held()) {
        outcome.status = TicketOutcome::Status::WriteFailed;
        outcome.message = std::string(shell::kDataInUseMessage);
        outcome.busy = true;
        return outcome;
    }
    const auto name = nextTicketName(dir, period, request.kind, request.listedNames);
    const auto path = name ? ticketPath(dir, *name) : std::nullopt;
    // Both forms capture local variables by reference, so numberAt must not be kept beyond this
    // call. For a random ticket, i counts within picked, which holds header.count indices into
    // numbers.
    const NumberAt numberAt = request.kind == TicketKind::Full
                                  ? NumberAt([&](std::size_t i) { return numbers.at(i); })
                                  : NumberAt([&](std::size_t i) { return numbers.at(picked[i]); });
    if (!path || !writeTicketFile(*path, header, numberAt)) {
        outcome.status = TicketOutcome::Status::WriteFailed;
        return outcome;
    }
    // Built from the same header and numberAt as the file, so the view matches what was written
    // without reading it back.
    if (request.keepContents)
        outcome.contents = std::make_shared<const TicketContents>(ticketContents(header, numberAt));
    outcome.name = *name;
    // The callback runs while the lock is still held. If it fails, the written file stays and
    // listed is false; without a callback, listed is true.
    outcome.listed = !listTicket || listTicket(outcome.name);
    return outcome;
}

} // namespace qxc::tickets
