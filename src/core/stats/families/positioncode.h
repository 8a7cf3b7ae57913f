#pragma once
// 位码: each position's digit in the item's field; read from texts only, never made
// by the catalogue. The form view reads a code of six widths ("位码3*5**2").

#include "core/stats/family.h"

namespace qxc::stats {

const FamilyRules& positionCodeFamily();

} // namespace qxc::stats
