/*
 * Builds a 64-bit seed by XORing the system clock's tick count with two 32-bit draws from the
 * random device.
 */
#include "core/shell/seed.h"

#include <chrono>
#include <random>

namespace qxc::shell {

std::uint64_t freshSeed() {
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::random_device entropy;
    const std::uint64_t mixed = (std::uint64_t(entropy()) << 32) | std::uint64_t(entropy());
    return ticks ^ mixed;
}

} // namespace qxc::shell
