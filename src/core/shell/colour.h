#pragma once
// The one colour type of the core: a colour as 0xRRGGBB, the order of the #RRGGBB
// texts of the settings and the web pages. The window turns it into its own colour
// type at the edge (app/shell/qcolour.h).

#include <cstdint>

namespace qxc {

using Rgb = std::uint32_t;

} // namespace qxc
