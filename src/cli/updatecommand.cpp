// qxc-cli update: the window's "数据更新" without a window. It downloads the
// results-history page of the results host into AppDir + temp.txt, finds the draws
// that follow the newest one up to the current local year, appends them to the
// history file (under the data lock, against the file as it is then) year by year
// and prints the periods appended, one a line on stdout.

#include <QCoreApplication>
#include <QString>
#include <iostream>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/historyread.h"
#include "core/draws/historycheck.h"
#include "core/draws/newdraws.h"
#include "core/draws/resultsdownload.h"
#include "core/draws/stalehistory.h"
#include "core/draws/webpagescan.h"
#include "core/shell/appdir.h"
#include "core/shell/elapsed.h"
#include "core/shell/hostsettings.h"
#include "core/shell/textfile.h"
#include "net/pellsdl.h"

namespace qxc::cli {

int runUpdate(const std::vector<std::string>& args) {
    const CommandArgs command = splitAppDir(args);
    if (refuseMissingAppDir(command, "update"))
        return 2;
    bool yearEnded = false;
    for (const std::string& arg : command.rest) {
        if (arg != "--year-ended") {
            std::cerr << "qxc-cli update: unexpected argument: " << arg << "\n";
            return 2;
        }
        yearEnded = true;
    }
    const shell::AppDir dir = command.dir();

    // With no usable results host the command contacts nothing and names the key to
    // fill (exit 3); a damaged history is refused before anything is downloaded, as
    // every command refuses it, and the append checks it again under the data lock.
    bool badHistory = false;
    std::string url;
    const Result<std::string> page =
        draws::downloadResultsPage(dir, [&](const shell::HostSettings& hosts, const std::string& pageUrl) {
            url = pageUrl;
            if (!readHistoryOrTell(dir)) {
                badHistory = true;
                return Result<void>(Error{"", ErrorCode::Cancelled}); // told already
            }
            // The downloader waits in a local event loop, which needs the application object.
            int argc = 1;
            char name[] = "qxc-cli";
            char* argv[] = {name, nullptr};
            const QCoreApplication application(argc, argv);
            const std::uint32_t result = net::下载网络文件(dir, hosts, QString::fromStdString(url));
            if (result == net::pell::kSuccess)
                return Result<void>();
            return Result<void>(Error{net::pellFailureReason(result).toStdString(), ErrorCode::Failed});
        });
    if (!page) {
        if (badHistory)
            return kBadHistoryExit;
        if (url.empty()) {
            std::cerr << page.error() << "\n";
            return 3;
        }
        // A failed download says so and why, as in the window: it is not "nothing new".
        std::cerr << page.error() << " (" << url << ")\n";
        return 1;
    }

    const draws::NewDrawsOutcome outcome = draws::addPageDraws(dir, page.value(), shell::localNow(), yearEnded);
    const draws::HistoryAppend& applied = outcome.append;
    if (!outcome.done()) {
        std::cerr << applied.failure->message << "\n";
        return applied.failure->code == ErrorCode::Malformed ? kBadHistoryExit : kDataInUseExit;
    }

    // The draws the file took are printed even when a later year was refused.
    for (const draws::DrawRecord& draw : applied.written)
        std::cout << draw.period << "\n";
    std::cout.flush();
    // The history checked against the page's periods, as the window shows it.
    if (!outcome.check.clean())
        std::cerr << draws::historyWarningText(outcome.check) << "\n";
    if (!outcome.notice.empty())
        std::cerr << outcome.notice << "\n";
    if (!applied.written.empty())
        tellDrawAlarm(dir);
    if (applied.failure) {
        std::cerr << applied.failure->message << "\n";
        return 1;
    }
    if (outcome.unended) {
        std::cerr << draws::yearNotEndedText(*outcome.unended) << "。确定" << outcome.unended->year
                  << "年已经结束时，请加 --year-ended 再更新一次。\n";
        return kYearNotEndedExit;
    }
    if (!outcome.notice.empty())
        return 1;
    if (applied.written.empty()) {
        // stdout holds periods only, so a script can take them as they are.
        std::cerr << draws::kNoNewDrawsMessage << "\n";
        return 1;
    }
    return 0;
}

} // namespace qxc::cli
