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

Settings readSettings(const std::string& path) { return settingsFromText(ReadTextFile(path)); }

Settings defaultSettings() { return settingsFromText({}); }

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
    std::string text;
    if (fileLength(path) > 0) {
        const auto bytes = readFileBytes(path);
        // A file that exists but cannot be read must not be replaced by the keys alone.
        if (!bytes)
            return Error{"设置文件无法读取：" + path, ErrorCode::Unreadable};
        text = gbkToUtf8(*bytes);
    }
    // Settings that did not change leave the file as it is.
    if (!updateFileAtomic(path, utf8ToGbk(withSettings(text, settings))))
        return Error{"设置文件无法写入：" + path, ErrorCode::Unwritable};
    return {};
}

} // namespace qxc::shell
