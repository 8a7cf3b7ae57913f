#pragma once
// A name for a case of a parameterised suite that is the same in every build: the
// case's number, then the ASCII letters and digits of its text (the only characters a
// test name may hold), runs of anything else turned into one "_".

#include <cstddef>
#include <string>
#include <string_view>

namespace qxc::testing {

inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = (index < 10 ? "0" : "") + std::to_string(index);
    bool gap = true;
    for (const char c : text) {
        const bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap)
            name += '_';
        name += c;
        gap = false;
    }
    return name;
}

} // namespace qxc::testing
