// qxc-cli update end to end: the program downloads the results page from a local
// HTTPS server with a certificate made for the test (trusted only through ca_file),
// appends the new draws to the AppDir's history file and prints their periods. The
// server runs on this thread's event loop, so the program runs asynchronously and
// the test waits with the loop running. Nothing leaves 127.0.0.1.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

#include "app/shell/qtext.h"
#include "core/draws/historyfile.h"
#include "core/draws/webpagescan.h"
#include "core/shell/appdir.h"
#include "core/shell/hostsettings.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "support/buildpaths.h"
#include "support/localhttps.h"
#include "support/realdraws.h"
#include "support/resultspage.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::LocalHttpsServer;
using qxc::testing::resultsPage;
using qxc::testing::TestCertificate;

namespace {

// A temporary AppDir with the history file and the settings file.
class CliAppDir {
public:
    CliAppDir() {
        QDir(m_dir.path()).mkpath(QStringLiteral("data/CPdata"));
        QDir(m_dir.path()).mkpath(QStringLiteral("data/qxc"));
    }
    QString root() const { return m_dir.path(); }
    std::string path(std::string_view relative) const { return shell::AppDir(root().toStdString()).path(relative); }
    std::string history() const { return path(shell::paths::kHistory); }
    QString scratch() const { return QString::fromStdString(path(shell::paths::kDownloadScratch)); }

    void setSetting(std::string_view key, std::string_view value) const {
        QVERIFY(shell::WriteIniValue("s", key, value, path(shell::paths::kSettings)));
    }
    bool writeHistory(const draws::DrawHistory& history) const {
        const auto text = qxc::testing::historyFileText(history);
        return text.ok() && shell::writeTextFile(this->history(), text.value());
    }

private:
    QTemporaryDir m_dir;
};

struct Run {
    bool finished = false;
    int exitCode = -1;
    QStringList out; // stdout, one entry a line
    QString err;
};

class CliUpdateTest : public QObject {
    Q_OBJECT

private:
    TestCertificate m_certificate;
    draws::DrawHistory m_realDraws; // the real history from its first complete year

    draws::DrawHistory realDraws(const std::string& after, const std::string& upTo) const {
        return qxc::testing::drawsBetween(m_realDraws, after, upTo);
    }
    draws::DrawHistory realHistory(const std::string& newest) const { return realDraws("", newest); }

    static draws::DrawHistory joined(draws::DrawHistory first, const draws::DrawHistory& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    static QStringList periods(const draws::DrawHistory& draws) {
        QStringList list;
        for (const draws::DrawRecord& draw : draws)
            list << QString::fromStdString(draw.period);
        return list;
    }

    // The history ends three draws before the end of 2025; the page, trusted through
    // ca_file, shows some known draws and the next thirteen, into 2026.
    draws::DrawHistory serveAcrossTheNewYear(LocalHttpsServer& https, CliAppDir& appDir) const {
        const draws::DrawHistory shortened = realHistory("2025148");
        if (!appDir.writeHistory(shortened))
            return {};
        https.body = resultsPage(realDraws("2025140", "2026010"));
        appDir.setSetting(shell::kResultsHostKey, https.host().toStdString());
        appDir.setSetting(shell::kCaFileKey, m_certificate.caFile().toStdString());
        return shortened;
    }

    // qxc-cli update on appDir, waiting with the event loop running so that the
    // server can answer. childSetup runs in the child before the program starts.
    static Run runUpdate(const CliAppDir& appDir, std::function<void()> childSetup = {},
                         const QStringList& options = {}) {
        QProcess process;
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.start(QString::fromStdString(qxc::testing::cliProgram()),
                      QStringList{QStringLiteral("update"), QStringLiteral("--appdir"), appDir.root()} + options);
        Run run;
        run.finished = QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 180000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private slots:
    void initTestCase() {
        QString why;
        if (!m_certificate.make(&why))
            QSKIP(qPrintable(why));
        const auto real = qxc::testing::readRealDraws();
        QVERIFY(real);
        m_realDraws = *real;
        // The program scans up to the current local year: the draws used below must
        // not lie in its future.
        QVERIFY(realDraws("2025148", "2026010").size() == 3 + 10);
        QVERIFY(QDate::currentDate().year() >= 2026);
    }

    // The history ends three draws before the end of 2025; the page shows some known
    // draws and the next thirteen, into 2026. Run again, the page has nothing newer.
    void appendsTheNewestDrawsAcrossTheNewYear() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        const draws::DrawHistory shortened = serveAcrossTheNewYear(*https, appDir);
        QVERIFY(!shortened.empty());

        const Run first = runUpdate(appDir);
        QVERIFY(first.finished);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const draws::DrawHistory added = realDraws("2025148", "2026010");
        QCOMPARE(first.out, periods(added));
        QVERIFY2(first.err.isEmpty(), qPrintable(first.err));
        const draws::DrawHistory expected = joined(shortened, added);
        QCOMPARE(qs(shell::ReadTextFile(appDir.history())), qs(qxc::testing::historyFileText(expected).value()));
        QCOMPARE(https->paths, QList<QByteArray>{QByteArray(shell::kResultsHistoryPath.data())});
        QVERIFY(!QFileInfo::exists(appDir.scratch()));

        const auto fileBefore = shell::readFileBytes(appDir.history());
        const Run again = runUpdate(appDir);
        QVERIFY(again.finished);
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.out.isEmpty());
        QVERIFY2(again.err.contains(qs(draws::kNoNewDrawsMessage)), qPrintable(again.err));
        QCOMPARE(https->requests, 2);
        QVERIFY(shell::readFileBytes(appDir.history()) == fileBefore);
        QVERIFY(!QFileInfo::exists(appDir.scratch()));
    }

    // A page whose newest draw repeats the one before in all seven positions: the draw
    // is appended, stderr tells of it, and the exit code is that of any update.
    void aFaultyDrawIsToldOnStderr() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        const draws::DrawHistory shortened = realHistory("2026009");
        QVERIFY(appDir.writeHistory(shortened));
        draws::DrawRecord repeated = shortened.back();
        repeated.period = "2026010";
        https->body = resultsPage(joined(realDraws("2026000", "2026009"), {repeated}));
        appDir.setSetting(shell::kResultsHostKey, https->host().toStdString());
        appDir.setSetting(shell::kCaFileKey, m_certificate.caFile().toStdString());

        const Run run = runUpdate(appDir);
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringList{QStringLiteral("2026010")});
        QVERIFY2(run.err.contains(QStringLiteral("开奖数据异常提示：第2026010期与上一期七个位置完全相同")),
                 qPrintable(run.err));
        QCOMPARE(draws::loadHistory(appDir.history()).back(), repeated);
    }

    // Nothing reaches the history file, whatever goes wrong before the scan. A
    // download that fails must not scan the page of an earlier run either: temp.txt
    // holds one with new draws beforehand.
    void failuresChangeNothing_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("contacts"); // the server is asked at all
        for (const char* failure : {"no host", "unusable host"})
            QTest::newRow(failure) << QString::fromLatin1(failure) << false;
        for (const char* failure : {"not found", "unreachable", "untrusted"})
            QTest::newRow(failure) << QString::fromLatin1(failure) << true;
    }
    void failuresChangeNothing() {
        QFETCH(QString, failure);
        QFETCH(bool, contacts);
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        QVERIFY(appDir.writeHistory(realHistory("2025148")));
        const QByteArray page = resultsPage(realDraws("2025140", "2026010"));
        https->body = page;
        appDir.setSetting(shell::kCaFileKey, m_certificate.caFile().toStdString());
        appDir.setSetting(shell::kNetTimeoutKey, "5");
        QTcpServer closed; // listening, then closed: nothing answers at its port
        QString host = https->host();
        if (failure == QLatin1String("no host")) {
            host.clear();
        } else if (failure == QLatin1String("unusable host")) {
            host = QStringLiteral("user@") + host; // a user part could change what is asked
        } else if (failure == QLatin1String("not found")) {
            https->answer = LocalHttpsServer::Answer::NotFound;
        } else if (failure == QLatin1String("unreachable")) {
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
        } else if (failure == QLatin1String("untrusted")) {
            appDir.setSetting(shell::kCaFileKey, "");
        }
        appDir.setSetting(shell::kResultsHostKey, host.toStdString());
        if (contacts)
            QVERIFY(shell::writeFileAtomic(appDir.path(shell::paths::kDownloadScratch), page.toStdString()));
        const auto fileBefore = shell::readFileBytes(appDir.history());

        const Run run = runUpdate(appDir);
        QVERIFY(run.finished);
        QVERIFY(run.out.isEmpty());
        QVERIFY(shell::readFileBytes(appDir.history()) == fileBefore);
        if (!contacts) {
            QCOMPARE(run.exitCode, 3);
            QVERIFY2(run.err.contains(qs(shell::missingHostMessage(shell::HostSetting::Results))), qPrintable(run.err));
            QVERIFY2(run.err.contains(QLatin1String("results_host")), qPrintable(run.err));
            QCOMPARE(https->requests, 0);
        } else {
            // A download that failed says so, never "nothing new".
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("无法下载开奖数据：")), qPrintable(run.err));
            QVERIFY2(!run.err.contains(qs(draws::kNoNewDrawsMessage)), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(appDir.scratch()));
        }
    }

    // The disk fills after 2025's draws: they stay written and printed, 2026's are
    // neither, and the program says which year the file refused.
    void refusedYearKeepsTheYearsBefore() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        const draws::DrawHistory shortened = serveAcrossTheNewYear(*https, appDir);
        QVERIFY(!shortened.empty());

        const draws::DrawHistory through2025 = joined(shortened, realDraws("2025148", "2025151"));
        const std::string text2025 = qxc::testing::historyFileText(through2025).value();
        // Room for the file with 2025's draws (and for the page), not for 2026's line.
        const rlim_t limit = text2025.size() + 16;
        QVERIFY(rlim_t(https->body.size()) < limit);
        const Run run = runUpdate(appDir, [limit] {
            std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead
            rlimit size{};
            ::getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, periods(realDraws("2025148", "2025151")));
        QVERIFY2(run.err.contains(qs(draws::unwrittenYearMessage("2026"))), qPrintable(run.err));
        QCOMPARE(qs(shell::ReadTextFile(appDir.history())), qs(text2025));
        QVERIFY(!QFileInfo::exists(appDir.scratch()));
    }

    // A history file that cannot be read whole is refused, with its bad line named
    // and exit code 6, before the page is even downloaded.
    void damagedHistoryIsRefusedBeforeTheDownload() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        serveAcrossTheNewYear(*https, appDir);
        const std::string damaged = "[h]\r\n2025=11111101 \r\n";
        QVERIFY(shell::writeFileAtomic(appDir.history(), damaged));
        const Run run = runUpdate(appDir);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 6);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith(QStringLiteral("开奖数据文件第2行有误：")), qPrintable(run.err));
        QCOMPARE(https->requests, 0);
        QVERIFY(shell::readFileBytes(appDir.history()) == damaged);
    }

    // True draws beside a period the calendar rules out, one the scan would not even
    // take: the page is refused whole and nothing is appended.
    void pageWithAnImpossiblePeriodIsRefusedWhole() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        serveAcrossTheNewYear(*https, appDir);
        const int nextYear = QDate::currentDate().year() + 1;
        https->body =
            resultsPage(joined(realDraws("2025140", "2026010"), {{std::to_string(nextYear) + "001", "123456", "07"}}));
        const auto fileBefore = shell::readFileBytes(appDir.history());
        const Run run = runUpdate(appDir);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(qs(draws::implausiblePageMessage(std::to_string(nextYear) + "001"))),
                 qPrintable(run.err));
        QVERIFY(shell::readFileBytes(appDir.history()) == fileBefore);
    }

    // With the history at 2025140, a page of 2025145–151 and 2026001–010: 2026 does not
    // begin past 2025's missing draws unless the player says 2025 is over (exit 8
    // without a word); either way 2025's gap is told.
    void newYearWaitsWhileTheOldYearLacksDraws() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        CliAppDir appDir;
        serveAcrossTheNewYear(*https, appDir);
        QVERIFY(appDir.writeHistory(realHistory("2025140")));
        https->body = resultsPage(realDraws("2025144", "2026010"));
        const auto fileBefore = shell::readFileBytes(appDir.history());

        const Run refused = runUpdate(appDir);
        QVERIFY(refused.finished);
        QCOMPARE(refused.exitCode, 8);
        QVERIFY(refused.out.isEmpty());
        QVERIFY2(refused.err.contains(QStringLiteral("2025年似乎还缺约10期，2026年的开奖数据没有写入")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("--year-ended")), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("2025年缺少第141至144期")), qPrintable(refused.err));
        QVERIFY(shell::readFileBytes(appDir.history()) == fileBefore);

        const Run ended = runUpdate(appDir, {}, {QStringLiteral("--year-ended")});
        QVERIFY(ended.finished);
        QVERIFY2(ended.exitCode == 0, qPrintable(ended.err));
        QCOMPARE(ended.out, periods(realDraws("2025151", "2026010")));
        QVERIFY2(ended.err.contains(QStringLiteral("2025年缺少第141至144期")), qPrintable(ended.err));
        QCOMPARE(draws::loadHistory(appDir.history()), joined(realHistory("2025140"), realDraws("2025151", "2026010")));
    }

    // A mistyped option is refused before anything is read or contacted.
    void unexpectedArgument() {
        QProcess process;
        process.start(QString::fromStdString(qxc::testing::cliProgram()),
                      {QStringLiteral("update"), QStringLiteral("--now")});
        QVERIFY(QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QLatin1String("--now")));
    }
};

} // namespace

QTEST_GUILESS_MAIN(CliUpdateTest)
#include "support/historytext.h"
#include "tst_cli_update.moc"
