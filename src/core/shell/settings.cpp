#include "core/shell/settings.h"

#include "core/shell/gbk.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"

namespace qxc::shell {

namespace {

// The table's entry for an exit key; every exit key of the table has one.
const SettingKey& exitEntry(std::string_view key) { return *findSettingKey(key); }

} // namespace

Settings settingsFromText(std::string_view iniText) {
    Settings settings;
    for (const SettingKey& entry : settingKeys()) {
        if (entry.file != SettingFile::Settings || !entry.read)
            continue;
        if (!entry.read(iniValue(iniText, kSettingsSection, entry.key), settings))
            entry.read(entry.defaultValue, settings);
    }
    return settings;
}

Settings readSettings(const std::string& path) {
    const Result<std::string> text = readIniFile(path);
    return settingsFromText(text ? text.value() : std::string());
}

Settings defaultSettings() { return settingsFromText({}); }

SettingNumbers settingNumbers(const Settings& settings) {
    SettingNumbers numbers;
    numbers.ticketSize = randomCountFromText(settings.ticketSize);
    numbers.tolerance = toleranceFromText(settings.tolerance);
    if (const int window = windowFromText(settings.omissionWindow); window >= 1)
        numbers.window = window;
    return numbers;
}

std::string withSettings(std::string_view iniText, const Settings& settings) {
    std::string text(iniText);
    for (std::string_view key : exitKeyOrder()) {
        const SettingKey& entry = exitEntry(key);
        if (!entry.write)
            continue;
        if (const std::optional<std::string> value = entry.write(settings))
            text = withIniValue(text, kSettingsSection, key, *value);
    }
    return text;
}

Result<void> writeSettings(const Settings& settings, const std::string& path) {
    // Under the data lock, from the file as it is then; a file that exists but cannot
    // be read is never replaced by the keys alone, and settings that did not change
    // leave the file as it is.
    return updateIniFile(path, [&settings](std::string text) { return withSettings(text, settings); });
}

} // namespace qxc::shell
