// The main window at the sizes a player gives it: the parts sharing a narrow window,
// the floating frames kept inside it, the number panel clear of 组合项目, the form
// list's search, the status panels and the history grid's edge; and what the window
// tells: elapsed times without the questions, the tray icon, outdated statistics,
// the import dialog's folder, cut ticket lines.

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "app/shell/cpqxc.h"
#include "app/shell/filedialogs.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/tickets/ticketview.h"
#include "app/views/numberpanel.h"
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "app/views/trendchartframe.h"
#include "appfixture.h"
#include "core/shell/textfile.h"
#include "core/stats/formsearch.h"
#include "core/stats/statisticsrun.h"
#include "core/views/analysisstate.h"
#include "fakeplatform.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using stats::StatRow;

namespace {

std::vector<StatRow> someRows(int count) {
    std::vector<StatRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(StatRow{{"", "极限遗漏2位5码●●○○○○", "0123456789-" + std::to_string(i), std::to_string(i),
                                "1500000", "2", "3", "3★4★3★12★7", shell::zeroPadded(i + 1, 5)}});
    return rows;
}

// The window with its client area w × h pixels, not maximised.
std::unique_ptr<app::CPqxc> startSized(AppFixture& fixture, FakePlatform& platform, int w, int h) {
    fixture.setUser("测试");
    fixture.setSetting("w", "0|0|0|" + std::to_string(w * 15) + "|" + std::to_string(h * 15));
    auto window = qxc::testing::startWindow(fixture, platform);
    if (window) {
        window->resize(w, h);
        QApplication::processEvents();
        platform.clearRecords();
    }
    return window;
}

QWidget* area(app::CPqxc& window) { return window.centralWidget(); }

// A part's rectangle in the form area.
QRect inArea(app::CPqxc& window, QWidget* part) { return QRect(part->mapTo(area(window), QPoint(0, 0)), part->size()); }

// Whether a frame lies inside the form area (a frame larger than the area covers it).
bool insideArea(app::CPqxc& window, QWidget* frame) {
    const QRect a = area(window)->rect();
    const QRect f = frame->geometry();
    const bool across =
        f.width() <= a.width() ? f.left() >= 0 && f.right() <= a.right() : f.left() <= 0 && f.right() >= a.right();
    const bool down =
        f.height() <= a.height() ? f.top() >= 0 && f.bottom() <= a.bottom() : f.top() <= 0 && f.bottom() >= a.bottom();
    return across && down;
}

// The 组合项目 column's rectangle in the form area, the grid scrolled to its start.
QRect itemColumn(app::CPqxc& window) {
    app::ResultGridView* grid = window.resultView();
    grid->columnScrollBar()->setValue(0);
    const QPoint topLeft = grid->viewport()->mapTo(area(window), QPoint(grid->columnViewportPosition(stats::Item), 0));
    return QRect(topLeft, QSize(grid->columnWidth(stats::Item), grid->viewport()->height()));
}

QStringList shownForms(QListWidget* list) {
    QStringList forms;
    for (int row = 0; row < list->count(); ++row)
        if (!list->item(row)->isHidden())
            forms << list->item(row)->text();
    return forms;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Down to 800 × 500 every column of the result grid can be brought wholly into the
    // grid with its column bar; the parts beside it keep to their own room, and every
    // floating frame lies inside the window.
    void everyColumnReachableInNarrowWindows_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("800 x 500") << 800 << 500;
        QTest::newRow("910 x 494 (restored at 1366 x 768)") << 910 << 494;
        QTest::newRow("1066 x 582 (restored at 1600 x 900)") << 1066 << 582;
        QTest::newRow("1366 x 700") << 1366 << 700;
    }
    void everyColumnReachableInNarrowWindows() {
        QFETCH(int, w);
        QFETCH(int, h);
        AppFixture fixture;
        fixture.writeHistory(120);
        FakePlatform platform;
        auto window = startSized(fixture, platform, w, h);
        QVERIFY(window);
        window->resultModel()->setRows(someRows(40));
        QApplication::processEvents();

        app::ResultGridView* grid = window->resultView();
        const QRect results = inArea(*window, grid);
        QVERIFY(results.left() >= inArea(*window, window->formList()).right());
        QVERIFY(results.right() < inArea(*window, window->ticketList()).left());
        QVERIFY(inArea(*window, window->ticketList()).right() <= area(*window)->width());
        QScrollBar* bar = grid->columnScrollBar();
        for (int column = 0; column < stats::OrderKey; ++column) {
            bool reached = false;
            for (int value = bar->minimum(); value <= bar->maximum() && !reached; ++value) {
                bar->setValue(value);
                reached = !grid->isColumnHidden(column) && grid->columnViewportPosition(column) >= 0 &&
                          grid->columnViewportPosition(column) + grid->columnWidth(column) <= grid->viewport()->width();
            }
            QVERIFY2(reached, qPrintable(QStringLiteral("column %1").arg(column)));
        }

        window->settingsFrame()->show();
        window->numberPanel()->show();
        window->chartFrame()->show();
        for (QWidget* frame :
             {static_cast<QWidget*>(window->settingsFrame()), static_cast<QWidget*>(window->numberPanel()),
              static_cast<QWidget*>(window->chartFrame())})
            QVERIFY2(insideArea(*window, frame), frame->objectName().toLatin1().constData());
        // The panel's 全/反 and its bet count stay in sight.
        const QRect panel = window->numberPanel()->geometry();
        for (QAbstractButton* button : window->numberPanel()->findChildren<QAbstractButton*>())
            QVERIFY(area(*window)->rect().contains(QRect(button->mapTo(area(*window), QPoint(0, 0)), button->size())) ||
                    panel.width() > area(*window)->width());
    }

    // At its shipped place the number panel leaves 组合项目 free in a maximised window
    // of either screen; a stored place of the panel where earlier versions shipped it
    // counts as never moved, any other stored place is the player's.
    void panelShippedClearOfTheItemColumn_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shipped");
        for (const auto& [w, h] : {std::pair{1366, 650}, std::pair{1600, 780}}) {
            const QByteArray size = QByteArray::number(w) + "x" + QByteArray::number(h);
            QTest::newRow(size + " none") << w << h << QString() << true;
            QTest::newRow(size + " old default") << w << h << QStringLiteral("6030|930") << true;
            QTest::newRow(size + " the player's") << w << h << QStringLiteral("300|1200") << false;
        }
    }
    void panelShippedClearOfTheItemColumn() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, stored);
        QFETCH(bool, shipped);
        AppFixture fixture;
        fixture.writeHistory(120);
        if (!stored.isEmpty())
            fixture.setSetting("f3", stored.toStdString());
        fixture.setSetting("c1", "1"); // the panel shown
        FakePlatform platform;
        auto window = startSized(fixture, platform, w, h);
        QVERIFY(window);
        window->resultModel()->setRows(someRows(10));
        QApplication::processEvents();
        app::NumberPanel* panel = window->numberPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(insideArea(*window, panel));
        if (stored.isEmpty()) { // the settings frame at its shipped place leaves it free too
            window->settingsFrame()->show();
            QVERIFY(!window->settingsFrame()->geometry().intersects(itemColumn(*window)));
        }
        if (shipped) {
            QVERIFY2(!panel->geometry().intersects(itemColumn(*window)),
                     qPrintable(QStringLiteral("%1,%2").arg(panel->x()).arg(panel->y())));
        } else {
            QCOMPARE(panel->placeTwips(), QPoint(300, 1200));
        }
        // The exit leaves the stored place as it was: a panel never moved gets no place of
        // its own, and the next start puts it at the shipped place for its window.
        window->close();
        QCOMPARE(fixture.setting("f3"), stored.toStdString());
    }

    // A frame dragged past the window's edge, or left outside by a window made
    // smaller, is moved back inside; a dragged panel stays where it was put.
    void framesAreKeptInside() {
        AppFixture fixture;
        fixture.writeHistory(120);
        fixture.setSetting("c1", "1");
        FakePlatform platform;
        auto window = startSized(fixture, platform, 1366, 650);
        QVERIFY(window);
        app::NumberPanel* panel = window->numberPanel();
        QVERIFY(panel->isVisible());
        const QPoint grab(5, 5);
        QTest::mousePress(panel, Qt::LeftButton, {}, grab);
        QMouseEvent drag(QEvent::MouseMove, QPointF(grab + QPoint(900, 600)), QPointF(panel->mapToGlobal(grab)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &drag);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, grab);
        QVERIFY(insideArea(*window, panel));
        QCOMPARE(panel->geometry().right(), area(*window)->rect().right());
        QCOMPARE(panel->geometry().bottom(), area(*window)->rect().bottom());

        window->settingsFrame()->show();
        window->resize(820, 520);
        QApplication::processEvents();
        for (QWidget* frame : {static_cast<QWidget*>(panel), static_cast<QWidget*>(window->settingsFrame())})
            QVERIFY2(insideArea(*window, frame), frame->objectName().toLatin1().constData());
        // Moved by the player, the panel is not put back at its shipped place.
        QCOMPARE(panel->geometry().right(), area(*window)->rect().right());

        // The chart is wider than this window: it covers the area, and a drag to the
        // left brings its right part (the "->" button) into sight, no further.
        app::TrendChartFrame* chart = window->chartFrame();
        chart->show();
        QVERIFY(chart->width() > area(*window)->width());
        QVERIFY(insideArea(*window, chart));
        QWidget* surface = chart->surface();
        QTest::mousePress(surface, Qt::LeftButton, {}, grab);
        QMouseEvent left(QEvent::MouseMove, QPointF(grab - QPoint(2000, 0)), QPointF(surface->mapToGlobal(grab)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &left);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, grab);
        QCOMPARE(chart->geometry().right(), area(*window)->rect().right());
        QVERIFY(chart->x() < 0);
    }

    // The search box keeps the forms holding its text or of the family it names, and
    // ★全部形态; a statistics run that fills the list anew keeps the search.
    void formSearchFiltersTheList() {
        AppFixture fixture;
        fixture.writeHistory(120);
        QDir().mkpath(fixture.qpath("data/qxc"));
        QVERIFY(shell::writeTextFile(fixture.path("data\\qxc\\all"),
                                     "|极限遗漏2位5码●●○○○○|1\r\n|除3和●●○○○○|1\r\n|随机4分组2码出1-2|1\r\n"
                                     "|隔2分组2码出1-2|1\r\n|重号2码|1\r\n"));
        FakePlatform platform;
        auto window = startSized(fixture, platform, 1366, 650);
        QVERIFY(window);
        QListWidget* list = window->formList();
        QLineEdit* search = window->formSearch();
        QVERIFY(search->isVisible());
        QVERIFY(inArea(*window, search).bottom() < inArea(*window, list).top());
        const QString all = qs(stats::kAllFormsEntry);
        const struct {
            const char* typed;
            QStringList shown;
        } cases[] = {
            {"除和", {all, QStringLiteral("除3和●●○○○○")}},
            {"2位5码", {all, QStringLiteral("极限遗漏2位5码●●○○○○")}},
            {"随机分组", {all, QStringLiteral("随机4分组2码出1-2")}},
            {"分组", {all, QStringLiteral("随机4分组2码出1-2"), QStringLiteral("隔2分组2码出1-2")}},
            {"没有这种形态", {all}},
            {"",
             {all, QStringLiteral("极限遗漏2位5码●●○○○○"), QStringLiteral("除3和●●○○○○"),
              QStringLiteral("随机4分组2码出1-2"), QStringLiteral("隔2分组2码出1-2"), QStringLiteral("重号2码")}},
        };
        for (const auto& c : cases) {
            search->setText(QString::fromUtf8(c.typed));
            QCOMPARE(shownForms(list), c.shown);
        }

        // In a narrow window a form the list cuts shows whole as its tooltip; one it shows
        // whole has the list's own.
        window->resize(800, 500);
        QApplication::processEvents();
        auto tipOver = [&](int row) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                return QStringLiteral("(an earlier tooltip stayed shown)");
            const QPoint pos = list->visualItemRect(list->item(row)).center();
            QHelpEvent help(QEvent::ToolTip, pos, list->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipOver(1), QStringLiteral("极限遗漏2位5码●●○○○○"));
        QCOMPARE(tipOver(5), list->toolTip()); // 重号2码

        search->setText(QStringLiteral("除和"));
        window->runStatisticsCommand();
        QTRY_VERIFY(list->count() > 100);
        const QStringList shown = shownForms(list);
        QVERIFY(shown.size() > 2 && shown.size() < list->count() / 4);
        for (const QString& form : shown.mid(1))
            QVERIFY2(stats::formMatchesSearch(app::us(form), "除和"), qPrintable(form));
    }

    // The narrow history grid ends with 末 and its scroll bar: no part of the next
    // column shows.
    void narrowHistoryEndsWithItsThirdColumn() {
        AppFixture fixture;
        fixture.writeHistory(120);
        FakePlatform platform;
        auto window = startSized(fixture, platform, 1366, 650);
        QVERIFY(window);
        QTableView* grid = window->historyView();
        const int columns = grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2);
        QCOMPARE(grid->viewport()->width(), columns);
        QCOMPARE(grid->horizontalHeader()->visualIndexAt(columns - 1), 2);
    }

    // An elapsed time leaves out the time a question stood open: the name asked at the
    // first start, the question before a large ticket.
    void elapsedTimesLeaveOutTheQuestions() {
        AppFixture fixture;
        fixture.writeHistory(120);
        fixture.setSetting("w", "0|0|0|20490|9750");
        FakePlatform platform;
        platform.millisecondsPerAnswer = 63'000;
        platform.nameAnswer = QStringLiteral("新用户");
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        const QString startup = window->statusText(1);
        QVERIFY2(startup.startsWith(QStringLiteral("■启动用时：0 小时 0 分 ")), qPrintable(startup));

        // Every number (no row marked): the ticket of 15,000,000 numbers is asked for.
        views::AnalysisState state;
        state.cutoffText = "★统计截止期号：2021020";
        state.rows = {StatRow{{"", "位码", "1-2-3-4-5-6", "1", "1", "1", "1", "1", "00001"}}};
        window->resultModel()->setRows(state.rows);
        platform.millisecondsPerAnswer = 8'000;
        platform.confirmAnswer = true;
        window->findChild<QAction*>(QStringLiteral("sctzd0"))->trigger();
        QTRY_VERIFY(window->isEnabled());
        QCOMPARE(platform.questions.size(), 1);
        const QString made = window->statusText(1);
        QVERIFY2(made.startsWith(QStringLiteral("■组号用时：0 小时 0 分 ")), qPrintable(made));
        const int seconds = made.section(QStringLiteral(" 分 "), 1).section(QStringLiteral(" 秒"), 0, 0).toInt();
        QVERIFY2(seconds < 8, qPrintable(made));
    }

    // One click on the tray icon hides the window, the next brings it back, from
    // whatever state: shown, hidden, or minimised by the window manager.
    void trayClickToggles() {
        AppFixture fixture;
        fixture.writeHistory(30);
        FakePlatform platform;
        auto window = startSized(fixture, platform, 1000, 600);
        QVERIFY(window);
        for (int click = 1; click <= 4; ++click) {
            window->trayClicked();
            QApplication::processEvents();
            QCOMPARE(window->isVisible() && !window->isMinimized(), click % 2 == 0);
        }
        window->showMinimized();
        QApplication::processEvents();
        window->trayClicked();
        QApplication::processEvents();
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
    }

    // Statistics older than the history: panel 2 says so and asks for a new run; the
    // run ends it. The exit saves the cut-off alone, not the notice.
    void outdatedStatisticsAskForANewRun() {
        AppFixture fixture;
        fixture.writeHistory(120); // up to 2021020
        FakePlatform platform;
        startSized(fixture, platform, 1366, 650)->close(); // the random groupings made
        QDir().mkpath(fixture.qpath("data/qxc"));
        views::AnalysisState state;
        state.cutoffText = "★统计截止期号：2021010";
        state.shownText = "▲当前显示项目：全部形态 共1条";
        state.rows = someRows(1);
        QVERIFY(views::writeAnalysisState(fixture.path("data\\qxc\\data"), state).ok());
        {
            auto window = startSized(fixture, platform, 1366, 650);
            QVERIFY(window);
            QCOMPARE(window->statusText(2), QStringLiteral("★统计截止期号：2021010（已过时，请重新执行统计）"));
            window->close();
        }
        const views::StateLoad saved = views::loadAnalysisState(fixture.path("data\\qxc\\data"));
        QVERIFY(saved.state);
        QCOMPARE(saved.state->cutoffText, std::string("★统计截止期号：2021010"));

        auto window = startSized(fixture, platform, 1366, 650);
        QVERIFY(window);
        window->runStatisticsCommand();
        QTRY_COMPARE(window->statusText(2), qs(stats::cutoffText("2021020")));
    }

    // The import dialog opens in the folder of the last file chosen in it.
    void importDialogRemembersTheFolder() {
        AppFixture fixture;
        fixture.writeHistory(30);
        QTemporaryDir elsewhere;
        const QString file = elsewhere.path() + QStringLiteral("/draws.txt");
        QVERIFY(shell::writeTextFile(app::us(file), "2020030 123456 07\r\n"));
        FakePlatform platform;
        auto window = startSized(fixture, platform, 1366, 650);
        QVERIFY(window);
        QStringList folders;
        auto answer = [&](bool choose) {
            QTimer::singleShot(0, window.get(), [&, choose] {
                auto* dialog = window->findChild<QFileDialog*>(QStringLiteral("openFileDialog"));
                if (!dialog)
                    return;
                folders << QDir(dialog->directory()).absolutePath();
                if (choose) {
                    dialog->selectFile(file);
                    QMetaObject::invokeMethod(dialog, "accept");
                } else {
                    dialog->reject();
                }
            });
        };
        answer(true);
        window->findChild<QAction*>(QStringLiteral("drsj"))->trigger();
        answer(false);
        window->findChild<QAction*>(QStringLiteral("drsj"))->trigger();
        QCOMPARE(folders.size(), 2);
        QVERIFY(folders[0] != QDir(elsewhere.path()).absolutePath());
        QCOMPARE(folders[1], QDir(elsewhere.path()).absolutePath());
    }

    // The file dialogs write sizes in Chinese units, not Qt's "KiB".
    void fileDialogsShowChineseSizes() {
        QTemporaryDir folder;
        QFile file(folder.path() + QStringLiteral("/a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("打开"), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        app::useChineseSizes(dialog);
        dialog.show();
        auto* files = dialog.findChild<QFileSystemModel*>();
        QVERIFY(files);
        const auto proxy = qobject_cast<QAbstractProxyModel*>(dialog.proxyModel());
        QVERIFY(proxy);
        QTRY_COMPARE(proxy->mapFromSource(files->index(file.fileName(), 1)).data().toString(),
                     QStringLiteral("2.0 千字节"));
        dialog.reject();
    }

    // A ticket line the view cuts shows whole as its tooltip; a line in sight has none.
    void cutTicketLinesHaveTheirTooltip() {
        app::TicketView view;
        view.resize(240, 200);
        view.show();
        const QString longLine = QStringLiteral("组号条件：号码0123456789-0123456789-0123456789-0123456789-"
                                                "0123456789-0123456789+00 01 02 03 04 05 06 07 08 09 10 11 12 13 14");
        view.showNotice(longLine, "票");
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int height = view.fontMetrics().height() + 2;
        const QPoint firstLine(20, 4 + height / 2);
        QString tip = view.cutLineTip(firstLine);
        tip.remove(QChar(0x200B)).remove(QStringLiteral("<qt>")).remove(QStringLiteral("</qt>"));
        QCOMPARE(tip, longLine);
        view.showNotice(QStringLiteral("短行"), "票");
        QVERIFY(view.cutLineTip(firstLine).isEmpty());
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
