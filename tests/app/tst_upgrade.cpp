// The online upgrade and "访问网站" against a local HTTPS server with a certificate
// made for the test (trusted only through ca_file). The server publishes the version
// notice, the new program and the updater as gzip streams, each with an Ed25519
// signature made here with a release key that the test also gives the program as
// update_key. Nothing leaves 127.0.0.1.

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
#include "core/upgrade/upgrade.h"
#include "core/shell/gbk.h"
#include "core/shell/hostsettings.h"
#include "core/shell/textfile.h"
#include "fakeplatform.h"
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

// The notice as the server publishes it, a GBK text: section 更新, one key per program.
QByteArray notice(const QString& program, const QString& version) {
    return bytes(shell::utf8ToGbk(QStringLiteral("[更新]\r\n%1=%2\r\n").arg(program, version).toStdString()));
}

constexpr const char* kNewProgram = "#!/bin/sh\n# the new program\n";
constexpr const char* kNewUpdater = "#!/bin/sh\n# the new updater\n";

} // namespace

class UpgradeTest : public QObject {
    Q_OBJECT

private:
    TestCertificate m_certificate;
    TestKeyPair m_release;
    TestKeyPair m_stranger;

    // Publishes content under path, gzipped and signed by signer.
    void publish(LocalHttpsServer& server, const QByteArray& path, std::string_view content,
                 const TestKeyPair& signer) {
        const std::string archive = qxc::testing::gzipMember(content);
        server.serve(path, bytes(archive));
        server.serve(path + ".sig", bytes(signer.sign(archive)));
    }

    // A server offering version for the program "qxc", with the new program and the
    // updater, all signed with the release key.
    std::unique_ptr<LocalHttpsServer> updateServer(const QString& version) {
        auto server = LocalHttpsServer::start(m_certificate);
        if (!server)
            return nullptr;
        server->answer = LocalHttpsServer::Answer::NotFound;
        publish(*server, "/soft/gx.rar", notice(QStringLiteral("qxc"), version).toStdString(), m_release);
        publish(*server, "/soft/qxc.rar", kNewProgram, m_release);
        publish(*server, "/soft/Update.rar", kNewUpdater, m_release);
        return server;
    }

    // The notice offering the version after the window's own.
    static std::string nextNotice(app::CPqxc& window) {
        return notice(QStringLiteral("qxc"), nextVersion(window.upgradeCommand()->runningVersion())).toStdString();
    }

    // A window whose update server offers the version after its own, every file
    // signed with the release key; both null when either could not be made.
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
        publish(*offer.server, "/soft/gx.rar", nextNotice(*offer.window), m_release);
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
        for (std::string_view scratch : {shell::paths::kDownloadScratch, shell::paths::kVersionScratch,
                                         upgrade::kSignatureScratchFile})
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

    // The version notice decides; only a newer version fetches anything more.
    void versionNotice_data() {
        QTest::addColumn<QString>("offered"); // "running", "older", or a version text
        QTest::addColumn<QString>("program"); // the notice's key
        QTest::addColumn<QString>("message"); // "up to date", "no data"
        QTest::addColumn<QString>("sound");
        QTest::newRow("same version") << QStringLiteral("running") << QStringLiteral("qxc")
                                      << QStringLiteral("up to date") << QStringLiteral("ok");
        QTest::newRow("older version") << QStringLiteral("older") << QStringLiteral("qxc")
                                       << QStringLiteral("up to date") << QStringLiteral("ok");
        QTest::newRow("no key for this program") << QStringLiteral("next") << QStringLiteral("qxcpro")
                                                 << QStringLiteral("no data") << QStringLiteral("error");
        QTest::newRow("not a version") << QStringLiteral("最新") << QStringLiteral("qxc")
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
        publish(*server, "/soft/gx.rar", notice(program, version).toStdString(), m_release);

        action(*window, "sjrj")->trigger();

        const QString expected = message == QLatin1String("up to date")
                                     ? qs(upgrade::upToDateMessage(running.toStdString()))
                                     : qs(upgrade::kNoNetworkDataMessage);
        QCOMPARE(platform.messages, QStringList{expected});
        QCOMPARE(platform.sounds, QStringList{sound});
        QCOMPARE(server->paths, (QList<QByteArray>{"/soft/gx.rar.sig", "/soft/gx.rar"}));
        QVERIFY(platform.startedPrograms.isEmpty());
        QVERIFY(scratchGone(fixture));
        QVERIFY(window->isVisible());
    }

    // A newer version: the new program and the updater are fetched, checked and
    // unpacked, the updater is started and the window closes.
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
        QCOMPARE(readAll(updater), updaterPresent ? QByteArray("the old updater") : QByteArray(kNewUpdater));
        QCOMPARE(server->paths.contains("/soft/Update.rar"), !updaterPresent);
        QVERIFY(scratchGone(fixture));
    }

    // Anything that does not check out is deleted, the user is told, and nothing is
    // started: the window stays open.
    void nothingUncheckedIsStarted_data() {
        QTest::addColumn<QByteArray>("path"); // the file that goes wrong
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString refused = qs(upgrade::kSignatureRefusedMessage);
        QTest::newRow("tampered program") << QByteArray("/soft/qxc.rar") << QStringLiteral("tampered") << refused;
        QTest::newRow("updater signed by a stranger")
            << QByteArray("/soft/Update.rar") << QStringLiteral("stranger") << refused;
        QTest::newRow("program without signature")
            << QByteArray("/soft/qxc.rar") << QStringLiteral("unsigned") << qs(upgrade::kNoNetworkDataMessage);
        QTest::newRow("program cut short in transit")
            << QByteArray("/soft/qxc.rar") << QStringLiteral("truncated") << refused;
        QTest::newRow("cut-short program signed as such")
            << QByteArray("/soft/qxc.rar") << QStringLiteral("truncated and signed") << qs(upgrade::kUnpackFailedMessage);
        QTest::newRow("updater missing") << QByteArray("/soft/Update.rar") << QStringLiteral("missing")
                                         << qs(upgrade::kNoNetworkDataMessage);
        QTest::newRow("tampered notice") << QByteArray("/soft/gx.rar") << QStringLiteral("tampered") << refused;
    }
    void nothingUncheckedIsStarted() {
        QFETCH(QByteArray, path);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        AppFixture fixture;
        FakePlatform platform;
        auto [server, window] = offerNext(fixture, platform);
        QVERIFY(window);
        const std::string offered = nextNotice(*window);

        const std::string content = path == "/soft/gx.rar" ? offered : path == "/soft/qxc.rar" ? kNewProgram : kNewUpdater;
        const std::string archive = qxc::testing::gzipMember(content);
        const std::string cut = archive.substr(0, archive.size() - 6);
        if (fault == QLatin1String("tampered")) {
            std::string changed = archive;
            changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x20);
            server->serve(path, bytes(changed));
        } else if (fault == QLatin1String("stranger")) {
            publish(*server, path, content, m_stranger);
        } else if (fault == QLatin1String("unsigned")) {
            server->routes.remove(path + ".sig");
        } else if (fault == QLatin1String("truncated")) {
            server->serve(path, bytes(cut));
        } else if (fault == QLatin1String("truncated and signed")) {
            server->serve(path, bytes(cut));
            server->serve(path + ".sig", bytes(m_release.sign(cut)));
        } else if (fault == QLatin1String("missing")) {
            server->routes.remove(path);
        }
        QSignalSpy closed(window.get(), &app::CPqxc::closed);

        action(*window, "sjrj")->trigger();

        QCOMPARE(platform.messages, QStringList{message});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QVERIFY(platform.startedPrograms.isEmpty());
        QCOMPARE(closed.count(), 0);
        QVERIFY(window->isVisible());
        QVERIFY(!QFileInfo::exists(fixture.qpath(upgrade::newProgramFileName("qxc"))));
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
            QCOMPARE(platform.messages, QStringList{qs(shell::missingHostMessage(shell::HostSetting::Update))});
            QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});

            platform.clearRecords();
            action(*window, "wz")->trigger();
            QCOMPARE(platform.messages, QStringList{qs(shell::missingHostMessage(shell::HostSetting::Site))});
            QVERIFY(platform.openedUrls.isEmpty());
        }
        if (upgrade::builtInReleaseKey().empty()) {
            AppFixture fixture;
            FakePlatform platform;
            auto window = start(fixture, platform, server->host());
            QVERIFY(window);
            fixture.setSetting(shell::kUpdateKeyKey, "");
            action(*window, "sjrj")->trigger();
            QCOMPARE(platform.messages, QStringList{qs(upgrade::kNoReleaseKeyMessage)});
        }
        QCOMPARE(server->requests, 0);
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
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                       QStringLiteral("-out"), key});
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
                     {QStringLiteral(QXC_SOURCE_DIR "/scripts/publish-update.sh"), key,
                      nextVersion(window->upgradeCommand()->runningVersion()), work.filePath(QStringLiteral("out")),
                      program, updater});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        const QString publicKey = QString::fromUtf8(script.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
        fixture.setSetting(shell::kUpdateKeyKey, publicKey.toStdString());
        for (const char* name : {"gx.rar", "qxc.rar", "Update.rar"})
            for (const char* suffix : {"", ".sig"}) {
                const QByteArray file = QByteArray(name) + suffix;
                server->serve("/soft/" + file, readAll(work.filePath(QStringLiteral("out/soft/")) + QLatin1String(file)));
            }

        action(*window, "sjrj")->trigger();

        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(readAll(fixture.qpath(upgrade::newProgramFileName("qxc"))), QByteArray(kNewProgram));
        QCOMPARE(readAll(fixture.qpath(upgrade::kUpdaterFileName)), QByteArray(kNewUpdater));
        QCOMPARE(platform.startedPrograms.size(), 1);
    }

#ifdef QXC_UPDATER
    // The whole way: the real updater, fetched and checked like the program, replaces
    // a copy of the program in AppDir and starts the new one.
    void upgradeEndToEnd() {
        AppFixture fixture;
        FakePlatform platform;
        platform.reallyStart = true;
        auto [server, window] = offerNext(fixture, platform);
        QVERIFY(window);
        const QByteArray updater = readAll(QStringLiteral(QXC_UPDATER));
        QVERIFY(!updater.isEmpty());
        publish(*server, "/soft/Update.rar", updater.toStdString(), m_release);
        // The new program leaves a mark when it starts.
        const std::string started = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
        publish(*server, "/soft/qxc.rar", started, m_release);
        const QString program = fixture.qpath("qxc");
        QVERIFY(shell::writeFileAtomic(program.toStdString(), "#!/bin/sh\n# the old program\n"));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

        action(*window, "sjrj")->trigger();

        QCOMPARE(platform.startedPrograms, QStringList{fixture.qpath(upgrade::kUpdaterFileName)});
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(fixture.qpath("started")); }, 30000));
        QCOMPARE(readAll(program), QByteArray::fromStdString(started));
        QVERIFY(!QFileInfo::exists(fixture.qpath(upgrade::newProgramFileName("qxc"))));
    }
#endif
};

QTEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
