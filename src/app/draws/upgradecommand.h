#pragma once
// The online upgrade ("在线升级", menu 关于软件 and the context menu): fetches the
// release manifest and checks its signature against the release key; when the
// version it offers is newer than the running one, fetches the new program and,
// unless one is present, the updater, each let in only when it is the file the
// manifest names for its role (size and SHA-256). Then it leaves the new program's
// SHA-256 beside it for the updater, starts the updater and closes the main window,
// so that the updater can check the new program again, put it in place and start it.
//
// Nothing that failed its check is ever written as a program or started: the files
// of the upgrade are deleted and the user is told.

#include <QObject>
#include <QString>
#include <functional>

#include "app/shell/commandcontext.h"
#include "core/upgrade/upgrade.h"

namespace qxc::net {
class PellsDL;
}

namespace qxc::app {

struct UpgradeSetup {
    std::function<void()> closeWindow; // runs the exit sequence and ends the program
    bool packaged = false;             // installed by a system package: upgraded by the package manager only
};

class UpgradeCommand final : public QObject {
    Q_OBJECT
public:
    UpgradeCommand(CommandContext context, UpgradeSetup setup, QObject* parent = nullptr);

    // sjrj. In a packaged install it says to upgrade through the package manager;
    // with the update host unset, or no release key, it tells the user which setting
    // to fill. Either way it contacts nothing. A second start while one runs does nothing.
    void sjrj();
    bool busy() const { return m_busy; }
    void killDownload();

    // The program's own name (its file name without extension) and version; the
    // version notice is keyed by the name, and the new program is fetched under it.
    const QString& executableName() const { return m_executableName; }
    // As a packaged install (tests).
    void setPackaged(bool packaged) { m_setup.packaged = packaged; }
    void setExecutableName(const QString& name) { m_executableName = name; }
    const QString& runningVersion() const { return m_runningVersion; }

private:
    enum class Fetch { Done, NoData, BadSignature, Damaged };
    // Downloads the manifest and its signature and checks them against key; a manifest
    // that is signed but unusable counts as no data. The scratch files are gone after.
    Fetch fetchManifest(const shell::HostSettings& hosts, const std::string& key, upgrade::Manifest& manifest);
    // Downloads file from the update server and unpacks it into AppDir when it is what
    // expected names. The scratch file is gone after.
    Fetch fetchChecked(const upgrade::UpgradeFile& file, const upgrade::ManifestFile& expected,
                       const shell::HostSettings& hosts);
    void refuse(std::string_view message);
    void removeScratch();

    CommandContext m_context;
    UpgradeSetup m_setup;
    QString m_executableName;
    QString m_runningVersion;
    net::PellsDL* m_mydl = nullptr;
    bool m_busy = false;
};

} // namespace qxc::app
