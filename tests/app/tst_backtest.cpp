// The backtest windows on the real main window: the marked rows run through 历史回测…,
// the table, chart and CSV against the core's figures, cancelling, 欲出概率检验…, and
// the plans of 方案… saved from and loaded into the main window.

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <memory>

#include "app/backtest/backtestframe.h"
#include "app/backtest/calibrationframe.h"
#include "app/backtest/plandialog.h"
#include "app/shell/cpqxc.h"
#include "app/shell/settingsframe.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "appfixture.h"
#include "core/backtest/explanations.h"
#include "core/backtest/planfile.h"
#include "core/shell/textfile.h"
#include "core/stats/randomgroupings.h"
#include "core/tickets/ticketfile.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/analysisstate.h"
#include "fakeplatform.h"

using namespace qxc;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;

namespace {

// Builds one grid row with just five columns set; the other columns stay as StatRow makes them. A
// mark of "√" makes the row a marked one and an empty mark leaves it unmarked. The tests use this
// helper both for the rows saved into the grid and for the rows of the core requests they compare
// against, so both sides are given the same values.
stats::StatRow row(std::string mark, std::string form, std::string item) {
    stats::StatRow r;
    r[stats::Mark] = std::move(mark);
    r[stats::Form] = std::move(form);
    r[stats::Item] = std::move(item);
    r[stats::WantedIndex] = "1";
    r[stats::BetsNeeded] = "1";
    return r;
}

// The saved grid: two marked rows and one that is not.
// The saved state of a run on the fixture's 150 draws, holding rows.
void writeRows(AppFixture& fixture, std::vector<stats::StatRow> rows) {
    // The fixture's constructor creates data/CPdata but not data/qxc, so the folder is made here
    // before the state file is written into it. The helper therefore works whether or not
    // setSetting, which creates the same folder, has run before it.
    QDir().mkpath(fixture.qpath("data/qxc"));
    views::AnalysisState state;
    state.cutoffText = "★统计截止期号：2021050";
    // The row count must be read before the next statement moves rows into the state, because a
    // moved-from vector no longer tells how many rows there were.
    state.shownText = "▲当前显示项目：全部形态 共" + std::to_string(rows.size()) + "条";
    state.rows = std::move(rows);
    // QVERIFY returns only from this helper when it fails. The test is marked as failed, but the
    // calling slot goes on to its next line unless it checks for itself.
    QVERIFY(views::writeAnalysisState(fixture.path("data\\qxc\\data"), state));
}

void writeRows(AppFixture& fixture) {
    // The usual grid: a fixed 位码 item, an unmarked 三重 row that must stay out of every run, and an
    // 出号再现 item whose numbers depend on the newest draw, so that the ticket changes from target to
    // target.
    writeRows(fixture, {row("√", "位码", "0123-*-*-*-*-*"), row("", "三重", "5"), row("√", "出号再现1位", "○○○○○●")});
}

// Opens a window the way a user does, through the action with this object name, and then finds it
// among the main window's children by its type. The frame must therefore exist by the time
// trigger() returns. The result is null when the action is missing or disabled or no such child
// was made, so each caller checks it before use.
template <typename Frame>
Frame* trigger(app::CPqxc& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    // A disabled QAction ignores trigger(). Without this check a frame left from an earlier call
    // could be returned as if the action had just opened it.
    if (!action || !action->isEnabled())
        return nullptr;
    action->trigger();
    return window.findChild<Frame*>();
}

// QStandardItemModel::item gives null for a cell that was never set, and this helper dereferences
// it unchecked. Callers compare the row count first, so that a short table fails as a comparison
// and not as a crash.
QString text(QStandardItemModel* model, int row, int column) { return model->item(row, column)->text(); }

// The form and item of the marked rows, sorted (the order of the grid is not the plan's).
std::vector<std::pair<std::string, std::string>> markedItems(const app::ResultModel& model) {
    // The sort makes two lists comparable across a re-sorting of the grid: equal lists mean the
    // same items are marked, wherever their rows stand.
    std::vector<std::pair<std::string, std::string>> items;
    for (const stats::StatRow& r : model.markedRows())
        items.emplace_back(r[stats::Form], r[stats::Item]);
    std::sort(items.begin(), items.end());
    return items;
}

// The numbers of a ticket file, in its order.
QStringList ticketNumbers(const shell::AppDir& dir, const std::string& name) {
    // The list stays empty when the ticket cannot be loaded, and lines that hold no number are
    // skipped. Two failed loads would thus compare equal, which is why the caller first requires
    // more than one number.
    QStringList numbers;
    const std::optional<tickets::TicketContents> ticket = tickets::loadTicket(dir, name);
    if (ticket)
        for (std::size_t i = 0; i < ticket->lineCount(); ++i)
            if (const auto number = ticket->number(i))
                numbers << QString::fromStdString(tickets::numberText(*number));
    return numbers;
}

// Every label the axis writes, as it writes them: whole and distinct.
QStringList axisLabels(QValueAxis* axis) {
    // Recomputes the labels from the axis range: n ticks enclose n - 1 intervals, so 0 to 100 with
    // 5 ticks gives a step of 25 and the values 0, 25, 50, 75 and 100. The values are passed to
    // asprintf as doubles, so the axis's format has to be a floating-point one such as "%.0f".
    QStringList labels;
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    for (int i = 0; i < axis->tickCount(); ++i)
        labels << QString::asprintf(axis->labelFormat().toLatin1().constData(), axis->min() + i * step);
    return labels;
}

// Passes when no two labels read the same, there are at least two of them, and the step has at
// most six decimals. A step of 2.5 survives the rounding unchanged; a step of 1/3 becomes
// 0.333333, about 3e-7 off and far above the 1e-9 allowed, so an axis whose labels would be cut
// short fails.
bool wholeAndDistinct(QValueAxis* axis) {
    QStringList labels = axisLabels(axis);
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    // removeDuplicates changes the list and returns how many entries it took out, so 0 means that
    // all labels were distinct. The size is tested after it and so counts distinct labels.
    return labels.removeDuplicates() == 0 && labels.size() >= 2 &&
           std::fabs(QString::number(step, 'f', 6).toDouble() - step) < 1e-9 && axis->labelFormat().startsWith(u"%.");
}

} // namespace

// Each slot sets up its own program directory, scripted platform and main window, so no slot
// depends on another. Users, history, rows and settings are written before the window starts,
// because it is loaded from that directory. The platform is declared before the window and so
// outlives it, which matters because the window is constructed on a reference to it.
class BacktestTest : public QObject {
    Q_OBJECT

private slots:
    // Gives the same request to the window and to runBacktest and compares them cell by cell,
    // point by point and byte by byte. The parts build on one another: the first run's outcomes
    // serve the table, chart and summary checks, the further runs exercise the count of tries, and
    // the last run returns to the first plan so that the item report and the CSV can again be
    // compared with the first expected outcomes.
    void backtestShowsWhatTheCoreComputes() {
        AppFixture fixture;
        fixture.setUser("测试");
        const draws::DrawHistory history = fixture.writeHistory(150); // 2020001 .. 2021050
        writeRows(fixture);
        // Written before the window starts, since the tolerance box takes its text from this
        // setting. The backtest window then takes its own starting tolerance from there, which the
        // check of the value 1 below confirms.
        fixture.setSetting("rc", "1");
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        QCOMPARE(window->settingsFrame()->toleranceBox()->text(), QStringLiteral("1"));

        auto* frame = trigger<app::BacktestFrame>(*window, "backtest");
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->toleranceBox()->value(), 1);
        frame->drawsBox()->setValue(60); // reaches before 2020100: cut to 51 targets
        // The spy has to be connected before the run starts. Each later wait() returns on the next
        // finished signal that arrives while it waits, so one spy serves all the runs of this test
        // as long as every run is followed by its own wait.
        QSignalSpy done(frame, &app::BacktestFrame::finished);
        QTest::mouseClick(frame->runButton(), Qt::LeftButton);
        // The click returns while the run is still going; its results arrive through the event
        // loop that wait() spins.
        QVERIFY(frame->running());
        QVERIFY(done.wait(60000));

        backtest::BacktestRequest request;
        // Only the two marked rows go into the request, in the order of the grid; the unmarked 三重
        // row is left out. The request asks for the full 60 draws, so that the core makes the cut
        // itself and the window is held to the same number of targets.
        request.rows = {row("√", "位码", "0123-*-*-*-*-*"), row("√", "出号再现1位", "○○○○○●")};
        request.tolerance = 1;
        request.draws = 60;
        const auto expected = backtest::runBacktest(history, request);
        // The newest 60 of the 150 draws run from 2020091 to 2021050. Dropping the nine before
        // 2020100 leaves 2020100 itself and the fifty of 2021, which makes 51.
        QCOMPARE(expected.size(), std::size_t(51));
        QCOMPARE(frame->table()->rowCount(), 51);
        long long net = 0;
        for (int i = 0; i < 51; ++i) {
            const auto& o = expected[static_cast<std::size_t>(i)];
            // Both amounts are made signed before the subtraction, so that a target that cost more
            // than it won lowers the sum. The total runs on from target to target, and it is this
            // running total, not the single result, that column 11 and the net line show.
            net += static_cast<long long>(o.won) - static_cast<long long>(o.cost());
            QCOMPARE(text(frame->table(), i, 0), QString::fromStdString(o.period));
            QCOMPARE(text(frame->table(), i, 1), QString::fromStdString(o.drawText()));
            QCOMPARE(text(frame->table(), i, 2), QString::number(o.bets));
            QCOMPARE(text(frame->table(), i, 3), QString::number(o.cost()));
            // The six prize tiers fill columns 4 to 9, from tiers[0] in column 4 to tiers[5] in
            // column 9; the winnings and the running net follow in columns 10 and 11.
            for (int tier = 0; tier < 6; ++tier)
                QCOMPARE(text(frame->table(), i, 4 + tier), QString::number(o.tiers[static_cast<std::size_t>(tier)]));
            QCOMPARE(text(frame->table(), i, 10), QString::number(o.won));
            QCOMPARE(text(frame->table(), i, 11), QString::number(net));
            QCOMPARE(frame->netSeries()->at(i).y(), double(net));
        }
        QCOMPARE(frame->chanceSeries()->count(), 51);
        // The band: chance's 2.5 % to 97.5 % points of the winnings so far, less the
        // cost so far, at every third target (51 targets: 17 points) after 0; never below
        // winning nothing.
        QCOMPARE(frame->bandHighSeries()->count(), 18);
        QCOMPARE(frame->bandLowSeries()->count(), 18);
        std::vector<std::shared_ptr<const backtest::DrawDistribution>> sofar;
        long long cost = 0;
        // The band's lines begin with a point at index 0 for the start, before any target, so the
        // first one compared is index 1. The net line has no such point: its index i is target i.
        int point = 1;
        for (int i = 0; i < 51; ++i) {
            // The distribution and the cost are added for every target, before the skip below. A
            // band point covers all targets up to it, not just every third one.
            sofar.push_back(expected[static_cast<std::size_t>(i)].distribution);
            cost += static_cast<long long>(expected[static_cast<std::size_t>(i)].cost());
            if ((i + 1) % 3 != 0)
                continue;
            // The ticket changes (出号再现): the points on the way are simulated, the last
            // one is the summary's exact one.
            const backtest::ChanceOfTotal chance =
                i + 1 == 51 ? *backtest::summarize(expected).chance
                            : backtest::chanceOfTotal(sofar, 0, backtest::kDefaultSimulationSeed,
                                                      backtest::kBandReplicates, false);
            // The x value is the number of targets done: point 1 stands at 3, point 2 at 6 and
            // point 17 at 51. The y values can be compared exactly although they are simulated,
            // because this test passes the default seed and the band's own number of replicates.
            QCOMPARE(frame->bandHighSeries()->at(point).x(), double(i + 1));
            QCOMPARE(frame->bandHighSeries()->at(point).y(), double(chance.high) - double(cost));
            QCOMPARE(frame->bandLowSeries()->at(point).y(), double(chance.low) - double(cost));
            QVERIFY(frame->bandLowSeries()->at(point).y() >= -double(cost));
            QVERIFY(chance.high >= chance.low);
            ++point;
        }
        // The legend is whole: a wrapped label, the chart's own hidden.
        QVERIFY(frame->legend()->wordWrap());
        QVERIFY(frame->legend()->text().contains(
            QStringLiteral("随机波动范围：随机投注同样的号码，累计盈亏有95%的机会落在其中")));
        QVERIFY(!frame->netSeries()->chart()->legend()->isVisible());
        QVERIFY2(wholeAndDistinct(frame->valueAxis()), qPrintable(axisLabels(frame->valueAxis()).join(u' ')));
        QCOMPARE(frame->valueAxis()->labelFormat(), QStringLiteral("%.0f"));
        const auto summary = backtest::summarize(expected);
        QVERIFY(frame->summary()->text().startsWith(QString::fromStdString(backtest::summarySentence(summary))));
        QVERIFY(frame->summary()->text().contains(QStringLiteral("2020100期以前的开奖规则不同")));
        QVERIFY(frame->summary()->text().contains(QStringLiteral("随机投注同样的号码，赢得至少这么多的机会是")));
        QVERIFY(frame->summary()->text().contains(
            QStringLiteral("固定奖平均只返还投入的26.8%（每注2元平均返还0.53577元）")));
        // The bar counts the 51 targets that were really run, not the 60 asked for.
        QCOMPARE(frame->progress()->value(), 51);
        QCOMPARE(frame->tries(), 1);
        QVERIFY(!frame->summary()->text().contains(QStringLiteral("已经试过")));

        // Tries on the same targets: the same plan again is the same try; a changed
        // tolerance and another item are new ones. The sentence takes the best P.
        double best = summary.chance->atLeast;
        frame->run();
        QVERIFY(done.wait(60000));
        QCOMPARE(frame->tries(), 1);
        frame->toleranceBox()->setValue(0);
        frame->run();
        QVERIFY(done.wait(60000));
        QCOMPARE(frame->tries(), 2);
        request.tolerance = 0;
        // The best chance is the smallest one over the tries so far. It starts from the first run
        // at tolerance 1 and takes in tolerance 0 here and tolerance 2 below, so the sentence
        // checked at the end rests on three values the core computed independently of the window.
        best = std::min(best, backtest::summarize(backtest::runBacktest(history, request)).chance->atLeast);
        QVERIFY(frame->summary()->text().contains(QStringLiteral("在同样的这些开奖上已经试过2种方案")));
        frame->toleranceBox()->setValue(2);
        frame->run();
        QVERIFY(done.wait(60000));
        QCOMPARE(frame->tries(), 3);
        request.tolerance = 2;
        best = std::min(best, backtest::summarize(backtest::runBacktest(history, request)).chance->atLeast);
        QVERIFY2(frame->summary()->text().contains(QString::fromStdString(backtest::triesSentence(best, 3))),
                 qPrintable(frame->summary()->text()));
        QVERIFY(frame->summary()->text().contains(QStringLiteral("越容易有一种碰巧显得好")));
        // Other target draws start the count again.
        frame->drawsBox()->setValue(20);
        frame->run();
        QVERIFY(done.wait(60000));
        QCOMPARE(frame->tries(), 1);
        // Going back to the 60 draws and tolerance 1 repeats a plan already tried on those
        // targets. The count returns to 3, not to 1 or 4: tries are remembered for each set of
        // targets, and the run on 20 draws did not wipe them.
        frame->drawsBox()->setValue(60);
        frame->toleranceBox()->setValue(1);
        frame->run();
        QVERIFY(done.wait(60000));
        QCOMPARE(frame->tries(), 3);

        // What each item did, as the core reports it, sortable by its values.
        const backtest::ItemReport report = backtest::itemReport(expected);
        QCOMPARE(report.items.size(), std::size_t(2));
        QCOMPARE(frame->itemTable()->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            const backtest::ItemRecord& item = report.items[std::size_t(r)];
            QCOMPARE(text(frame->itemTable(), r, 0), QString::fromStdString(item.form));
            QCOMPARE(text(frame->itemTable(), r, 2), QString::number(item.used));
            QCOMPARE(text(frame->itemTable(), r, 3), QString::number(item.held));
            // Column 5 is rounded from the unrounded difference, not from the three decimals shown
            // in column 4, so the two columns need not add up to the last digit.
            QCOMPARE(text(frame->itemTable(), r, 4), QString::number(item.expected, 'f', 3));
            QCOMPARE(text(frame->itemTable(), r, 5), QString::number(double(item.held) - item.expected, 'f', 3));
        }
        // Sorting reorders the model's rows, so it has to come after the loop above, which takes
        // row r for item r of the report. The check compares the cells as numbers: sorted as text,
        // "9" would stand above "10".
        frame->itemTable()->sort(3, Qt::DescendingOrder);
        QVERIFY(text(frame->itemTable(), 0, 3).toInt() >= text(frame->itemTable(), 1, 3).toInt());
        QCOMPARE(frame->failureTable()->rowCount(), int(report.failureDraws.size()));
        QCOMPARE(frame->failureBars()->count(), int(report.failureDraws.size()));
        // Row n of the table and bar n of the chart both stand for index n of the report's lists,
        // so the row number itself carries the meaning and the rows must not be sorted before this
        // loop.
        for (int n = 0; n < frame->failureTable()->rowCount(); ++n) {
            QCOMPARE(text(frame->failureTable(), n, 1), QString::number(report.failureDraws[std::size_t(n)]));
            QCOMPARE(text(frame->failureTable(), n, 2), QString::number(report.inTicketWith[std::size_t(n)]));
            QCOMPARE(frame->failureBars()->at(n), double(report.failureDraws[std::size_t(n)]));
        }

        const QString csv = fixture.qpath("回测.csv");
        QVERIFY(frame->exportButton()->isEnabled());
        QVERIFY(frame->exportCsv(csv));
        // An unreadable file turns into an empty string here, which cannot equal the CSV text of
        // 51 outcomes, so a missing export fails the comparison and needs no check of its own.
        QCOMPARE(shell::readFileBytes(fixture.path("回测.csv")).value_or(""), backtest::backtestCsvText(expected));
        QCOMPARE(frame->exportNote()->text(), QStringLiteral("已导出到：") + csv);
        // The folder does not exist, so the file cannot be created: the export has to return false
        // and put the reason in the note, replacing the success text checked just above.
        QVERIFY(!frame->exportCsv(fixture.qpath("no such folder/回测.csv")));
        QVERIFY(frame->exportNote()->text().startsWith(QStringLiteral("无法写入文件：")));
    }

    // Follows a plan with a pick rule through its whole life: set in the window's boxes, saved,
    // read back from disk, run, exported and deleted. The core's request is built from the plan
    // that was read back and not from the values typed in, so a field lost in saving shows up as a
    // difference in the results.
    void aPlanWithAPickRuleSavedRunAndDeleted() {
        AppFixture fixture;
        fixture.setUser("测试");
        const draws::DrawHistory history = fixture.writeHistory(150);
        writeRows(fixture);
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::BacktestFrame>(*window, "backtest");
        QVERIFY(frame);
        QCOMPARE(frame->planBox()->count(), 1); // the current marks only
        frame->pickBox()->setValue(2);
        frame->pickFormsBox()->setText(QStringLiteral("大小分布"));
        frame->windowBox()->setValue(1);
        frame->toleranceBox()->setValue(1);
        // A name with a path in it is refused before anything is saved, and the reason appears in
        // the note. The plan list checked after the next save must then hold the valid name only.
        QVERIFY(!frame->savePlan(QStringLiteral("../方案")));
        QVERIFY(!frame->exportNote()->text().isEmpty());
        QVERIFY(frame->savePlan(QStringLiteral("冷号")));
        QCOMPARE(frame->planBox()->currentText(), QStringLiteral("冷号"));
        const auto plan = backtest::readPlan(shell::AppDir(fixture.path("")), "冷号");
        QVERIFY(plan);
        QCOMPARE(plan.value().items.size(), std::size_t(2)); // the marked rows
        QCOMPARE(plan.value().pick.count, std::size_t(2));
        QCOMPARE(plan.value().tolerance, 1);

        frame->drawsBox()->setValue(3);
        QSignalSpy done(frame, &app::BacktestFrame::finished);
        frame->run();
        QVERIFY(done.wait(60000));
        backtest::BacktestRequest request;
        for (const auto& [form, item] : plan.value().items)
            request.rows.push_back(row("√", form, item));
        request.pick = plan.value().pick;
        // The groupings are read from the fixture's own settings file, the one this window was
        // started on, so that both sides work with the same groups.
        request.groupings = stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini"));
        request.tolerance = 1;
        request.draws = 3;
        const auto expected = backtest::runBacktest(history, request);
        QCOMPARE(frame->table()->rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const auto& o = expected[std::size_t(i)];
            // The rule picks two items for each target. The size is checked first because the
            // table comparison below indexes picked[0] and picked[1] directly.
            QCOMPARE(o.picked.size(), std::size_t(2));
            QCOMPARE(text(frame->table(), i, 2), QString::number(o.bets));
            // Column 12 lists the picks as "form item", with "|" between them and no spaces around
            // it.
            QCOMPARE(text(frame->table(), i, 12),
                     QString::fromStdString(o.picked[0].first + " " + o.picked[0].second + "|" + o.picked[1].first +
                                            " " + o.picked[1].second));
        }

        // The CSV tells each target's picked items as the table does.
        QVERIFY(frame->exportCsv(fixture.qpath("回测.csv")));
        const std::string csv = shell::readFileBytes(fixture.path("回测.csv")).value_or("");
        // The second argument adds the column of picked items, which the run without a pick rule
        // exported without. It is the last column, so its heading and each target's picks stand
        // directly before the CRLF, as the searches below expect.
        QCOMPARE(csv, backtest::backtestCsvText(expected, true));
        QVERIFY(csv.find(",选取的组合\r\n") != std::string::npos);
        QVERIFY(csv.find(expected[0].period + ',') != std::string::npos);
        QVERIFY(csv.find(backtest::pickedText(expected[0]) + "\r\n") != std::string::npos);

        frame->deletePlan();
        QCOMPARE(frame->planBox()->count(), 1);
        QVERIFY(!backtest::readPlan(shell::AppDir(fixture.path("")), "冷号"));
    }

    // 投单操作 → 方案…: the marks, the panel (selection and shown) and 容错 saved under a
    // name, everything changed, the plan read back: the same marks wherever the rows now
    // stand, the same numbers wherever the balls now stand, and the ticket of 投单操作 is
    // the one the core makes from the plan.
    void aPlanSavedFromTheMainWindowComesBackWhole() {
        AppFixture fixture;
        fixture.setUser("测试");
        const draws::DrawHistory history = fixture.writeHistory(150);
        // With 容错 1 a number may fail one of the three marked items: a small ticket.
        writeRows(fixture,
                  {row("√", "位码", "1-2-3-4-5-67"), row("", "三重", "5"),
                   row("√", "末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 "), row("√", "位码", "12-2-3-4-5-6")});
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        app::NumberPanel* panel = window->numberPanel();
        app::ResultModel* results = window->resultModel();
        // The headers say what their columns are (the form view shows the same model).
        for (int column = 0; column < stats::StatColumnCount; ++column)
            QCOMPARE(results->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                     QString::fromStdString(std::string(backtest::columnHelp(column))));
        QVERIFY(results->headerData(stats::WantedIndex, Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("不是概率")));
        // Slots count through the six digit positions first, ten to each, so the last position
        // begins at slot 60 and its 14 is slot 74; slot 5 is the digit 5 of position 1. This holds
        // while the balls stand in the order of their values, so it is done before the panel is
        // sorted.
        panel->toggleSlot(74); // last position 14 off
        panel->toggleSlot(5);  // position 1: 5 off
        window->settingsFrame()->showPanelBox()->setChecked(true);
        window->settingsFrame()->toleranceBox()->setText(QStringLiteral("1"));
        // Both are copies taken before anything is changed, so they keep the saved state while the
        // grid and the panel move on.
        const auto savedItems = markedItems(*results);
        const draws::PanelSelection savedPanel = panel->state().selection();

        auto* dialog = trigger<app::PlanDialog>(*window, "plans");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->planList()->count(), 0);
        // Clearing first lets the comparison below demand exactly one message. The scripted name
        // box returns nameAnswer as long as no answers are queued, so setting it is enough to type
        // a name.
        platform.clearRecords();
        platform.nameAnswer = QStringLiteral("../甲");
        QVERIFY(!dialog->saveCurrent());
        QCOMPARE(platform.messages, QStringList{QString::fromStdString(backtest::planNameProblem("../甲"))});
        platform.nameAnswer = QStringLiteral("甲");
        QVERIFY(dialog->saveCurrent());
        QCOMPARE(dialog->planList()->count(), 1);
        QCOMPARE(dialog->planList()->currentItem()->text(), QStringLiteral("甲"));
        const auto plan = backtest::readPlan(fixture.appDir(), "甲");
        QVERIFY(plan);
        QCOMPARE(plan.value().items.size(), std::size_t(3));
        QVERIFY(plan.value().panelShown);
        QCOMPARE(plan.value().tolerance, 1);
        QVERIFY(plan.value().panel == savedPanel);

        // Everything changed: other marks, rows sorted, balls sorted and all selected,
        // the panel hidden, no tolerance.
        results->invertSelection();
        results->sortByHeader(stats::Occurrences);
        panel->toggleSort();
        panel->selectAll();
        window->settingsFrame()->showPanelBox()->setChecked(false);
        window->settingsFrame()->toleranceBox()->setText(QStringLiteral("0"));
        // Proves that the marks really differ from the saved ones; otherwise the comparison after
        // loading would pass even if loading did nothing.
        QVERIFY(markedItems(*results) != savedItems);

        platform.clearRecords();
        QVERIFY(dialog->loadSelected());
        // Each of the plan's three items is in the grid, so loading has nothing to report in a
        // message box and says what it did in the dialog's note alone.
        QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.join(u'\n')));
        QVERIFY(dialog->note()->text().startsWith(QStringLiteral("已读入方案“甲”：标记了3个组合")));
        QCOMPARE(markedItems(*results), savedItems);
        QVERIFY(panel->state().selection() == savedPanel);
        // The caption names the order a click would switch to, so "按球值排序" shows while the balls
        // are sorted by heat. Loading a plan restores which balls are selected but leaves their
        // order alone.
        QCOMPARE(panel->sortCaption(), QStringLiteral("按球值排序")); // still sorted by heat
        QVERIFY(window->settingsFrame()->showPanelBox()->isChecked());
        QVERIFY(panel->isVisible());
        QCOMPARE(window->settingsFrame()->toleranceBox()->text(), QStringLiteral("1"));

        // 投单操作's full ticket is the plan's.
        window->findChild<QAction*>(QStringLiteral("sctzd0"))->trigger();
        QCOMPARE(window->ticketList()->count(), 1);
        const std::string made = window->ticketList()->item(0)->text().toStdString();
        // A second program directory keeps the core's ticket away from the one the window has just
        // written. The two tickets are then loaded each under its own name, and their numbers
        // alone are compared.
        AppFixture other;
        QDir().mkpath(other.qpath("data/qxc"));
        tickets::TicketRequest request;
        for (const auto& [form, item] : plan.value().items)
            request.rows.push_back(row("√", form, item));
        request.history = history;
        request.panelShown = true;
        request.panel = plan.value().panel;
        request.tolerance = 1;
        request.user = "测试";
        // The moment at which the scripted clock starts. The window's clock has moved on since
        // then, because it advances with every reading.
        request.now = {2024, 3, 1, 9, 0, 0, 0};
        const tickets::TicketOutcome expected = tickets::makeTicket(other.appDir(), request);
        QCOMPARE(int(expected.status), int(tickets::TicketOutcome::Status::Written));
        const QStringList numbers = ticketNumbers(other.appDir(), expected.name);
        QVERIFY(numbers.size() > 1);
        // 123456 fits both 位码 items, so at most one of the three marked items could reject this
        // number, and tolerance 1 allows that. Nothing but the switched-off 14 on the panel can
        // keep it out, which shows that the panel reached the ticket.
        QVERIFY(!numbers.contains(QStringLiteral("123456+14"))); // the panel's 14 is off
        QCOMPARE(ticketNumbers(fixture.appDir(), made), numbers);

        // Saving over the plan asks first; the answer No leaves the file as it was.
        results->selectAll();
        platform.clearRecords();
        platform.confirmAnswer = false;
        QVERIFY(!dialog->saveCurrent());
        // clearRecords does not empty the list of presets, so the latest entry is read here and
        // not the first.
        QCOMPARE(platform.presets.last(), QStringLiteral("甲")); // the selected plan's name offered
        QCOMPARE(platform.questions.size(), 1);
        QVERIFY(platform.questions.front().contains(QStringLiteral("方案“甲”已经存在")));
        QCOMPARE(backtest::readPlan(fixture.appDir(), "甲").value().items.size(), std::size_t(3));
    }

    // A plan whose items the result does not hold marks the ones it does and names the
    // others; a damaged plan file is told by name and line and changes nothing; delete
    // asks first.
    void aPlanTellsWhatTheWindowCannotTake() {
        AppFixture fixture;
        fixture.setUser("测试");
        fixture.writeHistory(150);
        writeRows(fixture); // 位码 0123-*-*-*-*-*, 三重 5, 出号再现1位 ○○○○○●
        backtest::Plan elsewhere;
        elsewhere.name = "乙";
        // Only 三重 5 is in the grid, where it stands unmarked. The other two items are the ones the
        // message has to name, in the order of the plan.
        elsewhere.items = {{"三重", "5"}, {"位码", "9-9-9-9-9-9"}, {"大小分布●●○○○○", "小大○○○○"}};
        elsewhere.tolerance = 2;
        elsewhere.pick.count = 3;
        QVERIFY(backtest::writePlan(fixture.appDir(), elsewhere));
        QVERIFY(shell::writeTextFile(fixture.path("data\\qxc\\坏.plan"),
                                     "[plan]\r\nname=坏\r\ntolerance=1\r\nwindow=0\r\nitem=三重\t5\r\n"));
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        window->findChild<QAction*>(QStringLiteral("plans"))->trigger();
        auto* dialog = window->findChild<app::PlanDialog*>();
        QVERIFY(dialog);
        // The damaged plan is listed too: a file shows up by its name, and its content is judged
        // only when it is loaded.
        QCOMPARE(dialog->planList()->count(), 2);
        const auto before = markedItems(*window->resultModel());

        dialog->planList()->setCurrentRow(0); // 乙 sorts before 坏
        QCOMPARE(dialog->planList()->currentItem()->text(), QStringLiteral("乙"));
        platform.clearRecords();
        QVERIFY(dialog->loadSelected());
        // The two rows marked before have lost their marks and the formerly unmarked 三重 row has
        // gained one: loading a plan replaces the marks and does not add to them.
        QCOMPARE(markedItems(*window->resultModel()),
                 (std::vector<std::pair<std::string, std::string>>{{"三重", "5"}}));
        QCOMPARE(window->settingsFrame()->toleranceBox()->text(), QStringLiteral("2"));
        QCOMPARE(platform.messages.size(), 1);
        const QString told = platform.messages.front();
        QVERIFY2(told.contains(
                     QStringLiteral("当前统计结果中没有方案的以下2个组合") +
                     QStringLiteral("，未能标记，投单将不含这些条件：\n位码 9-9-9-9-9-9\n大小分布●●○○○○ 小大○○○○")),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("标记了1个组合")));
        QVERIFY(told.contains(QStringLiteral("“每期另选”规则只在历史回测中使用")));

        dialog->planList()->setCurrentRow(1);
        QCOMPARE(dialog->planList()->currentItem()->text(), QStringLiteral("坏"));
        // Taken after 乙 was loaded and before the damaged plan is tried, so the later comparison
        // shows that the failed load left the window as 乙 had set it. The tolerance of 2 is
        // checked for the same reason, since the damaged file asks for 1.
        const auto marked = markedItems(*window->resultModel());
        platform.clearRecords();
        QVERIFY(!dialog->loadSelected());
        const auto damaged = backtest::readPlan(fixture.appDir(), "坏");
        QVERIFY(!damaged);
        QCOMPARE(platform.messages, QStringList{QString::fromStdString(damaged.error())});
        QVERIFY(platform.messages.front().startsWith(QStringLiteral("方案“坏”第4行有误")));
        QCOMPARE(markedItems(*window->resultModel()), marked);
        QCOMPARE(window->settingsFrame()->toleranceBox()->text(), QStringLiteral("2"));
        QVERIFY(marked != before);

        platform.clearRecords();
        // The answer is Cancel first and OK afterwards: the question must come before the
        // deletion, and the file has to survive a refusal.
        platform.confirmAnswer = false;
        QVERIFY(!dialog->deleteSelected());
        QCOMPARE(platform.questions, QStringList{QStringLiteral("删除方案“坏”吗？")});
        QVERIFY(QFile::exists(fixture.qpath("data/qxc/坏.plan")));
        platform.confirmAnswer = true;
        QVERIFY(dialog->deleteSelected());
        QVERIFY(!QFile::exists(fixture.qpath("data/qxc/坏.plan")));
        QCOMPARE(dialog->planList()->count(), 1);

        // The backtest window's list follows.
        auto* frame = trigger<app::BacktestFrame>(*window, "backtest");
        QVERIFY(frame);
        QCOMPARE(frame->planBox()->count(), 2); // the current marks and 乙
        frame->planBox()->setCurrentIndex(1);
        // All three items count here, also the two the grid does not hold, because the backtest
        // works from the plan's own items and not from the marked rows.
        QCOMPARE(frame->summary()->text(), QStringLiteral("已读入方案“乙”：3个固定组合。"));
        // 乙 saved again from the main window's one marked row: the backtest window reads it anew.
        dialog->planList()->setCurrentRow(0);
        platform.nameAnswer = QStringLiteral("乙");
        platform.confirmAnswer = true;
        QVERIFY(dialog->saveCurrent());
        // The main window's marks replaced the three items by one, but the pick rule already in
        // the file was carried over. Without this, saving from the main window would silently drop
        // a rule set up for backtests.
        QCOMPARE(backtest::readPlan(fixture.appDir(), "乙").value().pick.count, std::size_t(3)); // its pick rule kept
        // Nothing was touched in the backtest window: the save alone made it read its selected
        // plan again.
        QCOMPARE(frame->summary()->text(), QStringLiteral("已读入方案“乙”：1个固定组合。"));
        QVERIFY(dialog->deleteSelected());
        // Deleting the plan that the backtest window had selected takes it out of that list too,
        // and the selection falls back to the current marks at index 0.
        QCOMPARE(frame->planBox()->count(), 1);
        QCOMPARE(frame->planBox()->currentIndex(), 0);
    }

    // One item demands a 0 in the first position and the other a 1, so at tolerance 0 no number
    // can pass. Neither item depends on the draws, so the ticket is the same for every target, and
    // the run ends with a message and an empty table instead of rows of zeros.
    void marksThatAllowNoNumberAreTold() {
        AppFixture fixture;
        fixture.setUser("测试");
        fixture.writeHistory(150);
        writeRows(fixture, {row("√", "位码", "0-*-*-*-*-*"), row("√", "位码", "1-*-*-*-*-*")}); // no number is both
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::BacktestFrame>(*window, "backtest");
        QVERIFY(frame);
        frame->toleranceBox()->setValue(0);
        QSignalSpy done(frame, &app::BacktestFrame::finished);
        frame->run();
        // The signal comes even though no target was run, so whatever waits for the end of a run
        // is released in this case too.
        QVERIFY(done.wait(30000));
        QCOMPARE(frame->table()->rowCount(), 0);
        QCOMPARE(frame->summary()->text(),
                 QString::fromUtf8(backtest::kNoNumbersMessage.data(), qsizetype(backtest::kNoNumbersMessage.size())));
        QVERIFY(!frame->exportButton()->isEnabled());
        // An empty chart still reads whole, distinct labels.
        QVERIFY2(wholeAndDistinct(frame->valueAxis()), qPrintable(axisLabels(frame->valueAxis()).join(u' ')));

        // With tolerance 1 the same marks allow numbers: the run goes on.
        frame->toleranceBox()->setValue(1);
        // A number may now fail one item, so every number beginning with 0 or 1 passes. The three
        // rows also show that the window recovers from the empty run before.
        frame->drawsBox()->setValue(3);
        frame->run();
        QVERIFY(done.wait(30000));
        QCOMPARE(frame->table()->rowCount(), 3);
    }

    // Tickets that change from target to target (出号再现 reads each target's newest
    // draw) and all come out empty: the run goes through and the summary says so first.
    void everyTicketEmptyIsSaid() {
        AppFixture fixture;
        fixture.setUser("测试");
        const draws::DrawHistory history = fixture.writeHistory(150);
        // The first two items exclude each other as in the test above. The third changes with the
        // draws, so there is no single ticket for the whole run, and each of the four targets gets
        // a row with 0 bets.
        writeRows(fixture, {row("√", "位码", "0-*-*-*-*-*"), row("√", "位码", "1-*-*-*-*-*"),
                            row("√", "出号再现1位", "○○○○○●")});
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::BacktestFrame>(*window, "backtest");
        QVERIFY(frame);
        frame->toleranceBox()->setValue(0);
        frame->drawsBox()->setValue(4);
        QSignalSpy done(frame, &app::BacktestFrame::finished);
        frame->run();
        QVERIFY(done.wait(30000));
        QCOMPARE(frame->table()->rowCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(text(frame->table(), i, 2), QStringLiteral("0"));
        const QString empty = QString::fromUtf8(backtest::kAllTicketsEmptyMessage.data(),
                                                qsizetype(backtest::kAllTicketsEmptyMessage.size()));
        // The line break after the message matters: the sentence has to come first and the
        // ordinary summary has to follow it.
        QVERIFY2(frame->summary()->text().startsWith(empty + QStringLiteral("\n")),
                 qPrintable(frame->summary()->text()));

        // One ticket that allows numbers: not said.
        frame->toleranceBox()->setValue(1);
        frame->run();
        QVERIFY(done.wait(30000));
        // The first two items always cost one failure, which uses up the tolerance. What remains
        // are the numbers beginning with 0 or 1 that also satisfy the third item.
        QVERIFY(text(frame->table(), 0, 2).toULongLong() > 0);
        QVERIFY(!frame->summary()->text().contains(empty));
    }

    void cancelKeepsWhatIsDone() {
        AppFixture fixture;
        fixture.setUser("测试");
        // Of the 500 draws, 401 are from 2020100 or later, so the 400 targets asked for are not
        // cut, and there is enough work left for the cancel to meet a run still going.
        fixture.writeHistory(500); // 2020001 .. 2024100
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::BacktestFrame>(*window, "backtest");
        QVERIFY(frame);
        frame->drawsBox()->setValue(400);
        frame->toleranceBox()->setValue(0);
        QSignalSpy done(frame, &app::BacktestFrame::finished);
        frame->run(); // nothing marked, panel hidden: 15,000,000 numbers a target
        // Waits until the first row has reached the table, so that there is something to keep when
        // the run is cancelled. The macro keeps the event loop running while it waits, which the
        // rows need to arrive.
        QTRY_VERIFY_WITH_TIMEOUT(frame->table()->rowCount() >= 1, 30000);
        // The thread stops after the target in hand: at most one more than it had done
        // once cancel was pressed, however far the window's table lagged. (Read after
        // the click: a target takes milliseconds, so more may end while it is pressed.)
        QTest::mouseClick(frame->cancelButton(), Qt::LeftButton);
        const std::size_t doneAtCancel = frame->doneTargets();
        QVERIFY(done.wait(30000));
        const int kept = frame->table()->rowCount();
        QVERIFY(kept >= 1 && kept < 400);
        QVERIFY(std::size_t(kept) <= doneAtCancel + 1);
        QCOMPARE(int(frame->outcomes().size()), kept);
        // Ten choices in each of six positions and 15 in the last give 1,000,000 x 15 = 15,000,000
        // numbers, the whole game.
        QCOMPARE(text(frame->table(), 0, 2), QStringLiteral("15000000"));
        QCOMPARE(frame->progress()->value(), kept);
        // The whole game holds every drawn number: each target is marked, and the
        // floating prizes are said in words.
        QCOMPARE(frame->jackpotSeries()->count(), kept);
        QCOMPARE(frame->table()->item(0, 4)->foreground().color(), QColor(0xFF, 0x00, 0xFF));
        // A ticket holding every number wins the first prize once, and the second prize with the
        // same six digits and each of the 14 other last numbers. Three finished targets would thus
        // read 3 and 42.
        QVERIFY(frame->summary()->text().contains(
            QStringLiteral("另中一等奖%1注、二等奖%2注（浮动奖金，未计入金额）").arg(kept).arg(14 * kept)));
        QVERIFY2(frame->summary()->text().contains(QStringLiteral("已取消：完成了%1期，共400期").arg(kept)),
                 qPrintable(frame->summary()->text()));
        // The axis spans the targets done, not the 400 asked for.
        QVERIFY2(frame->targetAxis()->max() < 400 && frame->targetAxis()->max() >= kept,
                 qPrintable(QString::number(frame->targetAxis()->max())));
        QVERIFY(frame->runButton()->isEnabled());
        QVERIFY(!frame->cancelButton()->isEnabled());
    }

    // Does for the calibration window what the first test does for the backtest: three targets are
    // run in the window and directly through Calibration, and the tables, bands and sentence are
    // compared with the core's. The second half changes the window and the number of draws to
    // follow the count of tries.
    void calibrationShowsWhatTheCoreComputes() {
        AppFixture fixture;
        fixture.setUser("测试");
        const draws::DrawHistory history = fixture.writeHistory(130);
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        window->settingsFrame()->windowBox()->setText(QStringLiteral("2"));

        auto* frame = trigger<app::CalibrationFrame>(*window, "calibrate");
        QVERIFY(frame);
        QCOMPARE(frame->drawsBox()->value(), 100);
        frame->drawsBox()->setValue(3);
        frame->windowBox()->setValue(2);
        QSignalSpy done(frame, &app::CalibrationFrame::finished);
        frame->run();
        QVERIFY(done.wait(60000));

        // Built with the same window of 2, the same 3 draws and the groupings from the fixture's
        // settings file. Its targets are run one by one in index order, and row i of the window's
        // table must be target i.
        const backtest::Calibration calibration(history, 2,
                                                stats::readRandomGroupings(fixture.path("data\\qxc\\sz.ini")), 3);
        std::vector<backtest::CalibrationTarget> expected;
        for (std::size_t i = 0; i < 3; ++i)
            expected.push_back(calibration.run(i));
        const auto groups = backtest::summarizeCalibration(expected);
        QCOMPARE(frame->targetTable()->rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(text(frame->targetTable(), i, 0), QString::fromStdString(expected[std::size_t(i)].period));
            QCOMPARE(text(frame->targetTable(), i, 2),
                     QString::number(expected[std::size_t(i)].groups[backtest::All].hits));
        }
        QCOMPARE(frame->groupTable()->rowCount(), 5);
        for (int g = 0; g < 5; ++g) {
            QCOMPARE(text(frame->groupTable(), g, 0),
                     QString::fromUtf8(backtest::kRankGroupWords[std::size_t(g)].data()));
            QCOMPARE(text(frame->groupTable(), g, 1), QString::number(groups[std::size_t(g)].total.rows));
            QCOMPARE(text(frame->groupTable(), g, 2), QString::number(groups[std::size_t(g)].total.hits));
            QCOMPARE(text(frame->groupTable(), g, 4), QString::number(groups[std::size_t(g)].z, 'f', 2));
        }
        QCOMPARE(frame->hitRates()->count(), 5);
        QCOMPARE(frame->sentence()->text(), QString::fromStdString(backtest::calibrationSentence(groups, 3)));
        // Three draws are below the 20 needed for a verdict, so the sentence has to decline one.
        // The later run uses exactly 20, the smallest number that gets a verdict.
        QVERIFY(frame->sentence()->text().contains(QStringLiteral("检验期数太少（少于20期），不作判断")));
        QVERIFY2(wholeAndDistinct(frame->rateAxis()), qPrintable(axisLabels(frame->rateAxis()).join(u' ')));
        // Each group's band: expected ± 2 standard errors, in percent of its rows.
        for (int g = 0; g < 5; ++g) {
            const auto& group = groups[std::size_t(g)];
            // At least 1, so that a group without rows does not divide by zero.
            const double rows = std::max<double>(1, double(group.total.rows));
            QCOMPARE(frame->band(g)->count(), 2);
            // Point 1 is the upper edge and point 0 the lower one, which is cut off at 0. With 3
            // hits expected, a standard error of 2 and 50 rows, the band runs from 0 % (3 - 4 is
            // negative) to 14 %. The difference is checked absolutely because QCOMPARE's relative
            // comparison is of no use near 0, where the lower edge may lie.
            QVERIFY(std::fabs(frame->band(g)->at(1).y() -
                              100 * (group.total.expected + 2 * group.standardError) / rows) < 1e-9);
            QVERIFY(std::fabs(frame->band(g)->at(0).y() -
                              100 * std::max(0.0, group.total.expected - 2 * group.standardError) / rows) < 1e-9);
        }
        QCOMPARE(frame->tries(), 1);
        // Other windows and depths on the same draws are tries; the same pair again is not.
        frame->windowBox()->setValue(1);
        frame->run();
        QVERIFY(done.wait(60000));
        frame->run();
        QVERIFY(done.wait(60000));
        // The pairs so far are window 2 and window 1, both with 3 draws; running the second one
        // twice adds nothing.
        QCOMPARE(frame->tries(), 2);
        frame->drawsBox()->setValue(20);
        frame->run();
        QVERIFY(done.wait(120000));
        // Here another number of draws adds a try and does not start a new count, unlike in the
        // backtest window. Three pairs with five groups each make the 15 tests named in the
        // sentence.
        QCOMPARE(frame->tries(), 3);
        QVERIFY2(frame->sentence()->text().contains(
                     QStringLiteral("已试过3种统计次数与检验期数，共15组检验共担5%的误判机会")),
                 qPrintable(frame->sentence()->text()));
        QVERIFY(!frame->sentence()->text().contains(QStringLiteral("并不比随机更多")));
    }

    void calibrationCancelsAfterTheTargetInHand() {
        AppFixture fixture;
        fixture.setUser("测试");
        fixture.writeHistory(400);
        FakePlatform platform;
        auto window = qxc::testing::startWindow(fixture, platform);
        QVERIFY(window);
        auto* frame = trigger<app::CalibrationFrame>(*window, "calibrate");
        QVERIFY(frame);
        // Checked before any run, so the axis has to write proper labels for an empty chart as
        // well.
        QVERIFY2(wholeAndDistinct(frame->rateAxis()), qPrintable(axisLabels(frame->rateAxis()).join(u' ')));
        frame->drawsBox()->setValue(300);
        QSignalSpy done(frame, &app::CalibrationFrame::finished);
        frame->run();
        QTRY_VERIFY_WITH_TIMEOUT(frame->targetTable()->rowCount() >= 1, 30000);
        QTest::mouseClick(frame->cancelButton(), Qt::LeftButton);
        const std::size_t doneAtCancel = frame->doneTargets();
        QVERIFY(done.wait(30000));
        const int kept = frame->targetTable()->rowCount();
        // As in the backtest, the count is read after the click, and the one target in hand may
        // still be finished. The results kept must match the rows shown, so a cancelled run leaves
        // the table and the data in step.
        QVERIFY(kept >= 1 && std::size_t(kept) <= doneAtCancel + 1);
        QCOMPARE(int(frame->results().size()), kept);
        QVERIFY2(frame->sentence()->text().contains(QStringLiteral("已取消：完成了%1期，共300期").arg(kept)),
                 qPrintable(frame->sentence()->text()));
    }
};

// Supplies a main function that creates the application object the widgets need and runs the
// private slots in the order they are declared. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BacktestTest)
#include "tst_backtest.moc"
