#include "core/tickets/ticketgeneration.h"

#include <algorithm>
#include <cmath>

#include "core/shell/codepoints.h"
#include "core/shell/datalock.h"
#include "core/shell/textutil.h"

namespace qxc::tickets {

std::string TicketCandidates::panelConditionText() const {
    std::string text;
    for (std::size_t p = 0; p < 6; ++p) {
        if (p > 0) text += "-";
        for (int d = 0; d < 10; ++d)
            if (digits[p] & (1u << d)) text += static_cast<char>('0' + d);
    }
    text += "+";
    for (int value : lasts) text += shell::zeroPadded(value, 2) + " ";
    return text;
}

TicketCandidates ticketCandidates(bool panelShown, const views::PanelSelection& panel) {
    const views::PanelSelection& selection = panelShown ? panel : views::PanelSelection::everything();
    TicketCandidates candidates;
    for (std::size_t p = 0; p < 6; ++p)
        for (std::size_t d = 0; d < 10; ++d)
            if (selection.digits[p][d]) candidates.digits[p] |= static_cast<DigitMask>(1u << d);
    for (std::size_t value = 0; value < 15; ++value)
        if (selection.last[value]) candidates.lasts.push_back(static_cast<int>(value));
    return candidates;
}

void applyLastKills(TicketCandidates& candidates, const ChosenItems& chosen) {
    for (const auto& item : chosen.items)
        if (item.family == ChosenFamily::LastKill)
            std::erase_if(candidates.lasts, [&](int value) {
                return std::find(item.killed.begin(), item.killed.end(), value) != item.killed.end();
            });
}

GeneratedNumbers enumerateNumbers(const TicketCandidates& candidates, const ChosenItems& chosen,
                                  const GenerationProgress& progress) {
    if (progress) progress(1);
    std::array<DigitMask, 6> allowed = candidates.digits;
    std::vector<const ChosenItem*> wholeTests;
    for (const auto& item : chosen.items) {
        for (std::size_t p = 0; p < 6; ++p) allowed[p] &= item.positions[p];
        if (item.hasWholeNumberTest()) wholeTests.push_back(&item);
    }

    GeneratedNumbers result;
    for (int value : candidates.lasts) result.lasts.push_back(static_cast<std::uint8_t>(value));
    const bool anyLast = !result.lasts.empty();

    std::array<int, 6> d{};
    for (d[0] = 0; d[0] < 10; ++d[0]) {
        if (anyLast && (allowed[0] >> d[0] & 1u))
            for (d[1] = 0; d[1] < 10; ++d[1]) {
                if (!(allowed[1] >> d[1] & 1u)) continue;
                for (d[2] = 0; d[2] < 10; ++d[2]) {
                    if (!(allowed[2] >> d[2] & 1u)) continue;
                    for (d[3] = 0; d[3] < 10; ++d[3]) {
                        if (!(allowed[3] >> d[3] & 1u)) continue;
                        for (d[4] = 0; d[4] < 10; ++d[4]) {
                            if (!(allowed[4] >> d[4] & 1u)) continue;
                            for (d[5] = 0; d[5] < 10; ++d[5]) {
                                if (!(allowed[5] >> d[5] & 1u)) continue;
                                bool passes = true;
                                for (const ChosenItem* item : wholeTests)
                                    if (!item->acceptsBody(d)) {
                                        passes = false;
                                        break;
                                    }
                                if (passes)
                                    result.bodies.push_back(static_cast<std::uint32_t>(
                                        ((((d[0] * 10 + d[1]) * 10 + d[2]) * 10 + d[3]) * 10 + d[4]) * 10 + d[5]));
                            }
                        }
                    }
                }
            }
        if (progress) progress(d[0] + 2);
    }
    return result;
}

std::string ticketPeriod(std::string_view newestPeriod, int currentYear) {
    long long number = 0;
    for (char c : newestPeriod) {
        if (c < '0' || c > '9' || number > 100000000000LL) break;
        number = number * 10 + (c - '0');
    }
    const std::string next = std::to_string(number + 1);
    long long year = 0;
    for (char c : next.substr(0, 4)) year = year * 10 + (c - '0');
    if (year != currentYear) return std::to_string(currentYear) + "001";
    return next;
}

std::size_t randomCountFromText(std::string_view text) {
    const double value = shell::leadingNumber(text);
    if (!(value >= 1)) return 0;
    if (value > 1e15) return static_cast<std::size_t>(1e15);
    return static_cast<std::size_t>(std::floor(value));
}

std::vector<std::size_t> drawDistinctIndices(std::size_t n, std::size_t count, std::mt19937_64& random) {
    count = std::min(count, n);
    // Drawing the complement when more than half is wanted keeps the redraws few.
    const bool complement = count > n / 2;
    const std::size_t draws = complement ? n - count : count;
    std::vector<bool> taken(n, false);
    std::uniform_int_distribution<std::size_t> pick(0, n == 0 ? 0 : n - 1);
    for (std::size_t drawn = 0; drawn < draws;) {
        const std::size_t k = pick(random);
        if (taken[k]) continue;
        taken[k] = true;
        ++drawn;
    }
    std::vector<std::size_t> indices;
    indices.reserve(count);
    for (std::size_t k = 0; k < n; ++k)
        if (taken[k] != complement) indices.push_back(k);
    return indices;
}

std::string fewerNumbersMessage(std::size_t available) {
    return "根据你指定的号码进行组号，总共只有" + std::to_string(available) + "注。";
}

std::string noNumbersMessage(std::size_t requested) {
    return "对不起，根据你指定的号码进行组号，总共只有0注，达不到你要求的" + std::to_string(requested) +
           "随机投注数，请重新指定。";
}

std::string generationElapsedText(const shell::LocalTime& start, const shell::LocalTime& end) {
    return "■组号用时：" + shell::ElapsedText(start, end);
}

TicketOutcome makeTicket(const shell::AppDir& dir, const TicketRequest& request, const GenerationProgress& progress) {
    TicketOutcome outcome;
    std::size_t wanted = request.randomCount;
    if (request.kind == TicketKind::Random && wanted == 0) {
        outcome.status = TicketOutcome::Status::NoCount;
        outcome.message = std::string(kNoRandomCountMessage);
        return outcome;
    }

    const std::string latestDigits = request.history.empty() ? std::string() : request.history.back().digits;
    const ChosenItems chosen = chosenItems(request.rows, latestDigits);
    TicketCandidates candidates = ticketCandidates(request.panelShown, request.panel);
    applyLastKills(candidates, chosen);
    GeneratedNumbers numbers = enumerateNumbers(candidates, chosen, progress);
    outcome.available = numbers.size();

    const std::string period =
        ticketPeriod(request.history.empty() ? std::string_view() : std::string_view(request.history.back().period),
                     request.now.year);

    TicketHeader header;
    header.kind = request.kind;
    header.period = period;
    if (request.panelShown) header.panelCondition = candidates.panelConditionText();
    header.conditionLines = chosen.conditionLines();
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
        if (wanted > n) {
            outcome.message = fewerNumbersMessage(n);
            wanted = n;
        }
        std::mt19937_64 random(request.seed);
        picked = drawDistinctIndices(n, wanted, random);
        header.count = picked.size();
    } else {
        header.count = numbers.size();
    }
    outcome.count = header.count;

    // The name is chosen and its file written under the data lock: another program
    // choosing at the same moment would take the same counter.
    const shell::DataLock lock(dir);
    if (!lock.held()) {
        outcome.status = TicketOutcome::Status::WriteFailed;
        outcome.message = std::string(shell::kDataInUseMessage);
        return outcome;
    }
    const auto name = nextTicketName(dir, period, request.kind);
    const auto path = name ? ticketPath(dir, *name) : std::nullopt;
    const bool written =
        path && (request.kind == TicketKind::Full
                     ? writeTicketFile(*path, header, [&](std::size_t i) { return numbers.at(i); })
                     : writeTicketFile(*path, header, [&](std::size_t i) { return numbers.at(picked[i]); }));
    if (!written) {
        outcome.status = TicketOutcome::Status::WriteFailed;
        return outcome;
    }
    outcome.name = *name;
    return outcome;
}

} // namespace qxc::tickets
