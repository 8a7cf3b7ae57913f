/*
 * Passes progress from a working thread to a bar. Each report is noted under a mutex and, when it
 * is due, posted to the bar's thread; settle() then shows a last value that was never posted.
 */
#include "app/shell/backgroundwork.h"

#include <QProgressBar>
#include <algorithm>
#include <climits>

namespace qxc::app {

BarProgress::BarProgress(QProgressBar* bar, std::chrono::milliseconds interval)
    : m_bar(bar), m_maximum(bar->maximum()), m_interval(interval) {}

void BarProgress::operator()(int value) { report({value, m_maximum, false}); }

void BarProgress::operator()(std::size_t done, std::size_t total) {
    // The bar counts in int, so both numbers are capped at INT_MAX.
    report({int(std::min<std::size_t>(done, INT_MAX)), int(std::min<std::size_t>(total, INT_MAX)), true});
}

void BarProgress::report(Step step) {
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reported = step;
        if (m_posted == step)
            return;
        const bool atEnd = step.value >= step.maximum;
        const bool rangeChanged = m_posted && step.setsRange && m_posted->maximum != step.maximum;
        // The first report, the end and a new range pass at once. With 16 ms, reports at 0, 5 and
        // 20 ms post the first and third.
        if (m_posted && !atEnd && !rangeChanged && now - m_postedAt < m_interval)
            return;
        m_posted = step;
        m_postedAt = now;
    }
    // Dropped with the bar if the bar goes first.
    QProgressBar* bar = m_bar;
    QMetaObject::invokeMethod(
        bar, [bar, step] { show(bar, step); }, Qt::QueuedConnection);
}

void BarProgress::settle() {
    std::optional<Step> held;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Marking the value as posted makes a second settle() do nothing.
        if (m_reported != m_posted)
            held = m_posted = m_reported;
    }
    if (held)
        show(m_bar, *held);
}

void BarProgress::show(QProgressBar* bar, Step step) {
    if (step.setsRange) {
        if (bar->maximum() != step.maximum)
            bar->setRange(0, std::max(step.maximum, 1));
        bar->setValue(step.value);
    } else if (step.value <= bar->maximum()) {
        bar->setValue(step.value);
    }
}

} // namespace qxc::app
