// The windows of the history's health on the real main window: 定位遗漏表… against the
// core's table (eras, sorting, colours, the runs chart), 随机性检验… run in the background
// and cancelled, and the alarm for a faulty draw in both windows and in panel 4.

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/draws/historymodel.h"
#include "app/draws/importcommand.h"
#include "app/fairness/fairnessframe.h"
#include "app/fairness/omissionframe.h"
#include "app/shell/cpqxc.h"
#include "app/shell/qtext.h"
#include "appfixture.h"
#include "core/draws/historygrid.h"
#include "core/fairness/drawalarm.h"
#include "core/fairness/fairnesstests.h"
#include "core/fairness/omissiontable.h"
#include "core/shell/textfile.h"
#include "fakeplatform.h"
#include "support/localhttps.h"
#include "support/resultspage.h"

using namespace qxc;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using qxc::testing::LocalHttpsServer;
using qxc::testing::TestCertificate;

namespace {

// Opens a window through its menu action, as a user would, and returns the first child of the main
// window with type Frame. A missing or disabled action, one outside the 开奖数据 menu, or a frame that
// did not appear all give null, so callers must check the result before using it.
template <typename Frame>
Frame* trigger(app::CPqxc& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    if (!action || !action->isEnabled())
        return nullptr;
    if (qobject_cast<QMenu*>(action->parent())->title() != QStringLiteral("开奖数据"))
        return nullptr;
    action->trigger();
    return window.findChild<Frame*>();
}

// Reads what the table displays, by current row: once the model is sorted, a row number no longer
// names the same cell. item() is null outside the filled table, so callers stay below a row count
// they have checked or taken from the model.
QString text(QStandardItemModel* model, int row, int column) { return model->item(row, column)->text(); }

// A right click on a history cell: a draw entered by hand after the one of that row.
void rightClickCell(app::CPqxc& window, int row, int column) {
    QTableView* view = window.historyView();
    const QModelIndex index = window.historyModel()->index(row, column);
    // visualRect() is in viewport coordinates, so the row must be scrolled into view first or the
    // computed point would lie outside the viewport.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // Only the release is sent, with no press before it. The button set is empty because on a
    // release the button is no longer held down.
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                        Qt::MouseButtons(), Qt::NoModifier);
    // sendEvent() delivers synchronously and does not take ownership, so the event can live on the
    // stack and whatever the click sets off in its handler has run on return.
    QCoreApplication::sendEvent(view->viewport(), &release);
}

} // namespace

// Qt Test runs each private slot as a test of its own, and each one builds its own fixture,
// platform and window, so no state passes between them. Expected values are mostly recomputed with
// the core functions from the same history, which means these tests check what the windows show,
// not whether the core's arithmetic is right. A failed QVERIFY or QCOMPARE returns from the slot
// at once, so later lines may rely on earlier checks.
class FairnessTest : public QObject {
    Q_OBJECT

private slots:
    void omissionTableShowsTheCoreTable() {
        AppFixture fixture;
        const draws::DrawHistory history = fixture.writeHistory(400); // 2020001 .. 2023100
        FakePlatform platform;
        auto window = qxc::testing::startQuietWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::OmissionFrame>(*window, "omission");
        QVERIFY(frame);
        // isHidden() reports the label's own hidden flag, so the answer does not depend on whether
        // the windows around it are on screen.
        QVERIFY(frame->alarm()->isHidden());
        QCOMPARE(frame->era(), draws::Era::Today);

        using Column = app::OmissionFrame::Column;
        // Today is already selected, so the first pass checks the table as it was opened and the
        // second checks that changing the era refills it.
        for (const draws::Era era : {draws::Era::Today, draws::Era::Old}) {
            frame->eraBox()->setCurrentIndex(frame->eraBox()->findData(static_cast<int>(era)));
            QCOMPARE(frame->era(), era);
            const fairness::OmissionTable table = fairness::omissionTable(history, era);
            QStandardItemModel* model = frame->model();
            QCOMPARE(model->rowCount(), static_cast<int>(table.cells.size()));
            for (int row = 0; row < model->rowCount(); ++row) {
                // Before any sorting, model row and cell index agree. This loop depends on that,
                // so it has to stay ahead of the sortByColumn() call below.
                const fairness::OmissionCell& cell = table.cells[static_cast<std::size_t>(row)];
                QCOMPARE(text(model, row, Column::Count), QString::number(cell.count));
                QCOMPARE(text(model, row, Column::Current), QString::number(cell.current));
                QCOMPARE(text(model, row, Column::Longest), QString::number(cell.longest));
                // A cell with no starting period is shown as a dash, not as an empty text.
                QCOMPARE(text(model, row, Column::From), cell.from.empty() ? QStringLiteral("-") : app::qs(cell.from));
                QCOMPARE(text(model, row, Column::PCurrent), QString::number(cell.pCurrent, 'f', 6));
                const QColor colour = app::omissionColour(cell.pCurrent);
                const QBrush background = model->item(row, Column::Value)->background();
                // An invalid colour from omissionColour() means no highlight, and the item must
                // then have no brush at all. The colour itself is compared only when there is one.
                QCOMPARE(background.style() != Qt::NoBrush, colour.isValid());
                if (colour.isValid())
                    QCOMPARE(background.color(), colour);
            }
            const QString chances = frame->chances()->text();
            QVERIFY2(chances.contains(app::qs(fairness::chanceText(table.pTable))), qPrintable(chances));
            for (const fairness::PositionChance& p : table.positions)
                QVERIFY(chances.contains(app::qs(fairness::chanceText(p.pAny))));
        }
        for (int c = 0; c < app::OmissionFrame::ColumnCount; ++c)
            QVERIFY(!frame->model()->horizontalHeaderItem(c)->toolTip().isEmpty());

        // Sorted by the current omission, longest first.
        frame->eraBox()->setCurrentIndex(frame->eraBox()->findData(static_cast<int>(draws::Era::Today)));
        // The era was set back to Today just before because the loop ends on Old; the sorted rows,
        // the click and the chart below are all compared with Today's table.
        frame->view()->sortByColumn(Column::Current, Qt::DescendingOrder);
        const fairness::OmissionTable today = fairness::omissionTable(history, draws::Era::Today);
        int longest = 0;
        for (const fairness::OmissionCell& cell : today.cells)
            longest = std::max(longest, cell.current);
        QCOMPARE(text(frame->model(), 0, Column::Current), QString::number(longest));
        // The comparison is numeric, so sorting the column as text would be caught: that would put
        // "9" above "10", and 10 <= 9 fails.
        for (int row = 1; row < frame->model()->rowCount(); ++row)
            QVERIFY(text(frame->model(), row, Column::Current).toInt() <=
                    text(frame->model(), row - 1, Column::Current).toInt());

        // A click on a row charts that cell's complete runs beside the geometric law.
        const int row = 5;
        // After the sort, row 5 is no longer cells[5]. The item in the Position column carries the
        // cell's index in the core table under kCellRole, which leads back to the right cell.
        const auto which =
            frame->model()->item(row, Column::Position)->data(app::OmissionFrame::kCellRole).toULongLong();
        const fairness::OmissionCell& cell = today.cells[which];
        QTest::mouseClick(frame->view()->viewport(), Qt::LeftButton, {},
                          frame->view()->visualRect(frame->model()->index(row, Column::Count)).center());
        // A position equal to kPositions is the one whose numbers are written with two digits, so
        // 7 appears as "07" there and as "7" at the other positions.
        const QString value = cell.position == draws::kPositions
                                  ? QStringLiteral("%1").arg(cell.value, 2, 10, QLatin1Char('0'))
                                  : QString::number(cell.value);
        QVERIFY2(frame->chart()->title().contains(QStringLiteral("号码") + value), qPrintable(frame->chart()->title()));
        const fairness::RunChart runs =
            fairness::runChart(fairness::eraSeries(history, draws::Era::Today), cell.position, cell.value, 10);
        QCOMPARE(frame->observedRuns()->count(), static_cast<int>(runs.bins.size()));
        // Both sets of bars must add up to the number of complete runs, so no run may be dropped
        // beyond the last bin. Observed bars are whole counts and compare exactly; expected ones
        // are fractions, hence the small tolerance.
        double observed = 0, expected = 0;
        for (int b = 0; b < frame->observedRuns()->count(); ++b) {
            observed += frame->observedRuns()->at(b);
            expected += frame->expectedRuns()->at(b);
        }
        QCOMPARE(observed, double(runs.completeRuns));
        QVERIFY(std::fabs(expected - runs.completeRuns) < 1e-6);
    }

    void fairnessRunsInTheBackgroundAndCancels() {
        AppFixture fixture;
        const draws::DrawHistory history = fixture.writeHistory(400);
        FakePlatform platform;
        auto window = qxc::testing::startQuietWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::FairnessFrame>(*window, "fairness");
        QVERIFY(frame);
        QVERIFY(frame->alarm()->isHidden());
        // Replicates and seed must match the {300, 5} given to the core below; with the same seed
        // the simulated p-values agree to the four decimals shown.
        frame->replicatesBox()->setValue(300);
        frame->seedBox()->setValue(5);
        // run() returns only when the run has finished or been cancelled, but events are still
        // handled meanwhile, which is what lets the timer further down press the cancel button.
        frame->run();
        QVERIFY(frame->report());
        const auto expected = fairness::runFairnessTests(history, {300, 5});
        QVERIFY(expected);
        QCOMPARE(frame->model()->rowCount(), 114);
        for (int row = 0; row < 114; ++row) {
            const fairness::TestResult& test = expected->tests[static_cast<std::size_t>(row)];
            QCOMPARE(text(frame->model(), row, app::FairnessFrame::P), QString::number(test.p, 'f', 4));
            QCOMPARE(text(frame->model(), row, app::FairnessFrame::Holm), QString::number(test.holm, 'f', 4));
            QCOMPARE(text(frame->model(), row, app::FairnessFrame::Explanation),
                     app::qs(fairness::testExplanation(test)));
        }
        QCOMPARE(frame->verdict()->text(), app::qs(fairness::fairnessVerdict(*expected)));
        QCOMPARE(frame->progress()->value(), frame->progress()->maximum());
        QVERIFY(frame->runButton()->isEnabled());
        QVERIFY(!frame->cancelButton()->isEnabled());

        // A long run, cancelled from the window while it goes on: the last results stay.
        frame->replicatesBox()->setValue(1000000);
        // Stays false if the run ends before the timer fires, so the check after run() also proves
        // that the cancel came in the middle of a run. The count of 1000000 is there to keep it
        // going well past 100 ms.
        bool sawRunning = false;
        // The timer has to be armed before run(), which does not return until the run is over.
        // Capturing by reference works because this function is still waiting inside run() when
        // the lambda fires.
        QTimer::singleShot(100, frame, [&] {
            sawRunning = frame->running() && !frame->runButton()->isEnabled() && frame->cancelButton()->isEnabled();
            QTest::mouseClick(frame->cancelButton(), Qt::LeftButton);
        });
        frame->run();
        QVERIFY(sawRunning);
        QVERIFY(!frame->running());
        QCOMPARE(frame->verdict()->text(), QStringLiteral("检验已取消。"));
        // Cancelling replaces the verdict but leaves the 114 rows of the finished run in the
        // table.
        QCOMPARE(frame->model()->rowCount(), 114);
        QVERIFY(frame->progress()->value() < frame->progress()->maximum());
    }

    // A newest draw equal to the one before: panel 4 says so after the import that
    // brings it, and both windows say it on their first line. The draw stays.
    void aFaultyDrawIsToldEverywhere() {
        AppFixture fixture;
        const draws::DrawHistory history = fixture.writeHistory(300); // … 2022100
        FakePlatform platform;
        auto window = qxc::testing::startQuietWindow(fixture, platform);
        QVERIFY(window);
        // Checked before the import, so the alarm found later can only come from the added draw.
        QVERIFY(!window->statusText(4).contains(QStringLiteral("开奖数据异常提示")));
        const QString file = fixture.qpath("draws.txt");
        // The new line copies the digits and last number of the newest draw under the next period.
        // The fixture numbers 100 draws a year from 2020001, so 300 draws end at 2022100 and
        // 2023001 follows.
        QVERIFY(shell::writeTextFile(file.toStdString(),
                                     "2023001 " + history.back().digits + " " + history.back().last + "\n"));
        window->importCommand()->importFile(file);
        QCOMPARE(window->historyModel()->rowCount(), 301);
        const QString alarm = window->statusText(4);
        QVERIFY2(alarm.startsWith(QStringLiteral("开奖数据异常提示：第2023001期与上一期七个位置完全相同")),
                 qPrintable(alarm));
        // The expected text is built from the window's own history, because the local copy still
        // holds 300 draws without the repeated one.
        QCOMPARE(alarm, app::qs(fairness::drawAlarmText(window->historyModel()->grid().history())));

        auto* omission = trigger<app::OmissionFrame>(*window, "omission");
        auto* tests = trigger<app::FairnessFrame>(*window, "fairness");
        QVERIFY(omission && tests);
        QVERIFY(!omission->alarm()->isHidden());
        QVERIFY(!tests->alarm()->isHidden());
        QCOMPARE(omission->alarm()->text(), alarm);
        QCOMPARE(tests->alarm()->text(), alarm);
    }

    // 数据更新 from a results page whose new draw repeats the one before.
    void aRepeatedDrawDownloadedIsTold() {
        TestCertificate certificate;
        QString why;
        // Without a certificate the local HTTPS server cannot be started, so the test is skipped,
        // with the reason, instead of failing.
        if (!certificate.make(&why))
            QSKIP(qPrintable(why));
        auto https = LocalHttpsServer::start(certificate);
        QVERIFY(https);
        AppFixture fixture;
        const draws::DrawHistory history = fixture.writeHistory(300); // … 2022100
        draws::DrawRecord repeated = history.back();
        repeated.period = "2023001";
        // The page repeats two draws the history already has and adds one new. A count of 301
        // afterwards shows that the known ones were not added twice.
        https->body = qxc::testing::resultsPage({history[history.size() - 2], history.back(), repeated});
        // The host and the certificate file go into the settings before the window starts, so that
        // the update contacts the local server and accepts its certificate.
        fixture.setSetting("results_host", https->host().toStdString());
        fixture.setSetting("ca_file", certificate.caFile().toStdString());
        FakePlatform platform;
        auto window = qxc::testing::startQuietWindow(fixture, platform);
        QVERIFY(window);
        window->findChild<QAction*>(QStringLiteral("gx"))->trigger();
        QCOMPARE(window->historyModel()->rowCount(), 301);
        QVERIFY2(
            window->statusText(4).startsWith(QStringLiteral("开奖数据异常提示：第2023001期与上一期七个位置完全相同")),
            qPrintable(window->statusText(4)));
    }

    // A draw entered by hand that repeats the one before is kept and told in panel 4.
    void aRepeatedDrawEnteredByHandIsTold() {
        AppFixture fixture;
        const draws::DrawHistory history = fixture.writeHistory(300); // … 2022100
        FakePlatform platform;
        auto window = qxc::testing::startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The answer must be in place before the click, since the prompt is answered while the
        // click is being handled.
        platform.answers = QStringList{app::qs("2023001 " + history.back().digits + " " + history.back().last)};
        // Row 299 is the last of the 300 draws, counting from zero, so the entered draw lands
        // directly after the one it repeats.
        rightClickCell(*window, 299, draws::kDigitsColumn);
        QCOMPARE(window->historyModel()->rowCount(), 301);
        QVERIFY2(
            window->statusText(4).startsWith(QStringLiteral("开奖数据异常提示：第2023001期与上一期七个位置完全相同")),
            qPrintable(window->statusText(4)));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(FairnessTest)
#include "tst_fairness.moc"
