#include "core/stats/randomgroupings.h"

#include <chrono>

#include "core/draws/game.h"
#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/seed.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::stats {
namespace {

std::string keyOf(std::size_t n) { return "随" + std::to_string(n); }

} // namespace

RandomGroupings drawRandomGroupings(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    RandomGroupings groupings;
    for (auto& value : groupings) {
        for (int position = 0; position < draws::kFrontPositions; ++position) {
            if (position > 0)
                value += '-';
            // Digits are drawn without replacement, so each field is a permutation. If the number
            // is 0.37, index 3 takes "3" from the full pool; another 0.37 over the nine left gives
            // index 3 again, now "4".
            std::string pool = "0123456789";
            while (!pool.empty()) {
                // The whole part of a uniform number in [0, 1) times the entries left.
                auto index = static_cast<std::size_t>(uniform(rng) * static_cast<double>(pool.size()));
                // Rounding can make the distribution return its upper bound, which would put the
                // index one past the end.
                if (index >= pool.size())
                    index = pool.size() - 1;
                value += pool[index];
                pool.erase(index, 1);
            }
        }
    }
    return groupings;
}

// Accepts exactly the shape drawRandomGroupings produces. An empty value, as from a key never set,
// fails on the field count.
bool isValidGrouping(const std::string& value) {
    const auto fields = shell::split(value, "-");
    if (fields.size() != draws::kFrontPositions)
        return false;
    for (const auto& field : fields) {
        if (field.size() != draws::kDigitValues)
            return false;
        unsigned seen = 0;
        for (char c : field) {
            if (c < '0' || c > '9')
                return false;
            seen |= 1u << (c - '0');
        }
        // Ten characters that cover all ten digits leave no room for a repeat: "0123456788" has
        // the right length but lacks bit 9.
        if (seen != 0x3FF)
            return false;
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
    for (const std::string& value : readRandomGroupings(settingsPath))
        if (!isValidGrouping(value))
            return true;
    return false;
}

namespace {

std::mt19937_64 clockSeeded() { return std::mt19937_64(shell::freshSeed()); }

// The groupings of a settings file's text.
RandomGroupings groupingsOfText(std::string_view text) {
    RandomGroupings groupings;
    for (std::size_t n = 1; n <= groupings.size(); ++n)
        groupings[n - 1] = shell::iniValue(text, shell::kSettingsSection, keyOf(n));
    return groupings;
}

// text with the keys of the groupings numbered in which (1..10) set to their new values.
std::string withGroupings(std::string text, const RandomGroupings& groupings, const std::vector<int>& which) {
    for (const int n : which)
        text = shell::withIniValue(text, shell::kSettingsSection, keyOf(static_cast<std::size_t>(n)),
                                   groupings[static_cast<std::size_t>(n - 1)]);
    return text;
}

} // namespace

bool 随机分组(const std::string& settingsPath) {
    std::mt19937_64 rng = clockSeeded();
    const RandomGroupings groupings = drawRandomGroupings(rng);
    // All ten in one atomic write, under the data lock, over the file as it is then.
    return shell::updateIniFile(settingsPath,
                                [&](std::string text) {
                                    return withGroupings(std::move(text), groupings, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
                                })
        .ok();
}

std::vector<int> repairRandomGroupings(const std::string& settingsPath, bool* written) {
    // Which ones are damaged is decided on the file as the lock finds it: two programs
    // repairing at once never write different groupings one over the other (the
    // second finds the first one's valid and keeps them).
    std::vector<int> remade;
    if (written)
        *written = true;
    if (!randomGroupingsMissing(settingsPath))
        return remade; // all valid: nothing to write, no lock to wait for
    std::mt19937_64 rng = clockSeeded();
    const auto result = shell::updateIniFile(settingsPath, [&](std::string text) {
        const RandomGroupings stored = groupingsOfText(text);
        remade.clear();
        for (std::size_t n = 1; n <= stored.size(); ++n)
            if (!isValidGrouping(stored[n - 1]))
                remade.push_back(static_cast<int>(n));
        if (remade.empty())
            return text;
        return withGroupings(std::move(text), drawRandomGroupings(rng), remade);
    });
    if (written)
        *written = result.ok();
    if (!result)
        remade.clear();
    return remade;
}

} // namespace qxc::stats
