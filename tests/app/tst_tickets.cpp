// The bet tickets in the main window: the selection commands on the result grid,
// ticket generation, the ticket list and view, the prize check and verification,
// driven through the window's menus as a user would.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/shell/cpqxc.h"
#include "app/shell/qtext.h"
#include "app/shell/settingsframe.h"
#include "app/tickets/compounddialog.h"
#include "app/tickets/compoundpage.h"
#include "app/tickets/ticketcommands.h"
#include "app/tickets/ticketlist.h"
#include "app/tickets/ticketview.h"
#include "app/views/numberpanel.h"
#include "app/views/resultmodel.h"
#include "appfixture.h"
#include "core/draws/historyfile.h"
#include "core/shell/gbk.h"
#include "core/shell/textfile.h"
#include "core/tickets/ticketfile.h"
#include "core/tickets/ticketgeneration.h"
#include "core/views/analysisstate.h"
#include "fakeplatform.h"

using namespace qxc;
using qxc::app::qs;
using qxc::testing::AppFixture;
using qxc::testing::FakePlatform;
using qxc::testing::startQuietWindow;
using stats::StatRow;

namespace {

// Builds a statistics row from its mark, form and item in that order; the other columns stay
// empty. The mark decides whether the selection and generation commands count the row: "√" marks
// it and an empty string leaves it unmarked.
StatRow row(std::string mark, std::string form, std::string item) {
    StatRow r;
    r[stats::Mark] = std::move(mark);
    r[stats::Form] = std::move(form);
    r[stats::Item] = std::move(item);
    return r;
}

// Draws 2024001..2024010; the newest is 123456+07, the one before 923450+03.
void writeDraws(AppFixture& fixture) {
    // The history runs from oldest to newest, and the last entry decides what most tests expect:
    // new tickets are for period 2024011, and a prize check of 2024010 compares with 123456+07.
    draws::DrawHistory history;
    // Each of the first eight draws repeats one digit, so period 2024003 is 333333+10. The loop
    // ends at 8, within the single digits, because the period is the fixed text "202400" with one
    // digit after it.
    for (int i = 1; i <= 8; ++i)
        history.push_back({"202400" + std::to_string(i), std::string(6, char('0' + i)), "10"});
    history.push_back({"2024009", "923450", "03"});
    history.push_back({"2024010", "123456", "07"});
    const auto text = qxc::testing::historyFileText(history);
    QVERIFY(text.ok());
    QVERIFY(shell::writeTextFile(fixture.path("data\\CPdata\\qxcdata.h"), text.value()));
}

// Writes the state that a window reads at its start, so it has to be called before
// startQuietWindow. Rows and ticket names are taken by value and moved on; without a names
// argument the ticket list starts empty.
void writeState(AppFixture& fixture, std::vector<StatRow> rows, std::vector<std::string> tickets = {}) {
    QDir().mkpath(fixture.qpath("data/qxc"));
    views::AnalysisState state;
    state.cutoffText = "★统计截止期号：2024010";
    // The count is read while rows still holds its elements. Moving rows into the state before
    // this step would leave the text with an unreliable count, and the selection tests compare
    // panel 3 with exactly this form of text.
    state.shownText = "▲当前显示项目：全部形态 共" + std::to_string(rows.size()) + "条";
    state.ticketNames = std::move(tickets);
    state.rows = std::move(rows);
    QVERIFY(views::writeAnalysisState(fixture.path("data\\qxc\\data"), state));
}

// A ticket file for period with the given numbers ("DDDDDD+LL").
void writeTicket(AppFixture& fixture, const std::string& name, const std::string& period,
                 const std::vector<std::string>& numbers) {
    // The header's count comes from the list itself, so head and number lines agree. The file is
    // named after name with ".t" added, the same name that the ticket list stores without its
    // ending.
    tickets::TicketHeader header;
    header.period = period;
    header.count = numbers.size();
    header.user = "测试";
    header.madeAt = "2024-03-01 09:00:00";
    std::vector<tickets::TicketNumber> parsed;
    // The first six characters are the body and the two after the plus sign are the last position:
    // "023456+03" becomes 23456 and 3. The leading zero is lost in the integer, so the writer has
    // to pad it back to six digits. A text without digits at these places makes std::stoul or
    // std::stoi throw.
    for (const std::string& text : numbers)
        parsed.push_back({std::uint32_t(std::stoul(text.substr(0, 6))), std::uint8_t(std::stoi(text.substr(7, 2)))});
    QDir().mkpath(fixture.qpath("data/qxc"));
    // The writer asks for the numbers by index instead of taking a list. The lambda refers to the
    // local vector, which therefore has to live until the call returns.
    QVERIFY(tickets::writeTicketFile(fixture.path("data\\qxc\\" + name + ".t"), header,
                                     [&](std::size_t i) { return parsed[i]; }));
}

// Returns the marks in the model's row order, so a comparison with an expected list checks the
// number of rows as well as their marks.
QStringList marks(const app::ResultModel& model) {
    QStringList texts;
    for (const StatRow& r : model.rows())
        texts << qs(r[stats::Mark]);
    return texts;
}

QStringList listNames(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Gives one value per entry in list order. A partly checked entry would count as unchecked,
// because just Qt::Checked compares equal.
QList<bool> listChecks(QListWidget* list) {
    QList<bool> checks;
    for (int i = 0; i < list->count(); ++i)
        checks << (list->item(i)->checkState() == Qt::Checked);
    return checks;
}

// Takes 0xRRGGBB, so 0xFF0000 is red and 0x0000FF is blue. The result is opaque, which matters
// because comparing two QColor values compares their alpha too.
QColor colour(std::uint32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// Each test builds its own AppFixture, writes the files it needs, starts a window on them and then
// drives it through named actions, clicks and keys. FakePlatform records sounds, messages,
// questions and opened addresses in place of showing them. The helpers stand outside the slots
// section because Qt Test runs every private slot without arguments as a test, apart from its own
// special names.
class TicketsTest : public QObject {
    Q_OBJECT

private:
    // Finds the action by its object name and runs it as a menu click would; a missing or disabled
    // action fails the test. A failed QVERIFY2 returns from this helper alone, so the calling test
    // still runs its next statements.
    void trigger(app::CPqxc& window, const char* name) {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
    }

    app::TicketList* list(app::CPqxc& window) { return static_cast<app::TicketList*>(window.ticketList()); }

    // A left click on entry i of the ticket list.
    void clickEntry(app::CPqxc& window, int i) {
        // The entry's rectangle is in the viewport's coordinates, so the click goes to the
        // viewport and not to the list. The shift of 20 pixels to the right of the centre keeps it
        // on the text, away from the check box at the left. The index has to name an existing
        // entry, since item() gives null for any other.
        QListWidget* tickets = window.ticketList();
        const QRect rect = tickets->visualItemRect(tickets->item(i));
        QTest::mouseClick(tickets->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center() + QPoint(20, 0));
    }

    // Reads the text from the view's model, not from the painted widget, so lines scrolled out of
    // sight are included. After a prize check the text of a winning number has its label attached.
    QStringList viewLines(app::CPqxc& window) {
        QStringList lines;
        const app::TicketViewModel* model = window.ticketView()->ticketModel();
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row).data().toString();
        return lines;
    }

    // A left click on the check box of entry i.
    void clickCheckBox(app::CPqxc& window, int i) {
        QListWidget* tickets = window.ticketList();
        const QRect rect = tickets->visualItemRect(tickets->item(i));
        // The box sits at the left end of the entry, so half a row height in from the edge hits
        // it: with a row 20 pixels high, 10 pixels from the left. clickEntry aims past the centre
        // instead and leaves the check state alone.
        QTest::mouseClick(tickets->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + rect.height() / 2, rect.center().y()));
    }

    // Compares beginnings, not whole lines, so a number is found with or without a prize label:
    // "123456+07" also finds "123456+07喜中一等奖". The first match wins and -1 means none, which
    // callers have to test before using the row.
    int viewRowOf(app::CPqxc& window, const QString& start) {
        const QStringList lines = viewLines(window);
        for (int row = 0; row < lines.size(); ++row)
            if (lines[row].startsWith(start))
                return row;
        return -1;
    }

private slots:
    // Every entry of the three surfaces reaches its command: the selection commands
    // on the result grid's marks, with the one-row rule and the panel-3 text.
    void selectionCommands_data() {
        // The columns are declared in the order in which each row streams its values; a row with
        // another order or type fails when it is added. The tag of most rows is the action's own
        // name, so a failure tells which menu or button it came from.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("shown"); // panel 3 after; empty = unchanged
        QTest::addColumn<QStringList>("sounds");
        const QString tick = QStringLiteral("√");
        const QStringList mixed{QString(), tick, QStringLiteral("x")};
        // The three names are three ways to one command, which ticks each row whatever it held
        // before: empty, "√" or the stray "x". It plays no sound and leaves panel 3 as it was.
        for (const char* action : {"sel0", "zhxz0", "Toolbar1_8"})
            QTest::newRow(action) << mixed << QString::fromLatin1(action) << QStringList{tick, tick, tick} << QString()
                                  << QStringList{};
        // Inverting treats any text in the mark column as marked. The stray "x" therefore becomes
        // empty just as "√" does, and the empty mark alone becomes "√".
        for (const char* action : {"sel1", "zhxz1", "Toolbar1_9"})
            QTest::newRow(action) << mixed << QString::fromLatin1(action) << QStringList{tick, QString(), QString()}
                                  << QString() << QStringList{};
        // Clearing removes the unmarked rows. Of three rows the ticked one stays, panel 3 counts 1
        // and the sound "2" is played.
        for (const char* action : {"sel3", "zhxz3", "Toolbar1_10"})
            QTest::newRow(action) << QStringList{QString(), tick, QString()} << QString::fromLatin1(action)
                                  << QStringList{tick} << QStringLiteral("▲当前显示项目：全部形态 共1条")
                                  << QStringList{QStringLiteral("2")};
        // With no row marked the grid still keeps one row, but an empty one, and panel 3 counts 0
        // and not 1. The number of rows in the model is therefore not always the number of
        // results.
        QTest::newRow("clear with nothing marked keeps one empty row")
            << QStringList{QString(), QString()} << QStringLiteral("sel3") << QStringList{QString()}
            << QStringLiteral("▲当前显示项目：全部形态 共0条") << QStringList{QStringLiteral("2")};
    }
    void selectionCommands() {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(QStringList, after);
        QFETCH(QString, shown);
        QFETCH(QStringList, sounds);
        AppFixture fixture;
        writeDraws(fixture);
        std::vector<StatRow> rows;
        // The item is the row's index, so the rows differ from each other even where their marks
        // are equal.
        for (int i = 0; i < before.size(); ++i)
            rows.push_back(row(before[i].toStdString(), "重号1码", std::to_string(i)));
        writeState(fixture, rows);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // Taken before the command, so that "unchanged" is compared with what the window itself
        // wrote at its start and the data rows need not repeat that text.
        const QString panel3 = window->statusText(3);
        trigger(*window, action.toLatin1().constData());
        QCOMPARE(marks(*window->resultModel()), after);
        QCOMPARE(window->statusText(3), shown.isEmpty() ? panel3 : shown);
        QCOMPARE(platform.sounds, sounds);
        // Comparing marks alone would miss a form or item left behind, as an unmarked row has an
        // empty mark anyway. The comparison with StatRow{} covers the remaining columns.
        if (after.size() == 1 && after.front().isEmpty()) // the kept row is cleared whole
            QCOMPARE(window->resultModel()->rows().front(), StatRow{});
    }

    // Full and random tickets from the marked rows: names, file, list, the view's
    // colours, sounds, status text, progress bar, and the name surviving a restart.
    void generateTicketsAndShowThem() {
        AppFixture fixture;
        writeDraws(fixture);
        // 12345 then 6 or 7, last positions 13 and 14: four numbers. The unmarked row is ignored.
        writeState(fixture, {row("√", "位码", "1-2-3-4-5-67"), row("", "位码", "9-9-9-9-9-9"),
                             row("√", "末杀13码", "00 01 02 03 04 05 06 07 08 09 10 11 12 ")});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);

        // The two ticked rows are combined: the bodies 123456 and 123457, each with the last
        // positions 13 and 14, as 00 to 12 are excluded. That makes 2 × 2 = 4 numbers, at 2 yuan
        // each 8 yuan.
        trigger(*window, "sctzd0");
        QVERIFY(window->isEnabled());
        QCOMPARE(platform.sounds, (QStringList{QStringLiteral("start"), QStringLiteral("success")}));
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(window->statusText(1).startsWith(QStringLiteral("■组号用时：")));
        QCOMPARE(window->progressBar()->maximum(), 12);
        QCOMPARE(window->progressBar()->value(), 12);
        // The fake clock says 2024 and the newest draw is 2024010.
        const QString full = QStringLiteral("2024011期完全投注单-1");
        QCOMPARE(listNames(window->ticketList()), QStringList{full});
        QCOMPARE(window->ticketList()->currentRow(), 0);
        QVERIFY(QFile::exists(fixture.qpath("data/qxc/" + full.toStdString() + ".t")));
        // The view shows the new ticket at once, line for line as its file reads back.
        const auto shownAsFile = [&](const QString& name) {
            // The name and the content both have to match. Each ticket pointer is tested before it
            // is dereferenced, so a missing file or an empty view gives false and not a crash.
            const app::TicketViewModel* shown = window->ticketView()->ticketModel();
            const auto file = tickets::loadTicket(fixture.appDir(), name.toStdString());
            return shown->shownName() == name.toStdString() && file && shown->ticket() && *shown->ticket() == *file;
        };
        QVERIFY(shownAsFile(full));

        platform.clearRecords();
        clickEntry(*window, 0);
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});
        const QStringList lines = viewLines(*window);
        QVERIFY(lines.contains(QStringLiteral("投注金额：4注×2元/注=8元")));
        QVERIFY(lines.contains(QStringLiteral("组号条件：位码--1-2-3-4-5-67")));
        QVERIFY(lines.contains(QStringLiteral("投单制作：测试")));
        // The numbers close the ticket, so the last four lines are all of them. The last position
        // changes fastest: both endings of 123456 come before those of 123457.
        QCOMPARE(lines.mid(lines.size() - 4), (QStringList{QStringLiteral("123456+13"), QStringLiteral("123456+14"),
                                                           QStringLiteral("123457+13"), QStringLiteral("123457+14")}));
        const app::TicketViewModel* model = window->ticketView()->ticketModel();
        // A number line has two coloured ranges: columns 0 to 5 for the body in red and columns 7
        // and 8 for the last position in blue. The plus sign at column 6 belongs to neither.
        const auto numberColours = model->formats(int(lines.size()) - 1);
        QCOMPARE(numberColours.size(), 2);
        QCOMPARE(numberColours[0].start, 0);
        QCOMPARE(numberColours[0].length, 6);
        QCOMPARE(numberColours[0].format.foreground().color(), colour(0xFF0000));
        QCOMPARE(numberColours[1].start, 7);
        QCOMPARE(numberColours[1].length, 2);
        QCOMPARE(numberColours[1].format.foreground().color(), colour(0x0000FF));
        QVERIFY(model->formats(0).isEmpty()); // the head stays black

        // A second full ticket counts on; a random one starts its own counter.
        trigger(*window, "Toolbar1_12");
        // The random command reads its count from this box when it runs, so the text has to be set
        // before the trigger. Three is below the four numbers available, so no message appears.
        window->settingsFrame()->ticketSizeBox()->setText(QStringLiteral("3"));
        platform.clearRecords();
        trigger(*window, "sctd1");
        QVERIFY(platform.messages.isEmpty());
        const QString random = QStringLiteral("2024011期随机投注单-1");
        QCOMPARE(listNames(window->ticketList()), (QStringList{full, QStringLiteral("2024011期完全投注单-2"), random}));
        QCOMPARE(window->ticketList()->currentRow(), 2);
        QVERIFY(shownAsFile(random));
        clickEntry(*window, 2);
        QVERIFY(viewLines(*window).contains(QStringLiteral("投注金额：3注×2元/注=6元")));

        // The state file is read after close(), which writes it on the way out. The restarted
        // window uses the same fixture and has to build its list from that file.
        window->close();
        const auto state = views::readAnalysisState(fixture.path("data\\qxc\\data"));
        QVERIFY(state);
        QCOMPARE(state->ticketNames.size(), std::size_t(3));
        QCOMPARE(qs(state->ticketNames.back()), random);
        FakePlatform again;
        auto restarted = startQuietWindow(fixture, again);
        QVERIFY(restarted);
        QCOMPARE(listNames(restarted->ticketList()).size(), 3);
        // The names come back at a start, but no ticket is opened until an entry is chosen, so the
        // view shows its hint.
        QVERIFY(restarted->ticketView()->showingHint());
    }

    // The panel restricts generation when it is shown; hidden, it does not.
    void panelRestrictsGenerationWhenShown() {
        AppFixture fixture;
        writeDraws(fixture);
        writeState(fixture, {row("√", "位码", "1-1-1-1-1-*")});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The flags lie in one row: ten digits for each of the six positions, then the last
        // positions from index 60. Digit 1 at the third position is 2 × 10 + 1 = 21, and last
        // position 05 is 60 + 5 = 65.
        std::array<bool, views::kBallCount> shown{};
        for (int p = 0; p < 6; ++p)
            shown[std::size_t(p * 10 + 1)] = true; // digit 1 at every position
        shown[60 + 5] = true;                      // last position 05
        window->numberPanel()->setShownBalls(shown);

        trigger(*window, "sctzd0"); // panel hidden: 10 bodies × 15 last positions
        // The panel's choice was already set during the first run and had no effect; this box,
        // which shows the panel, is the one thing changed between the two runs. The count falls
        // from 150 to 1, the single number 111111+05.
        window->settingsFrame()->showPanelBox()->setChecked(true);
        trigger(*window, "sctzd0");
        clickEntry(*window, 0);
        QVERIFY(viewLines(*window).contains(QStringLiteral("投注金额：150注×2元/注=300元")));
        clickEntry(*window, 1);
        const QStringList lines = viewLines(*window);
        QVERIFY(lines.contains(QStringLiteral("投注金额：1注×2元/注=2元")));
        QVERIFY(lines.contains(QStringLiteral("111111+05")));
        // The condition line now gives the panel's digits too, so the open sixth position reads 1.
        // QStringList::contains compares whole strings, so the space at the end is part of what is
        // expected.
        QVERIFY(lines.contains(QStringLiteral("组号条件：号码1-1-1-1-1-1+05 ")));
    }

    // The random ticket's messages: no count, fewer numbers than asked, none at all.
    void randomTicketMessages_data() {
        // Each row gives a requested count and one marked row, with the sounds in the order they
        // are played. The item fixes how many numbers exist: a complete body gives 15, one for
        // each last position.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("item"); // 位码 of the one marked row
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("written"); // numbers on the ticket, -1 = no ticket
        QTest::newRow("no count") << QStringLiteral("0") << QStringLiteral("1-2-3-4-5-6")
                                  << QStringList{QStringLiteral("error")}
                                  << QStringLiteral("请在参数区指定生成多少注！") << -1;
        // A text that is no number is treated like a count of 0: the command stops before it plays
        // "start", and no file is made.
        QTest::newRow("not a number") << QStringLiteral("abc") << QStringLiteral("1-2-3-4-5-6")
                                      << QStringList{QStringLiteral("error")}
                                      << QStringLiteral("请在参数区指定生成多少注！") << -1;
        // Asking for 20 where 15 exist is not refused. The message tells the user, and the ticket
        // is then written with all 15, which is why "success" follows "error".
        QTest::newRow("fewer numbers than asked")
            << QStringLiteral("20") << QStringLiteral("1-2-3-4-5-6")
            << QStringList{QStringLiteral("start"), QStringLiteral("error"), QStringLiteral("success")}
            << QStringLiteral("根据你指定的号码进行组号，总共只有15注。") << 15;
        // The empty sixth position allows no digit, so there is no body and hence no number. The
        // sounds equal those of the case before, so the missing ticket and the other message are
        // what tell the two apart.
        QTest::newRow("no number at all")
            << QStringLiteral("20") << QStringLiteral("1-2-3-4-5-")
            << QStringList{QStringLiteral("start"), QStringLiteral("error"), QStringLiteral("success")}
            << QStringLiteral("对不起，根据你指定的号码进行组号，总共只有0注，达不到你要求的20随机投注数，请重新指定。")
            << -1;
        // The border case: 15 asked and 15 there. No message appears, which shows that the
        // shortage is reported for fewer numbers than asked and not for an equal count.
        QTest::newRow("as many as there are")
            << QStringLiteral("15") << QStringLiteral("1-2-3-4-5-6")
            << QStringList{QStringLiteral("start"), QStringLiteral("success")} << QString() << 15;
    }
    void randomTicketMessages() {
        QFETCH(QString, count);
        QFETCH(QString, item);
        QFETCH(QStringList, sounds);
        QFETCH(QString, message);
        QFETCH(int, written);
        AppFixture fixture;
        writeDraws(fixture);
        writeState(fixture, {row("√", "位码", item.toStdString())});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        window->settingsFrame()->ticketSizeBox()->setText(count);
        trigger(*window, "sctzd1");
        QCOMPARE(platform.sounds, sounds);
        QCOMPARE(platform.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The window has to be usable again after every outcome, the refused ones included, so
        // this is tested before the cases without a ticket return.
        QVERIFY(window->isEnabled());
        const QStringList files = QDir(fixture.qpath("data/qxc")).entryList({QStringLiteral("*.t")});
        if (written < 0) {
            QVERIFY(files.isEmpty());
            QCOMPARE(window->ticketList()->count(), 0);
            return;
        }
        QCOMPARE(files.size(), 1);
        clickEntry(*window, 0);
        const QStringList lines = viewLines(*window);
        QVERIFY(lines.contains(QStringLiteral("投注金额：%1注×2元/注=%2元").arg(written).arg(2 * written)));
        // Every number of the 15, in generation order: 123456 with 00..14.
        QStringList numbers;
        // A number line has nine characters with the plus sign at index 6, which separates it from
        // the head. This works here because no prize check has run; a label would make a winning
        // line longer.
        for (const QString& line : lines)
            if (line.size() == 9 && line.at(6) == QLatin1Char('+'))
                numbers << line;
        // Every case that writes a ticket takes all 15 numbers there are, so nothing is left to
        // chance and the exact lines and their order can be checked even for a random ticket.
        QCOMPARE(numbers.size(), 15);
        for (int last = 0; last < 15; ++last)
            QCOMPARE(numbers[last], QStringLiteral("123456+%1").arg(last, 2, 10, QLatin1Char('0')));
    }

    // A full ticket with no number is neither written nor listed: the user is told so.
    void fullTicketWithoutNumbers() {
        AppFixture fixture;
        writeDraws(fixture);
        writeState(fixture, {row("√", "位码", "1-2-3-4-5-")});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // Lists all files of the folder, not just those ending in ".t", so a partly written or
        // temporary file left by the failed generation would show up in the comparison below.
        const QStringList before = QDir(fixture.qpath("data/qxc")).entryList(QDir::Files);
        trigger(*window, "sctzd0");
        QCOMPARE(platform.messages, QStringList{qs(tickets::kEmptyFullTicketMessage)});
        QVERIFY(platform.sounds.contains(QStringLiteral("error")));
        QCOMPARE(window->ticketList()->count(), 0);
        QCOMPARE(QDir(fixture.qpath("data/qxc")).entryList(QDir::Files), before);
        QVERIFY(window->isEnabled());
    }

    // The prize check: labels and colours in the view, the messages and sounds, and
    // the results page only when its host is set.
    void prizeCheck_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("labels"); // per number, in order
        QTest::addColumn<QString>("message");    // with the count per tier under it
        QTest::addColumn<QStringList>("urls");
        // Against the draw 123456+07 these go down the tiers: all six with and without the last
        // position, five with it (3000), five without it (500), four without it (30: 120056
        // matches in positions 1, 2, 5 and 6), one with it (5), and none. The fixed prizes add up
        // to 3000 + 500 + 30 + 5 = 3535.
        const QStringList big{QStringLiteral("123456+07"), QStringLiteral("123456+03"), QStringLiteral("123450+07"),
                              QStringLiteral("023456+03"), QStringLiteral("120056+01"), QStringLiteral("900006+07"),
                              QStringLiteral("789012+05")};
        // The label texts follow the order of the numbers above. The first two tiers have no fixed
        // amount and name the prize instead, and a number that won nothing has an empty label.
        const QStringList bigLabels{QStringLiteral("喜中一等奖"),
                                    QStringLiteral("喜中二等奖"),
                                    QStringLiteral("命中3000元"),
                                    QStringLiteral("命中500元"),
                                    QStringLiteral("命中30元"),
                                    QStringLiteral("命中5元"),
                                    QString()};
        const QString bigMessage = QStringLiteral("恭喜恭喜，当前投注单“2024010期完全投注单-1”命中大奖！\n"
                                                  "一等奖1注，二等奖1注，三等奖1注，四等奖1注，五等奖1注，六等奖1注，"
                                                  "共中奖3535元（一等奖、二等奖为浮动奖金，未计入此数）");
        QTest::newRow("big prize, no host") << big << QString() << bigLabels << bigMessage << QStringList{};
        // The stored setting is host and port alone; the scheme and the page name are added to it.
        // The same numbers without a host open nothing, and the smaller win below opens nothing
        // even with one.
        QTest::newRow("big prize, host set") << big << QStringLiteral("127.0.0.1:8443") << bigLabels << bigMessage
                                             << QStringList{QStringLiteral("https://127.0.0.1:8443/qxc.shtml")};
        // The official table: four positions and the last pay 500, three and the last 30.
        QTest::newRow("sum") << QStringList{QStringLiteral("123400+07"), QStringLiteral("123000+07"),
                                            QStringLiteral("000000+07"), QStringLiteral("123000+01")}
                             << QStringLiteral("127.0.0.1")
                             << QStringList{QStringLiteral("命中500元"), QStringLiteral("命中30元"),
                                            QStringLiteral("命中5元"), QStringLiteral("命中5元")}
                             << QStringLiteral("恭喜，当前投注单“2024010期完全投注单-1”共命中 540 元！\n"
                                               "一等奖0注，二等奖0注，三等奖0注，四等奖1注，五等奖1注，六等奖2注，"
                                               "共中奖540元")
                             << QStringList{};
        // Without a win there is neither a message nor a sound, although the check has run: the
        // view's grey numbers are then its one visible result.
        QTest::newRow("nothing won") << QStringList{QStringLiteral("789012+05")} << QStringLiteral("127.0.0.1")
                                     << QStringList{QString()} << QString() << QStringList{};
    }
    void prizeCheck() {
        QFETCH(QStringList, numbers);
        QFETCH(QString, host);
        QFETCH(QStringList, labels);
        QFETCH(QString, message);
        QFETCH(QStringList, urls);
        AppFixture fixture;
        writeDraws(fixture);
        const std::string name = "2024010期完全投注单-1";
        std::vector<std::string> texts;
        for (const QString& number : numbers)
            texts.push_back(number.toStdString());
        writeTicket(fixture, name, "2024010", texts);
        writeState(fixture, {StatRow{}}, {name});
        // The setting is left out entirely for an empty host, and it is written before the window
        // starts.
        if (!host.isEmpty())
            fixture.setSetting("prize_host", host.toStdString());
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The check works on the ticket that the view shows, so an entry has to be chosen first.
        // The click plays a sound of its own, which is dropped from the records before the check.
        clickEntry(*window, 0);
        platform.clearRecords();

        // The same check twice gives the same view: the file is read again each time.
        for (int round = 0; round < 2; ++round) {
            // The two rounds use the menu and the toolbar. If the second check built on the first
            // one's view, a winning line would carry its label twice and the text comparison below
            // would fail.
            platform.clearRecords();
            platform.openedUrls.clear();
            trigger(*window, round == 0 ? "tdcz5" : "Toolbar1_18");
            QCOMPARE(platform.messages, message.isEmpty() ? QStringList{} : QStringList{message});
            QCOMPARE(platform.sounds, message.isEmpty() ? QStringList{} : QStringList{QStringLiteral("haha")});
            QCOMPARE(platform.openedUrls, urls);
            const app::TicketViewModel* model = window->ticketView()->ticketModel();
            for (int i = 0; i < numbers.size(); ++i) {
                // The search goes by the beginning of a line and stops at the first match, which
                // is enough because no number occurs twice in a case.
                const int at = viewRowOf(*window, numbers[i]);
                QVERIFY(at >= 0);
                QCOMPARE(model->index(at).data().toString(), numbers[i] + labels[i]);
                const auto formats = model->formats(at);
                QVERIFY(!formats.isEmpty());
                // After a check the first range of every number line is grey, for winners and
                // losers alike; the matching positions and the label are given in further ranges.
                QCOMPARE(formats.front().format.foreground().color(), colour(0xC0C0C0));
                if (!labels[i].isEmpty()) {
                    // The label is the last range and starts at column 9, directly after the nine
                    // characters of the number. "喜中", used for the two highest tiers, is magenta,
                    // and "命中" with an amount is blue.
                    const auto& label = formats.back();
                    QCOMPARE(label.start, 9);
                    QCOMPARE(label.length, labels[i].size());
                    QCOMPARE(label.format.foreground().color(),
                             colour(labels[i].startsWith(QStringLiteral("喜中")) ? 0xFF00FF : 0x0000FF));
                }
                // Position 2 matches the draw's 2 exactly when the number has it.
                bool secondRed = false;
                // Looks for a red range over column 1, the second position, whatever the ranges'
                // borders are: start 0 with length 2 covers it, start 0 with length 1 does not. A
                // red range for each digit and one for several digits both pass.
                for (const auto& range : formats)
                    secondRed |= range.start <= 1 && range.start + range.length > 1 &&
                                 range.format.foreground().color() == colour(0xFF0000);
                QCOMPARE(secondRed, numbers[i].at(1) == QLatin1Char('2'));
            }
        }
    }

    // Three reasons for a refusal are tried in turn: no ticket shown, a period that is not drawn
    // yet, and a file that is gone. Each gives the "error" sound and one message.
    void prizeCheckRefusals() {
        AppFixture fixture;
        writeDraws(fixture);
        writeTicket(fixture, "2024011期完全投注单-1", "2024011", {"123456+07"});
        writeTicket(fixture, "2024010期完全投注单-1", "2024010", {"123456+07"});
        writeState(fixture, {StatRow{}}, {"2024011期完全投注单-1", "2024010期完全投注单-1"});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);

        trigger(*window, "rightcdxm_prize"); // nothing shown yet
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(platform.messages, QStringList{QStringLiteral("请在上面点击一份投注单，再在这里进行兑奖！")});

        clickEntry(*window, 0);
        platform.clearRecords();
        trigger(*window, "tdcz5");
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(platform.messages, QStringList{QStringLiteral("2024011期还没有开奖！")});
        // The ticket's number equals the newest draw, so a check that ignored the period would
        // have labelled it a first prize. The view has to stay without labels.
        QVERIFY(!viewLines(*window).join(QString()).contains(QStringLiteral("喜中")));

        // A ticket whose file went away after it was shown.
        clickEntry(*window, 1);
        // The ticket is already loaded into the view when its file is removed. The refusal shows
        // that the check goes back to the file and does not rely on what is displayed.
        QFile::remove(fixture.qpath("data/qxc/2024010期完全投注单-1.t"));
        platform.clearRecords();
        trigger(*window, "tdcz5");
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(platform.messages.size(), 1);
    }

    // A damaged file (no rule line, short and long lines, bytes that are no GBK, cut
    // off in the middle of a line) is shown and checked without a crash.
    void damagedTicketIsShownAndChecked() {
        AppFixture fixture;
        writeDraws(fixture);
        QDir().mkpath(fixture.qpath("data/qxc"));
        const std::string name = "2024010期完全投注单-9";
        QFile damaged(fixture.qpath("data\\qxc\\" + name + ".t"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Five line breaks and a rest without one make six lines, and the unfinished "12" counts
        // as the last of them. Just the fourth is a complete number; its neighbours are one digit
        // too short and four too long. The bytes are written raw because writeTicketFile would
        // produce a well-formed file.
        damaged.write(QByteArray("\xD6\xD0\xB9\xFA\r\n12345+07\r\n\xFF\xFE\x80\r\n123456+07\r\n1234567890+07\r\n12"));
        damaged.close();
        writeState(fixture, {StatRow{}}, {name});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("ok")});
        // The tester watches the model from here on and reports a broken rule of the item model
        // interface, such as wrong row counts around a reset, as a test failure. It therefore also
        // covers the reload that the prize check causes.
        QAbstractItemModelTester tester(window->ticketView()->ticketModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList lines = viewLines(*window);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("中国"));
        QCOMPARE(lines[3], QStringLiteral("123456+07"));
        // The results are not looked at: the point is that the colour ranges can be worked out for
        // lines shorter or longer than a number.
        for (int row = 0; row < lines.size(); ++row)
            window->ticketView()->ticketModel()->formats(row);
        platform.clearRecords();
        trigger(*window, "tdcz5");
        // Only the one line that is exactly a number is judged ("1234567890+07" ends with
        // one but is none); the other five are told, the first three named.
        QCOMPARE(platform.messages.size(), 1);
        // The expected beginning ends at the opening quote of the third line, so the way its
        // unreadable bytes are shown is left open. The end of the message is tested separately.
        const QString said = platform.messages.front();
        QVERIFY2(said.startsWith(QStringLiteral("恭喜恭喜，当前投注单“") + qs(name) +
                                 QStringLiteral("”命中大奖！\n一等奖1注，二等奖0注，三等奖0注，四等奖0注，五等奖0注，"
                                                "六等奖0注，共中奖0元（一等奖、二等奖为浮动奖金，未计入此数）\n"
                                                "有5行不是投注号码，未参与兑奖：第1行“中国”、第2行“12345+07”、第3行“")),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("”等。")), qPrintable(said));
        QCOMPARE(viewLines(*window)[3], QStringLiteral("123456+07喜中一等奖"));
        QCOMPARE(viewLines(*window)[4], QStringLiteral("1234567890+07"));

        // A file with neither a head nor a number line is no ticket: said so, nothing
        // checked.
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // "999999+99" has the shape of a number, but its last position lies beyond 14, so it does
        // not make the file a ticket.
        damaged.write(QByteArray("abc\r\n999999+99\r\n"));
        damaged.close();
        platform.clearRecords();
        trigger(*window, "tdcz5");
        QCOMPARE(platform.messages, QStringList{qs(tickets::notATicketMessage(name))});
    }

    // 全选 and 反选 of the list, and 清除未选 deleting the files of unchecked entries,
    // never a file that a crafted name points at outside data/qxc.
    void ticketListCommands() {
        AppFixture fixture;
        writeDraws(fixture);
        writeTicket(fixture, "a", "2024011", {"123456+07"});
        writeTicket(fixture, "b", "2024011", {"123456+07"});
        writeTicket(fixture, "c", "2024011", {"123456+07"});
        // Files a crafted name would reach: AppDir/data/outside.t, AppDir/outside.t, /tmp/…
        for (const char* path : {"data/outside.t", "outside.t", "data/qxc/sub/inner.t"}) {
            QDir().mkpath(QFileInfo(fixture.qpath(path)).path());
            QVERIFY(shell::writeTextFile(fixture.path(path), "keep"));
        }
        QTemporaryDir elsewhere;
        const QString absolute = elsewhere.path() + QStringLiteral("/victim");
        QVERIFY(shell::writeTextFile(absolute.toStdString() + ".t", "keep"));
        // The index matters below: a, b and c are entries 0, 2 and 6, and the four between them
        // lead out of data/qxc or into a subfolder, with slashes, with backslashes and as an
        // absolute path.
        const std::vector<std::string> names = {"a",         "../outside",           "b", "..\\..\\outside",
                                                "sub/inner", absolute.toStdString(), "c"};
        writeState(fixture, {StatRow{}}, names);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        QListWidget* tickets = window->ticketList();
        QCOMPARE(tickets->count(), int(names.size()));

        // A crafted entry reads nothing when clicked: the view says it has no file.
        clickEntry(*window, 1);
        QCOMPARE(viewLines(*window), QStringList{qs(tickets::ticketGoneText("../outside"))});
        QVERIFY(platform.sounds.isEmpty());

        clickEntry(*window, 0);
        QVERIFY(!window->ticketView()->showingHint());
        trigger(*window, "tdcz0");
        // Checking everything also makes the first entry current and returns the view to its hint,
        // although that entry's ticket was shown a moment before.
        QCOMPARE(listChecks(tickets), QList<bool>(qsizetype(names.size()), true));
        QCOMPARE(tickets->currentRow(), 0);
        QVERIFY(window->ticketView()->showingHint());

        // One entry is unchecked so that the inversion has both states to turn round: a becomes
        // checked and the other six unchecked. The click on the last entry makes it current, so
        // the return to entry 0 can be seen.
        tickets->item(0)->setCheckState(Qt::Unchecked);
        clickEntry(*window, 6);
        trigger(*window, "tdxz1");
        QList<bool> inverted(qsizetype(names.size()), false);
        inverted[0] = true;
        QCOMPARE(listChecks(tickets), inverted);
        QCOMPARE(tickets->currentRow(), 0);
        QVERIFY(window->ticketView()->showingHint());

        // Keep b checked too; everything else is cleared.
        tickets->item(2)->setCheckState(Qt::Checked);
        clickEntry(*window, 0);
        platform.clearRecords();
        trigger(*window, "Toolbar1_17");
        // The four entries that lead elsewhere and c leave the list, but c.t is the one file
        // deleted. Dropping an entry and deleting a file are thus two decisions, and the name has
        // to pass a test for the second.
        QCOMPARE(listNames(tickets), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("2")});
        QVERIFY(window->ticketView()->showingHint());
        QVERIFY(QFile::exists(fixture.qpath("data/qxc/a.t")));
        QVERIFY(QFile::exists(fixture.qpath("data/qxc/b.t")));
        QVERIFY(!QFile::exists(fixture.qpath("data/qxc/c.t")));
        for (const char* path : {"data/outside.t", "outside.t", "data/qxc/sub/inner.t"})
            QVERIFY2(QFile::exists(fixture.qpath(path)), path);
        QVERIFY(QFile::exists(absolute + QStringLiteral(".t")));

        // All unchecked: the list empties and every listed file goes.
        for (int i = 0; i < tickets->count(); ++i)
            tickets->item(i)->setCheckState(Qt::Unchecked);
        // The folder listing below does not go into subfolders, so inner.t, which has to survive,
        // does not disturb the test for an empty result.
        trigger(*window, "tdxz3");
        QCOMPARE(tickets->count(), 0);
        QVERIFY(QDir(fixture.qpath("data/qxc")).entryList({QStringLiteral("*.t")}).isEmpty());
        trigger(*window, "tdcz0"); // on an empty list: nothing to make current
        QCOMPARE(tickets->currentRow(), -1);
    }

    // A listed entry whose file is gone keeps its name: the next ticket gets another,
    // and 清除未选 never deletes a file that a checked entry names.
    void namesAreNeverReused() {
        AppFixture fixture;
        writeDraws(fixture);
        const std::string stale = "2024011期完全投注单-1";
        // The list names a ticket that has no file. Judging by the files alone would give the next
        // ticket the number 1 again, and two entries would then share one name.
        writeState(fixture, {row("√", "位码", "1-2-3-4-5-6")}, {stale});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        trigger(*window, "sctzd0");
        const QString made = QStringLiteral("2024011期完全投注单-2");
        QCOMPARE(listNames(window->ticketList()), (QStringList{qs(stale), made}));

        // A list from a backup naming one file twice: the checked copy keeps it.
        writeTicket(fixture, "2024010期完全投注单-1", "2024010", {"123456+07"});
        writeState(fixture, {StatRow{}}, {"2024010期完全投注单-1", "2024010期完全投注单-1"});
        // The first window is destroyed and not closed, because closing writes its own list and
        // would replace the state file that was just written for the second start.
        window.reset();
        FakePlatform again;
        window = startQuietWindow(fixture, again);
        QVERIFY(window);
        // The second of the two equal entries is checked and the first is not. Clearing drops the
        // unchecked entry, but the name is still in use by the checked one, so its file has to
        // stay.
        window->ticketList()->item(1)->setCheckState(Qt::Checked);
        trigger(*window, "tdcz3");
        // Only the ticket made above, which came back unlisted, is to be deleted.
        QCOMPARE(again.questions, QStringList{QStringLiteral("将删除1份投注单文件，确定吗？")});
        QVERIFY(!QFile::exists(fixture.qpath("data/qxc/2024011期完全投注单-2.t")));
        QCOMPARE(listNames(window->ticketList()), QStringList{QStringLiteral("2024010期完全投注单-1")});
        QVERIFY(QFile::exists(fixture.qpath("data/qxc/2024010期完全投注单-1.t")));
    }

    // 清除未选 right after a start (nothing checked) asks before deleting; Cancel
    // changes nothing.
    void clearingAsksFirst() {
        AppFixture fixture;
        writeDraws(fixture);
        for (const char* name : {"a", "b", "c"})
            writeTicket(fixture, name, "2024011", {"123456+07"});
        // Four entries but three files: the question counts the files that would be deleted, so
        // "no-file" is not in the number.
        writeState(fixture, {StatRow{}}, {"a", "b", "c", "no-file"});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        platform.clearRecords();
        // With the answer no, list, view and files all have to stay as they were, and the sound
        // that marks a finished clearing is not played.
        platform.confirmAnswer = false;
        trigger(*window, "tdcz3");
        QCOMPARE(platform.questions, QStringList{QStringLiteral("将删除3份投注单文件，确定吗？")});
        QVERIFY(platform.sounds.isEmpty());
        QCOMPARE(window->ticketList()->count(), 4);
        QCOMPARE(window->ticketView()->ticketModel()->shownName(), std::string("a"));
        QCOMPARE(QDir(fixture.qpath("data/qxc")).entryList({QStringLiteral("*.t")}).size(), 3);

        platform.clearRecords();
        platform.confirmAnswer = true;
        // Checking c leaves a, b and "no-file" to be cleared. Two files are announced and deleted,
        // and the entry without a file goes from the list along with them.
        window->ticketList()->item(2)->setCheckState(Qt::Checked);
        trigger(*window, "tdxz3");
        QCOMPARE(platform.questions, QStringList{QStringLiteral("将删除2份投注单文件，确定吗？")});
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("2")});
        QCOMPARE(listNames(window->ticketList()), QStringList{QStringLiteral("c")});
        QCOMPARE(QDir(fixture.qpath("data/qxc")).entryList({QStringLiteral("*.t")}),
                 QStringList{QStringLiteral("c.t")});
    }

    // The list is saved as it changes, not only at exit; ticket files that a crash
    // left unlisted come back at the next start, after the listed ones.
    void listSavedAsItChanges() {
        AppFixture fixture;
        writeDraws(fixture);
        writeState(fixture, {row("√", "位码", "1-2-3-4-5-6")}, {"listed"});
        writeTicket(fixture, "listed", "2024011", {"123456+07"});
        writeTicket(fixture, "2024011期完全投注单-2", "2024011", {"123456+07"});
        writeTicket(fixture, "2024010期随机投注单-1", "2024010", {"123456+07"});
        writeTicket(fixture, "junk", "2024010", {"123456+07"});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        // The listed name stays first and the found files follow with 2024010 before 2024011,
        // though they were written the other way round. "junk" has a valid content but is not
        // taken in, as its name does not have the form of a generated ticket's.
        const QStringList restored{QStringLiteral("listed"), QStringLiteral("2024010期随机投注单-1"),
                                   QStringLiteral("2024011期完全投注单-2")};
        QCOMPARE(listNames(window->ticketList()), restored);
        // Reads the file anew at every call, so it shows what is on disk at that moment and not
        // what the window holds in memory.
        auto saved = [&] {
            QStringList names;
            const auto state = views::readAnalysisState(fixture.path("data\\qxc\\data"));
            for (const std::string& name : state->ticketNames)
                names << qs(name);
            return names;
        };
        // The restored names are already on disk before any command has run, so the start itself
        // saves the completed list.
        QCOMPARE(saved(), restored);

        trigger(*window, "sctzd0"); // the window stays open: as after a kill
        // Number 2 of this period is taken and number 1 is free, so the new ticket gets 1. It is
        // added at the end of the list and not sorted in.
        QCOMPARE(saved(), restored + QStringList{QStringLiteral("2024011期完全投注单-1")});
        // Saving the list writes into the same file that holds the statistics, so the result row
        // has to survive it.
        QCOMPARE(views::readAnalysisState(fixture.path("data\\qxc\\data"))->rows.size(), std::size_t(1));

        window->ticketList()->item(0)->setCheckState(Qt::Checked);
        trigger(*window, "tdcz3");
        QCOMPARE(saved(), QStringList{QStringLiteral("listed")});
    }

    // The view shows the list's current entry however it became current, and 兑奖
    // checks what the view shows.
    void viewFollowsTheCurrentEntry() {
        AppFixture fixture;
        writeDraws(fixture);
        writeTicket(fixture, "2024010期完全投注单-1", "2024010", {"123456+07"});
        writeState(fixture, {row("√", "位码", "1-2-3-4-5-6")}, {"2024010期完全投注单-1"});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        QVERIFY(viewLines(*window).contains(QStringLiteral("投注期号：第2024010期")));

        // A new ticket is shown as soon as it is made, and 兑奖 checks it.
        trigger(*window, "sctzd0");
        QCOMPARE(window->ticketList()->currentRow(), 1);
        QVERIFY(viewLines(*window).contains(QStringLiteral("投注期号：第2024011期")));
        platform.clearRecords();
        // The message names 2024011, the new ticket's period. Had the check kept to the ticket
        // clicked earlier, it would have reported a first prize for 2024010.
        trigger(*window, "tdcz5");
        QCOMPARE(platform.messages, QStringList{QStringLiteral("2024011期还没有开奖！")});

        // A click on the check box of the other entry shows that entry.
        clickCheckBox(*window, 0);
        QCOMPARE(window->ticketList()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(window->ticketList()->currentRow(), 0);
        QVERIFY(viewLines(*window).contains(QStringLiteral("投注期号：第2024010期")));
        platform.clearRecords();
        trigger(*window, "tdcz5");
        // value(0) gives an empty string when no message was recorded, so a missing message fails
        // the comparison and does not stop the program on an index out of range.
        QVERIFY(platform.messages.value(0).startsWith(QStringLiteral("恭喜恭喜，当前投注单“2024010期完全投注单-1”")));

        // The keyboard moves the current entry: the view follows.
        window->ticketList()->setFocus();
        QTest::keyClick(window->ticketList(), Qt::Key_Down);
        QCOMPARE(window->ticketList()->currentRow(), 1);
        QVERIFY(viewLines(*window).contains(QStringLiteral("投注期号：第2024011期")));

        // An entry whose file is gone says so, and 兑奖 does not check another ticket.
        QFile::remove(fixture.qpath("data/qxc/2024010期完全投注单-1.t"));
        clickEntry(*window, 0);
        QCOMPARE(viewLines(*window), QStringList{qs(tickets::ticketGoneText("2024010期完全投注单-1"))});
        platform.clearRecords();
        trigger(*window, "tdcz5");
        QCOMPARE(platform.messages,
                 QStringList{QStringLiteral("投注单“2024010期完全投注单-1”的文件已不存在，无法兑奖！")});
    }

    // A line longer than any ticket line is shown cut; a file larger than any ticket
    // is refused with a message and never read.
    void longLinesAndHugeFiles() {
        AppFixture fixture;
        writeDraws(fixture);
        QDir().mkpath(fixture.qpath("data/qxc"));
        const std::string oneLine = "2024010期完全投注单-1";
        {
            // The inner block ends the file's life before the window starts: QFile closes and
            // flushes when it is destroyed, so the whole content is on disk by then.
            QFile file(fixture.qpath("data/qxc/" + oneLine + ".t"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Nine bytes repeated 65536 times are 589,824 bytes, and eight such blocks give
            // 4,718,592, all in one line.
            const QByteArray block = QByteArray("123456+07").repeated(1 << 16);
            for (int i = 0; i < 8; ++i) // 4.5 MB without a line break
                file.write(block);
        }
        const std::string huge = "2024010期完全投注单-2";
        {
            QFile file(fixture.qpath("data/qxc/" + huge + ".t"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit is the smallest size that has to be refused. Resizing gives
            // that length without writing the content.
            QVERIFY(file.resize(tickets::kMaxTicketFileBytes + 1)); // sparse
        }
        writeState(fixture, {StatRow{}}, {oneLine, huge});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        const QStringList lines = viewLines(*window);
        QCOMPARE(lines.size(), 1);
        // The mark of a cut line counts towards its length, so the shown text with the ellipsis
        // still keeps to the limit.
        QVERIFY(lines[0].endsWith(QStringLiteral("…")));
        QVERIFY(lines[0].size() <= int(tickets::kMaxTicketLineBytes));
        window->ticketView()->grab(); // paints
        platform.clearRecords();
        trigger(*window, "tdcz5");
        // A cut line holds no number, and with no head the file is no ticket.
        QCOMPARE(platform.messages, QStringList{qs(tickets::notATicketMessage(oneLine))});
        platform.clearRecords();

        clickEntry(*window, 1);
        const QString refused = QStringLiteral("投注单文件过大，无法打开：") + qs(huge);
        // Choosing the entry already gives the message, and the view shows the same text in place
        // of a ticket. The check repeats it and does not fall back on the ticket shown before.
        QCOMPARE(platform.messages, QStringList{refused});
        QCOMPARE(viewLines(*window), QStringList{refused});
        platform.clearRecords();
        trigger(*window, "tdcz5");
        QCOMPARE(platform.messages, QStringList{refused});
    }

    // A link planted under a ticket's name is a missing file: not shown, not checked,
    // its target never deleted.
    void plantedLinksAreNotFollowed() {
        AppFixture fixture;
        writeDraws(fixture);
        writeTicket(fixture, "target", "2024010", {"123456+07"});
        const std::string name = "2024010期完全投注单-1";
        // The first argument is the existing file and the second the new link, so the listed name
        // leads to a valid ticket of a drawn period. Following it would give a first prize, which
        // makes a wrong reading easy to see.
        QVERIFY(QFile::link(fixture.qpath("data/qxc/target.t"), fixture.qpath("data/qxc/" + name + ".t")));
        writeState(fixture, {StatRow{}}, {name});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        QCOMPARE(viewLines(*window), QStringList{qs(tickets::ticketGoneText(name))});
        trigger(*window, "tdcz5");
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(!platform.messages[0].contains(QStringLiteral("恭喜")));
        trigger(*window, "tdcz3");
        // No question appears because no file counts as the entry's own, so there is nothing to
        // delete. The entry itself is still dropped, and the link's target has to remain.
        QVERIFY(platform.questions.isEmpty());
        QVERIFY(QFile::exists(fixture.qpath("data/qxc/target.t")));
        QCOMPARE(window->ticketList()->count(), 0);
    }

    // Names read with bytes that are no GBK go back to the file with those bytes, when
    // the list is saved and at exit.
    // The 复式 page shows the shown ticket split into slips, follows the view to
    // another ticket, copies itself whole and saves itself as GBK text.
    void compoundPage() {
        AppFixture fixture;
        writeDraws(fixture);
        writeTicket(fixture, "2024010期完全投注单-1", "2024010", {"123456+07", "123457+07", "923450+03"});
        writeTicket(fixture, "2024010期完全投注单-2", "2024010", {"000000+00"});
        writeState(fixture, {StatRow{}}, {"2024010期完全投注单-1", "2024010期完全投注单-2"});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        app::TicketPages* pages = window->ticketPages();
        QVERIFY(pages);
        app::CompoundPage* page = pages->compoundPage();
        pages->setCurrentWidget(page);
        QVERIFY(page->text().startsWith(QStringLiteral("点击上面一份投注单")));
        QVERIFY(!page->saveButton()->isEnabled());

        clickEntry(*window, 0);
        // The first two tickets differ in the sixth position alone and merge into one slip with 67
        // there, which stands for two numbers. 923450+03 shares too little with them and keeps a
        // slip of its own. Together 2 + 1 = 3 numbers cost 6 yuan.
        const QString slips =
            QStringLiteral("1. 第1位 1 · 第2位 2 · 第3位 3 · 第4位 4 · 第5位 5 · 第6位 67 · 末位 07 · 共2注 4元\n"
                           "2. 第1位 9 · 第2位 2 · 第3位 3 · 第4位 4 · 第5位 5 · 第6位 0 · 末位 03 · 共1注 2元\n"
                           "共2个复式，3注，6元\n");
        QCOMPARE(page->text(), slips);
        page->textView()->setFocus();
        // Emptied first, so that text left from an earlier copy cannot pass for the result of this
        // one.
        QApplication::clipboard()->clear();
        QTest::keyClick(page->textView(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), page->text());

        const QString path = fixture.qpath("slips.txt");
        // Stands in for the file dialog. It returns the path just for the expected suggestion, so
        // a wrong file name gives an empty path, no file is written and opening it below fails.
        page->setAskPath([&](const QString& suggested) {
            return suggested == QStringLiteral("2024010期完全投注单-1-复式.txt") ? path : QString();
        });
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        std::string crlf = app::us(slips);
        // Builds the expected text with CRLF line ends. The insertion pushes the newline one place
        // on, so the search has to go on two characters later; a step of one would find the same
        // newline again and never end.
        for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
            crlf.insert(at, 1, '\r');
        QCOMPARE(saved.readAll().toStdString(), shell::utf8ToGbk(crlf));

        // The view moves on and the page with it, the prize check included.
        clickEntry(*window, 1);
        QVERIFY(page->text().startsWith(QStringLiteral("1. 第1位 0 · 第2位 0")));
        // The prize check loads the ticket again, which also reaches this page. It has to keep the
        // slips of the second ticket and not go back to its hint or to the first one.
        trigger(*window, "tdcz5");
        QVERIFY(page->text().startsWith(QStringLiteral("1. 第1位 0 · 第2位 0")));
        QVERIFY(page->text().contains(QStringLiteral("共1个复式，1注，2元")));
    }

    // 复式计算…: the count and cost as the fields are typed, the position that is
    // wrong, and a ticket of the bet for the next period, listed like any other.
    void compoundCalculator() {
        AppFixture fixture;
        writeDraws(fixture);
        writeState(fixture, {row("√", "位码", "9-9-9-9-9-9")}); // marked rows play no part
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        trigger(*window, "compound");
        auto* dialog = window->findChild<app::CompoundDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->makeButton()->isEnabled());
        // One text for each of the seven positions. The count is the product of the choices: 4 × 1
        // × 2 × 1 × 3 × 1 × 2 = 48 numbers, 96 yuan. The last position takes two-digit values,
        // separated by a space.
        const char* fields[] = {"0123", "5", "79", "2", "468", "1", "03 07"};
        for (int slot = 0; slot < 7; ++slot)
            QTest::keyClicks(dialog->field(slot), QString::fromLatin1(fields[slot]));
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("共48注，96元"));
        QVERIFY(dialog->makeButton()->isEnabled());

        dialog->field(6)->setText(QStringLiteral("03 15"));
        QVERIFY(dialog->countLabel()->text().startsWith(QStringLiteral("末位只能填00至14")));
        QVERIFY(!dialog->makeButton()->isEnabled());
        // The last field still holds the invalid 15 at this moment, so two positions are wrong,
        // and the message names the earlier one. Both are then corrected, because the button stays
        // disabled while any position is wrong.
        dialog->field(2)->setText(QStringLiteral("797"));
        QVERIFY(dialog->countLabel()->text().startsWith(QStringLiteral("第3位的数字7重复了")));
        dialog->field(2)->setText(QStringLiteral("79"));
        dialog->field(6)->setText(QStringLiteral("03 07"));

        platform.clearRecords();
        QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);
        const QString name = QStringLiteral("2024011期完全投注单-1");
        QCOMPARE(listNames(window->ticketList()), QStringList{name});
        QCOMPARE(platform.sounds, (QStringList{QStringLiteral("start"), QStringLiteral("success")}));
        const auto file = tickets::loadTicket(fixture.appDir(), name.toStdString());
        QVERIFY(file);
        QCOMPARE(file->numberCount(), std::size_t(48));
        // The condition comes from the fields of the dialog. Together with the count of 48 it
        // shows that the marked row 9-9-9-9-9-9 had no influence on the ticket.
        QVERIFY(file->line(5) == "组号条件：号码0123-5-79-2-468-1+03 07 ");
        // The state is read while the window is still open, so the new name was saved when the
        // ticket was made and not at exit.
        const auto state = views::readAnalysisState(fixture.path("data\\qxc\\data"));
        QVERIFY(state);
        QCOMPARE(state->ticketNames, std::vector<std::string>{name.toStdString()});
    }

    // 兑奖 of a ticket whose file changed after it was shown checks the file.
    void prizeCheckOfAChangedFile() {
        AppFixture fixture;
        writeDraws(fixture);
        const std::string name = "2024010期完全投注单-1";
        writeTicket(fixture, name, "2024010", {"789012+05"});
        writeState(fixture, {StatRow{}}, {name});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        // The view still holds the one losing number while the file now has a winner as well. The
        // winning line can appear in the view only if the check reads the file again.
        writeTicket(fixture, name, "2024010", {"789012+05", "123456+07"});
        platform.clearRecords();
        trigger(*window, "tdcz5");
        QVERIFY(viewRowOf(*window, QStringLiteral("123456+07喜中一等奖")) >= 0);
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(platform.messages.front().contains(QStringLiteral("一等奖1注")));
    }

    // A name that is converted to text and back could change its bytes and would then no longer
    // lead to its file. The test writes such names raw and compares the stored line byte for byte,
    // after a save and after the exit.
    void namesKeepTheirBytes() {
        AppFixture fixture;
        writeDraws(fixture);
        QDir().mkpath(fixture.qpath("data/qxc"));
        const QByteArray names = QByteArray("\xFF\x80name|") + QByteArray::fromStdString(shell::utf8ToGbk("旧单\x7F"));
        {
            QFile file(fixture.qpath("data/qxc/data"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file's form is two text lines, then the ticket names separated by "|", then one
            // line for each result row, with CRLF ends. The marked row lets the next command make
            // a ticket, which forces a save of the list.
            file.write(QByteArray("c\r\ns\r\n") + names + QByteArray("\r\n√|位码|1-2-3-4-5-6|||||||\r\n"));
        }
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        trigger(*window, "sctzd0");
        auto line3 = [&] {
            QFile file(fixture.qpath("data/qxc/data"));
            file.open(QIODevice::ReadOnly);
            // Splitting at the newline leaves the carriage return at the end of the third line,
            // which is why the expected text ends with one. A file with fewer lines gives an empty
            // value here.
            return file.readAll().split('\n').value(2);
        };
        const QByteArray expected =
            names + QByteArray("|") + QByteArray::fromStdString(shell::utf8ToGbk("2024011期完全投注单-1")) + "\r";
        QCOMPARE(line3(), expected);
        window->close();
        QCOMPARE(line3(), expected);
    }

    // A ticket that qxc-cli made and listed while the window was open stays listed
    // after the window's exit, which writes its own list.
    void ticketsListedElsewhereSurviveTheExit() {
        AppFixture fixture;
        writeDraws(fixture);
        writeState(fixture, {row("√", "位码", "1-1-1-1-1-*")});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        trigger(*window, "sctzd0");
        const std::string own = "2024011期完全投注单-1";
        const std::string other = "2024011期完全投注单-2";
        QCOMPARE(listNames(window->ticketList()), QStringList{qs(own)});
        // As qxc-cli ticket does it: the file, then the list under the lock.
        writeTicket(fixture, other, "2024011", {"123456+03"});
        // The state file now names a ticket that the open window does not know. Writing just the
        // window's own list at exit would lose it, so the exit has to join both lists, with the
        // window's entry first here.
        QVERIFY(views::writeTicketNames(fixture.path("data\\qxc\\data"), {own, other}).ok());
        window->close();
        const auto state = views::readAnalysisState(fixture.path("data\\qxc\\data"));
        QVERIFY(state);
        QCOMPARE(state->ticketNames, (std::vector<std::string>{own, other}));
    }

    // After a check: F3 / Shift+F3 and the buttons jump between winners; Ctrl+A,
    // Ctrl+C and 复制号码 copy plain number lines.
    void winnersAndCopying() {
        AppFixture fixture;
        writeDraws(fixture);
        // Ten losing numbers surround two winners at the indexes 2 and 9: 123456+03 has all six
        // positions without the last, and 000000+07 has the last alone.
        std::vector<std::string> numbers(12, "789012+05");
        numbers[2] = "123456+03";
        numbers[9] = "000000+07";
        writeTicket(fixture, "2024010期完全投注单-1", "2024010", numbers);
        writeState(fixture, {StatRow{}}, {"2024010期完全投注单-1"});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        clickEntry(*window, 0);
        app::TicketView* view = window->ticketView();
        auto* next = view->findChild<QToolButton*>(QStringLiteral("tzhNextWinner"));
        auto* previous = view->findChild<QToolButton*>(QStringLiteral("tzhPreviousWinner"));
        QVERIFY(next && previous);
        // isHidden() tells whether the button itself is hidden, whatever the state of the window
        // around it, so the test does not depend on the window being on screen.
        QVERIFY(next->isHidden());
        trigger(*window, "tdcz5");
        QVERIFY(!next->isHidden() && !previous->isHidden());
        QCOMPARE(next->text(), QStringLiteral("下一个中奖"));
        // The bar lies under the lines, whatever the scroll bars did: the last line shows whole.
        QApplication::processEvents();
        for (const QToolButton* button : {next, previous})
            QVERIFY(!button->geometry().intersects(view->viewport()->geometry()));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // The scroll bar counts in lines, so the row count less its value is the number of lines
        // from the top of the view to the end: 20 rows scrolled by 12 leave 8. With the margin
        // they have to fit the viewport's height.
        const int lineHeight = QFontMetrics(view->font()).height() + 2;
        const int shownLines = view->ticketModel()->rowCount() - view->verticalScrollBar()->value();
        QVERIFY(4 + shownLines * lineHeight <= view->viewport()->height()); // 4: the margin above the first line
        const int first = viewRowOf(*window, QStringLiteral("123456+03"));
        const int second = viewRowOf(*window, QStringLiteral("000000+07"));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F3);
        // A selection is a pair of first and last row, so two equal values mean that exactly one
        // line is selected.
        QCOMPARE(view->selectedRows(), std::make_pair(first, first));
        QTest::keyClick(view, Qt::Key_F3);
        QCOMPARE(view->selectedRows(), std::make_pair(second, second));
        QTest::keyClick(view, Qt::Key_F3); // from the top again
        QCOMPARE(view->selectedRows(), std::make_pair(first, first));
        // Going back from the first winner wraps round to the last one, just as F3 wraps forwards.
        // The buttons below move from the same selection, so keys and buttons can be mixed.
        QTest::keyClick(view, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(view->selectedRows(), std::make_pair(second, second));
        previous->click();
        QCOMPARE(view->selectedRows(), std::make_pair(first, first));
        next->click();
        QCOMPARE(view->selectedRows(), std::make_pair(second, second));

        trigger(*window, "rightcdxm_copy");
        // The view shows this line with its prize label, but the copy holds the bare number, with
        // a CRLF end.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("000000+07\r\n"));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QString all;
        for (const std::string& number : numbers)
            all += qs(number) + QStringLiteral("\r\n");
        // Selecting all includes the head of the ticket, but the copied text consists of the
        // twelve number lines alone, repeated numbers included and in the ticket's order.
        QCOMPARE(QGuiApplication::clipboard()->text(), all);
    }

    // A full ticket of more than a million numbers is asked for first.
    void largeFullTicketIsAskedFor() {
        AppFixture fixture;
        writeDraws(fixture);
        // The row is not marked, so it restricts nothing and every number counts: 1,000,000 bodies
        // × 15 last positions = 15,000,000, at 2 yuan each 30,000,000 yuan.
        writeState(fixture, {row("", "位码", "1-2-3-4-5-6")});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        platform.confirmAnswer = false;
        trigger(*window, "sctzd0");
        QCOMPARE(platform.questions, QStringList{QStringLiteral("将生成15000000注，共30000000元，确定吗？")});
        QVERIFY(window->isEnabled());
        QCOMPARE(window->ticketList()->count(), 0);
        QVERIFY(QDir(fixture.qpath("data/qxc")).entryList({QStringLiteral("*.t")}).isEmpty());
    }

    // Verification: every row, marked or not, yellow or white in column 0, "3" and
    // the message; a history without draws is refused.
    void verification_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("menu") << QStringLiteral("yztj");
        QTest::newRow("toolbar") << QStringLiteral("Toolbar1_6");
        QTest::newRow("context menu") << QStringLiteral("rightcdxm_verify");
    }
    void verification() {
        QFETCH(QString, action);
        AppFixture fixture;
        writeDraws(fixture);
        // Checked against 123456+07: "345" occurs in the body, so the ticked row is the one hit.
        // The row excluding 03 and 07 misses, because 07 was drawn.
        writeState(fixture, {row("", "重号1码", "1"), row("√", "特征连码3", "345"), row("", "末杀2码", "03 07 "),
                             row("", "", "")});
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        app::ResultModel* model = window->resultModel();
        trigger(*window, action.toLatin1().constData());
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("3")});
        // The row without a form is no hit: counted as not recognised.
        QCOMPARE(platform.messages,
                 QStringList{QStringLiteral("第2024010期开奖号码：123456+07\n当前共有4个组合，命中1个！"
                                            "\n其中1个组合的形态无法识别，未参与验证。")});
        // The hit is yellow and the misses are white. The row whose form is not recognised is
        // white too, so the colour alone does not tell it from a miss; the message does.
        const QList<QColor> expected{colour(0xFFFFFF), colour(0xFFFF00), colour(0xFFFFFF), colour(0xFFFFFF)};
        for (int r = 0; r < 4; ++r)
            QCOMPARE(model->index(r, stats::Mark).data(Qt::BackgroundRole).value<QColor>(), expected[r]);
        QCOMPARE(marks(*model), (QStringList{QString(), QStringLiteral("√"), QString(), QString()}));

        // 全选 keeps the marks' colours; a sort restyles the grid.
        trigger(*window, "sel0");
        QCOMPARE(model->index(1, stats::Mark).data(Qt::BackgroundRole).value<QColor>(), colour(0xFFFF00));
        // The hits belong to rows in the order they were verified in. Sorting moves the rows, so
        // the hits are dropped and do not colour whatever row comes to stand there.
        model->sortByHeader(stats::Item);
        QCOMPARE(model->verificationHits().size(), std::size_t(0));
    }

    // No statistics yet: the grid's one empty row is no combination to verify.
    void verificationWithoutResults() {
        // No state file is written, so the window starts with the grid's one empty row. Counting
        // that row would report a combination that does not exist.
        AppFixture fixture;
        writeDraws(fixture);
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        trigger(*window, "yztj");
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(platform.messages, QStringList{QStringLiteral("还没有统计结果可供验证，请先执行统计！")});
        QVERIFY(window->resultModel()->verificationHits().empty());
    }

    // The fixture stays without any file of its own here. The refusal comes as one message and one
    // sound, and no row is left with a result; the wording of the message is not tested.
    void verificationWithoutDraws() {
        AppFixture fixture;
        FakePlatform platform;
        auto window = startQuietWindow(fixture, platform);
        QVERIFY(window);
        trigger(*window, "yztj");
        QCOMPARE(platform.sounds, QStringList{QStringLiteral("error")});
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(window->resultModel()->verificationHits().empty());
    }
};

} // namespace

// Provides main() with a QApplication, which the widgets need. The generated ".moc" file has to be
// included after the class, since the class is declared in this source and the generated code
// needs its full definition.
QTEST_MAIN(TicketsTest)
#include "support/historytext.h"
#include "tst_tickets.moc"
