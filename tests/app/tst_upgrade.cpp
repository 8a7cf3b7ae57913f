// The online upgrade and "访问网站" against a local HTTPS server with a certificate
// made for the test (trusted only through ca_file). The server publishes the release
// manifest with an Ed25519 signature made here with a release key that the test also
// gives the program as update_key, and the new program and the updater as gzip
// streams named in it. Hostile servers replay genuine files in the wrong places.
// Nothing leaves 127.0.0.1.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/draws/upgradecommand.h"
#include "app/shell/cpqxc.h"
#include "app/shell/qtext.h"
#include "appfixture.h"
#include "core/shell/datafolder.h"
#include "core/shell/gbk.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"
#include "core/shell/sha256.h"
#include "core/shell/textfile.h"
#include "core/upgrade/upgrade.h"
#include "fakeplatform.h"
#include "support/buildpaths.h"
#include "support/localhttps.h"
#include "support/releasesigning.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using qxc::testing::LocalHttpsServer;
using qxc::testing::TestCertificate;
using qxc::testing::TestKeyPair;

namespace {

QByteArray bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The version after running: the last part one higher.
QString nextVersion(const QString& running) {
    QStringList parts = running.split(QLatin1Char('.'));
    parts.back() = QString::number(parts.back().toInt() + 1);
    return parts.join(QLatin1Char('.'));
}

constexpr const char* kNewProgram = "#!/bin/sh\n# the new program\n";
constexpr const char* kNewUpdater = "#!/bin/sh\n# the new updater\n";
constexpr const char* kOldProgram = "#!/bin/sh\n# an older release of the program\n";

// One release as the server publishes it: the manifest names these files.
struct Release {
    QString version;
    std::string program = kNewProgram;
    std::string updater = kNewUpdater;
    std::string programName = "qxc.rar"; // the program's entry in the manifest
    bool namesUpdater = true;

    upgrade::Manifest manifest() const {
        upgrade::Manifest manifest{
            version.toStdString(),
            {{upgrade::FileRole::Program, programName, program.size(), shell::sha256Hex(program)}}};
        if (namesUpdater)
            manifest.files.push_back(
                {upgrade::FileRole::Updater, "Update.rar", updater.size(), shell::sha256Hex(updater)});
        return manifest;
    }
    std::string text() const { return upgrade::manifestText(manifest()); }
};

} // namespace

class UpgradeTest : public QObject {
    Q_OBJECT

private:
    TestCertificate m_certificate;
    TestKeyPair m_release;
    TestKeyPair m_stranger;

    // Publishes the manifest text, signed as a manifest by signer.
    static void publishManifest(LocalHttpsServer& server, const std::string& text, const TestKeyPair& signer) {
        server.serve("/soft/gx.rar", bytes(text));
        server.serve("/soft/gx.rar.sig", bytes(signer.sign(upgrade::manifestSignedBytes(text))));
    }
    // Publishes content under path, gzipped.
    static void publishFile(LocalHttpsServer& server, const QByteArray& path, std::string_view content) {
        server.serve(path, bytes(qxc::testing::gzipMember(content)));
    }
    // The whole release: manifest, program and updater.
    void publish(LocalHttpsServer& server, const Release& release) {
        publishManifest(server, release.text(), m_release);
        publishFile(server, "/soft/qxc.rar", release.program);
        publishFile(server, "/soft/Update.rar", release.updater);
    }

    // A server offering release (for the program "qxc"), signed with the release key;
    // anything else is not found.
    std::unique_ptr<LocalHttpsServer> updateServer(const QString& version) {
        auto server = LocalHttpsServer::start(m_certificate);
        if (!server)
            return nullptr;
        server->answer = LocalHttpsServer::Answer::NotFound;
        publish(*server, Release{version});
        return server;
    }

    // The release after the window's own version.
    static Release nextRelease(app::CPqxc& window) {
        return Release{nextVersion(window.upgradeCommand()->runningVersion())};
    }

    // A window whose update server offers the version after its own, every file
    // named in the manifest; both null when either could not be made.
    struct Offer {
        std::unique_ptr<LocalHttpsServer> server;
        std::unique_ptr<app::CPqxc> window;
    };
    Offer offerNext(AppFixture& fixture, FakePlatform& platform) {
        Offer offer;
        offer.server = updateServer(QStringLiteral("0.0.0.0"));
        if (offer.server)
            offer.window = start(fixture, platform, offer.server->host());
        if (!offer.window)
            return {};
        publish(*offer.server, nextRelease(*offer.window));
        return offer;
    }

    std::unique_ptr<app::CPqxc> start(AppFixture& fixture, FakePlatform& platform, const QString& host) {
        fixture.setUser("测试");
        fixture.setSetting(shell::kUpdateHostKey, host.toStdString());
        fixture.setSetting(shell::kCaFileKey, m_certificate.caFile().toStdString());
        fixture.setSetting(shell::kUpdateKeyKey, m_release.publicKeyBase64());
        fixture.setSetting(shell::kNetTimeoutKey, "30");
        fixture.writeHistory(20);
        auto window = qxc::testing::startWindow(fixture, platform);
        if (!window)
            return nullptr;
        window->upgradeCommand()->setExecutableName(QStringLiteral("qxc"));
        platform.clearRecords();
        return window;
    }

    static QAction* action(app::CPqxc& window, const char* name) {
        return window.findChild<QAction*>(QLatin1String(name));
    }

    // No scratch file of the command is left in AppDir.
    static bool scratchGone(const AppFixture& fixture) {
        for (std::string_view scratch :
             {shell::paths::kDownloadScratch, shell::paths::kVersionScratch, shell::paths::kSignatureScratch})
            if (QFileInfo::exists(fixture.qpath(scratch)))
                return false;
        return true;
    }

private slots:
    void initTestCase() {
        QString why;
        if (!m_certificate.make(&why))
            QSKIP(qPrintable(why));
        QVERIFY(!m_release.publicKeyBase64().empty());
    }

    // The manifest decides; only a newer version fetches anything more. A genuine
    // manifest of an older release, replayed, is answered as today's release.
    void versionNotice_data() {
        QTest::addColumn<QString>("offered"); // "running", "older", or a version text
        QTest::addColumn<QString>("program"); // the manifest's program entry
        QTest::addColumn<QString>("message"); // "up to date", "no data"
        QTest::addColumn<QString>("sound");
        QTest::newRow("same version") << QStringLiteral("running") << QStringLiteral("qxc.rar")
                                      << QStringLiteral("up to date") << QStringLiteral("ok");
        QTest::newRow("old manifest replayed") << QStringLiteral("older") << QStringLiteral("qxc.rar")
                                               << QStringLiteral("up to date") << QStringLiteral("ok");
        QTest::newRow("no entry for this program") << QStringLiteral("next") << QStringLiteral("qxcpro.rar")
                                                   << QStringLiteral("no data") << QStringLiteral("error");
        QTest::newRow("not a version, signed") << QStringLiteral("最新") << QStringLiteral("qxc.rar")
                                               << QStringLiteral("no data") << QStringLiteral("error");
    }
    void versionNotice() {
        QFETCH(QString, offered);
        QFETCH(QString, program);
        QFETCH(QString, message);
        QFETCH(QString, sound);
        auto server = LocalHttpsServer::start(m_certificate);
        QVERIFY(server);
        AppFixture fixture;
        FakePlatform platform;
        auto window = start(fixture, platform, server->host());
        QVERIFY(window);
        const QString running = window->upgradeCommand()->runningVersion();
        const QString version = offered == QLatin1String("running") ? running
                                : offered == QLatin1String("older") ? QStringLiteral("1.0.0.0")
                                : offered == QLatin1String("next")  ? nextVersion(running)
                                                                    : offered;
        server->answer = LocalHttpsServer::Answer::NotFound;
        Release release{version};
        release.program = kOldProgram;
        release.programName = program.toStdString();
        publish(*server, release);
        // A signed text that is not a manifest of the form (the version is no version).
        if (!upgrade::parseVersion(version.toStdString()))
            publishManifest(*server, "version " + version.toStdString() + "\n", m_release);

        action(*window, "sjrj")->trigger();

        const QString expected = message == QLatin1String("up to date")
                                     ? qs(upgrade::upToDateMessage(running.toStdString()))
                                     : qs(upgrade::kNoNetworkDataMessage);
        QCOMPARE(platform.messages, QStringList{expected});
        QCOMPARE(platform.sounds, QStringList{sound});
        QCOMPARE(server->paths, (QList<QByteArray>{"/soft/gx.rar.sig", "/soft/gx.rar"}));
        QVERIFY(platform.startedPrograms.isEmpty());
        QVERIFY(scratchGone(fixture));
        QVERIFY(!QFileInfo::exists(fixture.qpath(upgrade::newProgramFileName("qxc"))));
        QVERIFY(window->isVisible());
    }

    // A newer version: the new program and the updater are fetched, checked and
    // unpacked, the new program's SHA-256 is left beside it for the updater, the
    // updater is started and the window closes.
    void newerVersionIsInstalled_data() {
        QTest::addColumn<bool>("updaterPresent");
        QTest::newRow("no updater yet") << false;
        QTest::newRow("updater present") << true;
    }
    void newerVersionIsInstalled() {
        QFETCH(bool, updaterPresent);
        AppFixture fixture;
        FakePlatform platform;
        auto [server, window] = offerNext(fixture, platform);
        QVERIFY(window);
        const QString updater = fixture.qpath(upgrade::kUpdaterFileName);
        if (updaterPresent)
            QVERIFY(shell::writeFileAtomic(updater.toStdString(), "the old updater"));
        QSignalSpy closed(window.get(), &app::CPqxc::closed);

        action(*window, "sjrj")->trigger();

        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("1")});
        QCOMPARE(platform.startedPrograms, QStringList{updater});
        QCOMPARE(closed.count(), 1);
        QVERIFY(!window->isVisible());

        const QString program = fixture.qpath(upgrade::newProgramFileName("qxc"));
        QCOMPARE(readAll(program), QByteArray(kNewProgram));
        QVERIFY(QFileInfo(program).isExecutable());
        QCOMPARE(readAll(fixture.qpath(upgrade::newProgramHashFileName("qxc"))),
                 QByteArray::fromStdString(upgrade::newProgramHashText(shell::sha256Hex(kNewProgram))));
        QCOMPARE(readAll(updater), updaterPresent ? QByteArray("the old updater") : QByteArray(kNewUpdater));
        QCOMPARE(server->paths.contains("/soft/Update.rar"), !updaterPresent);
        QVERIFY(!server->paths.contains("/soft/qxc.rar.sig"));
        QVERIFY(scratchGone(fixture));
    }

    // Anything that does not check out is deleted, the user is told, and nothing is
    // started: the window stays open. Every file served here is genuine somewhere:
    // signed by the release key or named by a genuine manifest, only not for the
    // place it is served in.
    void nothingUncheckedIsStarted_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString refused = qs(upgrade::kSignatureRefusedMessage);
        const QString noData = qs(upgrade::kNoNetworkDataMessage);
        QTest::newRow("updater served as the program") << QStringLiteral("updater as program") << refused;
        QTest::newRow("program served as the updater") << QStringLiteral("program as updater") << refused;
        QTest::newRow("older program under a newer manifest") << QStringLiteral("older program") << refused;
        QTest::newRow("notice signed by the old scheme") << QStringLiteral("old scheme notice") << refused;
        QTest::newRow("manifest signed without its domain") << QStringLiteral("no domain") << refused;
        QTest::newRow("manifest signed by a stranger") << QStringLiteral("stranger") << refused;
        QTest::newRow("manifest changed after signing") << QStringLiteral("tampered manifest") << refused;
        QTest::newRow("program changed") << QStringLiteral("tampered program") << refused;
        QTest::newRow("program cut short in transit") << QStringLiteral("truncated") << refused;
        QTest::newRow("manifest without signature") << QStringLiteral("unsigned") << noData;
        QTest::newRow("updater missing") << QStringLiteral("updater missing") << noData;
        QTest::newRow("manifest names no updater") << QStringLiteral("no updater entry") << noData;
    }
    void nothingUncheckedIsStarted() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        AppFixture fixture;
        FakePlatform platform;
        auto [server, window] = offerNext(fixture, platform);
        QVERIFY(window);
        const Release release = nextRelease(*window);
        const std::string text = release.text();
        const std::string program = qxc::testing::gzipMember(kNewProgram);

        if (fault == QLatin1String("updater as program")) {
            publishFile(*server, "/soft/qxc.rar", kNewUpdater);
        } else if (fault == QLatin1String("program as updater")) {
            publishFile(*server, "/soft/Update.rar", kNewProgram);
        } else if (fault == QLatin1String("older program")) {
            publishFile(*server, "/soft/qxc.rar", kOldProgram);
        } else if (fault == QLatin1String("old scheme notice")) {
            // The notice of the old scheme: a gzip INI file, signed on its own bytes.
            const std::string notice =
                qxc::testing::gzipMember(shell::utf8ToGbk("[更新]\r\nqxc=" + release.version.toStdString() + "\r\n"));
            server->serve("/soft/gx.rar", bytes(notice));
            server->serve("/soft/gx.rar.sig", bytes(m_release.sign(notice)));
        } else if (fault == QLatin1String("no domain")) {
            server->serve("/soft/gx.rar.sig", bytes(m_release.sign(text)));
        } else if (fault == QLatin1String("stranger")) {
            publishManifest(*server, text, m_stranger);
        } else if (fault == QLatin1String("tampered manifest")) {
            // Signed for another program hash: the hash of the older program put in.
            std::string changed = text;
            const std::string genuine = shell::sha256Hex(kNewProgram);
            changed.replace(changed.find(genuine), genuine.size(), shell::sha256Hex(kOldProgram));
            server->serve("/soft/gx.rar", bytes(changed));
            publishFile(*server, "/soft/qxc.rar", kOldProgram);
        } else if (fault == QLatin1String("tampered program")) {
            std::string changed = program;
            changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x20);
            server->serve("/soft/qxc.rar", bytes(changed));
        } else if (fault == QLatin1String("truncated")) {
            server->serve("/soft/qxc.rar", bytes(program.substr(0, program.size() - 6)));
        } else if (fault == QLatin1String("unsigned")) {
            server->routes.remove("/soft/gx.rar.sig");
        } else if (fault == QLatin1String("updater missing")) {
            server->routes.remove("/soft/Update.rar");
        } else if (fault == QLatin1String("no updater entry")) {
            Release withoutUpdater = release;
            withoutUpdater.namesUpdater = false;
            publishManifest(*server, withoutUpdater.text(), m_release);
        }
        QSignalSpy closed(window.get(), &app::CPqxc::closed);

        action(*window, "sjrj")->trigger();

        QCOMPARE(platform.messages, QStringList{message});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QVERIFY(platform.startedPrograms.isEmpty());
        QCOMPARE(closed.count(), 0);
        QVERIFY(window->isVisible());
        QVERIFY(!QFileInfo::exists(fixture.qpath(upgrade::newProgramFileName("qxc"))));
        QVERIFY(!QFileInfo::exists(fixture.qpath(upgrade::newProgramHashFileName("qxc"))));
        QVERIFY(!QFileInfo::exists(fixture.qpath(upgrade::kUpdaterFileName)));
        QVERIFY(scratchGone(fixture));
    }

    // An updater that cannot be started leaves the program running.
    void updaterThatDoesNotStartKeepsTheWindow() {
        AppFixture fixture;
        FakePlatform platform;
        platform.startAnswer = false;
        auto [server, window] = offerNext(fixture, platform);
        QVERIFY(window);

        action(*window, "sjrj")->trigger();

        QCOMPARE(platform.messages, QStringList{qs(upgrade::updaterNotStartedMessage(upgrade::kUpdaterFileName))});
        QCOMPARE(platform.sounds, (QStringList{QStringLiteral("1"), QStringLiteral("error")}));
        QVERIFY(window->isVisible());
    }

    // Unset settings contact nothing and name the setting to fill.
    void unsetSettingsContactNothing() {
        auto server = updateServer(QStringLiteral("9.9.9.9"));
        QVERIFY(server);
        {
            AppFixture fixture;
            FakePlatform platform;
            auto window = start(fixture, platform, QString());
            QVERIFY(window);
            action(*window, "sjrj")->trigger();
            QCOMPARE(
                platform.questions,
                QStringList{qs(shell::networkSettingsOffer(shell::missingHostAdvice(shell::HostSetting::Update)))});
            QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});

            platform.clearRecords();
            action(*window, "wz")->trigger();
            QCOMPARE(platform.questions,
                     QStringList{qs(shell::networkSettingsOffer(shell::missingHostAdvice(shell::HostSetting::Site)))});
            QVERIFY(platform.openedUrls.isEmpty());
        }
        if (upgrade::builtInReleaseKey().empty()) {
            AppFixture fixture;
            FakePlatform platform;
            auto window = start(fixture, platform, server->host());
            QVERIFY(window);
            fixture.setSetting(shell::kUpdateKeyKey, "");
            action(*window, "sjrj")->trigger();
            QCOMPARE(platform.questions, QStringList{qs(shell::networkSettingsOffer(shell::noReleaseKeyAdvice()))});
            QVERIFY(platform.messages.isEmpty());
        }
        QCOMPARE(server->requests, 0);
    }

    // A copy installed by a system package is upgraded by the package manager: the
    // command says so and contacts nothing, though every setting is there.
    void packagedInstallContactsNothing() {
        auto server = updateServer(QStringLiteral("9.9.9.9"));
        QVERIFY(server);
        AppFixture fixture;
        FakePlatform platform;
        auto window = start(fixture, platform, server->host());
        QVERIFY(window);
        window->upgradeCommand()->setPackaged(true);
        action(*window, "sjrj")->trigger();
        QCOMPARE(platform.messages, QStringList{qs(shell::kPackagedUpgradeMessage)});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QVERIFY(platform.startedPrograms.isEmpty());
        QCOMPARE(server->requests, 0);
        QVERIFY(window->isVisible());
    }

    // "访问网站" opens site_url, from the menu and the context menu alike.
    void siteOpensTheSetUrl() {
        AppFixture fixture;
        FakePlatform platform;
        auto window = start(fixture, platform, QString());
        QVERIFY(window);
        fixture.setSetting(shell::kSiteUrlKey, "https://127.0.0.1:8443/qxc/");
        action(*window, "wz")->trigger();
        action(*window, "rightcdxm_site")->trigger();
        QCOMPARE(platform.openedUrls, (QStringList{QStringLiteral("https://127.0.0.1:8443/qxc/"),
                                                   QStringLiteral("https://127.0.0.1:8443/qxc/")}));
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(action(*window, "sjrj")->isEnabled());
        QVERIFY(action(*window, "rightcdxm_upgrade")->isEnabled());
    }

    // A release prepared by scripts/publish-update.sh with a key of openssl's making
    // is taken by the program, under the public key the script prints.
    void releaseFromThePublishingScript() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString key = work.filePath(QStringLiteral("release.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                                  QStringLiteral("ed25519"), QStringLiteral("-out"), key});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        const QString program = work.filePath(QStringLiteral("program"));
        const QString updater = work.filePath(QStringLiteral("updater"));
        QVERIFY(shell::writeFileAtomic(program.toStdString(), kNewProgram));
        QVERIFY(shell::writeFileAtomic(updater.toStdString(), kNewUpdater));

        AppFixture fixture;
        FakePlatform platform;
        auto server = LocalHttpsServer::start(m_certificate);
        QVERIFY(server);
        server->answer = LocalHttpsServer::Answer::NotFound;
        auto window = start(fixture, platform, server->host());
        QVERIFY(window);
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QString::fromStdString(qxc::testing::sourcePath("scripts/publish-update.sh")), key,
                      nextVersion(window->upgradeCommand()->runningVersion()), work.filePath(QStringLiteral("out")),
                      program, updater});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        const QString publicKey =
            QString::fromUtf8(script.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
        fixture.setSetting(shell::kUpdateKeyKey, publicKey.toStdString());
        const QDir published(work.filePath(QStringLiteral("out/soft")));
        QCOMPARE(published.entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("Update.rar"), QStringLiteral("gx.rar"), QStringLiteral("gx.rar.sig"),
                              QStringLiteral("qxc.rar")}));
        for (const QString& file : published.entryList(QDir::Files))
            server->serve("/soft/" + file.toLatin1(), readAll(published.filePath(file)));

        action(*window, "sjrj")->trigger();

        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(readAll(fixture.qpath(upgrade::newProgramFileName("qxc"))), QByteArray(kNewProgram));
        QCOMPARE(readAll(fixture.qpath(upgrade::kUpdaterFileName)), QByteArray(kNewUpdater));
        QCOMPARE(readAll(fixture.qpath(upgrade::newProgramHashFileName("qxc"))),
                 QByteArray::fromStdString(upgrade::newProgramHashText(shell::sha256Hex(kNewProgram))));
        QCOMPARE(platform.startedPrograms.size(), 1);
    }

#ifdef QXC_HAS_UPDATER
    // The whole way: the real updater, fetched and checked like the program, replaces
    // a copy of the program in AppDir and starts the new one.
    void upgradeEndToEnd() {
        AppFixture fixture;
        FakePlatform platform;
        platform.reallyStart = true;
        auto [server, window] = offerNext(fixture, platform);
        QVERIFY(window);
        const QByteArray updater = readAll(QString::fromStdString(qxc::testing::updaterProgram()));
        QVERIFY(!updater.isEmpty());
        // The new program leaves a mark when it starts.
        const std::string started = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
        Release release = nextRelease(*window);
        release.program = started;
        release.updater = updater.toStdString();
        publish(*server, release);
        const QString program = fixture.qpath("qxc");
        QVERIFY(shell::writeFileAtomic(program.toStdString(), "#!/bin/sh\n# the old program\n"));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

        action(*window, "sjrj")->trigger();

        QCOMPARE(platform.startedPrograms, QStringList{fixture.qpath(upgrade::kUpdaterFileName)});
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(fixture.qpath("started")); }, 30000));
        QCOMPARE(readAll(program), QByteArray::fromStdString(started));
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(fixture.qpath(upgrade::newProgramFileName("qxc"))); },
                                30000));
        QVERIFY(QTest::qWaitFor(
            [&] { return !QFileInfo::exists(fixture.qpath(upgrade::newProgramHashFileName("qxc"))); }, 30000));
    }
#endif
};

QTEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
