/*
 * Turns the text of one ini section into checked network settings, and words the messages for
 * values that are missing or refused. Reading drops a bad value silently and the field keeps its
 * default, while hostSettingProblem puts the typed value through the same helpers to say why it is
 * refused. A rule changed in a helper therefore changes both. Nothing is kept between calls.
 */
#include "core/shell/hostsettings.h"

#include <cmath>
#include <filesystem>

#include "core/shell/base64.h"
#include "core/shell/inifile.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"

namespace qxc::shell {

namespace {

// Limits the name alone, without the colon and port.
constexpr std::size_t kMaxHostLength = 253;

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isPort(std::string_view text) {
    // Five digits at most keep value at 99999 or below, so the sum cannot overflow. Leading zeros
    // pass: "00080" is 80.
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

std::string plainHostOrEmpty(std::string value) { return isPlainHost(value) ? value : std::string(); }

bool isUsableReleaseKey(std::string_view key) {
    const auto raw = decodeBase64(key);
    // Blanks are refused here whatever decodeBase64 makes of them, so an accepted key is one
    // unbroken word.
    return raw && raw->size() == 32 && key.find_first_of(" \t\r\n") == std::string_view::npos;
}

// The timeout a setting's text gives: 0 when it gives none (not a number, below 1).
int timeoutSeconds(std::string_view text) {
    const double timeout = std::floor(leadingNumber(std::string(text)));
    // Written as a negation so that NaN also gives 0. The floor comes first: 0.5 gives 0 and 2.9
    // gives 2.
    if (!(timeout >= 1))
        return 0;
    // Compared while still a double, because converting one beyond int's range is undefined; 99999
    // gives 3600.
    return timeout > kMaxNetTimeoutSeconds ? kMaxNetTimeoutSeconds : static_cast<int>(timeout);
}

// A relative ca_file inside AppDir: its parts (a backslash or "/" between them), with "."
// and empty parts dropped. Empty when a ".." part could lead out of the folder, or
// when nothing names a file.
std::string caFileInside(const AppDir& appDir, std::string_view relative) {
    std::string inside;
    std::size_t start = 0;
    // The last part sets start to size + 1, which ends the loop. For example, "certs\.\ca.pem"
    // becomes "certs/ca.pem".
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // Refused even where it would stay inside, as in "a/../b".
        if (part == "..")
            return {};
        if (!inside.empty())
            inside += '/';
        inside += part;
    }
    if (inside.empty())
        return {};
    // Links followed: a link inside the folder, or a linked folder, must not lead
    // out of it. The folder itself may be reached through a link.
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(appDir.root(), error);
    if (error)
        return {};
    // A trailing slash leaves an empty last element that would match nothing in resolved. For "/"
    // itself parent_path gives "/" again.
    if (!root.has_filename())
        root = root.parent_path();
    const std::filesystem::path joined = appDir.root() + inside;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(joined, error);
    if (error)
        return {};
    // weakly_canonical stops at the first part that does not exist: a dangling link
    // there would point wherever it likes once its target is made.
    std::filesystem::path prefix;
    for (const auto& part : joined) {
        prefix /= part;
        // status follows links and symlink_status does not, so a name missing to the first but a
        // link to the second is dangling. Past a part that is truly missing there is nothing left
        // to check.
        if (!std::filesystem::exists(std::filesystem::status(prefix, error))) {
            if (std::filesystem::is_symlink(std::filesystem::symlink_status(prefix, error)))
                return {};
            break;
        }
    }
    // Compared element by element, not as text, so "/app2/x" does not count as inside "/app".
    auto at = resolved.begin();
    for (const auto& part : root) {
        if (at == resolved.end() || *at != part)
            return {};
        ++at;
    }
    // Reaching the end here means the path resolves to the folder itself, which names no file. The
    // result is the unresolved path, links included.
    return at == resolved.end() ? std::string() : appDir.root() + inside;
}

} // namespace

bool isPlainHost(std::string_view host) {
    // The first colon splits off the port, so an IPv6 address fails, and so does "host:" with
    // nothing after it.
    const std::size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.size() > kMaxHostLength || !isAlnum(name.front()))
        return false;
    for (const char c : name) {
        if (!isHostChar(c))
            return false;
    }
    return colon == std::string_view::npos || isPort(host.substr(colon + 1));
}

bool isUsableSiteUrl(std::string_view url) {
    std::string_view rest;
    if (startsWith(url, "https://"))
        rest = url.substr(8);
    else if (startsWith(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    if (!isPlainHost(rest.substr(0, hostEnd)))
        return false;
    for (const char c : rest) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested as an unsigned byte, since a negative char would pass for a control character.
        // Bytes from 0x80 up, such as UTF-8 text, are allowed.
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\')
            return false;
    }
    return true;
}

std::string httpsUrl(std::string_view host, std::string_view path) {
    if (!isPlainHost(host) || !startsWith(path, "/"))
        return {};
    return "https://" + std::string(host) + std::string(path);
}

HostSettings hostSettings(std::string_view settingsText, const AppDir& appDir) {
    const auto value = [settingsText](std::string_view key) { return iniValue(settingsText, kSettingsSection, key); };
    HostSettings settings;
    settings.resultsHost = plainHostOrEmpty(value(kResultsHostKey));
    settings.prizeHost = plainHostOrEmpty(value(kPrizeHostKey));
    settings.updateHost = plainHostOrEmpty(value(kUpdateHostKey));
    if (std::string url = value(kSiteUrlKey); isUsableSiteUrl(url))
        settings.siteUrl = std::move(url);
    if (std::string key = value(kUpdateKeyKey); isUsableReleaseKey(key))
        settings.updateKey = std::move(key);
    // An absolute path is taken as written, without the folder and link checks.
    if (std::string file = value(kCaFileKey); !file.empty())
        settings.caFile = file.front() == '/' ? file : caFileInside(appDir, file);
    if (const int timeout = timeoutSeconds(value(kNetTimeoutKey)); timeout > 0)
        settings.netTimeoutSeconds = timeout;
    return settings;
}

HostSettings readHostSettings(const AppDir& appDir) {
    const Result<std::string> text = readIniFile(appDir.path(paths::kSettings));
    // A file that cannot be read counts as an empty one, so every setting keeps its default.
    return hostSettings(text ? text.value() : std::string(), appDir);
}

std::string_view hostSettingKey(HostSetting setting) {
    switch (setting) {
    case HostSetting::Results:
        return kResultsHostKey;
    case HostSetting::Prize:
        return kPrizeHostKey;
    case HostSetting::Update:
        return kUpdateHostKey;
    case HostSetting::Site:
        return kSiteUrlKey;
    }
    return {};
}

std::string missingHostMessage(HostSetting setting) {
    std::string_view what;
    std::string_view form = "（主机名，可带端口号）";
    switch (setting) {
    case HostSetting::Results:
        what = "开奖数据网站";
        break;
    case HostSetting::Prize:
        what = "开奖公告网站";
        break;
    case HostSetting::Update:
        what = "升级服务器";
        break;
    case HostSetting::Site:
        what = "软件网站网址";
        form = "（以https://开头的完整网址）";
        break;
    }
    return "对不起，还没有设置" + std::string(what) + "，请在“网络设置”中填写（即data\\qxc\\sz.ini的[s]段中的" +
           std::string(hostSettingKey(setting)) + std::string(form) + "）后再试！";
}

std::string hostSettingProblem(std::string_view key, std::string_view value) {
    if (value.empty())
        return {};
    // A line break inside a value would end its ini line and let the rest be read as another line.
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x20)
            return "不能含有控制字符";
    }
    if (key == kResultsHostKey || key == kPrizeHostKey || key == kUpdateHostKey) {
        if (!isPlainHost(value))
            return "须为主机名或IP地址，可带“:端口号”，不要写“https://”或路径";
    } else if (key == kSiteUrlKey) {
        if (!isUsableSiteUrl(value))
            return "须为以http://或https://开头、不含空格的网址";
    } else if (key == kUpdateKeyKey) {
        if (!isUsableReleaseKey(value))
            return "须为32字节公钥的base64文本（44个字符）";
    } else if (key == kCaFileKey) {
        if (value.front() != '/' && caFileInside(AppDir("/"), value).empty())
            return "相对路径须在程序目录之内，不能含有“..”";
    } else if (key == kNetTimeoutKey) {
        const std::string text(value);
        // The order matters: stoi sees only one to four digits, so it cannot throw. This is
        // stricter than reading, which would cut 4000 down to 3600.
        if (text.find_first_not_of("0123456789") != std::string::npos || timeoutSeconds(text) == 0 || text.size() > 4 ||
            std::stoi(text) > kMaxNetTimeoutSeconds)
            return "须为1至3600之间的整数";
    }
    return {};
}

} // namespace qxc::shell
