// The analysis views driven through the window: a form chosen in Listxm fills the
// result grid as the core computes it, a legend click opens the trend chart, and the
// number panel reacts to its balls and buttons, loads result rows and keeps its state
// across a restart.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <memory>

#include "app/shell/cpqxc.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/views/formviewcommand.h"
#include "app/views/numberpanel.h"
#include "app/views/resultgridview.h"
#include "app/views/resultmodel.h"
#include "app/views/trendchartframe.h"
#include "appfixture.h"
#include "core/draws/historyfile.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/shell/textutil.h"
#include "core/stats/formview.h"
#include "core/stats/randomgroupings.h"
#include "core/stats/statisticsrun.h"
#include "core/tickets/verification.h"
#include "core/views/analysisstate.h"
#include "core/views/numberpanel.h"
#include "core/views/resultgrid.h"
#include "core/views/trendchart.h"
#include "fakeplatform.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using stats::StatRow;

namespace {

// A program directory with a history, stored groupings and the window N.
void prepare(AppFixture& fixture, int draws, std::string_view window = "2") {
    // The pieces a window needs before it starts: a user, draws to compute from, and settings in
    // AppDir. A test calls this before start(), since the window reads the settings on its way up.
    fixture.setUser("张三");
    fixture.writeHistory(draws);
    fixture.setSetting("w", "0|0|0|24000|13500");
    // The window N is stored as text under "t3". The default "2" is the same N that the tests pass
    // to coreView(), so a test that prepares another window must pass that one to coreView() too.
    fixture.setSetting("t3", window);
    // On failure QVERIFY records it and returns from this helper only, so the calling test runs on
    // without stored groupings. The same holds for the check in clickNumber().
    QVERIFY(stats::随机分组(fixture.path("data\\qxc\\sz.ini")));
}

// Gives null when the window could not be made, which is why callers check it before use. Calling
// it twice on one fixture is how the tests play a restart: the second window finds the files the
// first one left.
std::unique_ptr<app::CPqxc> start(AppFixture& fixture, FakePlatform& platform) {
    return qxc::testing::startWindow(fixture, platform);
}

// The rows the core computes for a form over the fixture's program directory.
stats::FormView coreView(const AppFixture& fixture, const std::string& form, int window) {
    // Static because input takes the history by pointer and the FormView is returned to the
    // caller, so the draws must outlive this call. The next call loads into the same object, so
    // finish with one expected view before asking for another.
    static draws::DrawHistory history;
    history = draws::loadHistory(fixture.path("data\\CPdata\\qxcdata.h"));
    stats::FormViewInput input;
    input.history = &history;
    input.window = window;
    // The groupings are read back from the file that prepare() wrote and are not drawn anew, so a
    // random grouping form can be compared with what the window shows.
    input.groupings = stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini"));
    input.resultFilePath = fixture.path("data\\qxc\\all");
    return stats::computeFormView(stats::dispatchForm(form), input);
}

// Puts a form text into Listxm (when it is not there) and releases the mouse over it.
void chooseForm(app::CPqxc& window, const QString& form) {
    // The form is chosen by a real click in the list and not by a call into the window, so the
    // window's own handling of the list is part of what is tested.
    QListWidget* list = window.formList();
    const auto found = list->findItems(form, Qt::MatchExactly);
    // An item created with the list as its parent is appended to the list and owned by it, so
    // nothing has to delete it here.
    QListWidgetItem* item = found.isEmpty() ? new QListWidgetItem(form, list) : found.first();
    // visualItemRect() is in viewport coordinates. Without scrolling first, the centre of an item
    // further down would lie outside the viewport and the click would miss it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Rows are counted from 1 here, as in clickCell() and cellImage(), while the model counts from 0:
// row 3 is index 2. The scroll comes first because visualRect() depends on the scroll position.
QPoint cellCentre(app::CPqxc& window, int row, int column) {
    window.resultView()->scrollTo(window.resultModel()->index(row - 1, column));
    return window.resultView()->visualRect(window.resultModel()->index(row - 1, column)).center();
}

// The click goes to the viewport, since that is the widget of a table view that receives mouse
// events and the one cellCentre() measures in.
void clickCell(app::CPqxc& window, int row, int column) {
    QTest::mouseClick(window.resultView()->viewport(), Qt::LeftButton, {}, cellCentre(window, row, column));
}

// The panel's whole state as its three settings keys.
QString state(const views::NumberPanelState& panel) {
    // One string holds the selection, the order and the sort text, so a single QCOMPARE covers
    // them all and a failure prints the whole state.
    return qs(panel.hqxzText() + "|" + panel.hqszText() + "|" + panel.c4Text());
}

// Searches all descendants by object name and gives null when there is none. The names used in
// these tests are plain ASCII, so Latin-1 is enough.
QWidget* child(QWidget* parent, const char* name) { return parent->findChild<QWidget*>(QString::fromLatin1(name)); }

// Slots count from 0 and the labels from 1: slot 0 is Labelhsz1 and slot 64 is Labelhsz65. The
// click is sent straight to the label, so it arrives even if another widget lies over it.
void clickNumber(app::NumberPanel* panel, int slot) {
    QWidget* label = child(panel, ("Labelhsz" + std::to_string(slot + 1)).c_str());
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
}

// Rows numbered 0..count-1, with a legend and an item as long as given.
std::vector<StatRow> numberedRows(int count, const std::string& item = "3", const std::string& legend = "2★4") {
    // The form text counts up while the last field counts down: three rows get 形态0, 形态1, 形态2 with
    // 3, 2, 1 padded to five digits. The other fields are equal in all rows, so two rows differ
    // only where a test changes them.
    std::vector<StatRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(StatRow{
            {"", "形态" + std::to_string(i), item, "1", "15", "1", "4", legend, shell::zeroPadded(count - i, 5)}});
    return rows;
}

// What the grid paints in a cell, as an image.
QImage cellImage(app::CPqxc& window, int row, int column) {
    // This does not scroll, unlike cellCentre(): the cell has to be in view already, or the
    // rectangle grabbed is not that of a painted cell.
    QTableView* view = window.resultView();
    const QRect rect = view->visualRect(window.resultModel()->index(row - 1, column));
    return view->viewport()->grab(rect).toImage();
}

// Asks the grid's viewport for the tooltip over a cell; the text shown, empty when none.
QString tooltipOver(QTableView* view, const QModelIndex& index) {
    // Hiding may take effect only after a delay, so asking for it is not enough. The wait that
    // follows lets the event loop finish it, and a tooltip that stays is reported as a text that
    // no expected value equals.
    QToolTip::hideText();
    // A tooltip still shown would be read as this cell's: none may remain.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("(an earlier tooltip stayed shown)");
    const QPoint pos = view->visualRect(index).center();
    // The event carries the point twice: in viewport coordinates, by which the cell is found, and
    // in global ones, by which the tooltip is placed. sendEvent() delivers it at once, so
    // visibility can be checked on the next line.
    QHelpEvent help(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &help);
    if (!QToolTip::isVisible())
        return {};
    // A long text comes as rich text with zero-width spaces to wrap at: its words.
    const QString tip = QToolTip::text();
    // A plain tip is compared as it is. Only rich text needs the detour through a document, which
    // strips the markup and decodes the entities.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    // U+200B is only there as a place to break the line. It stays in the plain text, so it has to
    // be removed before the tip can equal the cell's text.
    return document.toPlainText().remove(QChar(0x200B));
}

// Each test slot makes its own fixture, so no files or settings pass from one test to the next.
// The platform is declared before the window that uses it: locals are destroyed in reverse order,
// so the window goes first. A slot ending in _data supplies the rows for the slot of the same
// name.
class ViewsTest : public QObject {
    Q_OBJECT

private slots:
    // The row counts are worked out by hand and do not come from the core, so an error shared by
    // window and core still shows. Two digits of ten give 10·9/2 = 45 rows, and two numbers of
    // fifteen give 15·14/2 = 105.
    void formClickFillsTheGridAsTheCoreComputes_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("rows");
        QTest::newRow("重号1码") << QStringLiteral("重号1码") << 10;
        QTest::newRow("重号2码") << QStringLiteral("重号2码") << 45;
        QTest::newRow("出号再现1位") << QStringLiteral("出号再现1位") << 6;
        QTest::newRow("二码跨度") << QStringLiteral("二码跨度○●○○●○") << 10;
        QTest::newRow("和除") << QStringLiteral("和除10●●○○○○") << 10;
        QTest::newRow("除和 (cut)") << QStringLiteral("除3和●●○○○○") << 5;
        QTest::newRow("末杀") << QStringLiteral("末杀2码") << 105;
        QTest::newRow("隔分组") << QStringLiteral("隔3分组4码出0-0") << 10;
        QTest::newRow("随机分组") << QStringLiteral("随机7分组3码出2-6") << 10;
        // Two positions with two digits each: 45 choices for the one times 45 for the other, 2025
        // rows.
        QTest::newRow("极限遗漏2位") << QStringLiteral("极限遗漏2位2码●○○○●○") << 45 * 45;
        // A text that belongs to no family empties the grid, but otherwise ends like any other
        // form: the status text names it with 0 rows and the sound is "ok".
        QTest::newRow("no family") << QStringLiteral("无此形态") << 0;
    }
    void formClickFillsTheGridAsTheCoreComputes() {
        QFETCH(QString, form);
        QFETCH(int, rows);
        AppFixture fixture;
        prepare(fixture, 120);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->toggleMark(1); // the view clears the marks
        platform.clearRecords();

        chooseForm(*window, form);

        app::ResultModel* model = window->resultModel();
        QCOMPARE(model->rowCount(), rows);
        // Window 2 is the default that prepare() stored.
        const stats::FormView expected = coreView(fixture, form.toStdString(), 2);
        // With no rows, rows - 1 would be -1, and turned into a size_t it would become a huge
        // index, so the comparison of rows is skipped. The row count was checked just before.
        if (rows > 0) {
            QCOMPARE(model->rows(), expected.rows());
            // rows() goes round the item interface. This reads the last row once through data(),
            // which is what the view itself paints from.
            QCOMPARE(model->index(rows - 1, stats::Legend).data().toString(),
                     qs(expected.row(std::size_t(rows - 1))[stats::Legend]));
        }
        QCOMPARE(window->statusText(3), qs(stats::formViewShownText(form.toStdString(), std::size_t(rows))));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});
        QVERIFY(platform.messages.isEmpty() && platform.questions.isEmpty());
        // A bar left short of its maximum would look like a computation still running.
        QCOMPARE(window->progressBar()->value(), window->progressBar()->maximum());
        // Repainting can be switched off while the grid is filled. If it stayed off, the model
        // would be right but the screen would keep the old rows.
        QVERIFY(window->resultView()->updatesEnabled());
        // Eight bytes are one whole line: two numbers of two digits, each with a space after it,
        // then CR and LF. 00 and 01 are the first pair.
        if (form.startsWith(QStringLiteral("末杀"))) // the subsets stay in the scratch file
            QCOMPARE(shell::ReadTextFile(fixture.path("temp.txt")).substr(0, 8), std::string("00 01 \r\n"));
    }

    void allFormsShowsTheResultFile() {
        AppFixture fixture;
        prepare(fixture, 40);
        // Only the result file holds these two rows, and they could not come from a computation
        // over 40 draws. The second one carries a mark, which has to reach the grid with the rest
        // of the row.
        const std::vector<StatRow> saved = {StatRow{{"", "重号1码", "3", "12", "1713975", "9", "0", "4★★1★", "00002"}},
                                            StatRow{{"√", "三重", "7", "19", "237750", "2", "5", "30★3★5", "00001"}}};
        QVERIFY(stats::writeResultFile(fixture.path("data\\qxc\\all"), saved));
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        // A computed view is shown first, so that the two saved rows are seen to replace 45 others
        // and not just to fill an empty grid.
        chooseForm(*window, QStringLiteral("重号2码"));
        QCOMPARE(window->resultModel()->rowCount(), 45);

        chooseForm(*window, qs(stats::kAllFormsEntry));
        QCOMPARE(window->resultModel()->rows(), saved);
        QCOMPARE(window->statusText(3), QStringLiteral("▲当前显示项目：全部形态 共2条"));
    }

    // All three texts count as a window of zero. "x5" shows that the digit behind a letter is not
    // picked out as a 5.
    void zeroWindowOnlyShowsTheMessage_data() {
        QTest::addColumn<QString>("text3");
        QTest::newRow("0") << QStringLiteral("0");
        QTest::newRow("empty") << QString();
        QTest::newRow("not a number") << QStringLiteral("x5");
    }
    void zeroWindowOnlyShowsTheMessage() {
        QFETCH(QString, text3);
        AppFixture fixture;
        prepare(fixture, 30);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        // The grid is filled while the window is still 2. Without rows and a status text from
        // before, "nothing changed" would also be true of an empty grid.
        chooseForm(*window, QStringLiteral("三重"));
        const std::vector<StatRow> before = window->resultModel()->rows();
        const QString status = window->statusText(3);
        // Only the box is changed, after the window has started, so the form click has to go by
        // what the box says now and not by the setting read at the start.
        window->settingsFrame()->windowBox()->setText(text3);
        platform.clearRecords();

        chooseForm(*window, QStringLiteral("重号2码"));
        QCOMPARE(platform.messages, QStringList{qs(stats::kFormViewZeroWindowMessage)});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(window->resultModel()->rows(), before);
        QCOMPARE(window->statusText(3), status);
    }

    void positionCodeAsksAndCancelKeepsTheGrid() {
        AppFixture fixture;
        prepare(fixture, 50);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        chooseForm(*window, QStringLiteral("三重"));
        const std::vector<StatRow> before = window->resultModel()->rows();
        platform.clearRecords();

        // The first answer is no: the question is asked, but no sound follows and the earlier rows
        // stay. Repainting is checked as well, because giving up half way must not leave it
        // switched off.
        platform.confirmAnswer = false;
        chooseForm(*window, QStringLiteral("位码1*3***"));
        QCOMPARE(platform.questions, QStringList{qs(stats::kPositionCodeQuestion)});
        QVERIFY(platform.sounds.isEmpty());
        QCOMPARE(window->resultModel()->rows(), before);
        QVERIFY(window->resultView()->updatesEnabled());

        platform.confirmAnswer = true;
        platform.clearRecords();
        chooseForm(*window, QStringLiteral("位码1*3***"));
        QCOMPARE(platform.questions.size(), 1);
        QCOMPARE(window->resultModel()->rows(), coreView(fixture, "位码1*3***", 2).rows());
        // A star position is left out and each other position multiplies the rows by ten. 位码1*3***
        // has two such positions, hence 10·10 = 100 rows. 位码111111 in a later test has six and
        // gives a million.
        QCOMPARE(window->resultModel()->rowCount(), 100);
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});
    }

    // The grid over a form view sorts, marks and styles its rows as it does StatRows.
    void formViewGridBehavesAsStatRows() {
        AppFixture fixture;
        prepare(fixture, 150);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        chooseForm(*window, QStringLiteral("特征连码2"));
        app::ResultModel* model = window->resultModel();
        QVERIFY(model->showsFormView());
        // From here on the tester checks the model's indexes and signals at every change, so the
        // marks and sorts below are also tested for the rules of Qt's item models. A breach fails
        // the test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The same rows held as StatRows, given the same commands.
        views::ResultGrid expected;
        // The reference grid holds plain rows and the window's grid a form view. Both get the same
        // commands in the same order, so any difference comes from the form view's own way of
        // sorting and marking.
        expected.setRows(coreView(fixture, "特征连码2", 2).rows());
        model->toggleMark(3);
        model->pressRow(10, false);
        model->pressRow(14, true);
        expected.toggleMark(3);
        expected.pressRow(10, false);
        expected.pressRow(14, true);
        // The sorts build on each other: each starts from the order the last one left. Rows that
        // are equal in a column must therefore also come out in the same order in both grids, or a
        // later round differs.
        for (int column : {stats::Legend, stats::Occurrences, stats::Mark, stats::Item, stats::WantedIndex, stats::Form,
                           stats::CurrentOmission}) {
            model->sortByHeader(column);
            expected.sortByHeader(column);
            // Four samples from the top, the middle and further down are enough per sort, as the
            // whole grid is compared at the end. Index 99 needs a form with at least 100 rows.
            for (int row : {0, 1, 37, 99})
                QCOMPARE(model->row(row), expected.row(std::size_t(row)));
        }
        model->toggleMark(5); // a mark lands on the row shown, wherever the sort put it
        expected.toggleMark(5);
        // rows() builds every row as a StatRow for the caller. The check after it makes sure that
        // this reading did not turn the grid itself into StatRows.
        QCOMPARE(model->rows(), expected.rows());
        QVERIFY(model->showsFormView());
    }

    // The commands on every row work on a form view without turning it into StatRows:
    // the marks, the rows kept by 清除未选, verification and the saved state are those
    // of the same rows as StatRows.
    void commandsKeepTheFormViewLazy() {
        AppFixture fixture;
        prepare(fixture, 150);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        chooseForm(*window, QStringLiteral("特征连码2"));
        app::ResultModel* model = window->resultModel();
        QVERIFY(model->showsFormView());
        // Reads through the row source, one row at a time, which is a different path from rows()
        // in the test above.
        auto shownRows = [model] {
            std::vector<StatRow> rows;
            const stats::StatRowSource source = model->rowSource();
            for (std::size_t i = 0; i < source.count; ++i)
                rows.push_back(source.rowAt(i));
            return rows;
        };
        // The commands are triggered through their actions, as the menu does it. A wrong name
        // would give a null action and crash here, so the names must match the window's.
        auto command = [&window](const char* name) { window->findChild<QAction*>(QLatin1String(name))->trigger(); };
        // The same rows held as StatRows, given the same commands.
        views::ResultGrid expected;
        expected.setRows(coreView(fixture, "特征连码2", 2).rows());
        // Rows 3 and 8 are marked below, and 清除未选 must have many others to drop, so a form that
        // gave only a few rows would prove little.
        QVERIFY(expected.rowCount() > 20);

        model->toggleMark(3);
        model->toggleMark(8);
        expected.toggleMark(3);
        expected.toggleMark(8);
        // Inverting twice must bring back exactly the two marks. In between, nearly all rows are
        // marked, which is the costly case for a view that makes its rows on demand.
        command("sel1");
        expected.invertSelection();
        QCOMPARE(shownRows(), expected.rows());
        command("sel1");
        expected.invertSelection();
        QCOMPARE(model->markedRows().size(), std::size_t(2));

        command("sel3");
        const std::string shown = expected.clearUnselected();
        // After 清除未选 the status names "全部形态" and no longer the form that was chosen, with the
        // count of the rows kept. The expected text is spelled out so that the reference grid is
        // checked too.
        QCOMPARE(shown, std::string("▲当前显示项目：全部形态 共2条"));
        QCOMPARE(window->statusText(3), qs(shown));
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(shownRows(), expected.rows());

        platform.clearRecords();
        command("yztj");
        // The expected message is computed from the reference rows and the same history file, so
        // the command must have passed on the two rows kept and not the full form.
        QCOMPARE(platform.messages,
                 QStringList{qs(
                     tickets::verifyRows(expected.rows(), draws::loadHistory(fixture.path("data\\CPdata\\qxcdata.h")))
                         ->message)});

        command("sel0");
        expected.selectAll();
        QCOMPARE(shownRows(), expected.rows());
        // Checked after all the commands, since any of them could have replaced the form view by
        // StatRows with the same contents, which the comparisons above would not notice.
        QVERIFY(model->showsFormView());

        // Closing the window writes the analysis state, so the file can only be read after this.
        window->close();
        const auto saved = views::readAnalysisState(fixture.path("data\\qxc\\data"));
        QVERIFY(saved);
        QCOMPARE(saved->rows, expected.rows());
    }

    void legendClickOpensTheChartAndRightClickClosesIt() {
        AppFixture fixture;
        prepare(fixture, 200);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        chooseForm(*window, QStringLiteral("重号1码"));
        platform.clearRecords();

        // Row 3 as clicked is row(2) and index(2, …) in the model, while chartRow() counts from 1
        // and gives 3 again.
        clickCell(*window, 3, stats::Legend);
        const StatRow row = window->resultModel()->row(2);
        app::TrendChartFrame* frame = window->chartFrame();
        QVERIFY(frame->isVisible());
        const views::TrendChart& chart = frame->surface()->chart();
        QCOMPARE(qs(chart.title), qs(row[stats::Form] + "->" + row[stats::Item] + "--历史遗漏走势图"));
        QCOMPARE(chart.points.size(),
                 views::trendChart(row[stats::Form], row[stats::Item], row[stats::Legend]).points.size());
        QCOMPARE(window->resultModel()->chartRow(), 3);
        QCOMPARE(window->resultModel()->index(2, stats::Legend).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0x00FF00));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});

        // A right press on a value label does nothing; one on the surface closes the chart.
        app::TrendChartSurface* surface = frame->surface();
        const views::ChartLabel& label = chart.labels.front();
        // The label's place is in chart units, taken here as 15 to a pixel. Adding 500 and 100
        // moves the point about 33 pixels right and 6 down from the label's corner. The check on
        // the next line proves that the point really hits a label.
        const QPoint onLabel(int((label.left + 500) / 15.0), int((label.top + 100) / 15.0));
        QVERIFY(surface->onValueLabel(onLabel));
        QTest::mousePress(surface, Qt::RightButton, {}, onLabel);
        QVERIFY(frame->isVisible());
        QTest::mousePress(surface, Qt::RightButton, {}, QPoint(surface->width() / 2, 5));
        QVERIFY(!frame->isVisible());
        // The model still remembers row 3 after the chart is closed, yet the cell has its column
        // colour back. The green therefore depends on the chart being open and not on the
        // remembered row alone.
        QCOMPARE(window->resultModel()->chartRow(), 3);
        QCOMPARE(window->resultModel()->index(2, stats::Legend).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(views::kResultColumnBack[stats::Legend]));
    }

    // A point of the chart tells its periods and omission; with 关闭功能提示 it is quiet.
    void chartPointsTellTheirPeriods() {
        AppFixture fixture;
        prepare(fixture, 30); // 2020001 .. 2020030
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        // A legend value is the number of draws missed, and each value but the last is followed by
        // the draw that hit. 16 and its hit cover draws 1 to 17, 9 and its hit 18 to 27, and the
        // last 3 are still open: 28 to 30. Together they make the 30 draws of the fixture.
        window->resultModel()->setRows({StatRow{{"", "三重", "5", "1", "237750", "2", "3", "16★9★3", ""}}});
        clickCell(*window, 1, stats::Legend);
        app::TrendChartSurface* surface = window->chartFrame()->surface();
        const auto& points = surface->chart().points;
        QCOMPARE(points.size(), std::size_t(3));
        // Chart points are in units of kSurfaceWidth, and the surface may have any width in
        // pixels, so the scale is taken from the widget. Adding 0.5 rounds to the nearest pixel
        // instead of cutting off.
        const double s = surface->width() / double(views::chart::kSurfaceWidth);
        auto at = [&](std::size_t k) { return QPoint(int(points[k].x * s + 0.5), int(points[k].y * s + 0.5)); };
        QCOMPARE(surface->tooltipAt(at(0)), QStringLiteral("2020001–2020017期 遗漏16期"));
        QCOMPARE(surface->tooltipAt(at(1)), QStringLiteral("2020018–2020027期 遗漏9期"));
        QCOMPARE(surface->tooltipAt(at(2)), QStringLiteral("2020028–2020030期 遗漏3期"));
        // Away from any point the surface gives its general tip. This is what the empty text after
        // switching the tips off has to be told apart from.
        QCOMPARE(surface->tooltipAt(QPoint(surface->width() / 2, 5)), qs(views::chart::kSurfaceTip));

        window->settingsFrame()->noTooltipsBox()->click();
        QVERIFY(surface->tooltipAt(at(0)).isEmpty());
    }

    void chartShiftButtonsBeyond86Points() {
        AppFixture fixture;
        prepare(fixture, 30);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        std::string legend;
        // 86 values each with a star and one more at the end make 87 points, the first count at
        // which the shift buttons are expected.
        for (int i = 0; i < 86; ++i)
            legend += std::to_string(i % 7) + "★";
        legend += "3"; // 87 points
        window->resultModel()->setRows({StatRow{{"", "三重", "5", "1", "237750", "86", "3", legend, ""}}});
        clickCell(*window, 1, stats::Legend);
        app::TrendChartSurface* surface = window->chartFrame()->surface();
        QVERIFY(surface->shiftLeftButton()->isVisible() && surface->shiftRightButton()->isVisible());
        const double firstX = surface->chart().points.front().x;
        QTest::mouseClick(surface->shiftLeftButton(), Qt::LeftButton);
        QTest::mouseClick(surface->shiftLeftButton(), Qt::LeftButton);
        QTest::mouseClick(surface->shiftRightButton(), Qt::LeftButton);
        // Two steps left and one right leave one step left, and one step is 1800 chart units.
        // Pressing both buttons shows that they move by the same amount in opposite directions.
        QCOMPARE(surface->chart().points.front().x, firstX - 1800);

        // A short legend is shown in the chart that is still open. The buttons must vanish again,
        // and the highest omission must come from the new values 2 and 4.
        window->resultModel()->setRows({StatRow{{"", "三重", "5", "1", "237750", "1", "4", "2★4", ""}}});
        clickCell(*window, 1, stats::Legend);
        QVERIFY(!surface->shiftLeftButton()->isVisible());
        QCOMPARE(surface->chart().maxOmission, 4);
    }

    void panelButtonsSortAndLoad() {
        AppFixture fixture;
        prepare(fixture, 90);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        app::NumberPanel* panel = window->numberPanel();
        // The panel's sort needs the draws. The reference state gets them from the same file as
        // the window, so both arrive at the same order.
        const draws::DrawHistory history = draws::loadHistory(fixture.path("data\\CPdata\\qxcdata.h"));
        // At first everything is selected: ten digits in each of six positions and fifteen numbers
        // in the last, 10^6 · 15 = 15000000.
        QCOMPARE(panel->requirementText(), QStringLiteral("投注需15000000注"));

        // Loading an item needs the panel shown: hidden, the click does nothing, silently.
        window->resultModel()->setRows(
            {StatRow{{"", "极限遗漏1位4码○○●○○○", "*-*-0357-*-*-*", "1", "6000000", "3", "2", "1★2", ""}},
             StatRow{{"", "末杀3码", "03 07 11 ", "1", "12000000", "3", "2", "1★2", ""}},
             StatRow{{"", "三重", "5", "1", "237750", "3", "2", "1★2", ""}}});
        platform.clearRecords();
        clickCell(*window, 1, stats::Item);
        QVERIFY(platform.sounds.isEmpty());
        QCOMPARE(state(panel->state()), state(views::NumberPanelState()));

        window->settingsFrame()->showPanelBox()->setChecked(true);
        QVERIFY(panel->isVisible());
        // A reference state without widgets. From here on it gets each step the panel gets, and
        // the two are compared after every step.
        views::NumberPanelState expected;
        // Slots 0 to 59 are the six rows of ten and slots from 60 on the last position. Slot 0
        // thus takes one digit from the first row and slot 64 one number from the last.
        clickNumber(panel, 0);
        clickNumber(panel, 64);
        expected.toggle(0);
        expected.toggle(64);
        QCOMPARE(state(panel->state()), state(expected));
        QCOMPARE(panel->requirementText(), QStringLiteral("投注需12600000注")); // 9 × 10^5 × 14
        QVERIFY(!child(panel, "Labelhq1")->isVisible());

        auto* sort = qobject_cast<QPushButton*>(child(panel, "Command4_2"));
        QTest::mouseClick(sort, Qt::LeftButton);
        expected.toggleSort(history);
        QCOMPARE(state(panel->state()), state(expected));
        // The button names the order that the next press gives, not the current one: now that the
        // numbers are in temperature order, it offers to sort by ball value.
        QCOMPARE(sort->text(), QStringLiteral("按球值排序"));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});

        // Loaded items: six fields set rows 1..6; a 末杀 item the last position; others nothing.
        platform.clearRecords();
        // The loads add up in the reference state as in the panel, so each row starts from what
        // the one before left and the order of the rows matters.
        for (int row : {1, 2, 3}) {
            clickCell(*window, row, stats::Item);
            const StatRow shown = window->resultModel()->row(row - 1);
            expected.loadItem(shown[stats::Form], shown[stats::Item]);
            QCOMPARE(state(panel->state()), state(expected));
            QCOMPARE(panel->requirementText(), qs(expected.requirementText()));
        }
        // Three sounds for three clicks: the 三重 item selects nothing, but its click still counts
        // as done.
        QCOMPARE(platform.sounds.count(QStringLiteral("ok")), 3);

        QTest::mouseClick(sort, Qt::LeftButton); // back to ball-value order, selection by number
        expected.toggleSort(history);
        QCOMPARE(state(panel->state()), state(expected));
        QTest::mouseClick(qobject_cast<QPushButton*>(child(panel, "Command4_1")), Qt::LeftButton);
        expected.invert();
        QCOMPARE(state(panel->state()), state(expected));
        QTest::mouseClick(qobject_cast<QPushButton*>(child(panel, "Command4_0")), Qt::LeftButton);
        QCOMPARE(panel->requirementText(), QStringLiteral("投注需15000000注"));
    }

    // Every button of the panel takes a click anywhere on it, as the window delivers it
    // (Label4 reaches under "全" and "反").
    void panelButtonsTakeClicksAnywhereOnThem() {
        AppFixture fixture;
        prepare(fixture, 30);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->settingsFrame()->showPanelBox()->setChecked(true);
        app::NumberPanel* panel = window->numberPanel();
        panel->raise();
        // The clicks below go to the native window, which has to be on screen before it can take
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const auto buttons = panel->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 3);
        for (QPushButton* button : buttons) {
            // geometry() is relative to the button's parent and childAt() takes panel coordinates,
            // so the two agree only as long as the buttons are direct children of the panel.
            const QRect box = button->geometry(); // in the panel
            // The centre and four points two pixels inside the edges. childAt() gives the topmost
            // child at a point, so a label lying over even an edge of a button would be found
            // here.
            for (const QPoint& at :
                 {box.center(), box.topLeft() + QPoint(2, 2), box.bottomRight() - QPoint(2, 2),
                  QPoint(box.left() + 2, box.center().y()), QPoint(box.right() - 2, box.center().y())})
                QVERIFY2(panel->childAt(at) == button, qPrintable(button->objectName()));
        }

        // Clicked in their middles through the window: "反" inverts, "全" selects all.
        auto clickMiddle = [&](const char* name) {
            QWidget* button = child(panel, name);
            // Sent to the window and not to the button, so that Qt itself works out which widget
            // lies under the point. QTest::mouseClick() on the button would reach it even when
            // covered.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(window.get(), button->rect().center()));
        };
        // The panel starts with everything selected, so inverting leaves nothing and the bet count
        // is 0. Selecting all then brings back the full count, which shows that both clicks
        // arrived.
        clickMiddle("Command4_1");
        QCOMPARE(panel->requirementText(), QStringLiteral("投注需0注"));
        clickMiddle("Command4_0");
        QCOMPARE(panel->requirementText(), QStringLiteral("投注需15000000注"));
        platform.clearRecords();
        clickMiddle("Command4_2");
        QCOMPARE(qobject_cast<QPushButton*>(child(panel, "Command4_2"))->text(), QStringLiteral("按球值排序"));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});

        // A press on Label4 away from the buttons still reaches the panel: a right press closes it.
        QWidget* label = child(panel, "Label4");
        // Five pixels from the label's left edge at half its height, a spot without a button. The
        // label leaves the press to its parent, and so the panel gets it.
        const QPoint onLabel = label->mapTo(window.get(), QPoint(5, label->height() / 2));
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, onLabel);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, onLabel);
        QVERIFY(!panel->isVisible());
        // The check box follows the panel. If it stayed ticked, the user would have to click it
        // twice to get the panel back.
        QVERIFY(!window->settingsFrame()->showPanelBox()->isChecked());
    }

    void panelStatePersistsAcrossRestart() {
        AppFixture fixture;
        prepare(fixture, 60);
        // Declared outside the block, since the panel it is copied from is gone when the block
        // ends.
        views::NumberPanelState expected;
        {
            FakePlatform platform;
            auto window = start(fixture, platform);
            QVERIFY(window);
            window->settingsFrame()->showPanelBox()->setChecked(true);
            app::NumberPanel* panel = window->numberPanel();
            // One number from the second row of ten and one from the last position, then the other
            // sort order, so that each of the three saved keys differs from its starting value.
            clickNumber(panel, 12);
            clickNumber(panel, 70);
            QTest::mouseClick(qobject_cast<QPushButton*>(child(panel, "Command4_2")), Qt::LeftButton);
            expected = panel->state();
            QVERIFY(expected.order() == views::NumberPanelState::Order::Temperature);

            // Dragging with the left button moves the panel; a right press hides it and clears Check1.
            const QPoint before = panel->pos();
            QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
            // The event is built by hand so that it says the left button is held during the move,
            // which is what makes it a drag. From (5, 5) to (25, 15) the panel must move by (20,
            // 10).
            QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), panel->mapToGlobal(QPointF(25, 15)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel, &move);
            QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(25, 15));
            QCOMPARE(panel->pos(), before + QPoint(20, 10));
            QTest::mousePress(panel, Qt::RightButton, {}, QPoint(5, 5));
            QVERIFY(!panel->isVisible());
            QVERIFY(!window->settingsFrame()->showPanelBox()->isChecked());
            // Ticked again before closing, because whether the panel is shown is saved as well:
            // "c1" is expected to be 1, and the next window must open with the panel visible. The
            // comparison after it shows that hiding does not reset the selection.
            window->settingsFrame()->showPanelBox()->setChecked(true);
            QVERIFY(panel->isVisible());
            QCOMPARE(state(panel->state()), state(expected));
            window->close();
        }
        // The settings are checked on their own before the second start, so a failure tells
        // whether the saving or the loading went wrong.
        QCOMPARE(fixture.setting("hqxz"), expected.hqxzText());
        QCOMPARE(fixture.setting("hqsz"), expected.hqszText());
        QCOMPARE(fixture.setting("c4"), std::string("按球值排序"));
        QCOMPARE(fixture.setting("c1"), std::string("1"));

        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        QCOMPARE(state(window->numberPanel()->state()), state(expected));
        QVERIFY(window->numberPanel()->isVisible());
        QCOMPARE(window->numberPanel()->requirementText(), qs(expected.requirementText()));
    }

    // A position-code form of a million items: the grid holds them without making
    // them, each row as the core makes it. Prints the time from the click to the grid.
    // The legend is cut at the left: two legends that differ only at their start look
    // alike in the grid, two that differ only at their end do not.
    void legendIsCutAtTheLeft() {
        AppFixture fixture;
        prepare(fixture, 30);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        std::string middle;
        // 300 values make the legend far wider than its cell, so one of its ends has to be cut
        // off.
        for (int i = 0; i < 300; ++i)
            middle += std::to_string(i % 10) + "★";
        std::vector<StatRow> rows = numberedRows(3);
        // The first and second legends differ only at the start, the first and third only at the
        // end. The other cells of these rows play no part, as only the legend cell is grabbed.
        rows[0][stats::Legend] = "1★" + middle + "12";
        rows[1][stats::Legend] = "88★" + middle + "12";
        rows[2][stats::Legend] = "1★" + middle + "34";
        window->resultModel()->setRows(rows);
        QApplication::processEvents();
        const QImage first = cellImage(*window, 1, stats::Legend);
        // Two null images compare as equal, so without this check the next comparison could pass
        // with nothing painted.
        QVERIFY(!first.isNull());
        QCOMPARE(cellImage(*window, 2, stats::Legend), first);
        QVERIFY(cellImage(*window, 3, stats::Legend) != first);
    }

    // A 组合形态, 组合项目 or legend cell too narrow for its text shows the whole text as its
    // tooltip; other cells show the grid's own; 关闭功能提示 silences both.
    void cellTooltipsShowWhatDoesNotFit() {
        AppFixture fixture;
        prepare(fixture, 30);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        std::string legend;
        for (int i = 0; i < 200; ++i)
            legend += std::to_string(i) + "★";
        const std::string item = "0123456789-0123456789-0123456789-0123456789-0123456789-0123456789";
        const std::string form = "极限遗漏2位5码●●○○○○极限遗漏2位5码●●○○○○";
        // Only the first row gets long texts. The second keeps its short ones and serves as the
        // case where everything fits.
        std::vector<StatRow> rows = numberedRows(2);
        rows[0][stats::Item] = item;
        rows[0][stats::Legend] = legend;
        rows[0][stats::Form] = form;
        window->resultModel()->setRows(rows);
        QApplication::processEvents();
        QTableView* view = window->resultView();
        app::ResultModel* model = window->resultModel();
        const QString gridTip = view->toolTip();
        // The grid's own tip must not be empty, or "shows the grid's tip" could not be told from
        // "shows no tip" once the tips are switched off.
        QVERIFY(!gridTip.isEmpty());

        const struct {
            int row, column;
            QString tip;
        } cases[] = {
            {1, stats::Legend, qs(legend)}, {1, stats::Item, qs(item)},       {2, stats::Legend, gridTip},
            {2, stats::Item, gridTip},      {1, stats::Occurrences, gridTip}, {1, stats::Form, qs(form)},
            {2, stats::Form, gridTip},
        };
        for (const auto& c : cases)
            QCOMPARE(tooltipOver(view, model->index(c.row - 1, c.column)), c.tip);

        window->settingsFrame()->noTooltipsBox()->setChecked(true);
        for (const auto& c : cases)
            QCOMPARE(tooltipOver(view, model->index(c.row - 1, c.column)), QString());
    }

    // Every producer that fills the grid anew shows it from its first row.
    void refilledGridShowsFromTheFirstRow_data() {
        QTest::addColumn<QString>("producer");
        QTest::newRow("form view") << QStringLiteral("form view");
        QTest::newRow("all forms") << QStringLiteral("all forms");
        QTest::newRow("run") << QStringLiteral("run");
        QTest::newRow("清除未选") << QStringLiteral("清除未选");
    }
    void refilledGridShowsFromTheFirstRow() {
        QFETCH(QString, producer);
        AppFixture fixture;
        prepare(fixture, 60);
        // 300 rows for the "all forms" producer. Each producer has to bring more than 200 rows, or
        // the grid might be too short to stay scrolled and would start at the first row by itself.
        QVERIFY(stats::writeResultFile(fixture.path("data\\qxc\\all"), numberedRows(300)));
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        QTableView* view = window->resultView();
        window->resultModel()->setRows(numberedRows(400));
        // 清除未选 drops the rows without a mark. Marking all 400 first makes it fill the grid anew
        // with as many rows, where otherwise it would leave none.
        if (producer == QStringLiteral("清除未选"))
            window->findChild<QAction*>(QStringLiteral("sel0"))->trigger();
        QApplication::processEvents();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // Makes sure that the grid really is scrolled far down before it is refilled. If it were
        // not, the checks at the end would hold without any work by the producer.
        QVERIFY(view->rowAt(0) > 100);

        if (producer == QStringLiteral("form view"))
            chooseForm(*window, QStringLiteral("特征连码3"));
        else if (producer == QStringLiteral("all forms"))
            chooseForm(*window, qs(stats::kAllFormsEntry));
        else if (producer == QStringLiteral("run"))
            window->runStatisticsCommand();
        else
            window->findChild<QAction*>(QStringLiteral("sel3"))->trigger();
        QApplication::processEvents();
        QVERIFY(window->resultModel()->rowCount() > 200);
        // The row at the top edge and the scroll bar are checked separately, so the bar and the
        // rows shown must agree.
        QCOMPARE(view->rowAt(0), 0);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    // A clicked cell keeps the colours the grids give it: the chart row's green legend,
    // a plain cell's column colour, a history cell's own back colour.
    void clickedCellsKeepTheirColours() {
        AppFixture fixture;
        prepare(fixture, 60);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        window->resultModel()->setRows(numberedRows(5));
        QApplication::processEvents();
        auto backAt = [](QTableView* view, const QModelIndex& index) {
            const QImage image = view->viewport()->grab(view->visualRect(index)).toImage();
            // A pixel close to the corner shows the background, since the text does not reach that
            // far into the cell.
            return image.pixelColor(2, 2);
        };
        QTableView* results = window->resultView();
        app::ResultModel* model = window->resultModel();
        // The legend is clicked first and another cell after it, so that the green cell is no
        // longer the current one while the chart stays open. One check then covers the chart row
        // and the other the current cell.
        clickCell(*window, 2, stats::Legend); // opens the chart: the cell turns green
        clickCell(*window, 3, stats::Occurrences);
        QApplication::processEvents();
        QCOMPARE(results->currentIndex(), model->index(2, stats::Occurrences));
        QCOMPARE(backAt(results, model->index(1, stats::Legend)), QColor(0x00FF00));
        QCOMPARE(backAt(results, model->index(2, stats::Occurrences)),
                 QColor(views::kResultColumnBack[stats::Occurrences]));

        // A history cell without a back colour of its own shows the grid's base colour.
        QTableView* history = window->historyView();
        QModelIndex cell;
        // Searches from the last row upwards and stops at the first cell without a colour of its
        // own. Both loops test cell.isValid(), or the outer one would go on and replace the find.
        for (int row = history->model()->rowCount() - 1; row >= 0 && !cell.isValid(); --row)
            for (int column = 0; column < 3 && !cell.isValid(); ++column)
                if (!history->model()->index(row, column).data(Qt::BackgroundRole).isValid())
                    cell = history->model()->index(row, column);
        QVERIFY(cell.isValid());
        history->scrollTo(cell);
        QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, history->visualRect(cell).center());
        QApplication::processEvents();
        // The cell is selected and still painted in the base colour, not in the highlight colour.
        // Without this check, a click that missed would give the same picture.
        QVERIFY(history->selectionModel()->isSelected(cell));
        QCOMPARE(backAt(history, cell), history->palette().color(QPalette::Base));
    }

    void millionRowPositionCode() {
        AppFixture fixture;
        prepare(fixture, 300);
        FakePlatform platform;
        auto window = start(fixture, platform);
        QVERIFY(window);
        QElapsedTimer clock;
        clock.start();
        chooseForm(*window, QStringLiteral("位码111111"));
        // The time is read before anything is compared, so it covers the click and the filling
        // only. It is printed and not checked, as it depends on the machine.
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(window->resultModel()->rowCount(), 1000000);
        QVERIFY(window->resultModel()->showsFormView());
        const stats::FormView expected = coreView(fixture, "位码111111", 2);
        // The first two, one from the middle and the last row stand for the rest. Comparing all of
        // them would build a million rows on both sides.
        for (int row : {0, 1, 4711, 999999})
            QCOMPARE(window->resultModel()->row(row), expected.row(std::size_t(row)));
        QCOMPARE(window->statusText(3), qs(stats::formViewShownText("位码111111", 1000000)));
        qInfo("position code, 10^6 rows: click to filled grid %lld ms", elapsed);
    }

    // A form view too large to save as rows comes back after a restart as it was
    // shown: the same rows in the same order, the same marks and status text.
    void largeFormViewComesBackAfterARestart() {
        AppFixture fixture;
        prepare(fixture, 300);
        FakePlatform platform;
        std::vector<StatRow> shown, marked;
        QString status;
        {
            auto window = start(fixture, platform);
            QVERIFY(window);
            chooseForm(*window, QStringLiteral("位码11111*"));
            app::ResultModel* model = window->resultModel();
            QCOMPARE(model->rowCount(), 100000);
            // Sorted before saving, so that the order after the restart has to come from the saved
            // state and not from computing the form anew.
            model->sortByHeader(stats::WantedIndex);
            model->toggleMark(1);
            model->toggleMark(99999);
            // Copies, because the window and its model are gone when the block ends and the
            // comparison comes after the restart.
            shown = model->rows();
            marked = model->markedRows();
            status = window->statusText(3);
            window->close();
        }
        // Less than one byte for each of the 100000 rows, so the file cannot hold the rows
        // themselves.
        QVERIFY(shell::fileLength(fixture.path("data\\qxc\\data")) < 100000);
        auto again = start(fixture, platform);
        QVERIFY(again);
        QVERIFY(again->resultModel()->showsFormView());
        QCOMPARE(again->statusText(3), status);
        QCOMPARE(again->resultModel()->markedRows(), marked);
        QCOMPARE(marked.size(), std::size_t(2));
        QVERIFY(again->resultModel()->rows() == shown);
    }

    // A saved state of more rows than are read: the start says so, no ticket is made
    // from the rest, and the exit keeps the file as it was until a form view or a
    // statistics run replaces the grid.
    void stateOverTheRowCapIsToldAndKept() {
        AppFixture fixture;
        prepare(fixture, 100);
        std::string text = shell::utf8ToGbk("★统计截止期号：2026128\r\n▲当前显示项目：位码 共1000001条\r\n\r\n");
        // The loop runs up to and including the limit and so writes one row too many. Marked rows
        // come at 0, 400000 and 800000, which means there are marks a ticket could be made from.
        for (std::size_t i = 0; i <= views::kMaxAnalysisStateRows; ++i)
            text += i % 400'000 == 0 ? shell::utf8ToGbk("√|三重|5||||||\r\n") : "||||||||\r\n";
        const std::string statePath = fixture.path("data\\qxc\\data");
        QVERIFY(shell::writeFileAtomic(statePath, text));
        FakePlatform platform;
        {
            auto window = start(fixture, platform);
            QVERIFY(window);
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY2(platform.messages[0].contains(QStringLiteral("多于程序能读入的1000000行")),
                     qPrintable(platform.messages[0]));
            platform.clearRecords();
            // The ticket command has to refuse: a ticket from part of the saved rows would look
            // complete. The message says so and the ticket list stays empty.
            window->findChild<QAction*>(QStringLiteral("sctzd0"))->trigger();
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY(platform.messages[0].endsWith(qs(views::kNoTicketFromRowsLeftOut)));
            QCOMPARE(window->ticketList()->count(), 0);
            window->findChild<QAction*>(QStringLiteral("sel3"))->trigger(); // 清除未选 of the empty grid
            window->close();
        }
        // Compared byte for byte after the close: neither the start, nor the refused ticket, nor
        // 清除未选 on an empty grid counts as replacing the state.
        QVERIFY(shell::readFileBytes(statePath) == text);
        {
            auto window = start(fixture, platform);
            QVERIFY(window);
            // A form view does replace the grid, so this close writes the state: the file now
            // holds the ten rows of the form in place of the million.
            chooseForm(*window, QStringLiteral("重号1码"));
            window->close();
        }
        const auto replaced = views::readAnalysisState(statePath);
        QVERIFY(replaced);
        QCOMPARE(replaced->rows.size(), std::size_t(10));
    }
};

} // namespace

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The moc output
// is included after the class because a class with Q_OBJECT declared in a .cpp file is known only
// there.
QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
