#include "core/stats/randomgroupings.h"

#include <chrono>

#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textutil.h"

namespace qxc::stats {
namespace {

std::string keyOf(std::size_t n) { return "随" + std::to_string(n); }

} // namespace

RandomGroupings drawRandomGroupings(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    RandomGroupings groupings;
    for (auto& value : groupings) {
        for (int position = 0; position < 6; ++position) {
            if (position > 0) value += '-';
            std::string pool = "0123456789";
            while (!pool.empty()) {
                // The whole part of a uniform number in [0, 1) times the entries left.
                auto index = static_cast<std::size_t>(uniform(rng) * static_cast<double>(pool.size()));
                if (index >= pool.size()) index = pool.size() - 1;
                value += pool[index];
                pool.erase(index, 1);
            }
        }
    }
    return groupings;
}

bool isValidGrouping(const std::string& value) {
    const auto fields = shell::split(value, "-");
    if (fields.size() != 6) return false;
    for (const auto& field : fields) {
        if (field.size() != 10) return false;
        unsigned seen = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return false;
            seen |= 1u << (c - '0');
        }
        if (seen != 0x3FF) return false;
    }
    return true;
}

RandomGroupings readRandomGroupings(const std::string& settingsPath) {
    RandomGroupings groupings;
    for (std::size_t n = 1; n <= groupings.size(); ++n)
        groupings[n - 1] = shell::ReadIniValue(shell::kSettingsSection, keyOf(n), settingsPath);
    return groupings;
}

bool randomGroupingsMissing(const std::string& settingsPath) {
    return shell::ReadIniValue(shell::kSettingsSection, keyOf(1), settingsPath).empty();
}

bool 随机分组(const std::string& settingsPath) {
    const auto seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::mt19937_64 rng(seed);
    const RandomGroupings groupings = drawRandomGroupings(rng);
    bool written = true;
    for (std::size_t n = 1; n <= groupings.size(); ++n)
        written = shell::WriteIniValue(shell::kSettingsSection, keyOf(n), groupings[n - 1], settingsPath) && written;
    return written;
}

} // namespace qxc::stats
