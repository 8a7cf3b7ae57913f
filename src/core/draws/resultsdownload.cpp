#include "core/draws/resultsdownload.h"

#include "core/draws/webpagescan.h"
#include "core/shell/textfile.h"

namespace qxc::draws {

Result<std::string> downloadResultsPage(const shell::AppDir& dir, const PageDownload& download) {
    const shell::HostSettings hosts = shell::readHostSettings(dir);
    const std::string url = shell::httpsUrl(hosts.resultsHost, shell::kResultsHistoryPath);
    if (url.empty())
        return Error{shell::missingHostMessage(shell::HostSetting::Results), ErrorCode::NotFound};

    const std::string scratch = dir.path(shell::paths::kDownloadScratch);
    const Result<void> downloaded = download(hosts, url);
    const bool found = shell::fileExists(scratch);
    std::string page = downloaded && found ? readResultsPage(scratch) : std::string();
    // Nothing of the download is kept; a scratch file that cannot be removed now is
    // removed at the next start (shell::removeLeftoverTemporaries).
    if (found)
        (void)shell::removeFile(scratch);
    if (!downloaded)
        return Error{std::string(kDownloadFailedMessage) + downloaded.error(), downloaded.code()};
    if (!found)
        return Error{std::string(kDownloadFailedMessage) + "没有收到文件", ErrorCode::NotFound};
    return page;
}

} // namespace qxc::draws
