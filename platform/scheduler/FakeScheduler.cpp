/*
 * Runs timers and queued tasks on virtual time from a map sorted by due time, then by order of
 * scheduling. after(), every() and soon() all queue through add(); advance() takes entries from
 * the front, moves the clock to each due time and runs the task. Workers blocked in pause() are
 * woken whenever the clock may have moved.
 */
#include "platform/scheduler/FakeScheduler.h"

#include <algorithm>

namespace platform {

FakeScheduler::FakeScheduler() : mainThread_(std::this_thread::get_id()) {}

TimerId FakeScheduler::after(Duration delay, Task task) {
    return add(std::max(delay, Duration::zero()), Duration::zero(), std::move(task));
}

TimerId FakeScheduler::every(Duration interval, Task task) {
    const Duration step = std::max(interval, kMinimumRepeatInterval);
    return add(step, step, std::move(task));
}

void FakeScheduler::soon(Task task) { add(Duration::zero(), Duration::zero(), std::move(task)); }

TimerId FakeScheduler::add(Duration delay, Duration interval, Task task) {
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    queue_.emplace(Key{clock_.monotonicNow() + delay, nextSequence_++},
                   Entry{id, interval, std::make_shared<Task>(std::move(task))});
    return id;
}

void FakeScheduler::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(queue_.begin(), queue_.end(), [id](const auto& item) { return item.second.id == id; });
    if (it != queue_.end()) queue_.erase(it);
}

std::size_t FakeScheduler::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void FakeScheduler::advance(Duration step) {
    const Due end = clock_.monotonicNow() + std::max(step, Duration::zero());
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(mutex_);
            // An entry due exactly at the end still runs. With every(10 ms) from time 0,
            // advance(25 ms) runs the task at 10 and 20, leaves the next run queued for 30 and
            // ends with the clock at 25.
            if (queue_.empty() || queue_.begin()->first.first > end) break;
            auto node = queue_.extract(queue_.begin());
            const Due due = node.key().first;
            Entry& entry = node.mapped();
            // Shares ownership before the entry is moved or dropped, so a task that cancels its
            // own timer is not destroyed while it runs.
            task = entry.task;
            // A repeating timer is re-queued before it runs, so that the task
            // can cancel it.
            if (entry.interval > Duration::zero()) {
                queue_.emplace(Key{due + entry.interval, nextSequence_++}, std::move(entry));
            }
            clock_.advance(due - clock_.monotonicNow());
        }
        // The mutex is free from here on, so the task may call after(), cancel() or advance()
        // without deadlock.
        timeMoved_.notify_all();
        (*task)();
    }
    {
        // A nested advance() may already have gone further.
        std::lock_guard lock(mutex_);
        clock_.advance(end - clock_.monotonicNow());
    }
    timeMoved_.notify_all();
}

void FakeScheduler::pause(Duration duration) {
    if (isMainThread()) return advance(duration);
    if (duration <= Duration::zero()) return;
    std::unique_lock lock(mutex_);
    const Due end = clock_.monotonicNow() + duration;
    // The wait releases the mutex, which advance() needs to move the clock.
    timeMoved_.wait(lock, [&] { return clock_.monotonicNow() >= end; });
}

}  // namespace platform
