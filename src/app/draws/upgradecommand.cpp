/*
 * Runs the online upgrade as one sequence: check the settings, fetch and verify the manifest,
 * compare versions, fetch the files, leave the new program's hash, start the updater, close the
 * window. Each download arrives in the same scratch file, so a file has to be checked and moved or
 * unpacked before the next download begins. The two fetch methods reduce their outcome to a Fetch
 * value, and sjrj() turns that into a message. m_busy covers the part that uses the network, and
 * m_mydl gives killDownload() access to a download.
 */
#include "app/draws/upgradecommand.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/shell/datafolder.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"
#include "core/shell/textfile.h"
#include "net/pellsdl.h"

#ifndef QXC_VERSION
// Stands in when the build defines no version; sjrj() passes this string to decideUpgrade() as the
// running version.
#define QXC_VERSION "0.0.0.0"
#endif

namespace qxc::app {

namespace {

// A scratch file that cannot be removed now is removed at the next start
// (shell::removeLeftoverTemporaries); nothing reads it meanwhile.
void removeIfPresent(const std::string& path) {
    if (shell::fileExists(path))
        (void)shell::removeFile(path);
}

} // namespace

// completeBaseName() drops only the last suffix, so "tool.v2.exe" gives "tool.v2". sjrj() looks up
// the offered version and names the new program by this string, so a renamed executable asks for
// another entry.
UpgradeCommand::UpgradeCommand(CommandContext context, UpgradeSetup setup, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_setup(std::move(setup)),
      m_executableName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()),
      m_runningVersion(QStringLiteral(QXC_VERSION)) {}

void UpgradeCommand::killDownload() {
    // Each download gets the address of m_mydl; while it is null there is nothing to stop.
    if (m_mydl)
        m_mydl->KillPell();
}

void UpgradeCommand::removeScratch() {
    removeIfPresent(m_context.appDir.path(shell::paths::kDownloadScratch));
    removeIfPresent(m_context.appDir.path(shell::paths::kSignatureScratch));
}

void UpgradeCommand::refuse(std::string_view message) {
    m_context.play(QStringLiteral("error"));
    m_context.platform->inform(m_context.window, qs(message));
}

UpgradeCommand::Fetch UpgradeCommand::fetchManifest(const shell::HostSettings& hosts, const std::string& key,
                                                    upgrade::Manifest& manifest) {
    const std::string scratch = m_context.appDir.path(shell::paths::kDownloadScratch);
    const std::string signature = m_context.appDir.path(shell::paths::kSignatureScratch);
    // A signature left by an earlier run must go first, or it would be paired with the new
    // manifest if this download brings nothing.
    removeIfPresent(signature);
    // Both downloads land in temp.txt: the signature first, moved aside.
    net::下载网络文件(m_context.appDir, hosts,
                      qs(shell::httpsUrl(hosts.updateHost, upgrade::kVersionNoticeSignaturePath)), &m_mydl);
    // The rename frees temp.txt for the manifest. If it fails the signature is deleted instead, so
    // that its bytes cannot be read below as the manifest's text.
    if (shell::fileExists(scratch) && !shell::renameFile(scratch, signature))
        removeIfPresent(scratch);
    net::下载网络文件(m_context.appDir, hosts, qs(shell::httpsUrl(hosts.updateHost, upgrade::kVersionNoticePath)),
                      &m_mydl);

    Fetch outcome = Fetch::NoData;
    const auto text = shell::readFileBytes(scratch);
    const auto signatureBytes = shell::readFileBytes(signature);
    // Both files are needed: a manifest without a signature stays NoData and is never parsed here.
    if (text && signatureBytes) {
        Result<upgrade::Manifest> check = upgrade::verifyManifest(*text, *signatureBytes, key);
        if (check) {
            // The caller's manifest is written only after verification succeeded; on the other
            // outcomes it keeps its earlier content.
            manifest = std::move(check).value();
            outcome = Fetch::Done;
        } else {
            // Refused: not signed by the release key; Malformed: signed but broken.
            outcome = check.code() == ErrorCode::Refused ? Fetch::BadSignature : Fetch::NoData;
        }
    }
    removeScratch();
    return outcome;
}

UpgradeCommand::Fetch UpgradeCommand::fetchChecked(const upgrade::UpgradeFile& file,
                                                   const upgrade::ManifestFile& expected,
                                                   const shell::HostSettings& hosts) {
    const std::string scratch = m_context.appDir.path(shell::paths::kDownloadScratch);
    net::下载网络文件(m_context.appDir, hosts, qs(shell::httpsUrl(hosts.updateHost, upgrade::serverPath(file.name))),
                      &m_mydl);
    Fetch outcome = Fetch::NoData;
    if (shell::fileExists(scratch)) {
        // The downloaded file is compared with the manifest's entry as part of unpacking, and only
        // this call writes to the target in AppDir.
        const Result<void> unpacked =
            upgrade::unpackChecked(scratch, expected, m_context.appDir.path(file.target), file.executable);
        if (unpacked)
            outcome = Fetch::Done;
        else // Refused: not the file the manifest names; Unwritable: it could not be put in place
            outcome = unpacked.code() == ErrorCode::Refused ? Fetch::BadSignature : Fetch::Damaged;
    }
    // Removed on success as well, because the next file of the upgrade is downloaded under the
    // same name.
    removeIfPresent(scratch);
    return outcome;
}

void UpgradeCommand::sjrj() {
    if (m_busy)
        return;
    if (m_setup.packaged) {
        refuse(shell::kPackagedUpgradeMessage);
        return;
    }
    // Read anew at each start, so a host or key the user has just filled in counts without
    // restarting the program.
    const shell::HostSettings hosts = shell::readHostSettings(m_context.appDir);
    if (shell::httpsUrl(hosts.updateHost, upgrade::kVersionNoticePath).empty()) {
        m_context.offerNetworkSettings(shell::missingHostAdvice(shell::HostSetting::Update), shell::kUpdateHostKey);
        return;
    }
    const std::string key = upgrade::releaseKey(hosts);
    if (key.empty()) {
        m_context.offerNetworkSettings(shell::noReleaseKeyAdvice(), shell::kUpdateKeyKey);
        return;
    }
    // Set only after the checks that need no network. The local guard clears it again on every
    // return below, so a new return needs no extra line.
    m_busy = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{m_busy};

    // The manifest. One that does not check out offers nothing.
    const std::string name = us(m_executableName);
    upgrade::Manifest manifest;
    const Fetch notice = fetchManifest(hosts, key, manifest);
    if (notice == Fetch::BadSignature) {
        refuse(upgrade::kSignatureRefusedMessage);
        return;
    }
    // NoData becomes an empty version, which leaves decideUpgrade() to choose the sound and
    // message for that case too.
    const std::string offered = notice == Fetch::Done ? upgrade::offeredVersion(manifest, name) : std::string();
    const upgrade::UpgradeVerdict verdict = upgrade::decideUpgrade(offered, us(m_runningVersion));
    if (verdict.decision != upgrade::UpgradeDecision::Upgrade) {
        m_context.play(qs(verdict.sound));
        m_context.platform->inform(m_context.window, qs(verdict.message));
        return;
    }

    // The new program, then the updater unless one is there; an existing updater is
    // not replaced. Each is fetched for its role and let in only as the manifest names
    // it for that role. Whatever fails, every file this upgrade wrote goes again.
    const std::string updater = m_context.appDir.path(upgrade::kUpdaterFileName);
    const std::string programHash = m_context.appDir.path(upgrade::newProgramHashFileName(name));
    // A hash left by an earlier upgrade belongs to another program file and must not lie beside
    // the new one.
    removeIfPresent(programHash);
    // Holds only what this run put in place. An updater that was already there is not in the list,
    // so fail() leaves it alone.
    std::vector<std::string> written;
    const auto fail = [&](std::string_view message) {
        for (const std::string& path : written)
            removeIfPresent(path);
        removeScratch();
        refuse(message);
    };
    const upgrade::ManifestFile* newProgram = nullptr;
    for (const upgrade::UpgradeFile& file : upgrade::upgradeFiles(name, shell::fileExists(updater))) {
        // Points into the local manifest, as newProgram does later, so manifest must not be
        // changed or moved from before the hash is written.
        const upgrade::ManifestFile* expected = manifest.find(file.role, file.name);
        if (!expected) {
            fail(upgrade::kNoNetworkDataMessage);
            return;
        }
        switch (fetchChecked(file, *expected, hosts)) {
        case Fetch::Done:
            written.push_back(m_context.appDir.path(file.target));
            if (file.role == upgrade::FileRole::Program)
                newProgram = expected;
            // Continues the for loop, not the switch; the other cases undo the files written so
            // far and end the upgrade.
            continue;
        case Fetch::NoData:
            fail(upgrade::kNoNetworkDataMessage);
            return;
        case Fetch::BadSignature:
            fail(upgrade::kSignatureRefusedMessage);
            return;
        case Fetch::Damaged:
            fail(upgrade::kUnpackFailedMessage);
            return;
        }
    }
    // The updater checks the new program against the manifest's SHA-256 once more
    // before it puts it in place.
    written.push_back(programHash);
    if (!newProgram || !shell::writeFileAtomic(programHash, upgrade::newProgramHashText(newProgram->sha256))) {
        fail(upgrade::kUnpackFailedMessage);
        return;
    }
    removeScratch();

    m_context.play(qs(verdict.sound));
    // Uses refuse() and not fail(): the new program, its hash and the updater stay on disk when
    // the updater does not start.
    if (!m_context.platform->startProgram(qs(updater), {})) {
        refuse(upgrade::updaterNotStartedMessage(upgrade::kUpdaterFileName));
        return;
    }
    // Comes last, so that this program keeps running whenever an earlier step fails.
    m_setup.closeWindow();
}

} // namespace qxc::app
