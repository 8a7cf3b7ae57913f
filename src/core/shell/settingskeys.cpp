#include "core/shell/settingskeys.h"

#include <algorithm>
#include <array>

#include "core/shell/hostsettings.h"

namespace qxc::shell {

namespace {

using enum SettingFile;

// Default of hqxz: every one of the 75 balls shown.
constexpr std::string_view kAllBallsShown =
    "111111111111111111111111111111111111111111111111111111111111111111111111111";
// Default of hqsz: labels 1..60 show (c - 1) mod 10, labels 61..75 the last-position
// values 0..14, stored as 0..9 and A..E.
constexpr std::string_view kDefaultCaptions =
    "012345678901234567890123456789012345678901234567890123456789"
    "0123456789ABCDE";

constexpr std::array<SettingKey, 32> kKeys{{
    {"user", User, "", "the user's name, free text; asked for at start when missing", 0},
    {"c1", Settings, "0", "Check1 \"显示定位选择号球盘\" (number panel shown): 0 or 1", 8},
    {"c3", Settings, "0", "Check3 \"关闭功能提示\" (tooltips off): 0 or 1", 9},
    {"ch4", Settings, "0", "Check4 \"关闭声音提示\" (sounds off): 0 or 1", 2},
    {"xt", Settings, "50", "Text1: bets on a random ticket; \"50\" also when empty or holding \"|\"", 5},
    {"rc", Settings, "0", "容错: marked items a ticket's number may fail; its leading whole number, 0 otherwise", 14},
    {"c4", Settings, "按温度排序", "caption of the number panel's sort button: \"按温度排序\" or \"按球值排序\"", 1},
    {"f3", Settings, "", "number panel Frame3: left|top in twips; design position unless two fields", 7},
    {"t3", Settings, "1", "Text3: recent omissions for the wanted index; \"1\" also when empty", 3},
    {"f1", Settings, "", "settings frame Frame1: left|top in twips; design position unless two fields", 6},
    {"zst", Settings, "", "trend chart frameZST: left|top in twips; design position unless two fields", 10},
    {"hqxz", Settings, kAllBallsShown, "75 characters, ball c shown unless character c is 0", 12},
    {"hqsz", Settings, kDefaultCaptions,
     "75 characters, captions of labels 1..75: digits for 1..60, 0..9 or A..E (10..14) for 61..75", 13},
    {"xm", Settings, "0", "selected entry of Listxm (0 = all forms, -1 = none)", 4},
    {"随1", Settings, "", "random regrouping 1: six permutations of 0..9 joined by -", 0},
    {"随2", Settings, "", "random regrouping 2", 0},
    {"随3", Settings, "", "random regrouping 3", 0},
    {"随4", Settings, "", "random regrouping 4", 0},
    {"随5", Settings, "", "random regrouping 5", 0},
    {"随6", Settings, "", "random regrouping 6", 0},
    {"随7", Settings, "", "random regrouping 7", 0},
    {"随8", Settings, "", "random regrouping 8", 0},
    {"随9", Settings, "", "random regrouping 9", 0},
    {"随10", Settings, "", "random regrouping 10", 0},
    // Last: the window's place is restored at the end of start-up.
    {"w", Settings, "",
     "main window: state|left|top|width|height in twips, state 0 normal, 2 maximised; "
     "design state (maximised) when fewer than two fields",
     11},
    // Read by the commands that reach outside, each time they run; never written by
    // the program. Every host starts empty, so that nothing is contacted until the
    // user names the host.
    {kResultsHostKey, Settings, "", "host[:port] of the results site: the history and distribution pages", 0},
    {kPrizeHostKey, Settings, "", "host[:port] of the prize results page", 0},
    {kUpdateHostKey, Settings, "", "host[:port] of the update server", 0},
    {kSiteUrlKey, Settings, "", "the whole http:// or https:// URL that \"访问网站\" opens", 0},
    {kUpdateKeyKey, Settings, "",
     "release public key, base64 of 32 Ed25519 bytes; overrides the key built into the program", 0},
    {kCaFileKey, Settings, "", "an extra trusted CA certificate file (PEM) for HTTPS; relative to AppDir", 0},
    {kNetTimeoutKey, Settings, "60", "seconds a transfer may go without receiving anything", 0},
}};

} // namespace

std::span<const SettingKey> settingKeys()
{
    return kKeys;
}

const SettingKey* findSettingKey(std::string_view key)
{
    const auto keys = settingKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [key](const SettingKey& entry) {
        return entry.key == key;
    });
    return found == keys.end() ? nullptr : &*found;
}

std::span<const std::string_view> exitKeyOrder()
{
    static constexpr std::array<std::string_view, 14> kOrder{"c4", "ch4", "t3", "xm",   "xt",   "f1", "f3",
                                                             "c1", "c3",  "zst", "w",  "hqxz", "hqsz", "rc"};
    return kOrder;
}

} // namespace qxc::shell
