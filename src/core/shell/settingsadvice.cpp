/*
 * Builds the sentences shown when a host or the release key is not set. The setting's key is
 * looked up in kHostSettingFields for its on-screen label, and both advices end with the same
 * whereToFill sentence.
 */
#include "core/shell/settingsadvice.h"

namespace qxc::shell {

namespace {

std::string whereToFill(std::string_view key, std::string_view what) {
    return "请在“参数设置”中点“网络设置”，在“" + std::string(networkFieldLabel(key)) + "”一栏填写" + std::string(what) +
           "后再试。";
}

} // namespace

std::string_view networkFieldLabel(std::string_view key) {
    for (const HostSettingField& field : kHostSettingFields)
        if (field.key == key)
            return field.label;
    // An unknown key is no error here: whereToFill would then print “” where the label belongs.
    return {};
}

std::string missingHostAdvice(HostSetting setting) {
    const std::string_view key = hostSettingKey(setting);
    const std::string_view what = setting == HostSetting::Site ? "以https://开头的完整网址" : "主机名（可带端口号）";
    return "对不起，还没有设置" + std::string(networkFieldLabel(key)) + "。" + whereToFill(key, what);
}

std::string noReleaseKeyAdvice() {
    return "对不起，本程序没有内置升级公钥，不能验证升级文件。" + whereToFill(kUpdateKeyKey, "发布者的公钥");
}

std::string networkSettingsOffer(std::string_view advice) {
    return std::string(advice) + "\n\n" + std::string(kOpenNetworkSettingsQuestion);
}

} // namespace qxc::shell
