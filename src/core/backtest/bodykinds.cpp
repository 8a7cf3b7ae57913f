/*
 * Sorts a ticket's bodies into kinds by the last values they admit, so later counting can work per
 * mask. bodyKinds resolves each distinct failure value once, through admittedLasts and lastMask,
 * and remembers its index in a map.
 */
#include "core/backtest/bodykinds.h"

#include <algorithm>
#include <map>

#include "core/draws/game.h"

namespace qxc::backtest {

std::uint32_t lastMask(const std::vector<std::uint8_t>& lasts) {
    std::uint32_t mask = 0;
    for (std::uint8_t v : lasts)
        if (v < draws::kLastValues)
            mask |= 1u << v;
    return mask;
}

BodyKinds bodyKinds(const tickets::GeneratedNumbers& ticket) {
    BodyKinds kinds;
    if (ticket.starts.empty()) {
        // Without starts the one last list serves every body, so index 0 is enough. The mask is
        // pushed even when there are no bodies.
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
            // Different failure values can admit the same lasts. If masks holds A and B and a
            // third value gives A again, it gets index 0 and masks stays distinct.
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
