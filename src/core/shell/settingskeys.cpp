/*
 * Holds a constexpr table in which a row ties a stored key to its default, its exit position and,
 * for keys kept in Settings, a pair of functions converting between text and field. At start-up
 * settingsFromText walks the rows from top to bottom, hands the stored text to the reader and,
 * when that returns false, calls the same reader again with the default. At exit withSettings
 * follows the order computed here at compile time, finds the row by key and calls its writer. The
 * tables are immutable, so the spans and pointers handed out stay valid for the whole run.
 */
#include "core/shell/settingskeys.h"

#include <algorithm>
#include <array>

#include "core/shell/hostsettings.h"
#include "core/shell/settings.h"

namespace qxc::shell {

namespace {

constexpr SettingFile SettingsFile = SettingFile::Settings; // data\qxc\sz.ini
constexpr SettingFile UserFile = SettingFile::User;         // data\SheZhi.ini

// Default of hqxz: every one of the 75 balls shown.
constexpr std::string_view kAllBallsShown =
    "111111111111111111111111111111111111111111111111111111111111111111111111111";
// Default of hqsz: labels 1..60 show (c - 1) mod 10, labels 61..75 the last-position
// values 0..14, stored as 0..9 and A..E.
constexpr std::string_view kDefaultCaptions = "012345678901234567890123456789012345678901234567890123456789"
                                              "0123456789ABCDE";

// How the keys of Settings take their texts. A reader returns false for a text it
// cannot use; the table's default is then read instead.
template <bool Settings::*field>
bool readFlag(std::string_view text, Settings& settings) {
    // Only the exact texts "0" and "1" pass. A missing key arrives as empty text, so it takes the
    // same path as a damaged one: false, then a second call with the default.
    const auto flag = parseFlag(text);
    if (flag)
        settings.*field = *flag;
    return flag.has_value();
}
// The member pointer is a template argument, so an instance has the plain function pointer type
// that a table row stores and needs no captured state.
template <bool Settings::*field>
std::optional<std::string> writeFlag(const Settings& settings) {
    return std::string(settings.*field ? "1" : "0");
}

// A text taken as it is when not empty.
template <std::string Settings::*field>
bool readText(std::string_view text, Settings& settings) {
    // Empty text stands both for a missing key and for a line with nothing after "=", so a stored
    // value cannot be deliberately blank where the default is not: "rc=" reads back as "0".
    if (text.empty())
        return false;
    settings.*field = std::string(text);
    return true;
}
template <std::string Settings::*field>
std::optional<std::string> writeText(const Settings& settings) {
    // An empty field is still written, as "key=" with no value; the next start then takes the
    // default for it.
    return settings.*field;
}

// A frame's place; the design place (nullopt) where the text is unusable.
template <std::optional<Place> Settings::*field>
bool readPlace(std::string_view text, Settings& settings) {
    // The field is assigned before the test, so unusable text also clears an earlier place. The
    // second call with the empty default fails as well and leaves nullopt, which is the design
    // place.
    settings.*field = parsePlace(text);
    return (settings.*field).has_value();
}
template <std::optional<Place> Settings::*field>
std::optional<std::string> writePlace(const Settings& settings) {
    // With nullopt the key is skipped at exit, so a line already in the file keeps its old text
    // instead of being emptied.
    if (!(settings.*field))
        return std::nullopt;
    return placeText(*(settings.*field));
}

// Adds one rule to readText: "50|3" is refused here and an empty text is refused there, and in
// both cases the table's "50" is read next. randomTicketCountText applies the same two rules to a
// single text.
bool readTicketSize(std::string_view text, Settings& settings) {
    if (text.find('|') != std::string_view::npos)
        return false;
    return readText<&Settings::ticketSize>(text, settings);
}

// Success is reported for unusable text too, because formIndex already turns it into 0, the same
// result the table's default would give.
bool readFormIndex(std::string_view text, Settings& settings) {
    settings.formIndex = formIndex(text); // 0 for anything that is not a number
    return true;
}
std::optional<std::string> writeFormIndex(const Settings& settings) { return std::to_string(settings.formIndex); }

// The default passes through this parser as well, so it must keep exactly kBallCount characters of
// 0 and 1; otherwise both calls fail and the array stays all false, with no ball shown.
bool readShownBalls(std::string_view text, Settings& settings) {
    const auto shown = parseShownBalls(text);
    if (shown)
        settings.shownBalls = *shown;
    return shown.has_value();
}
std::optional<std::string> writeShownBalls(const Settings& settings) { return shownBallsText(settings.shownBalls); }

// As with the shown balls, the default has to satisfy the parser itself, or the captions would
// remain empty strings.
bool readCaptions(std::string_view text, Settings& settings) {
    const auto captions = parseBallCaptions(text);
    if (captions)
        settings.captions = *captions;
    return captions.has_value();
}
std::optional<std::string> writeCaptions(const Settings& settings) { return ballCaptionsText(settings.captions); }

// Fewer than two fields: the design state, which the empty default gives as well.
bool readWindow(std::string_view text, Settings& settings) {
    settings.window = parseWindowPlace(text);
    return true;
}
// A known state without geometry is not enough to write: both parts go into one value, so the
// stored line is left alone until there is a complete place to save.
std::optional<std::string> writeWindow(const Settings& settings) {
    if (!settings.window || !settings.window->geometry)
        return std::nullopt;
    return windowPlaceText(settings.window->show, *settings.window->geometry);
}

// Row order is the start-up order, while the number after the meaning is the separate exit order:
// "w" is read after the other window keys but written eleventh. A row without functions is skipped
// by settingsFromText, and 0 keeps it out of the exit list. The array size must follow the number
// of rows: too small does not compile, too large adds blank rows with an empty key.
constexpr std::array<SettingKey, 32> kKeys{{
    {kUserKey, UserFile, "", "the user's name, free text; asked for at start when missing", 0},
    {"c1", SettingsFile, "0", "Check1 \"显示定位选择号球盘\" (number panel shown): 0 or 1", 8,
     readFlag<&Settings::showPanel>, writeFlag<&Settings::showPanel>},
    {"c3", SettingsFile, "0", "Check3 \"关闭功能提示\" (tooltips off): 0 or 1", 9, readFlag<&Settings::tooltipsOff>,
     writeFlag<&Settings::tooltipsOff>},
    {"ch4", SettingsFile, "0", "Check4 \"关闭声音提示\" (sounds off): 0 or 1", 2, readFlag<&Settings::soundsOff>,
     writeFlag<&Settings::soundsOff>},
    {"xt", SettingsFile, "50", "Text1: bets on a random ticket; \"50\" also when empty or holding \"|\"", 5,
     readTicketSize, writeText<&Settings::ticketSize>},
    {"rc", SettingsFile, "0", "容错: marked items a ticket's number may fail; its leading whole number, 0 otherwise",
     14, readText<&Settings::tolerance>, writeText<&Settings::tolerance>},
    {"c4", SettingsFile, "按温度排序", "caption of the number panel's sort button: \"按温度排序\" or \"按球值排序\"", 1,
     readText<&Settings::sortCaption>, writeText<&Settings::sortCaption>},
    {"f3", SettingsFile, "", "number panel Frame3: left|top in twips; design position unless two fields", 7,
     readPlace<&Settings::panelPlace>, writePlace<&Settings::panelPlace>},
    {kOmissionWindowKey, SettingsFile, "1", "Text3: recent omissions for the wanted index; \"1\" also when empty", 3,
     readText<&Settings::omissionWindow>, writeText<&Settings::omissionWindow>},
    {"f1", SettingsFile, "", "settings frame Frame1: left|top in twips; design position unless two fields", 6,
     readPlace<&Settings::settingsPlace>, writePlace<&Settings::settingsPlace>},
    {"zst", SettingsFile, "", "trend chart frameZST: left|top in twips; design position unless two fields", 10,
     readPlace<&Settings::chartPlace>, writePlace<&Settings::chartPlace>},
    {"hqxz", SettingsFile, kAllBallsShown, "75 characters, ball c shown unless character c is 0", 12, readShownBalls,
     writeShownBalls},
    {"hqsz", SettingsFile, kDefaultCaptions,
     "75 characters, captions of labels 1..75: digits for 1..60, 0..9 or A..E (10..14) for 61..75", 13, readCaptions,
     writeCaptions},
    {"xm", SettingsFile, "0", "selected entry of Listxm (0 = all forms, -1 = none)", 4, readFormIndex, writeFormIndex},
    {"随1", SettingsFile, "", "random regrouping 1: six permutations of 0..9 joined by -", 0},
    {"随2", SettingsFile, "", "random regrouping 2", 0},
    {"随3", SettingsFile, "", "random regrouping 3", 0},
    {"随4", SettingsFile, "", "random regrouping 4", 0},
    {"随5", SettingsFile, "", "random regrouping 5", 0},
    {"随6", SettingsFile, "", "random regrouping 6", 0},
    {"随7", SettingsFile, "", "random regrouping 7", 0},
    {"随8", SettingsFile, "", "random regrouping 8", 0},
    {"随9", SettingsFile, "", "random regrouping 9", 0},
    {"随10", SettingsFile, "", "random regrouping 10", 0},
    // Last: the window's place is restored at the end of start-up.
    {"w", SettingsFile, "",
     "main window: state|left|top|width|height in twips, state 0 normal, 2 maximised; "
     "design state (maximised) when fewer than two fields",
     11, readWindow, writeWindow},
    // Read by the commands that reach outside, each time they run; never written by
    // the program. Every host starts empty, so that nothing is contacted until the
    // user names the host.
    {kResultsHostKey, SettingsFile, "", "host[:port] of the results site: the history and distribution pages", 0},
    {kPrizeHostKey, SettingsFile, "", "host[:port] of the prize results page", 0},
    {kUpdateHostKey, SettingsFile, "", "host[:port] of the update server", 0},
    {kSiteUrlKey, SettingsFile, "", "the whole http:// or https:// URL that \"访问网站\" opens", 0},
    {kUpdateKeyKey, SettingsFile, "",
     "release public key, base64 of 32 Ed25519 bytes; overrides the key built into the program", 0},
    {kCaFileKey, SettingsFile, "", "an extra trusted CA certificate file (PEM) for HTTPS; relative to AppDir", 0},
    {kNetTimeoutKey, SettingsFile, "60", "seconds a transfer may go without receiving anything", 0},
}};

} // namespace

std::span<const SettingKey> settingKeys() { return kKeys; }

// A linear search in which the first match wins, so keys must be unique across both files. The
// result points into the static table and needs no release. Callers that dereference it directly
// must pass a key that is in the table, as withSettings does with the keys from exitKeyOrder.
const SettingKey* findSettingKey(std::string_view key) {
    const auto keys = settingKeys();
    const auto found =
        std::find_if(keys.begin(), keys.end(), [key](const SettingKey& entry) { return entry.key == key; });
    return found == keys.end() ? nullptr : &*found;
}

namespace {

// Computed apart from the order itself because an array's size has to be a constant before its
// elements can be filled in.
constexpr std::size_t kExitKeyCount = [] {
    std::size_t count = 0;
    for (const SettingKey& entry : kKeys)
        count += entry.exitOrder > 0 ? 1 : 0;
    return count;
}();

// The keys with an exit order, by that order; every order 1..count exactly once.
constexpr std::array<std::string_view, kExitKeyCount> kExitOrder = [] {
    // Position n goes to index n - 1, so "c4" with 1 lands at index 0 and "rc" with 14 at index
    // 13. The checked at() makes a number beyond the count a compile error: with 14 rows, a 15
    // would ask for index 14. Two rows sharing a number would instead leave another slot with an
    // empty key, which the lookup at exit cannot resolve, so a new key takes the next free number.
    std::array<std::string_view, kExitKeyCount> order{};
    for (const SettingKey& entry : kKeys)
        if (entry.exitOrder > 0)
            order.at(std::size_t(entry.exitOrder - 1)) = entry.key;
    return order;
}();

} // namespace

// The order matters when lines are missing from the file: withIniValue replaces an existing line
// in place but adds a new one at the end of the section, so a fresh file lists its keys in this
// sequence.
std::span<const std::string_view> exitKeyOrder() { return kExitOrder; }

} // namespace qxc::shell
