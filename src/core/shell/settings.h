#pragma once
// The window's settings of data\qxc\sz.ini, section s, as typed values: what start-up
// restores and exit writes back. Every key, its default and its place in the exit
// order come from the table of settingskeys.h; this struct holds the values only.

#include <optional>
#include <string>
#include <string_view>

#include "core/shell/result.h"
#include "core/shell/settingvalues.h"

namespace qxc::shell {

struct Settings {
    bool showPanel = false;                    // c1, Check1 "显示定位选择号球盘"
    bool tooltipsOff = false;                  // c3, Check3 "关闭功能提示"
    bool soundsOff = false;                    // ch4, Check4 "关闭声音提示"
    std::string ticketSize;                    // xt, text of Text1 (bets of a random ticket)
    std::string tolerance;                     // rc, text of the 容错 box (items a number may fail)
    std::string sortCaption;                   // c4, caption of the number panel's sort button
    std::optional<Place> panelPlace;           // f3, Frame3 in twips; nullopt = design place
    std::string omissionWindow;                // t3, text of Text3 (recent omissions)
    std::optional<Place> settingsPlace;        // f1, Frame1
    std::optional<Place> chartPlace;           // zst, frameZST
    std::array<bool, kBallCount> shownBalls{}; // hqxz
    BallCaptions captions;                     // hqsz
    int formIndex = 0;                         // xm, selected entry of Listxm (-1 = none)
    // w. At start nullopt keeps the design state (maximised); at exit nullopt leaves
    // the stored value as it was (the window is minimised).
    std::optional<WindowPlace> window;

    bool operator==(const Settings&) const = default;
};

// The numbers the commands take from the settings' texts (xt, rc, t3), read once by
// the rules of settingvalues.h.
struct SettingNumbers {
    std::size_t ticketSize = 0; // bets of a random ticket; 0 when the text gives none
    int tolerance = 0;          // 容错: chosen items a number may fail
    // The window N of recent omissions; none when the text gives no N from 1 (it is
    // empty, 0 or a word): the statistics and the form view then refuse to run.
    std::optional<int> window;
    // The window where none given stands for one: the backtest's and the wanted-index
    // check's first value.
    int windowOrOne() const { return window.value_or(1); }
};
SettingNumbers settingNumbers(const Settings& settings);

// The settings held by a whole sz.ini text (empty for a missing file): each key of
// the table in start-up order, its default where the stored text is missing or
// unusable. Never fails: a damaged file gives the defaults.
Settings settingsFromText(std::string_view iniText);
// The same, read from the file.
Settings readSettings(const std::string& path);
// The defaults of every key: the settings of a missing file.
Settings defaultSettings();

// text with every key that exit writes set from settings, in the table's exit order.
std::string withSettings(std::string_view iniText, const Settings& settings);
// Writes the keys at exit: the file's other lines stay, the file is replaced
// atomically, or left untouched when that would not change a byte of it. Unreadable or
// Unwritable when it could not be read or written (it then stays as it was).
Result<void> writeSettings(const Settings& settings, const std::string& path);

} // namespace qxc::shell
