// The draw data that reaches the program from outside: the downloader and the web
// update against a local HTTPS server with a certificate made for the test (trusted
// only through ca_file), hand entry by right click, and the history grid's widening.
// Nothing leaves 127.0.0.1.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

#include "app/draws/dataupdate.h"
#include "app/draws/historymodel.h"
#include "app/draws/importcommand.h"
#include "app/shell/cpqxc.h"
#include "app/shell/qtext.h"
#include "appfixture.h"
#include "core/draws/drawimport.h"
#include "core/draws/historyfile.h"
#include "core/draws/historygrid.h"
#include "core/draws/manualentry.h"
#include "core/draws/stalehistory.h"
#include "core/draws/webpagescan.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"
#include "core/shell/textfile.h"
#include "fakeplatform.h"
#include "net/pellsdl.h"
#include "support/localhttps.h"
#include "support/realdraws.h"
#include "support/resultspage.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using qxc::testing::LocalHttpsServer;
using qxc::testing::resultsPage;
using qxc::testing::startQuietWindow;
using qxc::testing::TestCertificate;

namespace {

// Each slot builds its own server, fixture, fake platform and quiet window, so tests share nothing
// but the three members below, which initTestCase fills once and the tests only read. The server
// runs in the same thread as the window. That works because a download keeps the event loop
// turning while its caller waits.
class UpdateTest : public QObject {
    Q_OBJECT

private:
    TestCertificate m_certificate;
    // Empty until initTestCase has made the certificate. Tests hand it on as PellOptions::caFile
    // or as the ca_file setting; without it the local server's certificate is refused.
    QString m_caFile;
    draws::DrawHistory m_realDraws; // the real history from its first complete year

    // A new server for each test, so the request count, answer kind and body carry nothing over.
    // Callers check the pointer with QVERIFY before they use it.
    std::unique_ptr<LocalHttpsServer> server() { return LocalHttpsServer::start(m_certificate); }

    // The real draws up to and including period, as the history file of fixture.
    draws::DrawHistory writeRealHistory(AppFixture& fixture, const std::string& newest) {
        // Periods are compared as strings. This gives the order in time because each one is seven
        // digits with the year first: "2023151" <= "2024001" is decided at the fourth character.
        // The draw named newest is itself included.
        draws::DrawHistory history;
        for (const draws::DrawRecord& draw : m_realDraws)
            if (draw.period <= newest)
                history.push_back(draw);
        const auto text = qxc::testing::historyFileText(history);
        // qFail marks the running test as failed but does not leave it, since this is a helper and
        // not the test slot. The caller goes on with the returned history and must not take its
        // return as proof that the file exists.
        if (text.ok() && !shell::writeTextFile(fixture.path("data\\CPdata\\qxcdata.h"), text.value()))
            QTest::qFail("the history file could not be written", __FILE__, __LINE__);
        return history;
    }

    // The lower end is left out and the upper end is included: after "2023148" up to "2024010"
    // gives 2023149 to 2023151 and 2024001 to 2024010, 13 draws. The tests rely on this when they
    // leave a chosen period off a page.
    draws::DrawHistory realDraws(const std::string& after, const std::string& upTo) {
        return qxc::testing::drawsBetween(m_realDraws, after, upTo);
    }

    // Sends the event straight to the widget, without the window system or the event queue.
    // sendEvent returns only after the handler has run, so a test can check the result on its next
    // line. The point is in the widget's own coordinates, which for a table or a header means
    // those of its viewport.
    static void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button) {
        QMouseEvent event(type, point, widget->mapToGlobal(point), button,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(), Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // The mouse over history cell (draw row 0-based, column), scrolled into view.
    static void hoverCell(app::CPqxc& window, int row, int column) {
        QTableView* view = window.historyView();
        const QModelIndex index = window.historyModel()->index(row, column);
        // The scroll has to come first: visualRect gives viewport coordinates, and the centre of a
        // row that is scrolled out would lie outside the viewport, where indexAt finds no cell.
        view->scrollTo(index);
        sendMouse(view->viewport(), QEvent::MouseMove, view->visualRect(index).center(), Qt::NoButton);
    }

    static void hoverHeader(app::CPqxc& window, int column) {
        QHeaderView* header = window.historyView()->horizontalHeader();
        // sectionViewportPosition already takes the horizontal scroll offset into account, so
        // adding half the section's width gives its visible centre, even in the wide grid.
        const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        sendMouse(header->viewport(), QEvent::MouseMove, point, Qt::NoButton);
    }

    // Sends only the release of the right button, with no press before it; that is the event the
    // grid acts on. Whatever it opens is answered by FakePlatform at once, so the box, the
    // messages and the storing are over when this returns.
    static void rightClickCell(app::CPqxc& window, int row, int column) {
        QTableView* view = window.historyView();
        const QModelIndex index = window.historyModel()->index(row, column);
        view->scrollTo(index);
        sendMouse(view->viewport(), QEvent::MouseButtonRelease, view->visualRect(index).center(), Qt::RightButton);
    }

    // An invalid colour when the model gives no background for the cell, because value<QColor>()
    // then falls back to a default QColor. It compares unequal to the yellow of new rows.
    static QColor background(app::CPqxc& window, int row, int column) {
        return window.historyModel()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }

private slots:
    void initTestCase() {
        QString why;
        // QSKIP inside initTestCase skips the whole class, not one test: without a certificate
        // there is no HTTPS server to test against. Missing real draws, in contrast, fail the run
        // further down.
        if (!m_certificate.make(&why))
            QSKIP(qPrintable(why));
        m_caFile = m_certificate.caFile();

        const auto real = qxc::testing::readRealDraws();
        QVERIFY(real);
        m_realDraws = *real;
        // The web update tests cut their pages from this range, so an empty one is reported here
        // once and not as a puzzling failure in each of them.
        QVERIFY(!realDraws("2023140", "2024010").empty());
    }

    // ------------------------------------------------------------------------------
    // The downloader

    void downloaderEndings_data() {
        // The enum travels as an int and is cast back in the test, so it needs no metatype of its
        // own. The column types must match the QFETCH types exactly, hence the casts to int and
        // uint in the rows.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("trusted");
        // 0 stands for success; the text column is then empty and is not compared.
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("progress"); // a progress report is expected
        using A = LocalHttpsServer::Answer;
        QTest::newRow("page with length") << int(A::Page) << true << 0u << QString() << true;
        // False here means that no report is demanded, not that none may come. The loop at the end
        // of the test checks whatever reports there are.
        QTest::newRow("page without length") << int(A::PageNoLength) << true << 0u << QString() << false;
        QTest::newRow("not found") << int(A::NotFound) << true << uint(net::pell::kFileNotFound)
                                   << QStringLiteral("File Not Found.") << false;
        // The server answers with the same good page as in the first row; only the missing caFile
        // makes the difference, so this row shows that the check of the certificate alone stops
        // the download.
        QTest::newRow("certificate not trusted") << int(A::Page) << false << uint(net::pell::kSecurityProblem)
                                                 << QStringLiteral("Security Problem.") << false;
        QTest::newRow("stalled server") << int(A::Stall) << true << uint(net::pell::kConnectionTimeout)
                                        << QStringLiteral("Connection Timeout.") << false;
        // This row and the next end with the same code, whether the size is known from the
        // announcement or only found out while the data comes in.
        QTest::newRow("announced too large") << int(A::HugeLength) << true << uint(net::pell::kDownloadFailure)
                                             << QStringLiteral("Download Failure.") << false;
        QTest::newRow("streamed too large") << int(A::HugeStream) << true << uint(net::pell::kDownloadFailure)
                                            << QStringLiteral("Download Failure.") << false;
    }
    void downloaderEndings() {
        QFETCH(int, answer);
        QFETCH(bool, trusted);
        QFETCH(uint, code);
        QFETCH(QString, text);
        QFETCH(bool, progress);
        auto https = server();
        QVERIFY(https);
        https->answer = LocalHttpsServer::Answer(answer);
        https->body = QByteArray(5000, 'p');

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("temp.txt"));
        // The target exists beforehand with known content. Only so can the test tell a failure
        // that leaves the file alone from one that empties it or leaves part of a page in it.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        net::PellOptions options;
        // A short wait only where the server stalls: the server shares this thread, and
        // encrypting a large answer may hold it for a while on a busy machine.
        options.timeoutSeconds = LocalHttpsServer::Answer(answer) == LocalHttpsServer::Answer::Stall ? 1 : 30;
        if (trusted)
            options.caFile = m_caFile;
        net::PellsDL download(options);
        // The spies must be connected before the start: the call below blocks until the download
        // has ended, and the signals are emitted during it. Afterwards the counts are final and no
        // waiting is needed.
        QSignalSpy started(&download, &net::PellsDL::PellDLStart);
        QSignalSpy done(&download, &net::PellsDL::PellDLDone);
        QSignalSpy crashed(&download, &net::PellsDL::PellDLCrash);
        QSignalSpy progressed(&download, &net::PellsDL::PellDLProg);
        QElapsedTimer clock;
        clock.start();
        // Three outcomes: true for a saved file, false for a download that failed or was killed,
        // and no value when the start was refused because another download was running. Here
        // nothing else runs, so a value is required.
        const std::optional<bool> result =
            download.StartTheStinkinDownLoad(QStringLiteral("https://%1/plot/a.html").arg(https->host()), target);
        QVERIFY(clock.elapsed() < 25000); // a stalled server never holds the caller for long

        QVERIFY(result.has_value());
        // The start is announced once in every row, including those that fail later.
        QCOMPARE(started.count(), 1);
        QCOMPARE(download.lastResult(), code);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The two branches show that the ending signals exclude each other: a success emits only
        // PellDLDone, a failure only PellDLCrash, each exactly once.
        if (code == 0) {
            QVERIFY(*result);
            QCOMPARE(done.count(), 1);
            QCOMPARE(crashed.count(), 0);
            QCOMPARE(saved.readAll(), https->body);
        } else {
            QVERIFY(!*result);
            QCOMPARE(done.count(), 0);
            QCOMPARE(crashed.count(), 1);
            // PellDLCrash carries the code, its English text and a flag that tells a kill from a
            // genuine failure. It is false for all rows here and true in the kill test below.
            QCOMPARE(crashed.front().at(0).toUInt(), code);
            QCOMPARE(crashed.front().at(1).toString(), text);
            QCOMPARE(crashed.front().at(2).toBool(), false);
            QCOMPARE(saved.readAll(), QByteArray("old")); // a failure leaves the file as it was
        }
        // Reports only with a known total; a page without a length gets one only when
        // its end makes the total known.
        if (progress)
            QVERIFY(!progressed.isEmpty());
        // Each report is bytes received and then the total. The total must be above zero and never
        // smaller than the received count, so a percentage worked out from the two stays between 0
        // and 100 without a division by zero. With no reports the loop checks nothing.
        for (const QList<QVariant>& report : progressed)
            QVERIFY(report.at(1).toLongLong() > 0 && report.at(0).toLongLong() <= report.at(1).toLongLong());
    }

    void killAndRefusedSecondStart() {
        auto https = server();
        QVERIFY(https);
        // A server that never finishes keeps the first download open until the timer fires, so the
        // second start is sure to meet a running one.
        https->answer = LocalHttpsServer::Answer::Stall;
        QTemporaryDir dir;
        net::PellOptions options;
        options.caFile = m_caFile; // the timeout stays at 60 s: the kill must end it
        net::PellsDL download(options);
        const QString url = QStringLiteral("https://%1/x").arg(https->host());
        // Starts as true so that the check below proves something: only a refused second start can
        // turn it into an empty optional. Had the timer never fired, it would still be true and
        // the test would fail.
        std::optional<bool> second = true;
        // The timer fires inside the first start, which waits in an event loop. The second start
        // has to come before KillPell, while the first download is certainly still running; after
        // the kill a refusal would prove nothing.
        QTimer::singleShot(300, &download, [&] {
            second = download.StartTheStinkinDownLoad(url, dir.filePath(QStringLiteral("b")));
            download.KillPell();
        });
        QSignalSpy crashed(&download, &net::PellsDL::PellDLCrash);
        QSignalSpy cancelled(&download, &net::PellsDL::PellDLCancelled);
        QElapsedTimer clock;
        clock.start();
        const std::optional<bool> result = download.StartTheStinkinDownLoad(url, dir.filePath(QStringLiteral("a")));
        // Far below the 60 second timeout, so an ending within this time can only come from
        // KillPell and not from the stalled connection giving up.
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(!second.has_value()); // refused while the first one ran
        // A killed download returns false and not an empty optional: it did start, unlike the
        // refused one.
        QVERIFY(result == std::optional<bool>(false));
        // A kill is reported twice, by PellDLCancelled and by PellDLCrash with its flag set. A
        // listener to both has to use the flag if it doesn't want to show the cancellation as an
        // error.
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(crashed.count(), 1);
        QCOMPARE(crashed.front().at(1).toString(), QStringLiteral("Unknown.")); // E_ABORT is not in the table
        QCOMPARE(crashed.front().at(2).toBool(), true);
        // The target did not exist before, and a killed download must not create it, not even
        // empty.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a"))));
    }

    // Two sets of texts hang on the same codes: pellErrorText gives the short English text that
    // the signals carry, pellFailureReason the sentence shown to the player. Codes outside the
    // table give "Unknown." instead of an empty text.
    void resultTexts() {
        QCOMPARE(net::pellErrorText(0x800C0004), QStringLiteral("Cannot Connect"));
        // What the player reads: the reason in Chinese, the code beside it.
        QCOMPARE(net::pellFailureReason(net::pell::kCannotConnect), QStringLiteral("无法连接服务器（代码800C0004）"));
        // The pattern covers the whole text: a reason without a single Latin letter, then the code
        // as eight upper-case hex digits in full-width brackets. A code whose Chinese reason was
        // forgotten and fell back to English would fail here.
        for (const std::uint32_t code :
             {net::pell::kInvalidUrl, net::pell::kResourceNotFound, net::pell::kFileNotFound,
              net::pell::kConnectionTimeout, net::pell::kSecurityProblem, net::pell::kDownloadFailure,
              net::pell::kCannotLoadData, net::pell::kAborted, net::pell::kRedirectFailed})
            QVERIFY2(QRegularExpression(QStringLiteral("^[^A-Za-z]+（代码[0-9A-F]{8}）$"))
                         .match(net::pellFailureReason(code))
                         .hasMatch(),
                     qPrintable(net::pellFailureReason(code)));
        QCOMPARE(net::pellErrorText(0x800C0005), QStringLiteral("Resource Not Found."));
        QCOMPARE(net::pellErrorText(0x800C0300), QStringLiteral("Cannot Replace SFP File."));
        QCOMPARE(net::pellErrorText(0x80004005), QStringLiteral("Unknown."));
        QCOMPARE(net::pellErrorText(0x800C0012), QStringLiteral("Unknown.")); // a gap in the table
        // Qt's network errors are translated to the same numeric codes, so the rest of the program
        // deals with one set of results, whatever went wrong below.
        QCOMPARE(net::pellResultCode(QNetworkReply::ConnectionRefusedError), net::pell::kCannotConnect);
        QCOMPARE(net::pellResultCode(QNetworkReply::HostNotFoundError), net::pell::kResourceNotFound);
    }

    // ------------------------------------------------------------------------------
    // The web update

    void updateAppendsNewDrawsAcrossTheNewYear() {
        auto https = server();
        QVERIFY(https);
        AppFixture fixture;
        // The file ends at 2023148 while the page runs from 2023141 to 2024010. Eight draws
        // overlap and must not be stored twice; three more finish 2023 and ten begin 2024.
        const draws::DrawHistory shortened = writeRealHistory(fixture, "2023148");
        // The page shows some draws the history holds and those beyond it, into the
        // fake clock's year 2024.
        https->body = resultsPage(realDraws("2023140", "2024010"));
        fixture.setSetting("results_host", https->host().toStdString());
        fixture.setSetting("ca_file", m_caFile.toStdString());
        // Read before the update, so that the growth of the 2023 line can be measured afterwards.
        const std::string before2023 = shell::ReadIniValue("h", "2023", fixture.path("data\\CPdata\\qxcdata.h"));
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        QCOMPARE(window->historyWidthTwips(), draws::kNarrowWidthTwips);

        // Three actions lead to the same update. All must be enabled at the start; one is
        // triggered here and "gx" further down, while the third is only checked for being enabled.
        for (const char* entry : {"gx", "Toolbar1_2", "rightcdxm_update"})
            QVERIFY2(window->findChild<QAction*>(QLatin1String(entry))->isEnabled(), entry);
        // The trigger returns only when the download, the parsing and the storing are done, so the
        // checks follow without waiting.
        window->findChild<QAction*>(QStringLiteral("Toolbar1_2"))->trigger();

        const draws::DrawHistory added = realDraws("2023148", "2024010");
        // A guard on the test data: 2023149 to 2023151 are three draws, 2024001 to 2024010 are
        // ten. The sizes and row numbers below rest on these counts.
        QCOMPARE(added.size(), std::size_t(3 + 10));
        draws::DrawHistory expected = shortened;
        expected.insert(expected.end(), added.begin(), added.end());
        QCOMPARE(https->requests, 1);
        QVERIFY(platform.messages.isEmpty());
        // The sound "3" goes with an update that stored draws; refusals and failures play "error".
        // The list must hold exactly this one entry.
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("3")});
        // The grid and the file are compared with the same expected history, because they are
        // changed separately and must not drift apart.
        QVERIFY(window->historyModel()->grid().history() == expected);
        QVERIFY(draws::loadHistory(fixture.path("data\\CPdata\\qxcdata.h")) == expected);
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        // Each draw takes eight characters in its year's line, six digits and the two of the last
        // position. So 2023 grows by 3 * 8 = 24, and 2024, which had no line before, gets 10 * 8 =
        // 80.
        QCOMPARE(shell::ReadIniValue("h", "2023", path).size(), before2023.size() + 3 * 8);
        QCOMPARE(shell::ReadIniValue("h", "2024", path).size(), std::size_t(10 * 8));
        // The grid was narrow before the trigger: a successful update widens it by itself, without
        // the mouse over it.
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
        QCOMPARE(window->windowTitle(), qs(draws::historyCaption("4.0.0.32", expected.size())));
        QVERIFY(!QFileInfo::exists(fixture.qpath("temp.txt")));

        // The new rows are yellow across, with their hits and without absence counts.
        const int first = int(shortened.size());
        // Rows count from 0, so the old size is the index of the first new row. The columns tried
        // are a sample from both ends and the middle, enough to show that the yellow runs across
        // the distribution too.
        for (int row = first; row < int(expected.size()); ++row) {
            QVERIFY(window->historyModel()->newRow(row) == app::HistoryModel::NewRow::Updated);
            for (int column : {0, 2, 40, 77})
                QCOMPARE(background(*window, row, column), QColor(0xFF, 0xFF, 0x00));
        }
        // The last old row carries no mark: newRow gives an empty optional for rows that no
        // command has added since the start.
        QVERIFY(!window->historyModel()->newRow(first - 1));
        const draws::DrawRecord& newest = expected.back();
        // Position 1 has one column for each digit 0 to 9, and the column of the drawn digit shows
        // that digit. The newest row is first + 12, since the 13 new rows have the offsets 0 to
        // 12.
        const int hitColumn = draws::distributionColumn(1, newest.digits[0] - '0');
        QCOMPARE(window->historyModel()->index(first + 12, hitColumn).data().toString(),
                 QString(QLatin1Char(newest.digits[0])));
        // The next digit, with 9 wrapping round to 0, is sure to be one that position 1 did not
        // draw. In an older row such a cell could show an absence count; in an updated row it
        // holds no data.
        const int missColumn = draws::distributionColumn(1, (newest.digits[0] - '0' + 1) % 10);
        QVERIFY(window->historyModel()->index(first + 12, missColumn).data().isNull());

        // Again: the page holds nothing newer now.
        platform.clearRecords();
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(platform.messages, QStringList{qs(draws::kNoNewDrawsMessage)});
        QVERIFY(draws::loadHistory(path) == expected);
        QCOMPARE(window->historyModel()->rowCount(), int(expected.size()));
    }

    // A page whose draws start after a gap appends nothing; status panel 4 tells what
    // is missing until an update fills it.
    void updateWarnsOfAGapUntilItIsFilled() {
        auto https = server();
        QVERIFY(https);
        AppFixture fixture;
        writeRealHistory(fixture, "2023140");
        // The lower end is left out, so the page holds 2023142 to 2023145, while the file ends at
        // 2023140. None of them directly follows the newest stored draw, so none may be taken.
        https->body = resultsPage(realDraws("2023141", "2023145")); // 2023141 missing
        fixture.setSetting("results_host", https->host().toStdString());
        fixture.setSetting("ca_file", m_caFile.toStdString());
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The panel's text before any update. It is compared at the very end to show that the
        // panel was worked out anew and did not merely go back to its first text.
        const QString risk = window->statusText(4);

        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(platform.messages, QStringList{qs(draws::kNoNewDrawsMessage)});
        QCOMPARE(window->statusText(4), QStringLiteral("2023年缺少第141期"));

        // Now the page starts at 2023141, which continues the file. All five draws are taken, and
        // the remembered gap must vanish from the panel.
        https->body = resultsPage(realDraws("2023140", "2023145"));
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(window->historyModel()->grid().history().back().period, std::string("2023145"));
        // No gap now; the clock (1 March 2024) leaves the history behind by months.
        QCOMPARE(window->statusText(4),
                 qs(draws::staleHistoryText(window->historyModel()->grid().history(), platform.now())));
        QVERIFY(window->statusText(4) != risk);
    }

    // A page of the next year while the old one seems to lack draws: the update asks
    // first; "no" takes nothing of the new year and says why, "yes" takes it.
    void updateAsksBeforeANewYearBeginsEarly() {
        auto https = server();
        QVERIFY(https);
        AppFixture fixture;
        const draws::DrawHistory history = writeRealHistory(fixture, "2023140");
        // The page holds 2023145 to 2023151 and then 2024001 to 2024010. With the file at 2023140,
        // the old year cannot be continued from it, but the first draw of 2024 can begin a new
        // line.
        https->body = resultsPage(realDraws("2023144", "2024010")); // 2023141..144 are not on it
        fixture.setSetting("results_host", https->host().toStdString());
        fixture.setSetting("ca_file", m_caFile.toStdString());
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The expected question is built from the same history and the same first period of the
        // new year that the update has to look at, so the test compares the wording without
        // repeating it.
        const auto unended = draws::unendedYearBefore(history, "2024001");
        QVERIFY(unended);

        platform.confirmAnswer = false;
        // With "no" the file stays exactly as it was, yet the update still speaks: one message
        // with the reason, and the gap in the panel.
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(platform.questions, QStringList{qs(draws::yearEndQuestion(*unended))});
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages[0].contains(qs(draws::yearNotEndedText(*unended))),
                 qPrintable(platform.messages[0]));
        QVERIFY(draws::loadHistory(path) == history);
        QCOMPARE(window->statusText(4), QStringLiteral("2023年缺少第141至144期"));

        platform.confirmAnswer = true;
        platform.clearRecords();
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(platform.questions.size(), 1);
        QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.join(QLatin1Char('\n'))));
        QCOMPARE(draws::loadHistory(path).back().period, std::string("2024010"));
        // "Yes" settles only whether 2024 may begin. The draws 141 to 144 are still not in the
        // file, so the panel goes on naming them.
        QCOMPARE(window->statusText(4), QStringLiteral("2023年缺少第141至144期"));
    }

    // A page refused whole (a period not drawn by today) leaves no warning of the
    // periods it named: panel 4 speaks of the history as it stands.
    void refusedPageLeavesNoWarning() {
        auto https = server();
        QVERIFY(https);
        AppFixture fixture;
        const draws::DrawHistory history = writeRealHistory(fixture, "2023140");
        // The draws 2023145 to 2023150 would on their own make the panel name 141 to 144 as
        // missing. The impossible period added below must stop the page before any of that is
        // remembered.
        draws::DrawHistory listed = realDraws("2023144", "2023150");
        listed.push_back({"2024150", "123456", "07"}); // on 1 March 2024 at most 29 draws of 2024
        https->body = resultsPage(listed);
        fixture.setSetting("results_host", https->host().toStdString());
        fixture.setSetting("ca_file", m_caFile.toStdString());
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        const QString before = window->statusText(4);
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(platform.messages, QStringList{qs(draws::implausiblePageMessage("2024150"))});
        QCOMPARE(window->statusText(4), before);
        QVERIFY(draws::loadHistory(fixture.path("data\\CPdata\\qxcdata.h")) == history);
    }

    void updateFailuresChangeNothing_data() {
        // Every row uses the same page and the same history, and each changes one thing. So the
        // final checks, that file, grid, title and width stay as they were, hold for all of them
        // alike.
        QTest::addColumn<QString>("failure");
        for (const char* failure :
             {"no host", "unreachable", "untrusted", "not found", "stalled", "huge", "changed page"})
            QTest::newRow(failure) << QString::fromLatin1(failure);
    }
    void updateFailuresChangeNothing() {
        QFETCH(QString, failure);
        auto https = server();
        QVERIFY(https);
        AppFixture fixture;
        const draws::DrawHistory history = writeRealHistory(fixture, "2023148");
        https->body = resultsPage(realDraws("2023140", "2024010"));
        QString host = https->host();
        fixture.setSetting("ca_file", m_caFile.toStdString());
        // Keeps the stalled case short, since the update waits for the timeout before it reports
        // the failure.
        fixture.setSetting("net_timeout", "1");
        using A = LocalHttpsServer::Answer;
        if (failure == QLatin1String("unreachable")) {
            // Port 0 lets the system pick a free port. The server object dies at the end of this
            // branch and closes the port, so the address points to a port where nobody listens any
            // more, and the connection is refused at once.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        } else if (failure == QLatin1String("untrusted")) {
            fixture.setSetting("ca_file", "");
        } else if (failure == QLatin1String("not found")) {
            https->answer = A::NotFound;
        } else if (failure == QLatin1String("stalled")) {
            https->answer = A::Stall;
        } else if (failure == QLatin1String("huge")) {
            https->answer = A::HugeLength;
        } else if (failure == QLatin1String("changed page")) {
            // Changes the markup around the numbers and leaves the periods in place. The update
            // can still see that 2023149 is listed, but it cannot read its numbers, and it must
            // not mistake this for a page without new draws.
            https->body.replace("fred", "blue");
        }
        // In the "no host" case the setting is left out altogether, although the server is
        // running; this lets the test check that no request reaches it.
        if (failure != QLatin1String("no host"))
            fixture.setSetting("results_host", host.toStdString());
        // Taken before the window exists, so the comparison at the end also shows that starting
        // the program doesn't rewrite the file.
        const auto fileBefore = shell::readFileBytes(fixture.path("data\\CPdata\\qxcdata.h"));

        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        const QString caption = window->windowTitle();
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();

        if (failure == QLatin1String("no host")) {
            QVERIFY(platform.messages.isEmpty());
            // A missing host is not a failed download: instead of a message the player gets a
            // question that offers the network settings, and the server sees no request.
            QCOMPARE(
                platform.questions,
                QStringList{qs(shell::networkSettingsOffer(shell::missingHostAdvice(shell::HostSetting::Results)))});
            QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
            QCOMPARE(https->requests, 0);
        } else if (failure == QLatin1String("changed page")) {
            // A page that names the next period but whose numbers cannot be read says so.
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY2(platform.messages[0].contains(QStringLiteral("第2023149期的号码无法读出")),
                     qPrintable(platform.messages[0]));
            QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        } else {
            // A download that failed says so, with the downloader's reason.
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY2(platform.messages[0].startsWith(QStringLiteral("无法下载开奖数据：")),
                     qPrintable(platform.messages[0]));
            // The text must go on after the fixed beginning; a message that ended there would hide
            // the reason from the player.
            QVERIFY(platform.messages[0].size() > QStringLiteral("无法下载开奖数据：").size());
            QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        }
        // The raw bytes are compared, not the parsed draws, so even a rewrite with the same
        // content in another form would be noticed.
        QVERIFY(shell::readFileBytes(fixture.path("data\\CPdata\\qxcdata.h")) == fileBefore);
        QCOMPARE(window->historyModel()->rowCount(), int(history.size()));
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->historyWidthTwips(), draws::kNarrowWidthTwips);
        QVERIFY(!QFileInfo::exists(fixture.qpath("temp.txt")));
        // An update that failed must also give up its busy state; otherwise the next one could not
        // be started until the program was restarted.
        QVERIFY(!window->dataUpdateCommand()->busy());
    }

    // ------------------------------------------------------------------------------
    // The history grid's mouse

    void handEntry_data() {
        QTest::addColumn<QStringList>("answers"); // the box's answers in turn; then it is cancelled
        QTest::addColumn<QString>("outcome");     // stored, refused, out of order, ignored
        QTest::addColumn<QString>("year");
        // The digits and the last position run together as the file stores them: "123456 14"
        // becomes "12345614".
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message"); // told before the box comes back with the answer
        const auto refused = qs(draws::kManualEntryRefusedMessage);
        QTest::newRow("next draw") << QStringList{QStringLiteral("2020101 123456 14")} << QStringLiteral("stored")
                                   << QStringLiteral("2020") << QStringLiteral("12345614") << QString();
        // The history stops at 2020100, so 2020 seems unfinished and beginning 2021 raises a
        // question. FakePlatform agrees unless told otherwise, which lets this row reach the
        // storing; the refusal is tested in newYearWhileTheOldOneLacksDrawsAsks.
        QTest::newRow("new year") << QStringList{QStringLiteral("2021001 654321 03")} << QStringLiteral("stored")
                                  << QStringLiteral("2021") << QStringLiteral("65432103") << QString();
        QTest::newRow("letter in the digits") << QStringList{QStringLiteral("2020101 12a456 14")}
                                              << QStringLiteral("refused") << QString() << QString() << refused;
        // 14 is accepted in the first row, so this one tests the first value above the upper
        // bound.
        QTest::newRow("last position 15") << QStringList{QStringLiteral("2020101 123456 15")}
                                          << QStringLiteral("refused") << QString() << QString() << refused;
        // The full-width digits keep the length at 17, so the entry passes the length check and
        // must be caught by the check of the characters.
        QTest::newRow("wide characters") << QStringList{QStringLiteral("２０２０１０１ 123456 14")}
                                         << QStringLiteral("refused") << QString() << QString() << refused;
        // The message names both the period typed and the one expected. The same check serves the
        // next row, where a new year does not begin with its first draw.
        QTest::newRow("period skipped") << QStringList{QStringLiteral("2020102 123456 14")} << QStringLiteral("refused")
                                        << QString() << QString()
                                        << qs(draws::periodOutOfOrderMessage("2020102", "2020101"));
        QTest::newRow("new year not at 001")
            << QStringList{QStringLiteral("2021002 123456 14")} << QStringLiteral("refused") << QString() << QString()
            << qs(draws::periodOutOfOrderMessage("2021002", "2020101"));
        // The form has 7 + 1 + 6 + 1 + 2 = 17 characters. This row has one too few and the next
        // one too many; the message states the length found.
        QTest::newRow("16 characters") << QStringList{QStringLiteral("2020101 123456 1")} << QStringLiteral("refused")
                                       << QString() << QString() << qs(draws::manualEntryLengthMessage(16));
        QTest::newRow("18 characters") << QStringList{QStringLiteral("2020101 123456 141")} << QStringLiteral("refused")
                                       << QString() << QString() << qs(draws::manualEntryLengthMessage(18));
        // The period typed over a selected preset: told, and corrected in the box.
        QTest::newRow("corrected") << QStringList{QStringLiteral("123456 14"), QStringLiteral("2020101 123456 14")}
                                   << QStringLiteral("stored") << QStringLiteral("2020") << QStringLiteral("12345614")
                                   << qs(draws::manualEntryLengthMessage(9));
        // With no answers the box is cancelled the first time it appears. That is not an error: no
        // message and no sound.
        QTest::newRow("cancelled") << QStringList{} << QStringLiteral("ignored") << QString() << QString() << QString();
    }
    void handEntry() {
        QFETCH(QStringList, answers);
        QFETCH(QString, outcome);
        QFETCH(QString, year);
        QFETCH(QString, group);
        QFETCH(QString, message);
        AppFixture fixture;
        fixture.writeHistory(100); // 2020001 .. 2020100
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        const auto fileBefore = shell::readFileBytes(path);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The answers are used one after another, and once they run out the box counts as
        // cancelled. This ends the rows with a refused answer, where the box would otherwise come
        // back for ever.
        platform.answers = answers;

        rightClickCell(*window, 99, draws::kDigitsColumn);

        // The box first offers the period; after a message it comes back with the answer.
        QStringList presets{QStringLiteral("2020101 ")};
        if (!message.isEmpty())
            presets << answers.front();
        QCOMPARE(platform.presets, presets);
        QCOMPARE(platform.prompts.size(), presets.size());
        QCOMPARE(platform.prompts.front(), qs(draws::manualEntryPrompt("2020101")));
        QCOMPARE(platform.titles.front(), qs(draws::manualEntryTitle("2020101")));
        QCOMPARE(platform.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        app::HistoryModel* model = window->historyModel();
        if (outcome == QLatin1String("stored")) {
            // The last answer is the one stored. In "2020101 123456 14" the period fills places 0
            // to 6, the digits 8 to 13 and the last position 15 and 16, hence left(7), mid(8, 6)
            // and right(2).
            const QString answer = answers.back();
            QCOMPARE(model->rowCount(), 101);
            QCOMPARE(model->index(100, 0).data().toString(), answer.left(7));
            QCOMPARE(model->index(100, 1).data().toString(), answer.mid(8, 6));
            QCOMPARE(model->index(100, 2).data().toString(), answer.right(2));
            for (int column : {0, 1, 2})
                QCOMPARE(background(*window, 100, column), QColor(0xFF, 0xFF, 0x00));
            // Entry by hand fills only the period, the digits and the last position of the new
            // row. An import or an update also shows the hits in the distribution columns.
            QVERIFY(model->index(100, 40).data().isNull()); // no distribution until the next start
            const std::string line = shell::ReadIniValue("h", year.toStdString(), path);
            QVERIFY(QString::fromStdString(line).endsWith(group));
            // The 2020 line held 100 draws and now has 101 * 8 = 808 characters. A new year begins
            // a line of its own with a single draw, eight characters.
            if (year == QLatin1String("2020"))
                QCOMPARE(line.size(), std::size_t(101 * 8));
            else
                QCOMPARE(line.size(), std::size_t(8));
            const draws::DrawHistory reloaded = draws::loadHistory(path);
            QCOMPARE(reloaded.size(), std::size_t(101));
            QCOMPARE(qs(reloaded.back().period), answer.left(7));
            return;
        }
        // A refused entry plays the error sound once, a cancelled one none. Rows that end with a
        // stored draw have already returned above.
        QCOMPARE(platform.sounds, message.isEmpty() ? QStringList{} : QStringList{QStringLiteral("error")});
        QCOMPARE(model->rowCount(), 100);
        QVERIFY(shell::readFileBytes(path) == fileBefore);
    }

    // The grey absence counts of the older rows stay when draws are appended, by hand
    // or by an import; the new rows are drawn as their command leaves them.
    void olderRowsKeepTheirCellsWhenDrawsAreAppended() {
        AppFixture fixture;
        fixture.writeHistory(100);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        app::HistoryModel* model = window->historyModel();
        // Joins the text and the background colour of each cell in the ten newest old rows. It
        // reads the model on every call, so the same lambda serves before and after each change.
        auto snapshot = [model] {
            QStringList texts;
            for (int row = 90; row < 100; ++row)
                for (int column = 0; column < draws::kHistoryColumnCount; ++column)
                    texts << model->index(row, column).data().toString() +
                                 model->index(row, column).data(Qt::BackgroundRole).value<QColor>().name();
            return texts;
        };
        const QStringList before = snapshot();
        // The new draws hit columns whose older cells show counts: every digit of
        // position 1 that the newest draw does not hold.
        const draws::DrawRecord newest = model->grid().history().back();
        // The digit after the newest one, with 9 wrapping to 0: if position 1 last drew 9, this is
        // 0 and the entry becomes "2020101 000000 03". Its column shows an absence count in row
        // 99, which the new hit must not wipe out.
        const char other = char('0' + (newest.digits[0] - '0' + 1) % 10);
        const int column = draws::distributionColumn(1, other - '0');
        QVERIFY(!model->index(99, column).data().toString().isEmpty());

        platform.nameAnswer = QStringLiteral("2020101 ") + QChar::fromLatin1(other) + QStringLiteral("00000 03");
        rightClickCell(*window, 99, draws::kDigitsColumn);
        QCOMPARE(model->rowCount(), 101);
        QCOMPARE(snapshot(), before);

        const QString file = fixture.qpath("draws.txt");
        QVERIFY(shell::writeFileAtomic(file.toStdString(), std::string("2020102 ") + other + "11111 14\n"));
        window->importCommand()->importFile(file);
        QCOMPARE(model->rowCount(), 102);
        QCOMPARE(snapshot(), before);
        // Unlike the row typed in by hand, the imported row shows its hit in the distribution; the
        // neighbouring column, which was not hit, stays without data.
        QCOMPARE(model->index(101, column).data().toString(), QString(QChar::fromLatin1(other)));
        QCOMPARE(background(*window, 101, 40), QColor(0xFF, 0xFF, 0x00));
        QVERIFY(model->index(101, column + 1).data().isNull());
    }

    // 开奖数据 -> 从文件导入开奖数据…: what was appended and refused is shown, the grid,
    // the caption and the file follow, and a gap stays in status panel 4 until filled.
    // Status panel 4 follows every change of the history: a gap the import found goes
    // once the draw is typed in by hand, and what stays is the stale-data notice.
    void historyNoticeFollowsEveryChange() {
        AppFixture fixture;
        fixture.writeHistory(100); // 2020001 .. 2020100
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // Works the notice out afresh from the grid and the fake clock at each call, because its
        // text names the newest draw and so changes with every draw added.
        const auto stale = [&] {
            return qs(draws::staleHistoryText(window->historyModel()->grid().history(), platform.now()));
        };
        QVERIFY(stale().startsWith(QStringLiteral("开奖数据可能已过期：最新为2020100期，约缺")));
        QCOMPARE(window->statusText(4), stale());

        const QString file = fixture.qpath("draws.txt");
        // 2020103 does not follow 2020101, so only the first line is stored: 101 rows, with
        // 2020102 named as missing.
        QVERIFY(shell::writeTextFile(file.toStdString(), "2020101 111111 01\n2020103 333333 03\n"));
        window->importCommand()->importFile(file);
        QCOMPARE(window->historyModel()->rowCount(), 101);
        QCOMPARE(window->statusText(4), QStringLiteral("2020年缺少第102期"));

        // The typed draw closes the gap, which makes 102 rows. 2020103 was refused earlier and
        // does not come in by itself; the panel now treats it as part of the stale history.
        platform.answers = QStringList{QStringLiteral("2020102 222222 02")};
        rightClickCell(*window, 100, draws::kDigitsColumn);
        QCOMPARE(window->historyModel()->rowCount(), 102);
        QCOMPARE(window->statusText(4), stale());
        QVERIFY(stale().contains(QStringLiteral("最新为2020102期")));
    }

    // A hand entry refused because another program appended draws meanwhile: the grid
    // then shows the file, whose newest draw the message names.
    void refusedHandEntryShowsTheFileAsItIs() {
        AppFixture fixture;
        fixture.writeHistory(100); // 2020001 .. 2020100
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The file is replaced underneath the open window, whose grid still ends at 2020100. The
        // entry must therefore be checked against the file as it is now and not against the grid.
        const draws::DrawHistory file = fixture.writeHistory(102); // 2021001 and 2021002 by another program
        // By the grid this would be a fair first draw of a new year, but the file already holds it
        // and a later one. Storing it would double the period.
        platform.answers = QStringList{QStringLiteral("2021001 111111 01")};
        rightClickCell(*window, 99, draws::kDigitsColumn);
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages.front().contains(QStringLiteral("2021002")), qPrintable(platform.messages.front()));
        // A refusal is also the moment to catch up: grid and caption take over the file's 102
        // draws, so the next attempt starts from what is really stored.
        QCOMPARE(window->historyModel()->grid().history(), file);
        QCOMPARE(window->windowTitle(), qs(draws::historyCaption("4.0.0.32", 102)));
        QCOMPARE(draws::loadHistory(fixture.path("data\\CPdata\\qxcdata.h")), file);
    }

    // Periods in the history that the calendar rules out are named in status panel 4
    // with today's date; the history is still read whole, and 删除最新一期 takes them out.
    void impossiblePeriodsAreNamedAndCanBeRemoved() {
        AppFixture fixture;
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        QVERIFY(shell::writeTextFile(
            path, qxc::testing::historyFileText(qxc::testing::numberedDraws("2024", 30)).value())); // 29 by 1 March
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        QCOMPARE(window->historyModel()->rowCount(), 30);
        QVERIFY2(window->statusText(4).startsWith(
                     QStringLiteral("按今天（2024年3月1日）每周三期开奖计，历史数据中的2024030期")),
                 qPrintable(window->statusText(4)));
        // The plausible draws stay: only the newest, 2024030, goes. FakePlatform answers the
        // question with yes.
        window->findChild<QAction*>(QStringLiteral("removeNewestDraw"))->trigger();
        QCOMPARE(window->historyModel()->rowCount(), 29);
        QVERIFY2(!window->statusText(4).contains(QStringLiteral("不可能")), qPrintable(window->statusText(4)));
    }

    void importFromAFile() {
        AppFixture fixture;
        fixture.writeHistory(100); // 2020001 .. 2020100
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        const QString risk = window->statusText(4);
        QAction* action = window->findChild<QAction*>(QStringLiteral("drsj"));
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        QCOMPARE(action->text(), QStringLiteral("从文件导入开奖数据…"));
        QCOMPARE(qobject_cast<QMenu*>(action->parent())->title(), QStringLiteral("开奖数据"));

        // GBK, newest first, a header; 2020103 is missing.
        const QString file = fixture.qpath("draws.csv");
        const std::string text = "期号,开奖号码,末位\r\n2020104,4,4,4,4,4,4,4\r\n2020102,2,2,2,2,2,2,2\r\n"
                                 "2020101,1,1,1,1,1,1,1\r\n";
        QVERIFY(shell::writeTextFile(file.toStdString(), text));
        const draws::DrawHistory history = window->historyModel()->grid().history();
        // Calls the import with the path directly, so no file dialog is involved. The draws are
        // put in order before they are checked: the file lists 2020104 first, yet 2020101 and
        // 2020102 are stored.
        window->importCommand()->importFile(file);

        QCOMPARE(window->historyModel()->rowCount(), 102);
        QCOMPARE(window->historyModel()->index(101, 0).data().toString(), QStringLiteral("2020102"));
        QCOMPARE(window->windowTitle(), qs(draws::historyCaption("4.0.0.32", 102)));
        QCOMPARE(draws::loadHistory(path).size(), std::size_t(102));
        QCOMPARE(platform.messages.size(), 1);
        const QString message = platform.messages.front();
        QVERIFY2(message.contains(QStringLiteral("导入了2期开奖数据：2020101至2020102期。")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("第2行 2020104期：前面缺期")), qPrintable(message));
        // Two draws were stored, but one was refused, and that decides the sound: "3" is kept for
        // imports where nothing was refused, as in the second file below.
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(window->statusText(4), QStringLiteral("2020年缺少第103期"));

        // The missing draw in a second file: the gap is filled, panel 4 shows its usual text.
        platform.clearRecords();
        // 2020103 now follows the stored 2020102, and 2020104, refused before, can follow in turn:
        // 102 + 2 = 104 rows.
        QVERIFY(shell::writeTextFile(file.toStdString(), "2020103 333333 03\n2020104 444444 04\n"));
        window->importCommand()->importFile(file);
        QCOMPARE(window->historyModel()->rowCount(), 104);
        QCOMPARE(window->statusText(4),
                 qs(draws::staleHistoryText(window->historyModel()->grid().history(), platform.now())));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("3")});
        QCOMPARE(draws::loadHistory(path).back().period, std::string("2020104"));

        // A file that cannot be read changes nothing.
        platform.clearRecords();
        window->importCommand()->importFile(fixture.qpath("no-such-file.txt"));
        QCOMPARE(platform.messages,
                 QStringList{qs(draws::unreadableImportFileMessage(fixture.path("no-such-file.txt")))});
        QCOMPARE(window->historyModel()->rowCount(), 104);
    }

    // A file larger than any file of draws, or a FIFO, is refused unread with its name,
    // as the CLI's import refuses it; the history stays as it was.
    void importRefusesFilesNoImportReads_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("larger than the cap") << QStringLiteral("huge") << QStringLiteral("大于64MB");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("无法读取开奖数据文件");
    }
    void importRefusesFilesNoImportReads() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        AppFixture fixture;
        fixture.writeHistory(100);
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        const auto before = shell::readFileBytes(path);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        const QString file = fixture.qpath("draws.txt");
        if (kind == QLatin1String("huge")) {
            // Draws first, then a sparse tail past the cap.
            QVERIFY(shell::writeTextFile(file.toStdString(), "2020101 111111 01\n"));
            // One byte past the limit is enough. The first line is a valid next draw, so if the
            // import read the beginning of the file before checking its size, the row count below
            // would show it.
            QVERIFY(QFile(file).resize(qint64(draws::kMaxImportFileBytes) + 1));
        } else {
            // Nobody writes to this FIFO. An ordinary blocking open would wait for a writer
            // without end and freeze the window, so the kind of file has to be recognised before
            // it is read.
            QCOMPARE(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
        }
        window->importCommand()->importFile(file);
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages.front().contains(file) && platform.messages.front().contains(said),
                 qPrintable(platform.messages.front()));
        QCOMPARE(window->historyModel()->rowCount(), 100);
        QCOMPARE(shell::readFileBytes(path), before);
    }

    // A right click over the periods pops up the grid's menu; 删除最新一期… asks, naming
    // the draw, and takes the newest draws out one by one, from the file and the grid,
    // so that a mistyped draw can be entered again.
    void removeNewestDrawFromTheMenu() {
        AppFixture fixture;
        fixture.writeHistory(100); // 2020001 .. 2020100
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        const draws::DrawHistory history = window->historyModel()->grid().history();
        auto* menu = window->findChild<QMenu*>(QStringLiteral("historyMenu"));
        QAction* remove = window->findChild<QAction*>(QStringLiteral("removeNewestDraw"));
        QVERIFY(menu && remove);
        QCOMPARE(remove->text(), QStringLiteral("删除最新一期…"));

        // Row 50 is not the newest draw: the menu opens over the whole column, while its command
        // still works on the newest draw.
        rightClickCell(*window, 50, draws::kPeriodColumn);
        QVERIFY(menu->isVisible());
        // The menu is a popup that stays open after the click returns. It is closed here so that
        // it doesn't take the events of the steps that follow.
        menu->hide();
        QVERIFY(platform.openedUrls.isEmpty() && platform.prompts.isEmpty());

        // Cancelled: nothing changes.
        platform.confirmAnswer = false;
        remove->trigger();
        QCOMPARE(platform.questions, QStringList{qs(draws::removeNewestQuestion(history[99]))});
        QVERIFY(platform.questions.front().contains(QStringLiteral("2020100")));
        QCOMPARE(draws::loadHistory(path).size(), std::size_t(100));
        QCOMPARE(window->historyModel()->rowCount(), 100);

        platform.confirmAnswer = true;
        platform.clearRecords();
        // Two triggers in a row: the second question must name 2020099, which shows that each call
        // looks up the newest draw again. 98 draws are left.
        remove->trigger();
        remove->trigger();
        QCOMPARE(platform.questions, (QStringList{qs(draws::removeNewestQuestion(history[99])),
                                                  qs(draws::removeNewestQuestion(history[98]))}));
        const draws::DrawHistory left(history.begin(), history.begin() + 98);
        QCOMPARE(draws::loadHistory(path), left);
        QCOMPARE(window->historyModel()->grid().history(), left);
        QCOMPARE(window->windowTitle(), qs(draws::historyCaption("4.0.0.32", 98)));
        QVERIFY(platform.messages.isEmpty());

        // The removed period is offered again by hand entry.
        platform.answers = QStringList{QStringLiteral("2020099 123456 07")};
        // With 98 rows left, row 97 is the newest. The entry for 2020099 is accepted because the
        // order is judged by the shortened history.
        rightClickCell(*window, 97, draws::kDigitsColumn);
        QCOMPARE(draws::loadHistory(path).back(), (draws::DrawRecord{"2020099", "123456", "07"}));
        QCOMPARE(window->historyModel()->rowCount(), 99);
        QCOMPARE(window->windowTitle(), qs(draws::historyCaption("4.0.0.32", 99)));

        // Another program changed the file meanwhile: nothing is removed, the grid follows the file.
        QVERIFY(qxc::testing::appendDraw(path, draws::DrawRecord{"2020100", "000000", "00"}));
        platform.clearRecords();
        remove->trigger();
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(draws::loadHistory(path).size(), std::size_t(100));
        // The grid goes from 99 to 100 rows although the command was to remove one: it has read
        // the file again.
        QCOMPARE(window->historyModel()->rowCount(), 100);
    }

    // The first draw of a new year while the old year seems to end early is asked
    // about, by hand entry and by import; the old year's missing draws can still be
    // added afterwards, and its line grows.
    void newYearWhileTheOldOneLacksDrawsAsks() {
        AppFixture fixture;
        fixture.writeHistory(100); // 2020001 .. 2020100: 2020 would have about 50 more
        const std::string path = fixture.path("data\\CPdata\\qxcdata.h");
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The same function and arguments the program must use for its question; it gives a value
        // only when draws seem to be missing before the new year's first one.
        const auto unended = draws::unendedYearBefore(window->historyModel()->grid().history(), "2021001");
        QVERIFY(unended && unended->year == 2020 && unended->missing > 40);
        const QString question = qs(draws::yearEndQuestion(*unended));
        QVERIFY(question.startsWith(QStringLiteral("2020年似乎还缺约")));

        // Hand entry: "no" stores nothing.
        platform.confirmAnswer = false;
        platform.answers = QStringList{QStringLiteral("2021001 111111 01")};
        rightClickCell(*window, 99, draws::kDigitsColumn);
        QCOMPARE(platform.questions, QStringList{question});
        QCOMPARE(draws::loadHistory(path).size(), std::size_t(100));

        // Import: "no" takes the old year's draws and refuses the new year's.
        const QString file = fixture.qpath("draws.txt");
        // One draw continues 2020, the other begins 2021. The answer "no" applies to the second
        // alone, so a single question can lead to a partly successful import.
        QVERIFY(shell::writeTextFile(file.toStdString(), "2020101 101010 01\n2021001 111111 01\n"));
        platform.clearRecords();
        window->importCommand()->importFile(file);
        QCOMPARE(platform.questions.size(), 1);
        QCOMPARE(draws::loadHistory(path).back().period, std::string("2020101"));
        QVERIFY2(platform.messages.front().contains(QStringLiteral("第2行 2021001期：新一年的数据没有导入")),
                 qPrintable(platform.messages.front()));

        // "yes" begins the new year.
        platform.confirmAnswer = true;
        platform.clearRecords();
        // The same file again. 2020101 is already stored, so only 2021001 is left to take, and
        // with "yes" it begins the new line.
        window->importCommand()->importFile(file);
        QCOMPARE(platform.questions.size(), 1);
        QCOMPARE(draws::loadHistory(path).back().period, std::string("2021001"));

        // 2020102 continues 2020 after 2021 began: the file's and the grid's 2020 line grows.
        platform.clearRecords();
        // The newest draw is now 2021001, yet 2020102 is accepted as the next of its own year. No
        // question comes up, since no new year begins.
        platform.answers = QStringList{QStringLiteral("2020102 121212 02")};
        rightClickCell(*window, 101, draws::kDigitsColumn);
        QVERIFY(platform.questions.isEmpty());
        QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.join(QLatin1Char('\n'))));
        const draws::DrawHistory reloaded = draws::loadHistory(path);
        QCOMPARE(reloaded.size(), std::size_t(103));
        // The draw is put in its place in time and not at the end: 2020102 takes index 101, and
        // 2021001 moves to 102. The grid must make the same insertion in the middle.
        QCOMPARE(reloaded[101], (draws::DrawRecord{"2020102", "121212", "02"}));
        QCOMPARE(reloaded[102].period, std::string("2021001"));
        QCOMPARE(window->historyModel()->grid().history(), reloaded);
        QCOMPARE(window->historyModel()->index(101, 0).data().toString(), QStringLiteral("2020102"));
    }

    void rightClickElsewhereOpensTheDistributionPage() {
        AppFixture fixture;
        fixture.writeHistory(30);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);

        // Without a host there is no page to open, so the click leads to the same offer of the
        // network settings as an update without a host.
        rightClickCell(*window, 29, 40); // no host yet
        QCOMPARE(platform.questions,
                 QStringList{qs(shell::networkSettingsOffer(shell::missingHostAdvice(shell::HostSetting::Results)))});
        QVERIFY(platform.openedUrls.isEmpty());
        platform.questions.clear();

        // Written while the window is already open: the host is looked up at each click, so new
        // settings apply without a restart.
        fixture.setSetting("results_host", "127.0.0.1:8443");
        platform.clearRecords();
        rightClickCell(*window, 29, draws::kLastColumn);
        rightClickCell(*window, 10, 50);
        sendMouse(window->historyView()->viewport(), QEvent::MouseButtonRelease,
                  window->historyView()->visualRect(window->historyModel()->index(29, 1)).center(), Qt::LeftButton);
        const QString page = QStringLiteral("https://127.0.0.1:8443/plot/7xc-hmfb.html");
        // Exactly two entries: one for each right click, whatever the row or column, and none for
        // the left click sent after them.
        QCOMPARE(platform.openedUrls, QStringList({page, page}));
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(platform.prompts.isEmpty()); // neither these columns nor the left button ask
        QCOMPARE(window->historyModel()->rowCount(), 30);
    }

    void hoverWidensOverTheNewestPeriods() {
        AppFixture fixture;
        fixture.writeHistory(100);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The width in pixels is kept beside the twips so that the test also shows the widget
        // itself growing and shrinking, not only the stored number.
        const int narrowPixels = window->historyView()->width();

        hoverCell(*window, 99, draws::kPeriodColumn); // the newest draw
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
        QVERIFY(window->historyView()->width() > narrowPixels);
        // Its horizontal scroll bar takes room, and the newest row stays whole above it.
        QApplication::processEvents();
        QTableView* view = window->historyView();
        QVERIFY(view->horizontalScrollBar()->isVisible());
        const QRect newest = view->visualRect(view->model()->index(99, draws::kPeriodColumn));
        QVERIFY2(view->viewport()->rect().contains(newest),
                 qPrintable(QStringLiteral("%1 in %2").arg(newest.bottom()).arg(view->viewport()->height())));
        // Only the period column decides the width. Moving across another column, even over an old
        // row, leaves the grid as it is, so the player can move into the widened part.
        hoverCell(*window, 10, draws::kDigitsColumn); // another column keeps it
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
        // Rows 81 to 99 are the 19 newest of 100 draws, and over their periods the grid widens;
        // row 80 lies just outside and narrows it again. The two calls test both sides of this
        // edge.
        hoverCell(*window, 80, draws::kPeriodColumn); // draw 81: the 20th newest
        QCOMPARE(window->historyWidthTwips(), draws::kNarrowWidthTwips);
        QCOMPARE(window->historyView()->width(), narrowPixels);
        hoverCell(*window, 81, draws::kPeriodColumn); // draw 82: the 19th newest
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
        hoverHeader(*window, draws::kPeriodColumn);
        QCOMPARE(window->historyWidthTwips(), draws::kNarrowWidthTwips);
    }

    void shortHistoryWidensEvenOverTheHeader() {
        AppFixture fixture;
        fixture.writeHistory(18);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // With 18 draws, fewer than the 19 that widen the grid, every row counts as one of the
        // newest, and here even the header widens it. With 100 draws the header narrows it.
        hoverHeader(*window, draws::kPeriodColumn);
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
        hoverCell(*window, 0, draws::kPeriodColumn);
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
    }
};

} // namespace

// Creates the QApplication that the widgets need and runs the private slots in the order they are
// declared, initTestCase first, each test once per row of its _data slot. The moc file is included
// below because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(UpdateTest)
#include "support/historytext.h"
#include "tst_update.moc"
