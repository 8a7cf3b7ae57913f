// The ways the player reaches the network settings and sees what the network does:
// the 网络设置 page (checks, saving, 测试连接 against a local HTTPS server), the
// update's progress and failures, a browser that does not open, and the dialogs'
// buttons in Chinese. Nothing leaves 127.0.0.1.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/draws/dataupdate.h"
#include "app/draws/historymodel.h"
#include "app/shell/cpqxc.h"
#include "app/shell/networksettingsdialog.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "appfixture.h"
#include "core/draws/historyfile.h"
#include "core/shell/hostsettings.h"
#include "core/shell/settingsadvice.h"
#include "core/shell/textfile.h"
#include "fakeplatform.h"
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

// Drives the main window through its widgets and actions while FakePlatform records questions,
// messages, sounds and opened addresses; the tests then compare those records, the settings page
// and the stored settings with what is expected. initTestCase comes first and fills the members
// that the server tests share: the certificate, its CA file and the real draws. Tests that need a
// window build their own fixture and platform, and write history and settings before starting it.
// Commands that block until they finish are observed from single-shot timers armed beforehand.
class NetworkTest : public QObject {
    Q_OBJECT

private:
    TestCertificate m_certificate;
    QString m_caFile;
    draws::DrawHistory m_realDraws;

    // Cuts a stretch out of the draws loaded by initTestCase, so the served page, the local
    // history and the expected number of missing draws all come from the same data.
    draws::DrawHistory between(const std::string& after, const std::string& upTo) const {
        return qxc::testing::drawsBetween(m_realDraws, after, upTo);
    }

    // Gives the fixture a local history whose newest draw is the given one. Callers run it before
    // startQuietWindow. It returns void because QVERIFY leaves the enclosing function with a plain
    // return.
    void writeHistoryUpTo(AppFixture& fixture, const std::string& newest) {
        const draws::DrawHistory history = between("", newest);
        QVERIFY(shell::writeTextFile(fixture.path("data\\CPdata\\qxcdata.h"),
                                     qxc::testing::historyFileText(history).value()));
    }

    // Opens the page as the player does, through the button on the settings frame, then finds it
    // by object name among the window's children. The click returns while the page is still open,
    // so tests can go on working with it. The result is null when no page was made, which callers
    // check first.
    static app::NetworkSettingsDialog* openPage(app::CPqxc& window) {
        window.settingsFrame()->networkButton()->click();
        return window.findChild<app::NetworkSettingsDialog*>(QStringLiteral("NetworkSettings"));
    }

    // The texts of the buttons of the modal dialog that code opens, which is then closed.
    static QStringList buttonsOfModal(const std::function<void()>& code) {
        QStringList texts;
        // Armed before code() runs, because code() does not return until its dialog closes; the
        // timer fires inside the dialog's own event loop. If no modal widget is up by then, the
        // list stays empty and the caller's comparison fails.
        QTimer::singleShot(100, [&texts] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible())
                    texts << button->text();
            // Queued, so the dialog is rejected only after this callback has returned to the event
            // loop. Closing it is what lets code() return.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        code();
        // The order of dialog buttons varies with the platform's style, so the texts are sorted to
        // compare equal everywhere. QString order goes by code unit: 取消 (U+53D6) comes before 确定
        // (U+786E), the order the expected lists use.
        texts.sort();
        return texts;
    }

private slots:
    // Qt Test calls this once before the test functions. A skip or a failure here keeps them all
    // from running, so they can use the certificate and the draws without checking them again.
    void initTestCase() {
        QString why;
        if (!m_certificate.make(&why))
            QSKIP(qPrintable(why));
        m_caFile = m_certificate.caFile();
        const auto real = qxc::testing::readRealDraws();
        QVERIFY(real);
        m_realDraws = *real;
    }

    void pageChecksAndSavesTheSettings() {
        AppFixture fixture;
        fixture.writeHistory(30);
        // Stored before the window starts, so that the box can be seen to show the saved value
        // when the page opens.
        fixture.setSetting("results_host", "old.example");
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        app::NetworkSettingsDialog* page = openPage(*window);
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QCOMPARE(page->box("results_host")->text(), QStringLiteral("old.example"));

        // Each box refuses what reading the settings would drop, and 确定 waits for it.
        const struct {
            // Each row puts a refused text and then an accepted one into the same box. The
            // accepted text stays there, so the last row for a key decides what is saved at the
            // end: net_timeout takes 30 and then 3600, and 3600 is expected in the file.
            const char* key;
            const char* bad;
            const char* good;
        } cases[] = {
            {"results_host", "https://x.example/path", "127.0.0.1:8443"},
            {"prize_host", "a b", "prize.example"},
            {"update_host", "user@host", "update.example:444"},
            {"site_url", "ftp://x.example", "https://www.example.com/qxc"},
            {"update_key", "not a key", "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="},
            {"net_timeout", "0", "30"},
            {"net_timeout", "abc", "3600"},
        };
        // The layout stays as it is: no box shrinks or moves, the dialog keeps its size
        // and place while problems come and go and a host is typed key by key.
        const QRect place = page->geometry();
        // The geometry of each box while no problem is shown, taken as the reference for
        // layoutKept.
        QMap<QLineEdit*, QRect> boxes;
        for (QLineEdit* box : page->findChildren<QLineEdit*>())
            boxes[box] = box->geometry();
        // Pending events are processed first, since Qt applies layout changes through posted
        // events; comparing at once could miss a shift still to come. Besides holding its place,
        // each box must be at least 420 pixels wide.
        const auto layoutKept = [&] {
            QApplication::processEvents();
            bool kept = page->geometry() == place;
            for (auto it = boxes.begin(); it != boxes.end(); ++it)
                kept = kept && it.key()->geometry() == it.value() && it.value().width() >= 420;
            return kept;
        };
        for (const auto& c : cases) {
            QLineEdit* box = page->box(c.key);
            QVERIFY2(box, c.key);
            box->setText(QString::fromUtf8(c.bad));
            QVERIFY2(!page->saveButton()->isEnabled(), c.bad);
            // The label under a box is named after its key, for example net_timeout_problem.
            const QLabel* problem = page->findChild<QLabel*>(QString::fromUtf8(c.key) + QStringLiteral("_problem"));
            QVERIFY(problem->isVisibleTo(page));
            QVERIFY(!problem->text().isEmpty());
            QVERIFY2(layoutKept(), c.bad);
            box->setText(QString::fromUtf8(c.good));
            QVERIFY2(page->saveButton()->isEnabled(), c.good);
            QVERIFY(problem->text().isEmpty());
            QVERIFY2(layoutKept(), c.good);
        }
        // Typing sends the host through the check one character at a time, with unfinished texts
        // on the way. It ends on the value the table had left there, which the saved settings are
        // compared with below.
        page->box("results_host")->clear();
        QTest::keyClicks(page->box("results_host"), QStringLiteral("127.0.0.1:8443"));
        QVERIFY(layoutKept());
        // A relative name, expected back from readHostSettings as a full path inside the fixture's
        // folder.
        page->box("ca_file")->setText(QStringLiteral("ca.pem"));
        page->saveButton()->click();
        QVERIFY(!page->isVisible());
        const shell::HostSettings saved = shell::readHostSettings(fixture.appDir());
        QCOMPARE(saved.resultsHost, std::string("127.0.0.1:8443"));
        QCOMPARE(saved.prizeHost, std::string("prize.example"));
        QCOMPARE(saved.updateHost, std::string("update.example:444"));
        QCOMPARE(saved.siteUrl, std::string("https://www.example.com/qxc"));
        QCOMPARE(saved.updateKey, std::string("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="));
        QCOMPARE(saved.netTimeoutSeconds, 3600);
        QCOMPARE(saved.caFile, fixture.path("ca.pem"));
        // The window's own settings in the same file are kept.
        QVERIFY(!fixture.setting("w").empty());
    }

    // Runs the connection test on values present only in the page's boxes, first against a server
    // that answers with a results page and then against one that answers not found.
    void testConnectionReportsWhatThePageHolds() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        // The page served reaches back into 2023 and ends at 2024010, while the local history
        // stops at 2023148. The two overlap, so the report has to tell draws already held from
        // missing ones.
        https->body = qxc::testing::resultsPage(between("2023140", "2024010"));
        AppFixture fixture;
        writeHistoryUpTo(fixture, "2023148");
        FakePlatform platform; // today is in 2024
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        app::NetworkSettingsDialog* page = openPage(*window);
        QVERIFY(page);
        QVERIFY(!page->testButton()->isEnabled()); // no host yet: nothing to contact
        page->box("results_host")->setText(https->host());
        page->box("ca_file")->setText(m_caFile);
        QVERIFY(page->testButton()->isEnabled());
        // The click returns only when the test has finished, so the result can be read on the next
        // line.
        page->testButton()->click();
        const QString found = page->testResult();
        QVERIFY2(found.contains(QStringLiteral("连接成功")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("2024年的开奖数据10期，最新一期为2024010期")), qPrintable(found));
        // Counted from the real draws rather than written as a number, so it follows the data if
        // the numbering around the turn of the year differs.
        const int missing = int(between("2023148", "2024010").size());
        QVERIFY2(found.contains(QStringLiteral("本机缺少其中%1期").arg(missing)), qPrintable(found));
        QVERIFY(!QFileInfo::exists(fixture.qpath("temp.txt")));
        // Testing saves nothing.
        QVERIFY(fixture.setting("results_host").empty());

        // The result speaks of the settings tested: an edit of any box takes it away.
        page->box("results_host")->setText(https->host() + QStringLiteral("0"));
        // The added digit only makes the text differ from the host tested; this altered address is
        // never contacted.
        QVERIFY(page->testResult().isEmpty());
        page->box("results_host")->setText(https->host());

        // While the timeout cannot be used, the test cannot be started.
        for (const char* timeout : {"0", "abc", "3601"}) {
            // 3601 lies just past the largest accepted value, 3600, which
            // pageChecksAndSavesTheSettings saves.
            page->box("net_timeout")->setText(QString::fromLatin1(timeout));
            QVERIFY2(!page->testButton()->isEnabled(), timeout);
        }
        page->box("net_timeout")->setText(QStringLiteral("30"));
        QVERIFY(page->testButton()->isEnabled());

        https->answer = LocalHttpsServer::Answer::NotFound;
        page->testButton()->click();
        // Only the opening words are compared, as the reason that follows them is not part of this
        // check.
        QVERIFY2(page->testResult().startsWith(QStringLiteral("连接失败：")), qPrintable(page->testResult()));
        page->box("net_timeout")->setText(QString());
        QVERIFY(page->testResult().isEmpty());
    }

    // A missing setting offers the page where it is made: OK opens it, Cancel does not,
    // for each command that needs one.
    void missingSettingOffersThePage_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("field");
        // Three commands with two answers each make six rows, named like "gx ok" and "gx cancel".
        // The field is the key of the setting that the command lacks.
        for (const auto& [action, field] :
             {std::pair{"gx", "results_host"}, std::pair{"sjrj", "update_host"}, std::pair{"wz", "site_url"}}) {
            QTest::newRow((std::string(action) + " ok").c_str())
                << QString::fromLatin1(action) << true << QString::fromLatin1(field);
            QTest::newRow((std::string(action) + " cancel").c_str())
                << QString::fromLatin1(action) << false << QString::fromLatin1(field);
        }
    }
    void missingSettingOffersThePage() {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        QFETCH(QString, field);
        AppFixture fixture;
        fixture.writeHistory(30);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // Set before the trigger, because the question is asked and answered while the action
        // runs.
        platform.confirmAnswer = answer;
        window->findChild<QAction*>(action)->trigger();
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(platform.questions.size(), 1);
        QVERIFY(platform.questions[0].contains(QStringLiteral("“网络设置”")));
        QVERIFY(platform.questions[0].endsWith(qs(shell::kOpenNetworkSettingsQuestion)));
        QVERIFY(!platform.questions[0].contains(QStringLiteral("sz.ini")));
        auto* page = window->findChild<app::NetworkSettingsDialog*>(QStringLiteral("NetworkSettings"));
        // After Cancel the page may be absent or merely hidden; both count as not opened.
        QCOMPARE(page != nullptr && page->isVisible(), answer);
        // focusWidget() names the child that holds the focus within the page even when the window
        // system has not made the page active, which hasFocus() would require.
        if (page) // the field to fill holds the focus
            QCOMPARE(page->focusWidget(), page->box(app::us(field)));
    }

    // The server stalls, so the download lasts until the two-second timeout ends it. That leaves
    // time to look at the window halfway, and the same run then shows how a failed update is told.
    void updateShowsProgressAndCannotStartTwice() {
        auto https = LocalHttpsServer::start(m_certificate);
        QVERIFY(https);
        https->answer = LocalHttpsServer::Answer::Stall;
        AppFixture fixture;
        writeHistoryUpTo(fixture, "2023148");
        fixture.setSetting("results_host", https->host().toStdString());
        fixture.setSetting("ca_file", m_caFile.toStdString());
        fixture.setSetting("net_timeout", "2");
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        const QString before = window->statusText(1);
        QAction* update = window->findChild<QAction*>(QStringLiteral("gx"));
        QAction* button = window->findChild<QAction*>(QStringLiteral("Toolbar1_2"));

        QString during;
        // The starting values are the failing ones: if the timer never fired during the update,
        // the checks below would fail instead of passing unnoticed.
        bool enabledDuring = true, paintedDuring = false;
        // Fires at 700 ms, inside the event loop that runs during the update and well before the
        // timeout of 2 seconds. It must be armed first, since trigger() returns only when the
        // update is over.
        QTimer::singleShot(700, [&] {
            during = window->statusText(1);
            // True if either the menu action or the toolbar button is still enabled, so the check
            // below demands that both are disabled.
            enabledDuring = update->isEnabled() || button->isEnabled();
            paintedDuring = window->historyView()->updatesEnabled();
        });
        update->trigger();

        QVERIFY2(during.startsWith(QStringLiteral("正在下载开奖数据…")), qPrintable(during));
        QVERIFY(!enabledDuring);
        QVERIFY(paintedDuring);
        // The progress text is gone and the earlier status text is back, although the update
        // failed.
        QCOMPARE(window->statusText(1), before);
        QVERIFY(update->isEnabled() && button->isEnabled());
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages[0].startsWith(QStringLiteral("无法下载开奖数据：")),
                 qPrintable(platform.messages[0]));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
    }

    void aBrowserThatDoesNotOpenIsTold() {
        AppFixture fixture;
        fixture.writeHistory(30);
        fixture.setSetting("site_url", "https://www.example.com/");
        FakePlatform platform;
        // The fake platform reports that the browser did not open. The address is still recorded
        // as passed on, and the player gets one message naming it, with the error sound.
        platform.openAnswer = false;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        window->visitSiteCommand();
        QCOMPARE(platform.openedUrls, QStringList{QStringLiteral("https://www.example.com/")});
        QCOMPARE(platform.messages,
                 QStringList{app::browserNotOpenedMessage(QStringLiteral("https://www.example.com/"))});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
    }

    void dialogButtonsAreChinese() {
        // The real platform class, not the fake, because its own dialogs are under test. Each call
        // blocks until buttonsOfModal rejects the dialog.
        app::QtPlatform platform(QString{});
        QCOMPARE(buttonsOfModal([&] { platform.inform(nullptr, QStringLiteral("消息")); }),
                 QStringList{QStringLiteral("确定")});
        QCOMPARE(buttonsOfModal([&] { platform.confirm(nullptr, QStringLiteral("问题")); }),
                 QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
        QCOMPARE(buttonsOfModal([&] { platform.ask(nullptr, QStringLiteral("姓名"), QString(), QString()); }),
                 QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    }
};

} // namespace

// Stands outside the unnamed namespace because it defines main(), which must be global; the class
// is still visible here, in the same source file. The moc output is included after it because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(NetworkTest)
#include "support/historytext.h"
#include "tst_network.moc"
