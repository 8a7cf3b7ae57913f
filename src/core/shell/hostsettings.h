#pragma once
// Where the program reaches outside the machine: the hosts of the results site, the
// prize page and the update server, the web site, the release key and the network
// limits, all in section s of data\qxc\sz.ini. Every host starts empty: an empty
// host contacts nothing, and the window tells the user which key to fill.
//
// A host is a plain host name or address with an optional port ("127.0.0.1:8443"):
// letters, digits, dots and hyphens, then ":" and 1..65535. Any other value (a
// path, a user part with "@", blanks, a scheme) counts as empty, so that a setting
// can choose the host but never change what is asked of it.

#include <string>
#include <string_view>

#include "core/shell/appdir.h"

namespace qxc::shell {

inline constexpr std::string_view kResultsHostKey = "results_host"; // history and distribution pages
inline constexpr std::string_view kPrizeHostKey = "prize_host";     // the prize results page
inline constexpr std::string_view kUpdateHostKey = "update_host";   // the update server
inline constexpr std::string_view kSiteUrlKey = "site_url";         // the whole URL "访问网站" opens
inline constexpr std::string_view kUpdateKeyKey = "update_key";     // release public key, base64 of 32 bytes
inline constexpr std::string_view kCaFileKey = "ca_file";           // an extra trusted CA certificate file
inline constexpr std::string_view kNetTimeoutKey = "net_timeout";   // seconds a transfer may stall

inline constexpr int kDefaultNetTimeoutSeconds = 60;
inline constexpr int kMaxNetTimeoutSeconds = 3600;

// Paths on the results site and the prize site.
inline constexpr std::string_view kResultsHistoryPath = "/plot/7xc-hmfb-1000-9.html";
inline constexpr std::string_view kDistributionPagePath = "/plot/7xc-hmfb.html";
inline constexpr std::string_view kPrizePagePath = "/qxc.shtml";

struct HostSettings {
    std::string resultsHost; // host[:port], or empty
    std::string prizeHost;
    std::string updateHost;
    std::string siteUrl;   // an http:// or https:// URL on a plain host, or empty
    std::string updateKey; // base64 of a 32-byte Ed25519 public key, or empty
    // Full path, or empty. A relative value is taken inside AppDir only: one with a
    // ".." part, or one that leads out of AppDir through a link (the file's or a
    // folder's on the way), is not used at all (no extra certificate is trusted).
    std::string caFile;
    // 60 when missing, not a number or not above 0; at most kMaxNetTimeoutSeconds.
    int netTimeoutSeconds = kDefaultNetTimeoutSeconds;
};

// The settings from the text of sz.ini (UTF-8); unusable values are left empty.
HostSettings hostSettings(std::string_view settingsText, const AppDir& appDir);
// The same from AppDir + data\qxc\sz.ini.
HostSettings readHostSettings(const AppDir& appDir);

bool isPlainHost(std::string_view host);
// A site URL that may be opened: "http://" or "https://", a plain host, then
// nothing but a path, query or fragment without blanks or control characters.
bool isUsableSiteUrl(std::string_view url);

// "https://" + host + path; empty when host is not a plain host (an empty one
// included) or path does not start with "/".
std::string httpsUrl(std::string_view host, std::string_view path);

enum class HostSetting { Results, Prize, Update, Site };
std::string_view hostSettingKey(HostSetting setting);
// What the window shows when the setting is empty: which setting to fill, on the
// network settings page (网络设置) or by its key in section s of sz.ini.
std::string missingHostMessage(HostSetting setting);

// The keys of section s as the network settings page shows them, in its order.
struct HostSettingField {
    std::string_view key;   // "results_host"
    std::string_view label; // "开奖数据网站"
    std::string_view hint;  // what to write, shown beside the box
};
inline constexpr HostSettingField kHostSettingFields[] = {
    {kResultsHostKey, "开奖数据网站", "主机名，可带端口号，例如 www.example.com 或 127.0.0.1:8443"},
    {kPrizeHostKey, "开奖公告网站", "主机名，可带端口号"},
    {kUpdateHostKey, "升级服务器", "主机名，可带端口号"},
    {kSiteUrlKey, "软件网站网址", "以http://或https://开头的完整网址"},
    {kUpdateKeyKey, "升级公钥", "发布者的Ed25519公钥（base64），空则使用程序内置的公钥"},
    {kCaFileKey, "附加CA证书文件", "PEM格式的证书文件；相对路径从程序目录算起"},
    {kNetTimeoutKey, "网络超时（秒）", "1至3600，空则为60"},
};
// Why value cannot be used for key, in words for the settings page; empty when it
// can. An empty value is always usable (it turns the setting off or takes the
// default); the checks are those that reading the settings applies, so a value the
// page accepts is never dropped when the settings are read.
std::string hostSettingProblem(std::string_view key, std::string_view value);

} // namespace qxc::shell
