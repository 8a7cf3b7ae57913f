#pragma once
// Reading the parameters of form and item texts: single digits, leading whole
// numbers and masks. Every part that takes a form apart from its text uses these,
// so that they all read a text the same way.

#include <cstdint>
#include <string_view>

#include "core/draws/game.h"
#include "core/shell/codepoints.h"

namespace qxc::stats {

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A one-character decimal digit, or -1.
inline int digitOf(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9' ? character[0] - '0' : -1;
}

// The leading whole number of a text; -1 when it does not begin with a digit. Stops
// growing past 1,000,000, far beyond every parameter of the catalogue.
inline int leadingWholeNumber(std::string_view text) {
    int value = -1;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
        if (value > 1000000)
            break;
    }
    return value;
}

// The marked positions of a mask text: bit p − 1 set where character p is "●".
inline std::uint8_t maskOf(std::string_view maskText) {
    std::uint8_t mask = 0;
    const auto characters = shell::splitChars(maskText);
    for (std::size_t p = 0; p < characters.size() && p < draws::kFrontPositions; ++p)
        if (characters[p] == "●")
            mask |= static_cast<std::uint8_t>(1u << p);
    return mask;
}

} // namespace qxc::stats
