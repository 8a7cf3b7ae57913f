// The two grid models: Qt's model checks, and the history grid's counts and
// pictures as the view receives them.

#include <QAbstractItemModelTester>
#include <QColor>
#include <QPixmap>
#include <QTest>

#include "app/draws/historymodel.h"
#include "app/views/resultmodel.h"
#include "appfixture.h"
#include "core/draws/historygrid.h"

using namespace qxc;

namespace {

// Each slot builds its own model, and its own AppFixture where it needs draws, so nothing carries
// over from one test to the next and they can run in any order.
class ModelsTest : public QObject {
    Q_OBJECT

private slots:
    void historyModelPassesTheModelChecks() {
        testing::AppFixture fixture;
        app::HistoryModel model(fixture.qpath("data\\CPdata\\"));
        // Attached before the first setHistory, so the tester follows the signals of every later
        // reset and insertion. In QtTest mode a broken model rule fails this test by itself,
        // without a QCOMPARE here.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setHistory(fixture.writeHistory(90));
        QCOMPARE(model.rowCount(), 90);
        QCOMPARE(model.columnCount(), 78);
        // Appended draws come as inserted rows; the first draw of an empty history
        // replaces its one empty row.
        const draws::DrawHistory more{{"2020091", "123456", "01"}, {"2020092", "654321", "14"}};
        model.appendDraws(more, app::HistoryModel::NewRow::Updated);
        QCOMPARE(model.rowCount(), 92);
        model.setHistory({});
        QCOMPARE(model.rowCount(), 1); // an empty history keeps one empty row
        // The two draws give two rows and not three, because the placeholder row goes. Row 0 then
        // holds the first appended draw, which the last check confirms.
        model.appendDraws(more, app::HistoryModel::NewRow::HandEntered);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("2020091"));
    }

    void resultModelPassesTheModelChecks() {
        app::ResultModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two filled rows that differ in several cells and one wholly empty row, so that sorting
        // also meets cells with no text.
        const std::vector<stats::StatRow> rows = {stats::StatRow{{"", "a", "", "7", "", "", "", "", "00003"}},
                                                  stats::StatRow{{"", "b", "", "70", "", "", "", "", "00002"}},
                                                  stats::StatRow{}};
        model.setRows(rows);
        // None of these calls has an expected value of its own. They are made for the signals they
        // cause, which the attached tester checks for consistency.
        model.sortByHeader(stats::WantedIndex);
        model.toggleMark(2);
        model.pressRow(1, false);
        model.pressRow(3, true);
        model.setChartRow(2);
        model.clearChartHighlight();
        model.setRows({});
        QCOMPARE(model.rowCount(), 1);
    }

    void historyCellsCarryCountsColoursAndPictures() {
        testing::AppFixture fixture;
        app::HistoryModel model(fixture.qpath("data\\CPdata\\"));
        // 90 draws: the oldest ten have no pictures.
        const draws::DrawHistory history = fixture.writeHistory(90);
        model.setHistory(history);
        // A second grid built from the same draws serves as the reference: the model must show
        // what this grid computes for each cell.
        const draws::HistoryGrid grid(history);
        int pictures = 0, counts = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Columns 0 to 2 are the styled left columns, so the 75 cells from 3 to 77 are the
            // ones with hits and counts.
            for (int column = 3; column < 78; ++column) {
                const QModelIndex index = model.index(row, column);
                const QVariant picture = index.data(app::HistoryModel::PictureRole);
                const bool hit = grid.isHit(row, column);
                // Checked in both directions: a hit from row 10 on must have a picture, and a miss
                // or a hit in rows 0 to 9 must not.
                QCOMPARE(picture.isValid(), hit && row >= 10);
                if (picture.isValid()) {
                    QVERIFY(!picture.value<QPixmap>().isNull());
                    ++pictures;
                }
                // Only counts above zero are compared; a cell whose count is zero is passed over
                // without a check.
                if (const int count = grid.absenceCount(row, column); count > 0) {
                    QCOMPARE(index.data().toString(), QString::number(count));
                    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
                    ++counts;
                }
            }
        }
        // 90 draws less the oldest ten leave 80 rows, each with seven hits, so 560 pictures.
        QCOMPARE(pictures, 80 * 7);
        // Guards the loop itself: if no cell had a count, the text and colour checks above would
        // never have run.
        QVERIFY(counts > 0);
        // The newest row: every hit digit centred over its ball, the three left columns styled.
        const QModelIndex period = model.index(89, 0);
        QCOMPARE(period.data().toString(), QString::fromStdString(history.back().period));
        QCOMPARE(period.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.index(89, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(model.index(88, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0, 0));
        QCOMPARE(model.headerData(77, Qt::Horizontal).toString(), QStringLiteral("14"));
    }

    void resultCellsCarryTheStandardStylingAndTheChartHighlight() {
        app::ResultModel model;
        // Default rows have no text, so the colours checked below follow from column and chart row
        // alone.
        model.setRows(std::vector<stats::StatRow>(3));
        // Takes rows counted from 1, as setChartRow does, and turns them into model rows: back(1,
        // 2) reads index(0, 2).
        auto back = [&model](int row, int column) {
            return model.index(row - 1, column).data(Qt::BackgroundRole).value<QColor>();
        };
        // Indexed by column. QColor built from one number ignores the alpha byte, so 0xFFFFFF is
        // opaque white.
        const QColor standard[] = {QColor(0xFFFFFF), QColor(0xFCE8DC), QColor(0xFC6849), QColor(0xA7FAAB),
                                   QColor(0xDEE6FE), QColor(0xFFFFC0), QColor(0xEDFEED), QColor(0xFAD7B4)};
        for (int column = 0; column < 8; ++column)
            QCOMPARE(back(1, column), standard[column]);
        QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF0000));
        QCOMPARE(model.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFFFF00));

        // Row 7's highlight goes back before row 4 turns green, green and blue.
        model.setChartRow(3);
        // Moves the highlight straight from row 3 to row 1 with no clear between, so the model
        // itself must restore row 3.
        model.setChartRow(1);
        QCOMPARE(back(3, 1), standard[1]);
        QCOMPARE(back(3, 2), standard[2]);
        QCOMPARE(back(3, 7), standard[7]);
        QCOMPARE(back(1, 1), QColor(0x00FF00));
        QCOMPARE(back(1, 2), QColor(0x0000FF));
        QCOMPARE(back(1, 7), QColor(0x00FF00));
        // Column 3 lies between the highlighted columns 2 and 7 and must keep its standard colour.
        QCOMPARE(back(1, 3), standard[3]);
        // Closing the chart restores the colours and keeps the row.
        model.clearChartHighlight();
        QCOMPARE(back(1, 7), standard[7]);
        QCOMPARE(model.chartRow(), 1);
    }
};

} // namespace

// The history model hands out QPixmap values, which need a GUI application, so a guiless main
// would not do. The moc file is included after it because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(ModelsTest)
#include "tst_models.moc"
