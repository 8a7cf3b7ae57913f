// The main window's own frame: the layout of its parts for the window's size, the
// stacking of the history grid and the floating frames, and its caption; and the
// thread that its long commands compute on.

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "app/draws/historymodel.h"
#include "app/shell/backgroundwork.h"
#include "app/shell/chinesetexts.h"
#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/shell/settingsframe.h"
#include "app/shell/twips.h"
#include "app/views/numberpanel.h"
#include "app/views/trendchartframe.h"
#include "appfixture.h"
#include "core/draws/historygrid.h"
#include "core/stats/statrow.h"
#include "fakeplatform.h"

using namespace qxc;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;

namespace {

// Counts the queued calls that reach an object.
class MetaCallCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Index of part among its parent's children: a higher one lies above.
qsizetype stackPlace(const QWidget* part) { return part->parentWidget()->children().indexOf(part); }

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    // "--appdir" as the last argument names no folder: the program says so and ends
    // with exit 2, before it makes or reads any folder (the default one included).
    void appDirWithoutAFolderIsRefused() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qxc"), {QStringLiteral("--appdir")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("--appdir")),
                 "the message names the option");
        QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // Where the window is wide enough the wide history grid keeps its design width;
    // where it is not, the grid ends at the window's right edge and its own scroll bar
    // reaches the last columns.
    void wideHistoryGridFitsTheWindow_data() {
        QTest::addColumn<int>("windowTwips");
        QTest::newRow("1366 px") << 20490;
        QTest::newRow("1600 px") << 24000;
        QTest::newRow("1800 px, wide enough") << 27000;
    }
    void wideHistoryGridFitsTheWindow() {
        QFETCH(int, windowTwips);
        AppFixture fixture;
        fixture.setUser("u");
        fixture.writeHistory(120);
        fixture.setSetting("w", "0|0|0|" + std::to_string(windowTwips) + "|11000");
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        QTableView* grid = window->historyView();
        const QWidget* area = grid->parentWidget();
        const int narrow = grid->width();

        window->setHistoryWidthTwips(draws::kWideWidthTwips);
        QCOMPARE(window->historyWidthTwips(), draws::kWideWidthTwips);
        const int design = app::twips::toPixels(draws::kWideWidthTwips);
        const bool fits = grid->x() + design <= area->width();
        QCOMPARE(grid->width(), fits ? design : area->width() - grid->x());
        QVERIFY(grid->width() > narrow);
        QVERIFY(grid->geometry().right() < area->width());
        if (!fits) {
            QScrollBar* bar = grid->horizontalScrollBar();
            QTRY_VERIFY(bar->isVisible());
            bar->setValue(bar->maximum());
            const int last = draws::kHistoryColumnCount - 1;
            QTRY_VERIFY(grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width());
        }

        // A window made narrower or wider takes the grid's edge along.
        window->resize(window->width() - 300, window->height());
        QTRY_COMPARE(grid->width(), std::min(design, area->width() - grid->x()));
        window->resize(window->width() + 600, window->height());
        QTRY_COMPARE(grid->width(), std::min(design, area->width() - grid->x()));

        window->setHistoryWidthTwips(draws::kNarrowWidthTwips);
        QCOMPARE(grid->width(), narrow);
    }

    // At the design's width the parts keep the design's layout; in a narrower window the
    // result grid's columns and the status panels share the width there is: every column
    // inside the grid (or reachable by its column bar), no panel over the next.
    void narrowWindowsShareTheirWidth_data() {
        QTest::addColumn<int>("windowPixels");
        QTest::addColumn<bool>("columnsFit");
        QTest::newRow("1600 px") << 1600 << true;
        QTest::newRow("1366 px") << 1366 << true;
        QTest::newRow("910 px") << 910 << false;
    }
    void narrowWindowsShareTheirWidth() {
        QFETCH(int, windowPixels);
        QFETCH(bool, columnsFit);
        AppFixture fixture;
        fixture.setUser("u");
        fixture.writeHistory(120);
        fixture.setSetting("w", "0|0|0|" + std::to_string(app::twips::fromPixels(windowPixels)) + "|9000");
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        QApplication::processEvents();

        auto* grid = window->findChild<QTableView*>(QStringLiteral("CPtjsj"));
        QVERIFY(grid);
        auto* columnBar = grid->findChild<QScrollBar*>(QStringLiteral("CPtjsjColumns"));
        QCOMPARE(columnBar->isVisibleTo(grid), !columnsFit);
        if (columnsFit) {
            for (int column = 0; column < stats::StatColumn::OrderKey; ++column)
                QVERIFY2(grid->columnViewportPosition(column) + grid->columnWidth(column) <= grid->viewport()->width(),
                         qPrintable(QString::number(column)));
        } else {
            columnBar->setValue(columnBar->maximum());
            QTRY_VERIFY(grid->columnViewportPosition(stats::StatColumn::Legend) >= 0);
        }

        QList<QLabel*> panels;
        for (int panel = 1; panel <= 4; ++panel)
            panels << window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
        for (int panel = 0; panel < 4; ++panel) {
            QVERIFY(panels[panel]->width() > 0);
            QVERIFY(panels[panel]->geometry().right() <= window->statusBar()->width());
            if (panel < 3)
                QVERIFY2(panels[panel]->geometry().right() < panels[panel + 1]->geometry().left(),
                         qPrintable(QString::number(panel + 1)));
        }
        if (windowPixels >= 1366) { // every text whole (the stale notice of panel 4 included)
            for (QLabel* label : panels)
                QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(label->text()));
        }
    }

    // The floating frames stay above the widened grid, in their own order.
    void floatingFramesStayAboveTheWideGrid() {
        AppFixture fixture;
        fixture.setUser("u");
        fixture.writeHistory(120);
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        QWidget* chart = window->chartFrame();
        QWidget* panel = window->numberPanel();
        QWidget* settings = window->settingsFrame();
        chart->show();
        chart->raise();
        settings->show();
        settings->raise();
        panel->show();
        panel->raise(); // the panel on top of the settings frame, the chart lowest

        for (int width : {draws::kWideWidthTwips, draws::kNarrowWidthTwips, draws::kWideWidthTwips}) {
            window->setHistoryWidthTwips(width);
            QTableView* grid = window->historyView();
            QVERIFY(stackPlace(grid) < stackPlace(chart));
            QVERIFY(stackPlace(chart) < stackPlace(settings));
            QVERIFY(stackPlace(settings) < stackPlace(panel));
            // A click in the middle of a frame lands on a frame, never on the grid.
            const auto onAFrame = [&](const QWidget* hit) {
                for (const QWidget* frame : {chart, settings, panel})
                    if (hit == frame || frame->isAncestorOf(hit))
                        return true;
                return false;
            };
            for (QWidget* frame : {chart, settings, panel})
                QVERIFY2(onAFrame(grid->parentWidget()->childAt(frame->geometry().center())),
                         frame->metaObject()->className());
        }
    }

    // The platform appends a set display name to every window title; the program sets
    // none, so that its caption and its input boxes' titles are its own texts, whole.
    // The input box offers its preset as a beginning: the cursor after it, nothing
    // selected, so that what the player types is added, not put in its place.
    void inputBoxKeepsThePresetAndTypesAfterIt() {
        app::QtPlatform platform(QString{});
        QString selected = QStringLiteral("not looked at");
        int cursor = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
            if (!edit)
                return;
            selected = edit->selectedText();
            cursor = edit->cursorPosition();
            QTest::keyClicks(edit, QStringLiteral("123456 14"));
            dialog->accept();
        });
        const QString answer = platform.ask(nullptr, QStringLiteral("请手动输入2026133期开奖号码"),
                                            QStringLiteral("请手动输入2026133期开奖号码"), QStringLiteral("2026133 "));
        QCOMPARE(selected, QString());
        QCOMPARE(cursor, 8);
        QCOMPARE(answer, QStringLiteral("2026133 123456 14"));
    }

    void noDisplayNameIsAppendedToTheCaption() {
        app::nameApplication();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("qxc"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

        AppFixture fixture;
        fixture.setUser("u");
        fixture.writeHistory(3);
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("中国体育彩票七星彩Velqor V4.0.0.32--共有历史数据 3 期"));
        QCOMPARE(window->windowHandle()->title(), window->windowTitle());
    }
    // Whatever the system's locale, the file dialogs speak Chinese: Qt's own dialog,
    // its texts and the dates it shows. The last case: it changes the whole application.
    // The long commands' thread: the work runs beside the window's thread, whose events
    // go on meanwhile (the work below waits for a timer of the window's thread), and its
    // result or what it threw comes back to the caller.
    void backgroundWorkRunsBesideTheWindowsEvents() {
        std::atomic<bool> timerFired = false;
        QTimer::singleShot(0, [&timerFired] { timerFired = true; });
        const std::thread::id caller = std::this_thread::get_id();
        const auto [sawTimer, onOtherThread] = app::runInBackground([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!timerFired && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::pair<bool, bool>(timerFired, std::this_thread::get_id() != caller);
        });
        QVERIFY(sawTimer);
        QVERIFY(onOtherThread);

        const std::unique_ptr<int> moved = app::runInBackground([] { return std::make_unique<int>(7); });
        QCOMPARE(*moved, 7);
        int done = 0;
        app::runInBackground([&done] { done = 1; });
        QCOMPARE(done, 1);
    }
    void backgroundWorkThrowsOnTheCallersThread() {
        bool caught = false;
        try {
            (void)app::runInBackground([]() -> std::vector<int> { throw std::bad_alloc(); });
        } catch (const std::bad_alloc&) {
            caught = true;
        }
        QVERIFY(caught);
        caught = false;
        try {
            app::runInBackground([] { throw std::runtime_error("full"); });
        } catch (const std::runtime_error& error) {
            caught = std::string(error.what()) == "full";
        }
        QVERIFY(caught);
    }

    // The bar follows a thread's progress with a few events, not one per step, and ends
    // on the last value reported.
    void barProgressPostsFewEventsAndEndsOnTheLastValue() {
        QProgressBar bar;
        bar.setRange(0, 1);
        bar.setValue(0);
        MetaCallCounter calls;
        bar.installEventFilter(&calls);
        QList<int> maxima;
        connect(&bar, &QProgressBar::valueChanged, &bar, [&] { maxima << bar.maximum(); });
        {
            app::BarProgress shown(&bar);
            constexpr std::size_t kSteps = 1'000'000;
            app::runInBackground([&shown] {
                for (std::size_t done = 0; done <= kSteps; ++done)
                    shown(done, kSteps);
            });
            shown.settle();
        }
        QCOMPARE(bar.maximum(), 1'000'000);
        QCOMPARE(bar.value(), 1'000'000);
        QVERIFY(calls.count >= 2);
        QVERIFY2(calls.count < 2000, qPrintable(QString::number(calls.count)));
        for (const int maximum : maxima)
            QCOMPARE(maximum, 1'000'000);

        // A value alone keeps the bar's range; one beyond it is not shown, a repeated one
        // is posted once.
        bar.setRange(0, 12);
        bar.setValue(0);
        calls.count = 0;
        {
            app::BarProgress shown(&bar, std::chrono::milliseconds(0));
            app::runInBackground([&shown] {
                for (int i = 0; i < 100; ++i)
                    shown(5);
                shown(13);
            });
            shown.settle();
        }
        QCOMPARE(calls.count, 2);
        QCOMPARE(bar.maximum(), 12);
        QCOMPARE(bar.value(), 5);
    }
    void barProgressSettlesOnAValueTheIntervalHeldBack() {
        QProgressBar bar;
        bar.setRange(0, 12);
        bar.setValue(0);
        app::BarProgress shown(&bar, std::chrono::hours(1));
        app::runInBackground([&shown] {
            shown(1);
            shown(2);
            shown(3);
        });
        QCOMPARE(bar.value(), 1);
        shown.settle();
        QCOMPARE(bar.value(), 3);
        // The end of the range is never held back.
        app::runInBackground([&shown] { shown(12); });
        QCOMPARE(bar.value(), 12);
    }

    void fileDialogsSpeakChinese() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app::installChineseTexts(*QCoreApplication::instance());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QVERIFY(QLocale().toString(QDate(2026, 11, 10), QLocale::LongFormat).contains(QStringLiteral("年")));
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
        QFileDialog dialog(nullptr, QStringLiteral("从文件导入开奖数据"));
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        QVERIFY2(buttons.contains(QStringLiteral("打开(&O)")) || buttons.contains(QStringLiteral("打开")),
                 qPrintable(buttons.join(QLatin1Char('|'))));
    }
};

} // namespace

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
