#pragma once
// Tickets and prizes built straight from the game's rules, number by number, for
// comparing with generation and the backtest: a number's items are judged with
// verification's hit rules (the number standing as a draw after the newest one), its
// prize with the prize check's tier.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/draws/drawrecord.h"
#include "core/shell/textutil.h"
#include "core/stats/formmatch.h"
#include "core/stats/statrow.h"
#include "core/tickets/prizecheck.h"
#include "core/tickets/ticketfile.h"
#include "core/views/panelselection.h"
#include "support/statrows.h"

namespace qxc::testing {

// A panel allowing the given digits at every position and the given last values.
inline views::PanelSelection panelOf(const std::string& digits, const std::vector<int>& lasts) {
    views::PanelSelection panel;
    for (auto& position : panel.digits)
        for (char c : digits)
            position[static_cast<std::size_t>(c - '0')] = true;
    for (int v : lasts)
        panel.last[static_cast<std::size_t>(v)] = true;
    return panel;
}

// Every number the panel allows (bodies ascending, then lasts ascending) that fails at
// most tolerance of the marked rows' items; rows whose form no family recognises are
// left out, as generation leaves them out.
inline std::vector<tickets::TicketNumber> bruteTicket(const std::vector<stats::StatRow>& rows,
                                                      const views::PanelSelection& panel, int tolerance,
                                                      const draws::DrawRecord& newest) {
    std::vector<stats::ItemMatcher> items;
    for (const auto& row : rows)
        if (!row[stats::Mark].empty())
            if (auto form = stats::recognizeForm(row[stats::Form]))
                items.emplace_back(*form, row[stats::Item]);
    std::vector<tickets::TicketNumber> numbers;
    for (std::uint32_t body = 0; body < 1'000'000; ++body) {
        const std::string digits = shell::zeroPadded(static_cast<int>(body), 6);
        bool allowed = true;
        for (std::size_t p = 0; p < 6 && allowed; ++p)
            allowed = panel.digits[p][static_cast<std::size_t>(digits[p] - '0')];
        if (!allowed)
            continue;
        for (int last = 0; last < 15; ++last) {
            if (!panel.last[static_cast<std::size_t>(last)])
                continue;
            const draws::DrawRecord number{"", digits, shell::zeroPadded(last, 2)};
            int failures = 0;
            for (const auto& item : items)
                failures += !item.matches(number, &newest);
            if (failures <= tolerance)
                numbers.push_back({body, static_cast<std::uint8_t>(last)});
        }
    }
    return numbers;
}

// Numbers in each tier 一等 … 六等 and the fixed-tier money, against draw.
struct BruteScore {
    std::array<std::uint64_t, 6> tiers{};
    std::uint64_t won = 0;
};

inline BruteScore bruteScore(const std::vector<tickets::TicketNumber>& numbers, const draws::DrawRecord& draw) {
    BruteScore score;
    for (const auto& number : numbers) {
        const tickets::PrizeTier tier = tickets::prizeTier(number, draw.digits, draw.last);
        if (tier == tickets::PrizeTier::None)
            continue;
        ++score.tiers[static_cast<std::size_t>(tier) - 1];
        score.won += static_cast<std::uint64_t>(tickets::prizeAmount(tier));
    }
    return score;
}

} // namespace qxc::testing
