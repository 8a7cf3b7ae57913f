#pragma once
// How the window's one-shot long commands (a statistics run, a pattern-form view, a
// ticket) compute: the core's work runs on a thread of its own while a local event
// loop keeps the window's events running here, so that the window repaints, its bar
// moves and a question asked from the thread is answered. The caller disables what
// must not change meanwhile and hands the thread copies of what it reads; the result
// comes back on the window's thread, where the widgets are filled.

#include <QEventLoop>
#include <QMetaObject>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

class QProgressBar;

namespace qxc::app {

// Runs work() on a thread of its own and returns what it returns, once it has ended;
// the window's events run meanwhile. What work throws (std::bad_alloc, say) is thrown
// again here, on the caller's thread. Everything the thread posted to the window's
// objects before it ended (progress, say) has been handled when this returns.
template <typename Work>
std::invoke_result_t<Work&> runInBackground(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        runInBackground([&work] {
            std::invoke(work);
            return true;
        });
    } else {
        std::optional<Result> result;
        std::exception_ptr thrown;
        QEventLoop running;
        std::thread worker([&] {
            try {
                result.emplace(std::invoke(work));
            } catch (...) {
                thrown = std::current_exception();
            }
            // Posted after everything the work posted: the loop handles those first.
            QMetaObject::invokeMethod(&running, &QEventLoop::quit, Qt::QueuedConnection);
        });
        running.exec();
        worker.join();
        if (thrown)
            std::rethrow_exception(thrown);
        return std::move(*result);
    }
}

// A progress callback for a QProgressBar that any thread may call: the value is posted
// to the bar, only when it differs from the one posted last, and at most once an
// interval, except for the end of the range, which is always shown. A run that reports
// a million steps posts a few dozen events.
class BarProgress {
public:
    static constexpr std::chrono::milliseconds kInterval{16};

    // The bar's range as it is now is the range of the values reported by a value alone.
    explicit BarProgress(QProgressBar* bar, std::chrono::milliseconds interval = kInterval);
    BarProgress(const BarProgress&) = delete;
    BarProgress& operator=(const BarProgress&) = delete;

    // A value of the bar's range; a value beyond its maximum is not shown.
    void operator()(int value);
    // done of total: the bar's range becomes 0..total (0..1 for no steps).
    void operator()(std::size_t done, std::size_t total);

    // On the bar's thread, once the work has ended: shows the last value reported if
    // the interval held it back.
    void settle();

private:
    struct Step {
        int value = 0;
        int maximum = 0;
        bool setsRange = false;
        bool operator==(const Step&) const = default;
    };
    void report(Step step);
    static void show(QProgressBar* bar, Step step);

    QProgressBar* m_bar;
    const int m_maximum;
    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::optional<Step> m_posted;
    std::optional<Step> m_reported;
    std::chrono::steady_clock::time_point m_postedAt;
};

} // namespace qxc::app
