#pragma once
// The table of every settings key: where it lives, its default, when it is written.
// Start-up and exit walk this table instead of repeating the keys.

#include <span>
#include <string_view>

namespace qxc::shell {

inline constexpr std::string_view kSettingsSection = "s";  // in data\qxc\sz.ini
inline constexpr std::string_view kUserSection = "system"; // in data\SheZhi.ini

enum class SettingFile { Settings, User };

struct SettingKey {
    std::string_view key;
    SettingFile file;
    // The value in force when the key is missing or unusable; empty where the
    // default is the window's design state rather than a text.
    std::string_view defaultValue;
    // What the value holds and its format.
    std::string_view meaning;
    // Position in the exit sequence's writing order (1 = first); 0 = not written at exit.
    int exitOrder;
};

// Every key, in the order start-up restores them.
std::span<const SettingKey> settingKeys();

// The entry for key, or nullptr.
const SettingKey* findSettingKey(std::string_view key);

// Keys written at exit, in their writing order: c4, ch4, t3, xm, xt, f1, f3, c1, c3,
// zst, w, hqxz, hqsz, rc.
std::span<const std::string_view> exitKeyOrder();

inline constexpr std::string_view kUserPrompt = "您叫什么名字？请输入您的正确姓名。";

} // namespace qxc::shell
