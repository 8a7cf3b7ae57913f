// Times two steps of the real main window on a program directory, offscreen, with a
// scripted desktop that answers every question with OK:
//
//   window_timings ticket APPDIR   marks nothing itself: APPDIR's saved state holds
//                                  the marked rows; runs 完全投注 (sctzd0) once and
//                                  prints the wall and CPU time from the trigger to the
//                                  command's end, the time from the answer to the size
//                                  question to the end, the longest pause of the
//                                  window's event loop meanwhile, and the view's lines.
//   window_timings check APPDIR NAME
//                                  shows the ticket NAME of the list, then runs 投单兑奖
//                                  (tdcz5) on it and prints the wall and CPU time of the
//                                  check and the process's peak memory before and after.
//   window_timings stat APPDIR     runs the statistics (执行统计) and closes the window,
//                                  which saves the run as the state.
//   window_timings view APPDIR FORM [RUNS]
//                                  shows the pattern-form view of FORM (answering the
//                                  position-code question), sorts it by 欲出概率, marks
//                                  its first rows and closes the window, printing the
//                                  time of that exit; then starts the window RUNS times
//                                  (default 3), printing the time of each start and of
//                                  each close, and whether the start showed the same
//                                  rows in the same order with the same marks.
//   window_timings exit APPDIR [RUNS]
//                                  starts the window RUNS times (default 5) and closes
//                                  it, printing the least and the median time from the
//                                  close to the window's end; one more start changes a
//                                  mark before the close.
//
// bench/window_process.sh prepares the program directory and runs both.

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/tickets/ticketview.h"
#include "app/tickets/ticketviewmodel.h"
#include "app/views/formviewcommand.h"
#include "app/views/resultmodel.h"
#include "core/shell/appdir.h"
#include "core/shell/textfile.h"

namespace {

using qxc::app::CPqxc;

// Says yes to every question; nothing is shown or heard.
class ScriptedPlatform final : public qxc::app::Platform {
public:
    QElapsedTimer answered; // started when the size question is answered
    int messages = 0;

    void inform(QWidget*, const QString& text) override {
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    bool confirm(QWidget*, const QString&) override {
        answered.start();
        return true;
    }
    QString ask(QWidget*, const QString&, const QString&, const QString&) override { return QStringLiteral("测试"); }
    void play(const QString&) override {}
    bool openUrl(const QUrl&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
    qxc::shell::LocalTime now() override { return qxc::shell::LocalTime{2024, 3, 1, 9, 0, 0, 0}; }
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread of the process
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::unique_ptr<CPqxc> startWindow(const qxc::shell::AppDir& dir, ScriptedPlatform& platform) {
    auto window = std::make_unique<CPqxc>(dir, platform);
    if (!window->load())
        return nullptr;
    window->showRestored();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    QApplication::processEvents();
    return window;
}

int timeTicket(const qxc::shell::AppDir& dir) {
    ScriptedPlatform platform;
    auto window = startWindow(dir, platform);
    if (!window)
        return 1;
    auto* action = window->findChild<QAction*>(QStringLiteral("sctzd0"));
    if (!action)
        return 1;

    // A timer of 20 ms: the longest gap between its ticks is the longest time the
    // window did not run its events (and so did not paint).
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    ticker.start();
    action->trigger(); // returns when the ticket is made, written and shown
    ticker.stop();
    longestPause = std::max(longestPause, sinceTick.elapsed());
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const double afterAnswer = platform.answered.isValid() ? double(platform.answered.nsecsElapsed()) / 1e9 : -1;

    std::printf("window ticket: %.2f s wall, %.2f s CPU from the trigger; %.2f s wall from the answer to the size "
                "question; longest pause of the event loop %lld ms; the view shows %d lines\n",
                wallSeconds, cpu, afterAnswer, static_cast<long long>(longestPause),
                window->ticketView()->ticketModel()->rowCount());
    window->close();
    return 0;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int timeCheck(const qxc::shell::AppDir& dir, const QString& name) {
    ScriptedPlatform platform;
    auto window = startWindow(dir, platform);
    if (!window)
        return 1;
    QListWidget* list = window->ticketList();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == name)
            list->setCurrentRow(row); // the view shows it
    if (window->ticketView()->ticketModel()->shownName() != name.toStdString()) {
        std::fprintf(stderr, "no ticket %s in the list\n", name.toUtf8().constData());
        return 1;
    }
    auto* action = window->findChild<QAction*>(QStringLiteral("tdcz5"));
    if (!action)
        return 1;
    const double peakBefore = peakMegabytes();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    action->trigger();
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const auto* check = window->ticketView()->ticketModel()->check();
    std::printf("window prize check: %.2f s wall, %.2f s CPU; peak memory %.0f MB with the ticket shown, %.0f MB "
                "after the check; %zu winners\n",
                wallSeconds, cpu, peakBefore, peakMegabytes(), check ? check->winners : std::size_t(0));
    window->close();
    return 0;
}

// The exit as the program makes it: the close (the exit sequence), the events it
// posted, then the window's end.
double closeSeconds(std::unique_ptr<CPqxc>& window) {
    QElapsedTimer wall;
    wall.start();
    window->close();
    QApplication::processEvents();
    window.reset();
    return double(wall.nsecsElapsed()) / 1e9;
}

int runStatistics(const qxc::shell::AppDir& dir) {
    ScriptedPlatform platform;
    auto window = startWindow(dir, platform);
    if (!window)
        return 1;
    window->runStatisticsCommand();
    std::printf("statistics run: %d rows saved\n", window->resultModel()->dataRowCount());
    window->close();
    return 0;
}

int timeExit(const qxc::shell::AppDir& dir, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        ScriptedPlatform platform;
        auto window = startWindow(dir, platform);
        if (!window)
            return 1;
        times.push_back(closeSeconds(window));
    }
    std::sort(times.begin(), times.end());
    std::printf("window exit, nothing changed: least %.3f s, median %.3f s of %d closes\n", times.front(),
                times[times.size() / 2], runs);

    ScriptedPlatform platform;
    auto window = startWindow(dir, platform);
    if (!window)
        return 1;
    if (window->resultModel()->dataRowCount() > 0) {
        window->resultModel()->toggleMark(1);
        std::printf("window exit, a mark changed: %.3f s\n", closeSeconds(window));
        // The mark back as it was, for the next measurement.
        auto again = startWindow(dir, platform);
        if (!again)
            return 1;
        again->resultModel()->toggleMark(1);
        again->close();
    }
    return 0;
}

// The form view, its exit, and the starts that show it again.
int timeView(const qxc::shell::AppDir& dir, const QString& form, int runs) {
    std::vector<qxc::stats::StatRow> before;
    std::size_t rows = 0, marked = 0;
    {
        ScriptedPlatform platform;
        auto window = startWindow(dir, platform);
        if (!window)
            return 1;
        QListWidget* list = window->formList();
        const auto found = list->findItems(form, Qt::MatchExactly);
        list->setCurrentItem(found.isEmpty() ? new QListWidgetItem(form, list) : found.first());
        QElapsedTimer computed;
        computed.start();
        window->formViewCommand()->run();
        const double viewSeconds = double(computed.nsecsElapsed()) / 1e9;
        qxc::app::ResultModel* model = window->resultModel();
        model->sortByHeader(qxc::stats::WantedIndex);
        for (int row = 1; row <= std::min(model->dataRowCount(), 5); ++row)
            model->toggleMark(row);
        rows = std::size_t(model->dataRowCount());
        marked = model->markedRows().size();
        for (int row = 0; row < std::min(model->dataRowCount(), 20); ++row)
            before.push_back(model->row(row));
        std::printf("form view %s: %zu rows in %.3f s; exit after the view (sorted, %zu marked): %.3f s\n",
                    form.toUtf8().constData(), rows, viewSeconds, marked, closeSeconds(window));
    }
    std::printf("saved state: %lld bytes\n",
                static_cast<long long>(qxc::shell::fileLength(dir.path(qxc::shell::paths::kAnalysisState))));
    for (int run = 0; run < runs; ++run) {
        ScriptedPlatform platform;
        QElapsedTimer started;
        started.start();
        auto window = startWindow(dir, platform);
        if (!window)
            return 1;
        const double startSeconds = double(started.nsecsElapsed()) / 1e9;
        qxc::app::ResultModel* model = window->resultModel();
        bool same = std::size_t(model->dataRowCount()) == rows && model->markedRows().size() == marked;
        for (std::size_t row = 0; same && row < before.size(); ++row)
            same = model->row(int(row)) == before[row];
        std::printf("start %d: %.3f s, %s; exit: %.3f s\n", run + 1, startSeconds,
                    same ? "the same rows, order and marks" : "NOT the view that was closed", closeSeconds(window));
        if (!same)
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: window_timings ticket APPDIR | check APPDIR NAME | stat APPDIR | exit APPDIR "
                             "[RUNS] | view APPDIR FORM [RUNS]\n");
        return 2;
    }
    const qxc::shell::AppDir dir(arguments[2].toStdString());
    if (arguments[1] == QStringLiteral("ticket"))
        return timeTicket(dir);
    if (arguments[1] == QStringLiteral("check") && arguments.size() > 3)
        return timeCheck(dir, arguments[3]);
    if (arguments[1] == QStringLiteral("stat"))
        return runStatistics(dir);
    if (arguments[1] == QStringLiteral("view") && arguments.size() > 3)
        return timeView(dir, arguments[3], arguments.size() > 4 ? arguments[4].toInt() : 3);
    if (arguments[1] == QStringLiteral("exit"))
        return timeExit(dir, arguments.size() > 3 ? arguments[3].toInt() : 5);
    return 2;
}
