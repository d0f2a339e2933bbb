#include "platform/scheduler/QtScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

QtScheduler::QtScheduler() : context_(std::make_unique<QObject>()) {
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() != context_->thread()) {
        context_->moveToThread(app->thread());
    }
}

QtScheduler::~QtScheduler() = default;

const Clock& QtScheduler::clock() const { return SystemClock::instance(); }

TimerId QtScheduler::after(Duration delay, Task task) {
    return start(std::max(delay, Duration::zero()), false, std::move(task));
}

TimerId QtScheduler::every(Duration interval, Task task) {
    return start(std::max(interval, kMinimumRepeatInterval), true, std::move(task));
}

TimerId QtScheduler::start(Duration interval, bool repeating, Task task) {
    const TimerId id = nextId_++;
    if (isMainThread()) {
        startOnMainThread(id, interval, repeating, std::move(task));
        return id;
    }
    // A QTimer only runs on its own thread's event loop: hop there. Until the
    // hop has run, the id is pending, so that a cancel in between still holds.
    {
        std::lock_guard lock(pendingMutex_);
        pending_.insert(id);
    }
    soon([this, id, interval, repeating, task = std::move(task)]() mutable {
        {
            std::lock_guard lock(pendingMutex_);
            if (pending_.erase(id) == 0) return;  // cancelled before it started
        }
        startOnMainThread(id, interval, repeating, std::move(task));
    });
    return id;
}

void QtScheduler::startOnMainThread(TimerId id, Duration interval, bool repeating, Task task) {
    auto* timer = new QTimer(context_.get());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    timers_.emplace(id, timer);
    QObject::connect(timer, &QTimer::timeout, context_.get(), [this, id, repeating, task = std::move(task)] {
        if (wasCancelledElsewhere(id)) {
            forget(id);
            return;
        }
        if (!repeating) forget(id);
        task();
    });
    timer->start(interval);
}

void QtScheduler::cancel(TimerId id) {
    {
        std::lock_guard lock(pendingMutex_);
        if (pending_.erase(id) != 0) return;
    }
    if (isMainThread()) {
        forget(id);
        return;
    }
    // The timer may fire before the queued stop runs: the mark keeps a timer
    // cancelled on another thread from running once cancel() has returned.
    {
        std::lock_guard lock(pendingMutex_);
        cancelledElsewhere_.insert(id);
    }
    soon([this, id] { forget(id); });
}

bool QtScheduler::wasCancelledElsewhere(TimerId id) {
    std::lock_guard lock(pendingMutex_);
    return cancelledElsewhere_.count(id) != 0;
}

void QtScheduler::forget(TimerId id) {
    {
        std::lock_guard lock(pendingMutex_);
        cancelledElsewhere_.erase(id);
    }
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    // Later, because the timer's own slot may be the caller.
    it->second->deleteLater();
    timers_.erase(it);
}

void QtScheduler::soon(Task task) {
    QMetaObject::invokeMethod(context_.get(), std::move(task), Qt::QueuedConnection);
}

void QtScheduler::pause(Duration duration) {
    if (duration > Duration::zero()) std::this_thread::sleep_for(duration);
}

bool QtScheduler::isMainThread() const { return QThread::currentThread() == context_->thread(); }

Scheduler& defaultScheduler() {
    // Never destroyed: tasks may still be queued while the process exits.
    static QtScheduler* const scheduler = new QtScheduler;
    return *scheduler;
}

}  // namespace platform
