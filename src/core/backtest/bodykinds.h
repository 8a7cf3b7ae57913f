#pragma once
// The bodies (main numbers) of a generated ticket grouped by the set of last values
// each holds. Without tolerance every body holds the ticket's one last list; with it
// the set depends on the conditions a body fails, and the sets are few.

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "core/draws/game.h"
#include "core/tickets/ticketgeneration.h"

namespace qxc::backtest {

struct BodyKinds {
    std::vector<std::uint32_t> masks; // the distinct sets: bit v for last value v
    std::vector<std::uint8_t> kindOf; // per body of the ticket, its index into masks
};

// Bit v for every last value v of lasts that the game has.
inline std::uint32_t lastMask(const std::vector<std::uint8_t>& lasts) {
    std::uint32_t mask = 0;
    for (std::uint8_t v : lasts)
        if (v < draws::kLastValues)
            mask |= 1u << v;
    return mask;
}

// The kinds of ticket's bodies, in the order the bodies first show them. Inline: it
// runs inside the chance computations, which are compiled each on its own.
inline BodyKinds bodyKinds(const tickets::GeneratedNumbers& ticket) {
    BodyKinds kinds;
    if (ticket.starts.empty()) {
        kinds.masks.push_back(lastMask(ticket.lasts));
        kinds.kindOf.assign(ticket.bodies.size(), 0);
        return kinds;
    }
    std::map<std::uint32_t, std::uint8_t> kindOfFailures;
    kinds.kindOf.reserve(ticket.bodies.size());
    for (std::uint32_t failures : ticket.bodyFailures) {
        auto found = kindOfFailures.find(failures);
        if (found == kindOfFailures.end()) {
            const std::uint32_t mask = lastMask(ticket.admittedLasts(failures));
            auto same = std::find(kinds.masks.begin(), kinds.masks.end(), mask);
            if (same == kinds.masks.end()) {
                kinds.masks.push_back(mask);
                same = kinds.masks.end() - 1;
            }
            found = kindOfFailures.emplace(failures, static_cast<std::uint8_t>(same - kinds.masks.begin())).first;
        }
        kinds.kindOf.push_back(found->second);
    }
    return kinds;
}

} // namespace qxc::backtest
