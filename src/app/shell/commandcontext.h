#pragma once
// What every command of the main window works with, made once by the window and
// handed to each: where the program's files are, the window (parent of the messages,
// disabled during a long run), the platform seam, the sounds, the status panels and
// the progress bar, and the values of the settings frame and the number panel as they
// stand when a command asks. What belongs to one command only (a grid, a list, a
// callback of its own) stays beside it, in that command's widgets.

#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "core/draws/panelselection.h"
#include "core/shell/appdir.h"
#include "core/shell/settings.h"

class QProgressBar;
class QWidget;

namespace qxc::app {

class Platform;

struct CommandContext {
    shell::AppDir appDir{""};
    QWidget* window = nullptr; // the main window
    Platform* platform = nullptr;
    QProgressBar* progress = nullptr;                   // jdt
    std::function<void(const QString&)> play;           // 播放音效: nothing while the sounds are off
    std::function<void(int, const QString&)> setStatus; // status panels 1..4
    // The settings as the settings frame shows them now (Text1, Text3, Check1, 容错…).
    std::function<shell::Settings()> settings;
    // The numbers of those settings (容错, the window N, the random ticket's bets).
    shell::SettingNumbers settingNumbers() const { return shell::settingNumbers(settings()); }
    // What the number panel selects now, whether it is shown or not.
    std::function<draws::PanelSelection()> panelSelection;
    // A setting the command needs is missing: the "error" sound, advice (where it is
    // made) with the offer to open 网络设置, which OK opens with the field of key
    // (a key of kHostSettingFields) holding the focus.
    std::function<void(const std::string& advice, std::string_view key)> offerNetworkSettings;
};

} // namespace qxc::app
