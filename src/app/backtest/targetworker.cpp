/*
 * Computes targets in order on one thread while a timer on the owner's thread reports the count.
 * The two sides meet in an atomic stop flag and an atomic counter, both held by shared pointers.
 * The thread's finished signal is queued to end(), which closes the run on the owner's thread.
 */
#include "app/backtest/targetworker.h"

#include <QThread>
#include <QTimer>

namespace qxc::app {

TargetWorker::TargetWorker(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] { emit progressed(done()); });
}

TargetWorker::~TargetWorker() {
    if (m_thread) {
        m_stop->store(true);
        m_thread->wait();
    }
}

void TargetWorker::start(std::size_t count, Step step) {
    if (m_thread)
        return;
    m_total = count;
    m_cancelRequested = false;
    // Each run has flags of its own: a thread that outlives its run never sees the next.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_done = std::make_shared<std::atomic<std::size_t>>(0);
    auto stop = m_stop;
    auto done = m_done;
    m_thread = QThread::create([count, step = std::move(step), stop, done] {
        for (std::size_t i = 0; i < count && !stop->load(); ++i) {
            if (!step(i))
                break;
            // Raised only after the step returned true, so a count of 3 means targets 0 to 2 are
            // done.
            done->store(i + 1);
        }
    });
    connect(m_thread, &QThread::finished, this, &TargetWorker::end);
    m_thread->start();
    m_timer->start();
}

void TargetWorker::cancel() {
    if (!m_thread)
        return;
    m_cancelRequested = true;
    m_stop->store(true);
}

void TargetWorker::end() {
    m_timer->stop();
    m_thread->deleteLater();
    // Cleared before the signals, so running() is false in their slots and a slot of finished()
    // can start the next run.
    m_thread = nullptr;
    emit progressed(done());
    emit finished();
}

} // namespace qxc::app
