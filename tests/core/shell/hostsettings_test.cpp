/*
 * Checks how network settings are read from the [s] section of the settings text, which values
 * count as usable, and how URLs are built from them. hostSettings turns an unusable host, URL, key
 * or ca_file into an empty string and an unusable timeout into a number within bounds.
 * hostSettingProblem must give the same verdict on a value before it is stored, with an empty text
 * meaning no problem. A relative ca_file is confined to the program folder, both by its text and
 * after links are resolved.
 */
#include "core/shell/hostsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/shell/base64.h"
#include "support/tempdir.h"

namespace qxc::shell {
namespace {

TEST(HostSettings, OnlyAPlainHostWithAnOptionalPortCounts) {
    // Port 65535 is the highest accepted value; 0 and 65536 in the list below are the nearest
    // refused ones.
    for (const char* host : {"example.com", "127.0.0.1:8443", "localhost", "a-b.c.example:1", "h:65535", "XN--H.cn"})
        EXPECT_TRUE(isPlainHost(host)) << host;
    for (const char* host : {"",
                             ":8443",
                             "example.com:",
                             "example.com:0",
                             "example.com:65536",
                             "example.com:84a",
                             "example.com:123456",
                             "example.com/path",
                             "user@example.com",
                             "evil.com#@good.com",
                             "https://example.com",
                             "exa mple.com",
                             " example.com",
                             "example.com ",
                             "-x.com",
                             ".example.com",
                             "[::1]:443",
                             "example.com:443:1",
                             "例子.中国",
                             "example.com\r\n",
                             "example.com?x=1",
                             "a\\b"})
        EXPECT_FALSE(isPlainHost(host)) << host;
}

TEST(HostSettings, UrlsAreBuiltOnlyOnPlainHosts) {
    EXPECT_EQ(httpsUrl("127.0.0.1:8443", kResultsHistoryPath), "https://127.0.0.1:8443/plot/7xc-hmfb-1000-9.html");
    EXPECT_EQ(httpsUrl("example.com", "/soft/gx.rar"), "https://example.com/soft/gx.rar");
    EXPECT_EQ(httpsUrl("", kPrizePagePath), "");
    // An unusable host, or a path without its leading slash, gives an empty URL rather than a
    // partly built one.
    EXPECT_EQ(httpsUrl("evil.com/x?", kPrizePagePath), "");
    EXPECT_EQ(httpsUrl("example.com", "soft/gx.rar"), "");

    // A site URL, unlike a host setting, carries its own scheme and may have a path, query and
    // fragment; plain http is accepted too.
    EXPECT_TRUE(isUsableSiteUrl("https://example.com/"));
    EXPECT_TRUE(isUsableSiteUrl("http://127.0.0.1:8080/index.html?a=1#top"));
    EXPECT_TRUE(isUsableSiteUrl("https://example.com"));
    for (const char* url : {"", "example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/",
                            "https://user@example.com/", "https://example.com/a b", "https://exa mple.com/",
                            "https:///path", "https://example.com/\"x\""})
        EXPECT_FALSE(isUsableSiteUrl(url)) << url;
}

TEST(HostSettings, ReadFromSectionS) {
    const AppDir appDir("/opt/qxc");
    // A key whose base64 text decodes to 32 bytes is kept as written; the 31-byte key in the next
    // test is dropped.
    const std::string key = encodeBase64(std::string(32, 'k'));
    const std::string text = "[s]\r\nc1=1\r\nresults_host=127.0.0.1:8443\r\nprize_host=evil.com/x\r\n"
                             "update_host=update.example:443\r\nsite_url=https://example.com/qxc\r\nupdate_key=" +
                             key + "\r\nca_file=data/test-ca.pem\r\nnet_timeout=15\r\n[other]\r\nprize_host=x.com\r\n";
    const HostSettings settings = hostSettings(text, appDir);
    EXPECT_EQ(settings.resultsHost, "127.0.0.1:8443");
    EXPECT_EQ(settings.prizeHost, ""); // a path: unusable; the other section's key does not count
    EXPECT_EQ(settings.updateHost, "update.example:443");
    EXPECT_EQ(settings.siteUrl, "https://example.com/qxc");
    EXPECT_EQ(settings.updateKey, key);
    EXPECT_EQ(settings.caFile, "/opt/qxc/data/test-ca.pem");
    EXPECT_EQ(settings.netTimeoutSeconds, 15);

    // Nothing set: every host empty, the default timeout.
    const HostSettings empty = hostSettings("", appDir);
    // Joining the six strings tests them together: the result is empty only if each of them is.
    EXPECT_EQ(empty.resultsHost + empty.prizeHost + empty.updateHost + empty.siteUrl + empty.updateKey + empty.caFile,
              "");
    EXPECT_EQ(empty.netTimeoutSeconds, kDefaultNetTimeoutSeconds);
}

TEST(HostSettings, UnusableKeysAndTimeouts) {
    const AppDir appDir("/opt/qxc");
    // Builds a settings text with a single key in section s, so each check sees just that value.
    const auto with = [&](std::string_view key, std::string_view value) {
        return hostSettings("[s]\r\n" + std::string(key) + "=" + std::string(value) + "\r\n", appDir);
    };
    EXPECT_EQ(with("update_key", encodeBase64(std::string(31, 'k'))).updateKey, "");
    EXPECT_EQ(with("update_key", "not base64!").updateKey, "");
    EXPECT_EQ(with("ca_file", "/etc/ssl/test.pem").caFile, "/etc/ssl/test.pem");
    // A relative ca_file names a file inside the program's folder, or none.
    const struct {
        const char* value;
        const char* expected;
    } relative[] = {
        {"ca.pem", "/opt/qxc/ca.pem"},
        {"data\\qxc\\ca.pem", "/opt/qxc/data/qxc/ca.pem"},
        {"./data//ca.pem", "/opt/qxc/data/ca.pem"},
        {"../ca.pem", ""},
        {"data/../../etc/ssl/evil.pem", ""},
        {"data\\..\\..\\evil.pem", ""},
        {"data/../ca.pem", ""}, // stays inside, but a ".." is never followed
        {"./", ""},
    };
    for (const auto& r : relative)
        EXPECT_EQ(with("ca_file", r.value).caFile, r.expected) << r.value;

    // Fractions are cut down, so 30.9 gives 30, while 0.5 falls below 1 and, like 0, negative
    // numbers and plain words, gives the default of 60. Larger values are held at 3600, as 99999
    // shows.
    const struct {
        const char* value;
        int expected;
    } timeouts[] = {{"", 60}, {"abc", 60}, {"0", 60},    {"-5", 60},     {"0.5", 60},
                    {"1", 1}, {"90", 90},  {"30.9", 30}, {"3600", 3600}, {"99999", 3600}};
    for (const auto& t : timeouts)
        EXPECT_EQ(with("net_timeout", t.value).netTimeoutSeconds, t.expected) << t.value;
}

TEST(HostSettings, MessageNamesThePageAndTheKeyToFill) {
    // The key comes from hostSettingKey, so the message and the name of the setting cannot drift
    // apart unnoticed.
    for (const HostSetting setting :
         {HostSetting::Results, HostSetting::Prize, HostSetting::Update, HostSetting::Site}) {
        const std::string message = missingHostMessage(setting);
        EXPECT_NE(message.find("“网络设置”"), std::string::npos) << message;
        EXPECT_NE(message.find(hostSettingKey(setting)), std::string::npos) << message;
        EXPECT_NE(message.find("data\\qxc\\sz.ini"), std::string::npos) << message;
    }
    EXPECT_EQ(missingHostMessage(HostSetting::Update),
              "对不起，还没有设置升级服务器，请在“网络设置”中填写（即data\\qxc\\sz.ini的[s]段中的update_"
              "host（主机名，可带端口号））后再试！");
}

// The page accepts exactly what reading the settings keeps: a value it accepts is
// read back unchanged, a value it refuses is dropped when read.
TEST(HostSettings, PageChecksAgreeWithReading) {
    const AppDir dir("/tmp/qxc-app/");
    const struct {
        std::string_view key;
        std::string_view value;
        bool usable;
    } cases[] = {
        {kResultsHostKey, "www.example.com", true},
        {kResultsHostKey, "127.0.0.1:8443", true},
        {kResultsHostKey, "https://www.example.com", false},
        {kResultsHostKey, "host/path", false},
        {kResultsHostKey, "host:70000", false},
        {kPrizeHostKey, "user@host", false},
        {kUpdateHostKey, "-bad.example", false},
        {kSiteUrlKey, "http://www.example.com/a?b#c", true},
        {kSiteUrlKey, "javascript:alert(1)", false},
        {kSiteUrlKey, "https://host/a b", false},
        {kUpdateKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=", true},
        {kUpdateKeyKey, "AAAA", false},
        {kNetTimeoutKey, "1", true},
        {kNetTimeoutKey, "3600", true},
        {kNetTimeoutKey, "0", false},
        {kNetTimeoutKey, "3601", false},
        {kNetTimeoutKey, "12s", false},
        {kNetTimeoutKey, "99999999999999999999", false},
        {kCaFileKey, "certs/ca.pem", true},
        {kCaFileKey, "../ca.pem", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostSettingProblem(c.key, c.value).empty(), c.usable) << c.key << "=" << c.value;
        const std::string text = "[s]\r\n" + std::string(c.key) + "=" + std::string(c.value) + "\r\n";
        const HostSettings read = hostSettings(text, dir);
        // Takes the value as reading returned it, from the one field that belongs to the case's
        // key, and stays empty if that value was dropped.
        std::string kept;
        if (c.key == kResultsHostKey)
            kept = read.resultsHost;
        if (c.key == kPrizeHostKey)
            kept = read.prizeHost;
        if (c.key == kUpdateHostKey)
            kept = read.updateHost;
        if (c.key == kSiteUrlKey)
            kept = read.siteUrl;
        if (c.key == kUpdateKeyKey)
            kept = read.updateKey;
        // The number is turned back into text so that it can be compared with the value as
        // written.
        if (c.key == kNetTimeoutKey)
            kept = std::to_string(read.netTimeoutSeconds);
        // caFile comes back as a full path, not as the text that was set, so here a non-empty
        // result stands for the original value.
        if (c.key == kCaFileKey)
            kept = read.caFile.empty() ? "" : std::string(c.value);
        if (c.usable) {
            EXPECT_EQ(kept, c.value) << c.key;
        } else if (c.key != kNetTimeoutKey) {
            // The timeout is left out because a refused number does not read back as empty: 0
            // gives 60 and 3601 gives 3600.
            EXPECT_EQ(kept, "") << c.key << "=" << c.value;
        }
    }
    // Clearing a field must be accepted for every listed key, since an empty value means not set.
    for (const HostSettingField& field : kHostSettingFields)
        EXPECT_TRUE(hostSettingProblem(field.key, "").empty()) << field.key;
}

// A relative ca_file is resolved before it is checked: a link inside the folder, or
// a linked folder on the way, that leads out of it is not used; the program's
// folder reached through a link is.
TEST(HostSettings, RelativeCaFileThroughALinkStaysInside) {
    namespace fs = std::filesystem;
    // Two separate temporary folders: dir holds the program folder app, and outside holds link
    // targets that lie beyond it.
    qxc::testing::TempDir outside;
    qxc::testing::TempDir dir;
    const std::string foreign = outside.file("foreign.pem");
    fs::create_directories(dir.file("app/data"));
    fs::create_directories(outside.file("certs"));
    fs::create_symlink(foreign, dir.file("app/link.pem")); // dangling until the file is made
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // link to it is made.
    std::ofstream(outside.file("real.pem")) << "certificate";
    fs::create_symlink(outside.file("real.pem"), dir.file("app/real.pem"));
    fs::create_symlink(outside.file("certs"), dir.file("app/certs"));
    // This link leads to app/data and so stays within the program folder, while applink below is a
    // second way into that folder itself.
    fs::create_symlink(dir.file("app/data"), dir.file("app/inside"));
    fs::create_symlink(dir.file("app"), dir.file("applink"));
    const struct {
        const char* appDir;
        const char* value;
        const char* expected; // relative to dir, empty: not used
    } cases[] = {
        {"app", "data/ca.pem", "app/data/ca.pem"},
        {"app", "link.pem", ""},
        {"app", "real.pem", ""},
        {"app", "certs/ca.pem", ""},
        {"app", "inside/ca.pem", "app/inside/ca.pem"},
        {"applink", "data/ca.pem", "applink/data/ca.pem"},
        {"applink", "link.pem", ""},
    };
    for (const auto& c : cases) {
        const AppDir appDir(dir.file(c.appDir));
        const HostSettings settings = hostSettings("[s]\r\nca_file=" + std::string(c.value) + "\r\n", appDir);
        // An accepted path keeps its spelling, links included: inside/ca.pem gives
        // app/inside/ca.pem, not app/data/ca.pem. No such file is created here, so a path is
        // accepted without the file existing.
        EXPECT_EQ(settings.caFile, *c.expected ? dir.file(c.expected) : "") << c.appDir << " " << c.value;
    }
}

} // namespace
} // namespace qxc::shell
