#include "core/shell/settingsadvice.h"

#include <gtest/gtest.h>

namespace qxc::shell {
namespace {

// Each advice names 网络设置 and the label of the field to fill, as the page shows it,
// and nothing of the settings file.
TEST(SettingsAdvice, NamesTheWindowAndTheField) {
    const struct {
        std::string advice;
        std::string_view field;
    } cases[] = {
        {missingHostAdvice(HostSetting::Results), "开奖数据网站"},
        {missingHostAdvice(HostSetting::Prize), "开奖公告网站"},
        {missingHostAdvice(HostSetting::Update), "升级服务器"},
        {missingHostAdvice(HostSetting::Site), "软件网站网址"},
        {noReleaseKeyAdvice(), "升级公钥"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.advice.find("“网络设置”"), std::string::npos) << c.advice;
        EXPECT_NE(c.advice.find("在“" + std::string(c.field) + "”一栏"), std::string::npos) << c.advice;
        for (const std::string_view fileWord : {"sz.ini", "[s]", "_host", "update_key", "site_url", "data\\"})
            EXPECT_EQ(c.advice.find(fileWord), std::string::npos) << c.advice;
    }
    EXPECT_EQ(missingHostAdvice(HostSetting::Update), "对不起，还没有设置升级服务器。请在“参数设置”中点“网络设置”，在“"
                                                      "升级服务器”一栏填写主机名（可带端口号）后再试。");
    EXPECT_EQ(networkSettingsOffer("甲。"), "甲。\n\n现在打开“网络设置”吗？");
    EXPECT_EQ(networkFieldLabel("no_such_key"), "");
}

} // namespace
} // namespace qxc::shell
