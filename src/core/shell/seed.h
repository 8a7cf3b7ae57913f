#pragma once
// The seed of every generator the program starts afresh (a random ticket, the random
// groupings): the clock's ticks mixed with the system's entropy, so that two starts
// in the same tick still differ. A seed the user gives (qxc-cli ticket --seed) is
// used as given instead.

#include <cstdint>

namespace qxc::shell {

std::uint64_t freshSeed();

} // namespace qxc::shell
