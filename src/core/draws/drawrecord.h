#pragma once
// One draw of the game and the whole history, oldest first.

#include <string>
#include <vector>

namespace qxc::draws {

struct DrawRecord {
    std::string period; // 7 characters: year + 3-digit sequence, "2006001"
    std::string digits; // 6 characters, positions 1..6; a character that is not a digit matches nothing
    std::string last;   // 2 characters "00".."14"

    bool operator==(const DrawRecord&) const = default;
};

// Record 1 (index 0) is the oldest draw, the back() the newest.
using DrawHistory = std::vector<DrawRecord>;

} // namespace qxc::draws
