// The downloader's time limits against a local HTTPS server that never stops sending:
// a trickle of data keeps the no-data timer from firing, so only the limit on the
// whole transfer ends it. Nothing leaves 127.0.0.1.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "net/pellsdl.h"
#include "support/localhttps.h"

using namespace qxc;
using qxc::testing::LocalHttpsServer;
using qxc::testing::TestCertificate;

class PellsDLTest : public QObject {
    Q_OBJECT

private:
    TestCertificate m_certificate;

private slots:
    void initTestCase() {
        QString why;
        if (!m_certificate.make(&why))
            QSKIP(qPrintable(why));
    }

    // One byte every half second with a 1 s no-data timeout: the transfer keeps
    // moving, and ends with the timeout's failure at 10 × 1 s in all.
    void dripEndsAtTheTotalDeadline() {
        auto server = LocalHttpsServer::start(m_certificate);
        QVERIFY(server);
        server->answer = LocalHttpsServer::Answer::Drip;
        server->dripIntervalMs = 500;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("temp.txt"));

        net::PellOptions options;
        options.timeoutSeconds = 1;
        options.caFile = m_certificate.caFile();
        net::PellsDL download(options);
        QSignalSpy crashed(&download, &net::PellsDL::PellDLCrash);
        QElapsedTimer clock;
        clock.start();
        const std::optional<bool> result =
            download.StartTheStinkinDownLoad(QStringLiteral("https://%1/soft/qxc.rar").arg(server->host()), target);
        const qint64 elapsed = clock.elapsed();
        qInfo("the dripping download ended after %lld ms, %d bytes dripped", elapsed, server->dripped);

        QVERIFY(result == std::optional<bool>(false));
        QCOMPARE(download.lastResult(), net::pell::kConnectionTimeout);
        QCOMPARE(crashed.count(), 1);
        QCOMPARE(crashed.front().at(1).toString(), QStringLiteral("Connection Timeout."));
        QVERIFY(!QFileInfo::exists(target));
        // Data kept coming (the no-data timer never fired), and the whole limit held:
        // timers never fire early, and the generous upper bound only catches a
        // transfer that the deadline did not end.
        QVERIFY2(server->dripped >= 12, qPrintable(QString::number(server->dripped)));
        QVERIFY(elapsed >= 10 * 1000);
        QVERIFY(elapsed < 40 * 1000);
    }

    // The same server through 下载网络文件, the way every update downloads: the
    // timeout is net_timeout's, and temp.txt is missing after the failure.
    void dripThroughTheWindowsDownloadEndsToo() {
        auto server = LocalHttpsServer::start(m_certificate);
        QVERIFY(server);
        server->answer = LocalHttpsServer::Answer::Drip;
        server->dripIntervalMs = 500;
        QTemporaryDir dir;
        const shell::AppDir appDir(dir.path().toStdString());
        shell::HostSettings hosts;
        hosts.netTimeoutSeconds = 1;
        hosts.caFile = m_certificate.caFile().toStdString();
        QElapsedTimer clock;
        clock.start();
        net::下载网络文件(appDir, hosts, QStringLiteral("https://%1/soft/gx.rar").arg(server->host()));
        QVERIFY(clock.elapsed() < 40 * 1000);
        QVERIFY(server->dripped >= 12);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("temp.txt"))));
    }
};

QTEST_MAIN(PellsDLTest)
#include "tst_pellsdl.moc"
