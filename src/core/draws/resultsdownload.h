#pragma once
// The update's way to the results page, the same for the window and qxc-cli: the
// results host of the settings, its results-history page downloaded into the
// program's scratch file, that file read as the page's text and removed.

#include <functional>
#include <string>
#include <string_view>

#include "core/shell/appdir.h"
#include "core/shell/hostsettings.h"
#include "core/shell/result.h"

namespace qxc::draws {

// Downloads url into dir's scratch file (shell::paths::kDownloadScratch): ok, or an
// Error whose message is the downloader's reason in words for the player, Cancelled
// when the program stopped it on purpose (the window's exit).
using PageDownload = std::function<Result<void>(const shell::HostSettings& hosts, const std::string& url)>;

inline constexpr std::string_view kDownloadFailedMessage = "无法下载开奖数据：";

// The results page's text (readResultsPage) from the results host of dir's settings.
// NotFound with missingHostMessage(Results) when no usable host is set: nothing is
// contacted and download is not called. A download that fails, or leaves no scratch
// file, fails with kDownloadFailedMessage and the downloader's reason, keeping its
// code. The scratch file is removed whatever happened.
Result<std::string> downloadResultsPage(const shell::AppDir& dir, const PageDownload& download);

} // namespace qxc::draws
