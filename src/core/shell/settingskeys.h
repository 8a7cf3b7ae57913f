#pragma once
// The table of every settings key: where it lives, its default, when it is written
// and, for the keys the window keeps, how its text becomes a field of Settings and
// back. Start-up (settingsFromText) and exit (withSettings) walk this table; no other
// list of the window's keys, defaults or writing order exists.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qxc::shell {

inline constexpr std::string_view kSettingsSection = "s";  // in data\qxc\sz.ini
inline constexpr std::string_view kUserSection = "system"; // in data\SheZhi.ini

// The keys read outside start-up and exit, by name.
inline constexpr std::string_view kUserKey = "user";         // in kUserSection
inline constexpr std::string_view kOmissionWindowKey = "t3"; // Text3, the window N

enum class SettingFile { Settings, User };

struct Settings;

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
    // For the keys of Settings: takes a stored text into its field, false (field
    // untouched) when the text is unusable, so that the default is taken instead.
    bool (*read)(std::string_view text, Settings& settings) = nullptr;
    // The text written at exit; nullopt writes nothing (a minimised window's place).
    std::optional<std::string> (*write)(const Settings& settings) = nullptr;
};

// Every key, in the order start-up restores them.
std::span<const SettingKey> settingKeys();

// The entry for key, or nullptr.
const SettingKey* findSettingKey(std::string_view key);

// Keys written at exit, in their writing order (the table's exitOrder): c4, ch4, t3,
// xm, xt, f1, f3, c1, c3, zst, w, hqxz, hqsz, rc.
std::span<const std::string_view> exitKeyOrder();

inline constexpr std::string_view kUserPrompt = "您叫什么名字？请输入您的正确姓名。";

} // namespace qxc::shell
