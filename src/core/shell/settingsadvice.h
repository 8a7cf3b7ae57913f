#pragma once
// What the window says when a command needs a setting the player has not made: the
// window and the field where it is made (网络设置 and its field's label), never the
// settings file or its keys (those are the command line's to name), followed by the
// offer to open that window.

#include <string>
#include <string_view>

#include "core/shell/hostsettings.h"

namespace qxc::shell {

// The label of a field of the network settings page ("升级服务器"); empty for a key
// the page does not show.
std::string_view networkFieldLabel(std::string_view key);

// "对不起，还没有设置升级服务器。请在“参数设置”中点“网络设置”，在“升级服务器”一栏填写主机名
// （可带端口号）后再试。" and the like, for each host setting.
std::string missingHostAdvice(HostSetting setting);

// No release key is built in and none is set: the 升级公钥 field.
std::string noReleaseKeyAdvice();

// The question after an advice: OK opens 网络设置.
inline constexpr std::string_view kOpenNetworkSettingsQuestion = "现在打开“网络设置”吗？";
std::string networkSettingsOffer(std::string_view advice); // advice, a blank line, the question

} // namespace qxc::shell
