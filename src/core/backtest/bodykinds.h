#pragma once
// The bodies (main numbers) of a generated ticket grouped by the set of last values
// each holds. Without tolerance every body holds the ticket's one last list; with it
// the set depends on the conditions a body fails, and the sets are few.

#include <cstdint>
#include <vector>

#include "core/tickets/ticketgeneration.h"

namespace qxc::backtest {

struct BodyKinds {
    std::vector<std::uint32_t> masks; // the distinct sets: bit v for last value v
    std::vector<std::uint8_t> kindOf; // per body of the ticket, its index into masks
};

// Bit v for every last value v of lasts that the game has.
std::uint32_t lastMask(const std::vector<std::uint8_t>& lasts);

// The kinds of ticket's bodies, in the order the bodies first show them.
BodyKinds bodyKinds(const tickets::GeneratedNumbers& ticket);

} // namespace qxc::backtest
