#include "app/draws/upgradecommand.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "net/pellsdl.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/shell/hostsettings.h"
#include "core/shell/textfile.h"

#ifndef QXC_VERSION
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

namespace {

void removeIfPresent(const std::string& path) {
    if (shell::fileExists(path))
        shell::removeFile(path);
}

} // namespace

UpgradeCommand::UpgradeCommand(shell::AppDir appDir, UpgradeParts parts, QObject* parent)
    : QObject(parent),
      m_appDir(std::move(appDir)),
      m_parts(std::move(parts)),
      m_executableName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()),
      m_runningVersion(QStringLiteral(QXC_VERSION)) {}

void UpgradeCommand::killDownload() {
    if (m_mydl)
        m_mydl->KillPell();
}

void UpgradeCommand::removeScratch() {
    removeIfPresent(m_appDir.path(shell::paths::kDownloadScratch));
    removeIfPresent(m_appDir.path(upgrade::kSignatureScratchFile));
    removeIfPresent(m_appDir.path(upgrade::kVersionNoticeFile));
}

void UpgradeCommand::refuse(std::string_view message) {
    m_parts.play(QStringLiteral("error"));
    m_parts.platform->inform(m_parts.window, qs(message));
}

UpgradeCommand::Fetch UpgradeCommand::fetchVerified(const upgrade::UpgradeFile& file, const shell::HostSettings& hosts,
                                                    const std::string& key) {
    const std::string scratch = m_appDir.path(shell::paths::kDownloadScratch);
    const std::string signature = m_appDir.path(upgrade::kSignatureScratchFile);
    removeIfPresent(signature);
    // Both downloads land in temp.txt: the signature first, moved aside.
    net::下载网络文件(m_appDir, hosts, qs(shell::httpsUrl(hosts.updateHost, file.signaturePath)), &m_mydl);
    if (shell::fileExists(scratch) && !shell::renameFile(scratch, signature))
        removeIfPresent(scratch);
    net::下载网络文件(m_appDir, hosts, qs(shell::httpsUrl(hosts.updateHost, file.path)), &m_mydl);

    Fetch outcome = Fetch::NoData;
    if (shell::fileExists(scratch) && shell::fileExists(signature)) {
        const upgrade::VerifiedUnpack unpacked =
            upgrade::unpackVerified(scratch, signature, key, m_appDir.path(file.target), file.executable);
        switch (unpacked.failure) {
        case upgrade::UnpackFailure::None: outcome = Fetch::Done; break;
        case upgrade::UnpackFailure::Signature: outcome = Fetch::BadSignature; break;
        case upgrade::UnpackFailure::Unpack: outcome = Fetch::Damaged; break;
        }
    }
    removeIfPresent(scratch);
    removeIfPresent(signature);
    return outcome;
}

void UpgradeCommand::sjrj() {
    if (m_busy)
        return;
    const shell::HostSettings hosts = shell::readHostSettings(m_appDir);
    if (shell::httpsUrl(hosts.updateHost, upgrade::kVersionNoticePath).empty()) {
        refuse(shell::missingHostMessage(shell::HostSetting::Update));
        return;
    }
    const std::string key = upgrade::releaseKey(hosts);
    if (key.empty()) {
        refuse(upgrade::kNoReleaseKeyMessage);
        return;
    }
    m_busy = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{m_busy};

    // The version notice. One that does not check out offers nothing.
    const std::string name = us(m_executableName);
    std::string offered;
    const Fetch notice = fetchVerified(upgrade::versionNoticeFile(), hosts, key);
    if (notice == Fetch::Done)
        offered = upgrade::readOfferedVersion(m_appDir.path(upgrade::kVersionNoticeFile), name);
    removeScratch();
    if (notice == Fetch::BadSignature) {
        refuse(upgrade::kSignatureRefusedMessage);
        return;
    }
    const upgrade::UpgradeVerdict verdict = upgrade::decideUpgrade(offered, us(m_runningVersion));
    if (verdict.decision != upgrade::UpgradeDecision::Upgrade) {
        m_parts.play(qs(verdict.sound));
        m_parts.platform->inform(m_parts.window, qs(verdict.message));
        return;
    }

    // The new program, then the updater unless one is there; an existing updater is
    // not replaced. Whatever fails, every file this upgrade unpacked goes again.
    const std::string updater = m_appDir.path(upgrade::kUpdaterFileName);
    const std::vector<upgrade::UpgradeFile> files = upgrade::upgradeFiles(name, shell::fileExists(updater));
    std::vector<std::string> unpacked;
    for (const upgrade::UpgradeFile& file : files) {
        const Fetch fetched = fetchVerified(file, hosts, key);
        if (fetched == Fetch::Done) {
            unpacked.push_back(m_appDir.path(file.target));
            continue;
        }
        for (const std::string& path : unpacked)
            removeIfPresent(path);
        removeScratch();
        switch (fetched) {
        case Fetch::NoData: refuse(upgrade::kNoNetworkDataMessage); break;
        case Fetch::BadSignature: refuse(upgrade::kSignatureRefusedMessage); break;
        default: refuse(upgrade::kUnpackFailedMessage); break;
        }
        return;
    }
    removeScratch();

    m_parts.play(qs(verdict.sound));
    if (!m_parts.platform->startProgram(qs(updater), {})) {
        refuse(upgrade::updaterNotStartedMessage(upgrade::kUpdaterFileName));
        return;
    }
    m_parts.closeWindow();
}

} // namespace qxc::app
