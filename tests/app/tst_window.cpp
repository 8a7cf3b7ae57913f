// The main window driven as a user would: start-up and exit on a temporary program
// directory, the statistics command, and the result grid's mouse and wheel.

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include <sys/stat.h>

#include "app/draws/historymodel.h"
#include "app/shell/cpqxc.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/views/numberpanel.h"
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "appfixture.h"
#include "core/draws/historygrid.h"
#include "core/shell/elapsed.h"
#include "core/shell/settingskeys.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/views/analysisstate.h"
#include "core/views/layoutkeys.h"
#include "fakeplatform.h"
#include "support/buildpaths.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using stats::StatRow;

namespace {

QStringList strings(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Fills the nine columns of a result row. Only the mark, the form, the wanted value and the order
// key vary, and the item text is derived from the form: "b" gives "项b". The other columns are the
// same in every row, so a test that sorts or compares rows depends on the four arguments alone.
StatRow row(std::string mark, std::string form, std::string wanted, std::string orderKey) {
    return StatRow{{mark, form, "项" + form, wanted, "1500000", "2", "3", "3★4★3", orderKey}};
}

// Four rows whose 组合形态 text order differs from their order keys.
std::vector<StatRow> sortFixture() {
    // The wanted values 9, 100, 10 and 2 are chosen so that sorting by number and by text differ:
    // descending by value gives d, a, b, c, while descending by text would give b, c, d, a.
    // Descending by order key gives b, d, a, c, which is also the order the rows are listed in.
    return {row("", "b", "9", "00004"), row("", "d", "100", "00003"), row("", "a", "10", "00002"),
            row("", "c", "2", "00001")};
}

// A file's inode and modification time (nanoseconds): a file written again, even with
// the same bytes, gets a new one.
std::pair<ino_t, long long> identity(const std::string& path) {
    struct stat info {};
    // A file that cannot be examined gets a fixed pair, so two lookups of a missing file compare
    // equal, and a lookup before the file exists differs from one after.
    if (::stat(path.c_str(), &info) != 0)
        return {0, -1};
    // Seconds and nanoseconds are joined into one number, so 2 s and 5 ns become 2000000005. The
    // LL literal makes the product 64 bits wide, which whole seconds times a billion needs.
    return {info.st_ino, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

// The order keys run against the wanted values: with a count of 10 the first row has wanted 0 and
// key 00010, the last has wanted 9 and key 00001. Marks start out empty, so any mark found later
// was set by the test.
std::vector<StatRow> manyRows(int count) {
    std::vector<StatRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(row("", "形态" + std::to_string(i), std::to_string(i), shell::zeroPadded(count - i, 5)));
    return rows;
}

// Keeps the order of the rows, so comparing the result with a list of names checks a sort or a
// restore without looking at the other columns.
QStringList forms(const std::vector<StatRow>& rows) {
    QStringList texts;
    for (const StatRow& r : rows)
        texts << qs(r[stats::Form]);
    return texts;
}

// Gives one entry for each model row, empty ones included, so entry 0 is the mark of the row the
// clicks call row 1.
QStringList marks(const app::ResultModel& model) {
    QStringList texts;
    for (const StatRow& r : model.rows())
        texts << qs(r[stats::Mark]);
    return texts;
}

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The helpers stand outside the slots section so that they are not run as tests. Every
// test makes its own fixture and platform, so no files or records pass between them. Both are
// declared before the window and so outlive it, which matters because the window reports to the
// platform and works in the fixture's directory.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // A started, shown window 1600 x 900 pixels in a program directory with a user.
    std::unique_ptr<app::CPqxc> start(AppFixture& fixture, FakePlatform& platform) {
        // The tests check the returned pointer themselves, because a failing QVERIFY inside a
        // helper would return from the helper only and let the test run on.
        return qxc::testing::startWindow(fixture, platform);
    }

    // Rows count from 1 here, as in the chart row, while the model counts from 0: row 2 is model
    // row 1. The point is in viewport coordinates, so clicks have to go to the view's viewport and
    // not to the view, whose header would shift them.
    QPoint cellCentre(app::CPqxc& window, int row, int column) {
        QTableView* view = window.resultView();
        return view->visualRect(window.resultModel()->index(row - 1, column)).center();
    }

    void clickHeader(app::CPqxc& window, int column, Qt::MouseButton button = Qt::LeftButton) {
        QHeaderView* header = window.resultView()->horizontalHeader();
        // The section's viewport position already allows for scrolling. A section at 200 that is
        // 80 wide is clicked at 240, well away from its edges, where a press would take hold of
        // the resize handle instead of sorting.
        const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        QTest::mouseClick(header->viewport(), button, Qt::NoModifier, point);
    }

private slots:
    void firstStart_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("name given") << QStringLiteral("张三");
        // An empty answer stands for a cancelled prompt, and firstStart chooses its expectations
        // by that emptiness.
        QTest::newRow("prompt cancelled") << QString();
    }
    void firstStart() {
        QFETCH(QString, answer);
        AppFixture fixture;
        FakePlatform platform;
        // The answer has to be in place before load, which is where the prompt appears.
        platform.nameAnswer = answer;
        app::CPqxc window(fixture.appDir(), platform);
        const bool started = window.load();

        // The user is asked exactly once, whether the name is given or the prompt is cancelled.
        QCOMPARE(platform.prompts, QStringList{qs(shell::kUserPrompt)});
        const std::string userFile = fixture.path("data\\SheZhi.ini");
        if (answer.isEmpty()) {
            QVERIFY(!started);
            // Cancelling must leave no trace: neither the user file nor the data folder exists, so
            // the next start is again a first start.
            QVERIFY(!shell::fileExists(userFile));
            QVERIFY(!QFileInfo::exists(fixture.qpath("data\\qxc")));
            QVERIFY(platform.sounds.isEmpty());
            return;
        }
        QVERIFY(started);
        QCOMPARE(qs(shell::ReadIniValue("system", "user", userFile)), answer);
        QVERIFY(QFileInfo(fixture.qpath("data\\qxc")).isDir());
        // No run has written a result file yet, so the form list holds just the entry that stands
        // for all forms.
        QCOMPARE(window.formList()->count(), 1);
        QCOMPARE(window.formList()->item(0)->text(), qs(stats::kAllFormsEntry));
        // No saved state: one empty result row, the no-data text; the regrouping of a
        // first start then asks for a run in panel 2.
        QCOMPARE(window.resultModel()->rowCount(), 1);
        QCOMPARE(window.statusText(3), qs(views::kNoDataShownText));
        QCOMPARE(window.statusText(2), qs(stats::kRegroupedCutoffText));
        const stats::RandomGroupings groupings = stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini"));
        for (const std::string& grouping : groupings)
            QVERIFY2(stats::isValidGrouping(grouping), grouping.c_str());
        // Only the part up to the seconds is compared, which leaves the milliseconds of the start
        // free.
        QVERIFY(window.statusText(1).startsWith(QStringLiteral("■启动用时：0 小时 0 分 0 秒 ")));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("中国体育彩票七星彩Velqor V4.0.0.32--共有历史数据 0 期"));
    }

    // The test goes through two windows on one directory. The first starts from a prepared state,
    // is changed by hand and closed; the files are then checked; the second has to show what the
    // first one held when it closed.
    void exitWritesKeysInOrderAndRestartRestores() {
        AppFixture fixture;
        fixture.setUser("李四");
        fixture.writeHistory(30);
        views::AnalysisState saved;
        saved.cutoffText = "★统计截止期号：2020030";
        saved.shownText = "▲当前显示项目：全部形态 共4条";
        saved.ticketNames = {"2020031期完全投单1", "2020031期随机投单2"};
        saved.rows = sortFixture();
        QDir().mkpath(fixture.qpath("data\\qxc"));
        QVERIFY(views::writeAnalysisState(fixture.path("data\\qxc\\data"), saved));
        // Planted so that its absence after the first window's life shows the scratch file is
        // cleared away.
        QVERIFY(shell::writeTextFile(fixture.path("temp.txt"), "scratch"));
        // With groupings already stored, the start does not regroup. Regrouping would put its own
        // text into panel 2 and hide the saved cutoff text that is checked below.
        QVERIFY(stats::随机分组(fixture.path("data\\qxc\\sz.ini"))); // not a first start

        // Declared outside the block because the first window and its model are gone when the
        // second one is compared with these rows.
        std::vector<StatRow> expectedRows;
        {
            FakePlatform platform;
            auto window = start(fixture, platform);
            QVERIFY(window);
            QVERIFY(platform.prompts.isEmpty());
            QCOMPARE(window->statusText(2), qs(saved.cutoffText));
            QCOMPARE(window->statusText(3), qs(saved.shownText));
            QCOMPARE(window->ticketList()->count(), 2);
            // The saved order comes back as it was written and is not sorted at start.
            QCOMPARE(forms(window->resultModel()->rows()), strings({"b", "d", "a", "c"}));

            // Row 2 is the row "d". The sort that follows is the window's first and so descending
            // by value, which brings "d" with its 100 to the top; the mark has to travel with its
            // row.
            QTest::mouseClick(window->resultView()->viewport(), Qt::LeftButton, {}, cellCentre(*window, 2, 0));
            clickHeader(*window, stats::WantedIndex);
            // Taken after both the mark and the sort, so the restart has to bring back the two
            // together.
            expectedRows = window->resultModel()->rows();
            app::SettingsFrame* frame = window->settingsFrame();
            frame->windowBox()->setText(QStringLiteral("3"));
            frame->ticketSizeBox()->setText(QStringLiteral("20"));
            frame->showPanelBox()->setChecked(true);
            frame->noTooltipsBox()->setChecked(true);
            frame->setPlaceTwips({2100, 2400});
            window->numberPanel()->setPlaceTwips({6300, 1200});
            // The list has 75 entries, and the first and last are hidden so that a shift by one or
            // a lost end in the stored text would show.
            auto shown = window->numberPanel()->shownBalls();
            shown[0] = false;
            shown[74] = false;
            window->numberPanel()->setShownBalls(shown);
            auto captions = window->numberPanel()->captions();
            std::swap(captions[60], captions[74]); // "14" first in the last position's row
            window->numberPanel()->setCaptions(captions);
            window->formList()->setCurrentRow(0);
            // Closing writes the state and the settings. The block then ends, so the second window
            // starts with the first one destroyed.
            window->close();
        }
        QVERIFY(!shell::fileExists(fixture.path("temp.txt")));

        // Keys new to the file stand in their writing order, after the groupings.
        const std::string settings = shell::ReadTextFile(fixture.path("data\\qxc\\sz.ini"));
        // The line break in front and the equals sign behind tie the match to a whole key at the
        // start of a line, so a short key cannot be found inside a longer one or inside a value.
        // The search begins at the last grouping, which the new keys must follow.
        std::size_t previous = settings.find("\r\n随10=");
        QVERIFY(previous != std::string::npos);
        for (std::string_view key : shell::exitKeyOrder()) {
            if (key == "w")
                continue; // written before start-up by the fixture
            const std::size_t at = settings.find("\r\n" + std::string(key) + "=");
            // Each key is compared with the place of the one before it, so a missing key and a
            // swapped pair both fail, and the message names the key.
            QVERIFY2(at != std::string::npos && at > previous, std::string(key).c_str());
            previous = at;
        }
        // One character for each ball, 1 for shown and 0 for hidden: 0 at both ends and 73 times 1
        // between them make the 75 entries.
        QCOMPARE(fixture.setting("hqxz"), "0" + std::string(73, '1') + "0");
        // A caption is stored as one character, with 10 to 14 as A to E. The row from entry 60
        // read 0 to 14 before the swap, so it now starts with E for "14" and ends with 0.
        QCOMPARE(fixture.setting("hqsz").substr(60), std::string("E123456789ABCD0"));

        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        // Whole rows are compared, so the marks and the hidden order keys have to come back as
        // well as the visible texts and their order.
        QCOMPARE(window->resultModel()->rows(), expectedRows);
        // One click made one mark, so exactly one of the four rows may carry it after the restart.
        QCOMPARE(marks(*window->resultModel()).count(qs(stats::kMarkText)), 1);
        QCOMPARE(window->statusText(2), qs(saved.cutoffText));
        QCOMPARE(window->ticketList()->item(1)->text(), QStringLiteral("2020031期随机投单2"));
        app::SettingsFrame* frame = window->settingsFrame();
        QCOMPARE(frame->windowBox()->text(), QStringLiteral("3"));
        QCOMPARE(frame->ticketSizeBox()->text(), QStringLiteral("20"));
        QVERIFY(frame->showPanelBox()->isChecked());
        // isVisibleTo asks whether the panel would show along with its window, so the answer does
        // not depend on the state of the window itself.
        QVERIFY(window->numberPanel()->isVisibleTo(window.get()));
        QVERIFY(window->resultView()->toolTip().isEmpty()); // 关闭功能提示 restored
        QCOMPARE(frame->placeTwips(), QPoint(2100, 2400));
        QCOMPARE(window->numberPanel()->placeTwips(), QPoint(6300, 1200));
        QCOMPARE(window->numberPanel()->shownBalls()[74], false);
        QCOMPARE(window->numberPanel()->captions()[60], std::string("14"));
        QCOMPARE(window->formList()->currentRow(), 0);
    }

    // The exit writes the state and the settings only when they changed: what the user
    // changed is in the files afterwards, and a file without a change is left as it was
    // (same inode, same time), so that an exit after nothing flushes nothing.
    void exitWritesOnlyWhatChanged_data() {
        // Each row names one user action and tells which of the two files the exit must then
        // write. No action here touches both, so a write to the wrong file shows up.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stateWritten");
        QTest::addColumn<bool>("settingsWritten");
        QTest::newRow("nothing") << QStringLiteral("nothing") << false << false;
        QTest::newRow("a mark") << QStringLiteral("mark") << true << false;
        QTest::newRow("a sort") << QStringLiteral("sort") << true << false;
        QTest::newRow("a ticket size") << QStringLiteral("ticket size") << false << true;
        QTest::newRow("the settings frame moved") << QStringLiteral("frame") << false << true;
        QTest::newRow("a ball hidden") << QStringLiteral("ball") << false << true;
    }
    // Three starts on one directory: the first brings the files into the form an exit leaves them
    // in, the second makes the one change and is measured, the third reads the result back.
    void exitWritesOnlyWhatChanged() {
        QFETCH(QString, change);
        QFETCH(bool, stateWritten);
        QFETCH(bool, settingsWritten);
        AppFixture fixture;
        fixture.setUser("李四");
        fixture.writeHistory(30);
        views::AnalysisState saved;
        saved.cutoffText = "★统计截止期号：2020030";
        saved.shownText = "▲当前显示项目：全部形态 共4条";
        saved.rows = sortFixture();
        QDir().mkpath(fixture.qpath("data\\qxc"));
        QVERIFY(views::writeAnalysisState(fixture.path("data\\qxc\\data"), saved));
        // Stored groupings keep the first start from regrouping, which would replace the saved
        // cutoff text.
        QVERIFY(stats::随机分组(fixture.path("data\\qxc\\sz.ini")));
        {
            // One start and exit first: the files as the exit writes them.
            FakePlatform platform;
            auto window = start(fixture, platform);
            QVERIFY(window);
            // This exit adds the settings keys the prepared file does not have yet. Without it the
            // second exit would add them, and the "nothing" row would see a settings write that no
            // user change caused.
            window->close();
        }
        const std::string statePath = fixture.path("data\\qxc\\data");
        const std::string settingsPath = fixture.path("data\\qxc\\sz.ini");
        // Taken between the first exit and the second start, so a difference found later comes
        // from the second window.
        const auto state = identity(statePath);
        const auto settings = identity(settingsPath);
        // The bytes are kept besides the identities because they answer another question: the
        // identity shows that a file was written again, the bytes show that its content is
        // different. Both have to agree with the expected flag.
        const auto stateBytes = shell::readFileBytes(statePath);
        const auto settingsBytes = shell::readFileBytes(settingsPath);

        std::vector<StatRow> expectedRows;
        {
            FakePlatform platform;
            auto window = start(fixture, platform);
            QVERIFY(window);
            app::SettingsFrame* frame = window->settingsFrame();
            if (change == QStringLiteral("mark")) {
                QTest::mouseClick(window->resultView()->viewport(), Qt::LeftButton, {}, cellCentre(*window, 2, 0));
            } else if (change == QStringLiteral("sort")) {
                clickHeader(*window, stats::WantedIndex);
            } else if (change == QStringLiteral("ticket size")) {
                frame->ticketSizeBox()->setText(QStringLiteral("20"));
            } else if (change == QStringLiteral("frame")) {
                // The step is relative to the present place, so it is a real change wherever the
                // frame starts.
                frame->setPlaceTwips(frame->placeTwips() + QPoint(150, 0));
            } else if (change == QStringLiteral("ball")) {
                auto shown = window->numberPanel()->shownBalls();
                shown[3] = false;
                window->numberPanel()->setShownBalls(shown);
            }
            // Read before the close, while the model still exists, and in the "nothing" case too,
            // where the rows are those of the saved state.
            expectedRows = window->resultModel()->rows();
            window->close();
        }
        // The outcome is compared with the flag rather than just required, so a write that was not
        // needed fails as surely as one that was left out.
        QCOMPARE(identity(statePath) != state, stateWritten);
        QCOMPARE(identity(settingsPath) != settings, settingsWritten);
        QCOMPARE(shell::readFileBytes(statePath) != stateBytes, stateWritten);
        QCOMPARE(shell::readFileBytes(settingsPath) != settingsBytes, settingsWritten);
        QDir folder(fixture.qpath("data\\qxc"));
        // No file with ".data." in its name may stay behind in the folder. Names that begin with a
        // dot are listed only with the Hidden filter, and a plain "data" or "data.bak" does not
        // match.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".data.")), QStringList{});

        // Whatever was written comes back at the next start.
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        QCOMPARE(window->resultModel()->rows(), expectedRows);
        if (change == QStringLiteral("ticket size"))
            QCOMPARE(window->settingsFrame()->ticketSizeBox()->text(), QStringLiteral("20"));
        if (change == QStringLiteral("ball"))
            QVERIFY(!window->numberPanel()->shownBalls()[3]);
    }

    void minimisedExitLeavesTheWindowPlace() {
        AppFixture fixture;
        fixture.setUser("王五");
        fixture.setSetting("w", "0|300|450|18000|9000");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->showMinimized();
        // The window state changes through events, so the check is repeated while events are
        // processed; closing earlier could exit with a window not yet minimised.
        QTRY_VERIFY(window->isMinimized());
        window->close();
        // The stored place is the one from before the start: the geometry of a minimised window
        // must not replace it.
        QCOMPARE(fixture.setting("w"), std::string("0|300|450|18000|9000"));
        // This key was not set beforehand, so finding it proves that the exit did write the
        // settings and that the place was left alone on purpose.
        QCOMPARE(fixture.setting("t3"), std::string("1")); // the other keys are written
    }

    void damagedFilesKeepTheDefaults() {
        AppFixture fixture;
        fixture.setUser("赵六");
        // Each value breaks its key in a different way: "0101" has 4 of the 75 characters that
        // hqxz holds, and the 75 times Z of hqsz has the right length but no caption's character.
        // The keys are damaged together, so one bad value must not spoil the reading of the
        // others.
        const std::vector<std::pair<std::string, std::string>> damaged = {
            {"c1", "yes"},    {"c3", "2"},
            {"ch4", ""},      {"xt", "1|2"},
            {"t3", ""},       {"f1", "abc|12"},
            {"f3", "1|2|3"},  {"zst", "|"},
            {"hqxz", "0101"}, {"hqsz", std::string(75, 'Z')},
            {"xm", "99"},     {"w", "0|-90000|-90000|12000|9000"},
        };
        for (const auto& [key, value] : damaged)
            fixture.setSetting(key, value);
        // A bar in front of the form leaves the mark empty, so the first and third rows have all
        // nine columns. The row 短行 has only three and must be dropped without taking its
        // neighbours along.
        QVERIFY(shell::writeTextFile(fixture.path("data\\qxc\\data"),
                                     "★统计截止期号：2020030\r\n▲当前显示项目：全部形态 共2条\r\n\r\n"
                                     "|形态一|1|2|3|4|5|6|00002\r\n|短行|1\r\n|形态二|1|2|3|4|5|6|00001\r\n"));
        QVERIFY(shell::writeTextFile(fixture.path("data\\qxc\\all"), "|形态一|1\r\nno bar at all\r\n"));
        // The draw in the second line has too few digits, and the line after it ends in letters.
        // Reading stops at the first of them, so only one is reported.
        QVERIFY(
            shell::writeTextFile(fixture.path("data\\CPdata\\qxcdata.h"), "[h]\r\n2020=1234\r\n2021=12345614xyz\r\n"));

        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        app::SettingsFrame* frame = window->settingsFrame();
        QVERIFY(!frame->showPanelBox()->isChecked());
        QVERIFY(!frame->noTooltipsBox()->isChecked());
        // The ticket size and the count fall back to 50 and 1, the values a window without these
        // settings starts with.
        QCOMPARE(frame->ticketSizeBox()->text(), QStringLiteral("50"));
        QCOMPARE(frame->windowBox()->text(), QStringLiteral("1"));
        QCOMPARE(frame->placeTwips(), QPoint(app::SettingsFrame::kDesignLeft, app::SettingsFrame::kDesignTop));
        QVERIFY(window->numberPanel()->placeTwips() !=
                QPoint(app::NumberPanel::kDesignLeft, app::NumberPanel::kDesignTop)); // its shipped place
        for (bool shown : window->numberPanel()->shownBalls())
            QVERIFY(shown);
        QCOMPARE(window->numberPanel()->captions(), views::defaultBallCaptions());
        QCOMPARE(window->formList()->currentRow(), -1); // beyond the list: nothing selected
        // The result file's two lines are both incomplete, yet the list still has three entries,
        // counting the one for all forms.
        QCOMPARE(window->formList()->count(), 3);
        // The two whole rows keep their order in the file although their order keys run the other
        // way, 00002 before 00001.
        QCOMPARE(forms(window->resultModel()->rows()), strings({"形态一", "形态二"}));
        // A history line that is not whole draws is named, and nothing of it or after
        // it is read: the grid keeps its one empty row.
        QCOMPARE(window->historyModel()->rowCount(), 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("中国体育彩票七星彩Velqor V4.0.0.32--共有历史数据 0 期"));
        // A window place off every screen comes back onto one.
        QVERIFY(window->screen()->availableGeometry().intersects(window->geometry()));
        // The single message is the one about the history; damaged settings, state rows and result
        // lines fall back without a word.
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages.front().startsWith(QStringLiteral("开奖数据文件第2行有误：")),
                 qPrintable(platform.messages.front()));
    }

    // Settings larger than any settings file, or a FIFO at their name: the window says
    // so, naming the file, starts on the defaults and leaves the file as it was at exit.
    void unreadableSettingsAreToldAndKept_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("larger than the cap") << QStringLiteral("huge") << QStringLiteral("大于1MB");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("不是普通文件");
    }
    void unreadableSettingsAreToldAndKept() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        AppFixture fixture;
        fixture.setUser("赵六");
        fixture.writeHistory(20);
        fixture.setSetting("w", "0|0|0|24000|13500");
        // A usable value in a file that must not be read: if 20 appeared in the window, the file
        // would have been read after all.
        fixture.setSetting("xt", "20");
        const QString file = fixture.qpath("data\\qxc\\sz.ini");
        qint64 size = 0;
        if (kind == QLatin1String("huge")) {
            // One byte above the cap is the smallest size that has to be refused, so a comparison
            // that is off by one shows.
            size = qint64(shell::kMaxIniBytes) + 1;
            QVERIFY(QFile(file).resize(size)); // its keys, then a sparse tail
        } else {
            // mkfifo fails if the name is taken, so the regular file goes first. Opening a FIFO
            // for reading normally blocks until a writer appears, so a window that simply opened
            // its settings would hang here.
            QVERIFY(QFile::remove(file));
            QCOMPARE(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
        }
        // Used for the oversized file only; the FIFO is judged by its file type at the end.
        const auto before = shell::readFileBytes(fixture.path("data\\qxc\\sz.ini"));
        {
            FakePlatform platform;
            app::CPqxc window(fixture.appDir(), platform);
            // Unreadable settings do not stop the start: load succeeds, and the user gets exactly
            // one message, which names the file and the reason.
            QVERIFY(window.load());
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY2(platform.messages.front().contains(file) && platform.messages.front().contains(said),
                     qPrintable(platform.messages.front()));
            QCOMPARE(window.settingsFrame()->ticketSizeBox()->text(), QStringLiteral("50")); // the default
            // A new ticket size is a change the exit would normally write, so a file left as it
            // was comes from the refusal and not from there being nothing to save.
            window.settingsFrame()->ticketSizeBox()->setText(QStringLiteral("30"));
            // No statistics run without the groupings the file holds.
            platform.clearRecords();
            window.findChild<QAction*>(QStringLiteral("tjzh"))->trigger();
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY2(platform.messages.front().contains(file), qPrintable(platform.messages.front()));
            // The command stops before its question, so the user is not asked to confirm a run
            // that cannot take place.
            QVERIFY(platform.questions.isEmpty());
            QVERIFY(!shell::fileExists(fixture.path("data\\qxc\\all")));
            window.close();
        }
        // Looked up only after the window is gone, so that anything the exit did to the file is
        // included.
        const QFileInfo info(file);
        if (kind == QLatin1String("huge")) {
            QCOMPARE(info.size(), size);
            QCOMPARE(shell::readFileBytes(fixture.path("data\\qxc\\sz.ini")), before);
        } else {
            // If the exit had replaced the FIFO, a regular file would stand at its name.
            QVERIFY(!info.isFile() && info.exists());
        }
    }

    // A result file larger than any run's is not read for the form list: the start
    // says so, naming it, and the list holds the entry of every form alone.
    void oversizedResultFileIsTold() {
        AppFixture fixture;
        fixture.setUser("赵六");
        QDir().mkpath(fixture.qpath("data\\qxc"));
        // A complete row comes first, so a window that read even the beginning of the file would
        // list 形态一 and the count below would be 2.
        QVERIFY(shell::writeTextFile(fixture.path("data\\qxc\\all"), "|形态一|1|2|3|4|5|6|1\r\n"));
        // Growing the file leaves its first line in place and fills the rest with zeros, one byte
        // past the limit.
        QVERIFY(QFile(fixture.qpath("data\\qxc\\all")).resize(qint64(stats::kMaxResultFileBytes) + 1));
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages.front().contains(fixture.qpath("data\\qxc\\all")) &&
                     platform.messages.front().contains(QStringLiteral("大于64MB")),
                 qPrintable(platform.messages.front()));
        QCOMPARE(window->formList()->count(), 1);
    }

    // A saved state that cannot be read is moved to data.bak with a message at start,
    // and the exit's new state does not replace it; damaged random groupings are made
    // anew one by one.
    void unreadableStateIsKeptAndDamagedGroupingsRepaired() {
        AppFixture fixture;
        fixture.setUser("赵六");
        // Six blocks of ten digits joined by hyphens make 65 characters, and each block has every
        // digit once. Cut to 60 characters, five whole blocks remain and the sixth has only five
        // digits.
        const std::string valid = "0123456789-9876543210-0246813579-1357902468-5678901234-4321098765";
        fixture.setSetting("随2", valid);
        fixture.setSetting("随1", valid.substr(0, 60));
        // The length is given because the bytes contain zeros: without it the string would end
        // after two bytes instead of four.
        const std::string damaged("\xA1\xEF\x00\x00", 4);
        QVERIFY(shell::writeFileAtomic(fixture.path("data\\qxc\\data"), damaged));
        {
            FakePlatform platform;
            auto window = start(fixture, platform);
            QVERIFY(window);
            // The comparison is with the whole list, so the repair of the groupings has to pass
            // without a message of its own.
            QCOMPARE(platform.messages, QStringList{qs(views::kUnreadableStateKeptMessage)});
            window->close();
        }
        // A missing backup reads as an empty string, which differs from the damaged bytes and so
        // fails the comparison.
        QCOMPARE(shell::readFileBytes(fixture.path("data\\qxc\\data.bak")).value_or(""), damaged);
        // The exit has put a readable state at the old name while the damaged one stays in the
        // backup.
        QVERIFY(views::readAnalysisState(fixture.path("data\\qxc\\data")));
        const auto groupings = stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini"));
        // The key 随2 is entry 1, because the entries count from 0. The intact grouping is kept as
        // it was, so the repair replaces single entries and not the whole set.
        QCOMPARE(groupings[1], valid);
        for (const std::string& value : groupings)
            QVERIFY(stats::isValidGrouping(value));
    }

    // Each text must end in the same refusal, whether it is a number too small or no number at
    // all.
    void runCommandRefusesAWindowBelowOne_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("empty") << QString();
        QTest::newRow("not a number") << QStringLiteral("abc");
        QTest::newRow("rounds to zero") << QStringLiteral("0.5");
    }
    void runCommandRefusesAWindowBelowOne() {
        QFETCH(QString, text);
        AppFixture fixture;
        fixture.setUser("u");
        fixture.writeHistory(20);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        const QString cutoff = window->statusText(2);
        // Drops the sounds and messages of the start, so the exact lists below hold what the
        // command caused and nothing else.
        platform.clearRecords();
        window->settingsFrame()->windowBox()->setText(text);
        window->findChild<QAction*>(QStringLiteral("tjzh"))->trigger();
        QCOMPARE(platform.messages, QStringList{qs(stats::kZeroWindowMessage)});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        // The count is checked before the user is asked, so a refused command shows its message
        // and no question.
        QVERIFY(platform.questions.isEmpty());
        QCOMPARE(window->statusText(2), cutoff);
        QVERIFY(!shell::fileExists(fixture.path("data\\qxc\\all")));
    }

    void runCommandCancelledChangesNothing() {
        AppFixture fixture;
        fixture.setUser("u");
        fixture.writeHistory(20);
        FakePlatform platform;
        // The platform answers no to the run question.
        platform.confirmAnswer = false;
        auto window = start(fixture, platform);
        QVERIFY(window);
        // Known rows are put into the grid first, so a run that cleared or replaced them in spite
        // of the answer would be noticed.
        window->resultModel()->setRows(sortFixture());
        const QStringList status = {window->statusText(1), window->statusText(2), window->statusText(3)};
        platform.clearRecords();
        window->runStatisticsCommand();
        QCOMPARE(platform.questions, QStringList{qs(stats::kRunQuestion)});
        QVERIFY(platform.sounds.isEmpty());
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(QStringList({window->statusText(1), window->statusText(2), window->statusText(3)}), status);
        QCOMPARE(window->resultModel()->rows(), sortFixture());
        QVERIFY(!shell::fileExists(fixture.path("data\\qxc\\all")));
    }

    void runCommandFillsGridListFileAndTexts() {
        AppFixture fixture;
        fixture.setUser("u");
        // The history is kept so that the test can work out the expected result itself from the
        // same draws.
        const draws::DrawHistory history = fixture.writeHistory(150);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->setRows(sortFixture());
        // The highlight is moved away from 0 first; otherwise the check after the run would pass
        // without any reset.
        window->resultModel()->setChartRow(2);
        window->settingsFrame()->windowBox()->setText(QStringLiteral("2"));
        platform.clearRecords();

        window->findChild<QAction*>(QStringLiteral("tjzh"))->trigger();

        // The same calculation is made directly, with the same draws, the count 2 and the
        // groupings from the settings file, and the window must show the same rows in the same
        // order. Since the groupings are random, they have to be read from the file the window
        // uses.
        const auto expected =
            stats::runStatistics(history, 2, stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini")));
        // Makes sure the comparisons below are about a real result and not about two empty ones.
        QVERIFY(expected.rows.size() > 100);
        QCOMPARE(window->resultModel()->rows(), expected.rows);
        QCOMPARE(window->resultModel()->chartRow(), 0);
        QCOMPARE(stats::readResultFile(fixture.path("data\\qxc\\all")), expected.rows);
        // The list has one entry more than the rows because the entry for all forms comes first;
        // the form of row 0 is therefore entry 1.
        QCOMPARE(window->formList()->count(), int(expected.rows.size()) + 1);
        QCOMPARE(window->formList()->item(0)->text(), qs(stats::kAllFormsEntry));
        QCOMPARE(window->formList()->item(1)->text(), qs(expected.rows.front()[stats::Form]));
        QCOMPARE(window->formList()->currentRow(), -1);
        QCOMPARE(window->statusText(2), QStringLiteral("★统计截止期号：2021050"));
        QCOMPARE(window->statusText(3), QStringLiteral("▲当前显示项目：全部形态 共%1条").arg(expected.rows.size()));
        // The clock advanced by one tick between the run's two readings.
        QCOMPARE(window->statusText(1), QStringLiteral("■统计用时：0 小时 0 分 0 秒 250 毫秒"));
        QCOMPARE(platform.questions, QStringList{qs(stats::kRunQuestion)});
        QCOMPARE(platform.sounds, QStringList({QStringLiteral("start"), QStringLiteral("success")}));
        QVERIFY(platform.messages.isEmpty());
        // The window is disabled while the run computes and has to accept input again afterwards.
        QVERIFY(window->isEnabled());
        QCOMPARE(window->progressBar()->maximum(), stats::kRunProgressMaximum);
        QCOMPARE(window->progressBar()->value(), stats::kRunProgressMaximum);
    }

    // The run computes while the window's events go on: a timer started before it fires
    // during it, while the window is disabled, and sees the bar within its range, never
    // going back.
    void runCommandKeepsTheWindowsEventsGoing() {
        AppFixture fixture;
        fixture.setUser("u");
        // A long history is copied in, since a run over a few draws could be over before the timer
        // fires even once. QFile::copy does not overwrite, so it returns false if the fixture
        // already holds a history.
        QVERIFY(QFile::copy(QString::fromStdString(qxc::testing::sourcePath("data/CPdata/qxcdata.h")),
                            fixture.qpath("data\\CPdata\\qxcdata.h")));
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        QVERIFY(window->historyModel()->grid().history().size() > 1000);
        platform.clearRecords();
        const QProgressBar* bar = window->progressBar();
        int ticksWhileRunning = 0;
        int ticksWhileEnabled = 0;
        QList<int> values;
        QTimer ticker;
        ticker.setInterval(1);
        // The lambda uses the test's local variables by reference, which is sound because the
        // timer is stopped before they go out of scope. A failing QCOMPARE in here leaves only the
        // lambda, but Qt Test still records the failure.
        connect(&ticker, &QTimer::timeout, &ticker, [&] {
            // A tick that finds the window enabled is counted apart and takes no bar value.
            if (window->isEnabled()) {
                ++ticksWhileEnabled;
                return;
            }
            ++ticksWhileRunning;
            QCOMPARE(bar->maximum(), stats::kRunProgressMaximum);
            values << bar->value();
        });
        // Nothing between start and stop processes events except the command itself, so each tick
        // was delivered from inside the run.
        ticker.start();
        window->findChild<QAction*>(QStringLiteral("tjzh"))->trigger();
        ticker.stop();

        QCOMPARE(platform.sounds, QStringList({QStringLiteral("start"), QStringLiteral("success")}));
        QVERIFY(window->isEnabled());
        // The message gives the ticks seen while the window was enabled, which tells a timer that
        // did not fire from a window that was not disabled.
        QVERIFY2(ticksWhileRunning > 0, qPrintable(QString::number(ticksWhileEnabled)));
        QCOMPARE(ticksWhileEnabled, 0);
        // Equal neighbours are allowed, because several ticks can fall into one step of the run:
        // 3, 3, 7 passes and 7, 3 fails.
        for (qsizetype i = 0; i < values.size(); ++i) {
            QVERIFY(values[i] >= 0 && values[i] <= stats::kRunProgressMaximum);
            if (i > 0)
                QVERIFY(values[i] >= values[i - 1]);
        }
        QCOMPARE(bar->value(), stats::kRunProgressMaximum);
    }

    void headerSortsShareOneDirection() {
        AppFixture fixture;
        fixture.setUser("u");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->setRows(sortFixture());
        platform.clearRecords();

        // The direction turns with each click, also when the click goes to another header. The
        // order keys are 4 for b, 3 for d, 2 for a and 1 for c, so descending gives b, d, a, c,
        // where sorting by the form's text would give d, c, b, a.
        const struct {
            int column;
            QStringList order;
        } clicks[] = {
            {stats::WantedIndex, strings({"d", "a", "b", "c"})}, // first sort descending, by value
            {stats::WantedIndex, strings({"c", "b", "a", "d"})}, // same header: ascending
            {stats::Form, strings({"b", "d", "a", "c"})},        // 组合形态: descending by the order key
            {stats::Form, strings({"c", "a", "d", "b"})},
        };
        for (const auto& click : clicks) {
            clickHeader(*window, click.column);
            QCOMPARE(forms(window->resultModel()->rows()), click.order);
        }
        // One sound for each of the four sorts.
        QCOMPARE(platform.sounds, QStringList(4, QStringLiteral("ok")));

        // A right click on the header only opens the context menu.
        clickHeader(*window, stats::WantedIndex, Qt::RightButton);
        QTRY_VERIFY(window->contextMenu()->isVisible());
        // An open popup menu takes the mouse input, so it is closed before anything else is done
        // with the window.
        window->contextMenu()->hide();
        // The order is still that of the last sort, so the right click did not sort.
        QCOMPARE(forms(window->resultModel()->rows()), clicks[3].order);
    }

    void markColumnTogglesAndRightClickDoesNot() {
        AppFixture fixture;
        fixture.setUser("u");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        auto rows = sortFixture();
        // A mark other than the usual sign. Any text counts as marked, so a click on this row has
        // to clear it and not replace it by √.
        rows[2][stats::Mark] = "x";
        window->resultModel()->setRows(rows);
        platform.clearRecords();
        QWidget* viewport = window->resultView()->viewport();

        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, 1, stats::Mark));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, 3, stats::Mark));
        // Row 1 was empty and is now marked; row 3 held "x" and is now empty.
        QCOMPARE(marks(*window->resultModel()), strings({"√", "", "", ""}));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, 1, stats::Mark));
        QCOMPARE(marks(*window->resultModel()), strings({"", "", "", ""}));
        QTest::mouseClick(viewport, Qt::RightButton, {}, cellCentre(*window, 2, stats::Mark));
        QTRY_VERIFY(window->contextMenu()->isVisible());
        window->contextMenu()->hide();
        QCOMPARE(marks(*window->resultModel()), strings({"", "", "", ""}));
        // Neither toggling a mark nor opening the menu makes a sound.
        QVERIFY(platform.sounds.isEmpty());

        // Moving over the grid narrows a widened history grid.
        window->setHistoryWidthTwips(24860);
        const QPointF over = cellCentre(*window, 2, stats::Item);
        // The event is built by hand, without any button, and sent straight to the viewport, so
        // the result does not depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, over, viewport->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(window->historyWidthTwips(), 2315);
    }

    void rangeMarksFromTheAnchor_data() {
        QTest::addColumn<int>("anchor"); // 0: no plain press first
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("modifier");
        QTest::addColumn<QString>("marked"); // one character a row
        // The strings read from row 1 on the left to row 10 on the right: from 5 down to 9 gives
        // five marks, with both ends included.
        QTest::newRow("shift down to row 9") << 5 << 9 << int(Qt::ShiftModifier) << QStringLiteral("0000111110");
        QTest::newRow("ctrl on the anchor itself")
            << 5 << 5 << int(Qt::ControlModifier) << QStringLiteral("0000100000");
        // A range is marked downwards only, so a press on row 3 with the anchor at 5 marks
        // nothing.
        QTest::newRow("alt above the anchor") << 5 << 3 << int(Qt::AltModifier) << QStringLiteral("0000000000");
        // Without an earlier plain press the range starts at the first row, and a press on row 4
        // marks rows 1 to 4.
        QTest::newRow("no anchor yet") << 0 << 4 << int(Qt::ShiftModifier) << QStringLiteral("1111000000");
    }
    void rangeMarksFromTheAnchor() {
        QFETCH(int, anchor);
        QFETCH(int, pressed);
        QFETCH(int, modifier);
        QFETCH(QString, marked);
        AppFixture fixture;
        fixture.setUser("u");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->setRows(manyRows(10));
        platform.clearRecords();
        QWidget* viewport = window->resultView()->viewport();
        // The anchor is set by a plain click in a column other than the mark column, so the click
        // does not toggle a mark and the string shows the range alone.
        if (anchor > 0)
            QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, anchor, stats::Occurrences));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::KeyboardModifiers(modifier),
                          cellCentre(*window, pressed, stats::Occurrences));
        QString got;
        for (const QString& mark : marks(*window->resultModel()))
            got += mark.isEmpty() ? QLatin1Char('0') : QLatin1Char('1');
        QCOMPARE(got, marked);
        // One sound in every case, also where no anchor was clicked: it belongs to the press with
        // the modifier, which sounds even when it marks nothing, while the plain press is silent.
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});
        QCOMPARE(window->resultModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("选"));
    }

    void formClickLocatesItInTheList() {
        AppFixture fixture;
        fixture.setUser("u");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        // With the entry for all forms in front, the list is now all, a, d, d, so "d" stands at 2
        // and again at 3.
        window->formList()->addItems({QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("d")});
        window->formList()->setCurrentRow(0);
        window->resultModel()->setRows(sortFixture());
        platform.clearRecords();
        QWidget* viewport = window->resultView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, 2, stats::Form)); // "d"
        // Of two equal entries the first one is chosen.
        QCOMPARE(window->formList()->currentRow(), 2);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, 1, stats::Form)); // "b": not listed
        // A form that is not in the list leaves the selection where it was, and the click still
        // sounds.
        QCOMPARE(window->formList()->currentRow(), 2);
        QCOMPARE(platform.sounds, QStringList(2, QStringLiteral("ok")));
        // A click on the legend moves the chart highlight there.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(*window, 3, stats::Legend));
        // The chart row counts from 1 like the clicks, so the third row gives 3.
        QCOMPARE(window->resultModel()->chartRow(), 3);
    }

    void oneWheelNotchPagesTheFocusedGrid_data() {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pages");
        // Qt reports a wheel's turn in eighths of a degree, and a usual notch of 15 degrees is
        // 120; a negative value turns towards the user. Only exactly one notch without a modifier
        // pages.
        QTest::newRow("one notch towards the user") << -120 << int(Qt::NoModifier) << true;
        QTest::newRow("with ctrl held") << -120 << int(Qt::ControlModifier) << false;
        QTest::newRow("two notches in one event") << -240 << int(Qt::NoModifier) << false;
        QTest::newRow("half a notch") << -60 << int(Qt::NoModifier) << false;
    }
    void oneWheelNotchPagesTheFocusedGrid() {
        QFETCH(int, delta);
        QFETCH(int, modifiers);
        QFETCH(bool, pages);
        AppFixture fixture;
        fixture.setUser("u");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->setRows(manyRows(400));
        QTableView* view = window->resultView();
        window->activateWindow();
        // Paging is for the grid with the focus, and a widget has the focus only in an active
        // window, so both are waited for before the wheel is turned.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        view->setCurrentIndex(window->resultModel()->index(0, 1));
        // The number of rows from the top visible one to the bottom one: if rows 0 to 24 are in
        // view, a page is 24.
        const int page = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0);
        // With a page this long, half a page is well above the few rows of an ordinary wheel step,
        // so the two outcomes cannot be mixed up.
        QVERIFY(page > 10);
        const int before = view->verticalScrollBar()->value();
        const QPoint at = view->viewport()->rect().center();
        // The pixel delta is left empty and only the angle is given, as with an ordinary mouse
        // wheel.
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        const int moved = view->verticalScrollBar()->value() - before;
        // One row of play is allowed for a partly visible row at the edge: with a page of 24, a
        // move of 23 to 25 rows counts as paging, and without paging the move must stay below 12.
        if (pages)
            QVERIFY2(moved >= page - 1 && moved <= page + 1,
                     qPrintable(QStringLiteral("moved %1, page %2").arg(moved).arg(page)));
        else
            QVERIFY2(moved < page / 2, qPrintable(QStringLiteral("moved %1, page %2").arg(moved).arg(page)));
    }

    // A grid too narrow for its columns scrolls them a whole column at a time behind
    // 选 and 组合形态, which stay at its left edge and keep taking clicks.
    void leadingColumnsStayWhileScrollingSideways() {
        AppFixture fixture;
        fixture.setUser("u");
        fixture.setSetting("w", "0|0|0|13650|13500"); // a grid of about 5900 twips
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->setRows(manyRows(30));
        app::ResultGridView* view = window->resultView();
        QScrollBar* bar = view->columnScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        // The positions are noted before scrolling, so that they can be compared with those at the
        // far end.
        const int markLeft = view->columnViewportPosition(stats::Mark);
        const int formLeft = view->columnViewportPosition(stats::Form);

        bar->setValue(bar->maximum());
        QCOMPARE(view->columnViewportPosition(stats::Mark), markLeft);
        QCOMPARE(view->columnViewportPosition(stats::Form), formLeft);
        QVERIFY(view->isColumnHidden(stats::Item)); // scrolled away on the left
        const QRect legend = view->visualRect(window->resultModel()->index(0, stats::Legend));
        // The legend has to fit in completely at the far end, not just begin inside the viewport.
        QVERIFY(legend.isValid() && legend.right() <= view->viewport()->width());
        // The view's own scroll bar stays at 0: scrolling hides whole columns and is driven by the
        // separate column bar.
        QCOMPARE(view->horizontalScrollBar()->value(), 0);

        // A click on 选 marks that row, however far the grid has scrolled.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(*window, 3, stats::Mark));
        // Row 3 of the click is entry 2 of the marks.
        QCOMPARE(marks(*window->resultModel()).at(2), qs(stats::kMarkText));

        // Making a scrolled-away cell current brings its column back.
        view->scrollTo(window->resultModel()->index(0, stats::Item));
        QVERIFY(!view->isColumnHidden(stats::Item));
        // The column must come back beside the fixed columns and not underneath them.
        QVERIFY(view->visualRect(window->resultModel()->index(0, stats::Item)).left() >= formLeft);

        // Wide enough for every column: no scrolling, nothing hidden but the order key.
        window->resize(1600, window->height());
        // The bar disappears only after the new size has been laid out, so the check waits for it
        // before looking at the columns.
        QTRY_VERIFY(!bar->isVisible());
        for (int column = 0; column < stats::StatColumnCount; ++column)
            QCOMPARE(view->isColumnHidden(column), column == stats::OrderKey);
    }

    void settingsFrameControls() {
        AppFixture fixture;
        fixture.setUser("u");
        fixture.setSetting("t3", "1");
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        app::SettingsFrame* frame = window->settingsFrame();
        window->findChild<QAction*>(QStringLiteral("Canshu"))->trigger();
        QVERIFY(frame->isVisible());
        platform.clearRecords();

        // 关闭功能提示: checking clears the tooltips at once; unchecking tells the user every time.
        for (int round = 0; round < 2; ++round) {
            // The box starts unchecked, so the first click of each round checks it and the second
            // unchecks it.
            frame->noTooltipsBox()->click();
            QVERIFY(window->historyView()->toolTip().isEmpty());
            QVERIFY(frame->toolTip().isEmpty());
            frame->noTooltipsBox()->click();
        }
        const QString back = QStringLiteral("好的，窗口各部件的功能提示已经开启，下次重启软件生效！");
        // Two rounds give two messages: only unchecking speaks, and it does so again the second
        // time.
        QCOMPARE(platform.messages, QStringList({back, back}));
        QCOMPARE(platform.sounds, QStringList({QStringLiteral("1"), QStringLiteral("1")}));

        // Text3: a key release with a new count deletes data/增量.ini, the stored count does not.
        const std::string increment = fixture.path("data\\增量.ini");
        QVERIFY(shell::writeTextFile(increment, "x"));
        // The box is emptied first so that the typed digits make up the whole text. The key 1
        // gives "1", the stored count, and the file stays; the key 2 then makes it "12", which is
        // new, and the file goes.
        frame->windowBox()->setText(QString());
        QTest::keyClick(frame->windowBox(), Qt::Key_1);
        QVERIFY(shell::fileExists(increment));
        QTest::keyClick(frame->windowBox(), Qt::Key_2);
        QVERIFY(!shell::fileExists(increment));

        // 关闭声音提示 silences at once.
        platform.clearRecords();
        frame->noSoundsBox()->setChecked(true);
        // The sound is requested directly, so the silence comes from the box and not from a
        // command that happens to make none.
        window->播放音效(QStringLiteral("ok"));
        QVERIFY(platform.sounds.isEmpty());

        // The left button drags the frame, the right button closes it without moving it.
        const QPoint start = frame->pos();
        QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(10, 10));
        // For a move, the button that changed is none and the left one is given as held down; the
        // held button is what makes this a drag.
        QMouseEvent drag(QEvent::MouseMove, QPointF(40, 25), frame->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &drag);
        QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(40, 25));
        // From (10, 10) to (40, 25) the pointer moved 30 to the right and 15 down, and the frame
        // has to follow by the same amount.
        QCOMPARE(frame->pos(), start + QPoint(30, 15));
        const QPoint dragged = frame->pos();
        QTest::mousePress(frame, Qt::RightButton, {}, QPoint(10, 10));
        // The press alone closes the frame; no release is sent.
        QVERIFY(!frame->isVisible());
        QCOMPARE(frame->pos(), dragged);

        // The regrouping button replaces the groupings and says so.
        const auto before = stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini"));
        platform.clearRecords();
        frame->regroupButton()->click();
        // The groupings are read from the file again, so the button has to have stored the new
        // ones and not merely hold them in memory.
        QVERIFY(stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini")) != before);
        QCOMPARE(platform.messages, QStringList{qs(stats::kRegroupedMessage)});
        QCOMPARE(window->statusText(2), qs(stats::kRegroupedCutoffText));
    }
};

} // namespace

// Supplies a main function that creates the QApplication the widgets need and then runs the slots.
// The moc output is included after it because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
