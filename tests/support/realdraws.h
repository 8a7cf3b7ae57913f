#pragma once
// The public draw history of the fixtures, from its first complete year on (the
// history file cannot hold 2004), and the slices of it that tests serve or write.

#include <optional>
#include <string>

#include "core/draws/drawrecord.h"
#include "core/shell/textfile.h"
#include "support/buildpaths.h"
#include "support/historytext.h"

namespace qxc::testing {

// nullopt when the fixture cannot be read or parsed.
inline std::optional<draws::DrawHistory> readRealDraws() {
    const auto text = shell::readFileBytes(fixturePath("qxc_history.txt"));
    if (!text)
        return std::nullopt;
    const draws::DrawHistory plain = plainDraws(*text);
    if (plain.empty())
        return std::nullopt;
    return fromFirstCompleteYear(plain);
}

// The draws after period after, up to and including period upTo.
inline draws::DrawHistory drawsBetween(const draws::DrawHistory& all, const std::string& after,
                                       const std::string& upTo) {
    draws::DrawHistory draws;
    for (const draws::DrawRecord& draw : all)
        if (draw.period > after && draw.period <= upTo)
            draws.push_back(draw);
    return draws;
}

} // namespace qxc::testing
