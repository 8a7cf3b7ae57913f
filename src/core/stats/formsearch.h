#pragma once
// The form list's search: which forms a typed text keeps. A form is kept when its
// text holds the typed text, or when its family's name does (the name a player
// knows a family by: "除和" for "除3和●●○○○○", "随机分组" for "随机4分组2码出1-2").
// Blanks in the typed text are ignored; an empty text keeps every form.

#include <string>
#include <string_view>

namespace qxc::stats {

// The family name of a form text, as the search knows it; empty for a text that
// names no family.
std::string formFamilyName(std::string_view formText);

bool formMatchesSearch(std::string_view formText, std::string_view typed);

} // namespace qxc::stats
