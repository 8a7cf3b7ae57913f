#pragma once
// The one way the backtest windows run their targets: a thread computes target after
// target, the window takes what is done every tenth of a second (so that a fast run
// never floods the window with one event per target, and the progress shown is the
// progress made), and a cancel stops the thread after the target it is computing.
//
// What a step computes it keeps in a DoneTargets of its own (shared with the window);
// the worker only counts.
//
// The main window's one-shot commands (a statistics run, a form view, a ticket) have a
// single result and no cancel: they use runInBackground and BarProgress
// (app/shell/backgroundwork.h) instead.

#include <QObject>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThread;
class QTimer;

namespace qxc::app {

// Results handed from the thread to the window, in target order.
template <typename Result>
class DoneTargets {
public:
    void add(Result result) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(std::move(result));
    }
    std::vector<Result> take() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_pending, {});
    }

private:
    std::mutex m_mutex;
    std::vector<Result> m_pending;
};

class TargetWorker final : public QObject {
    Q_OBJECT
public:
    // step(i) computes target i in the thread; it returns false to end the run there
    // (the targets before it stay done).
    using Step = std::function<bool(std::size_t i)>;

    explicit TargetWorker(QObject* parent = nullptr);
    ~TargetWorker() override; // stops the thread and waits for it

    // Runs step(0) .. step(count − 1) unless a run is going on.
    void start(std::size_t count, Step step);
    // Asks the thread to stop after its current target; finished() follows.
    void cancel();

    bool running() const { return m_thread != nullptr; }
    std::size_t total() const { return m_total; }
    // Targets computed so far by the last run.
    std::size_t done() const { return m_done->load(); }
    // The last run was cancelled before its last target was done.
    bool cancelled() const { return m_cancelRequested && done() < m_total; }

signals:
    void progressed(std::size_t done); // every tenth of a second while running, and once at the end
    void finished();                   // after the last progressed(); the thread is gone

private:
    void end();

    QThread* m_thread = nullptr;
    QTimer* m_timer;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<std::size_t>> m_done = std::make_shared<std::atomic<std::size_t>>(0);
    std::size_t m_total = 0;
    bool m_cancelRequested = false;
};

} // namespace qxc::app
