/*
 * Runs callbacks at their due time on one worker thread per queue, with mutex, sleep, elapsed-time
 * and hex dump helpers beside it. dc_task_init makes a task on a queue, dc_task_schedule puts it
 * into the pending list, and task_thread_func takes it off and calls it with the queue's mutex
 * released. That mutex guards both lists and the tasks' flags. dc_task_queue_uninit deletes the
 * tasks still registered, so a dc_task_uninit has to come before it, not after.
 */
#include "Sorvik/TaskQueue.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "Sorvik/Clock.h"

struct os_mutex {
    std::mutex mutex;
};

struct dc_task {
    dc_task_queue* queue = nullptr;
    dc_task_callback callback = nullptr;
    void* userData = nullptr;
    os_mutex* mutex = nullptr;
    sorvik::TimePoint due{};
    // queued and running can both be true: a callback may schedule its own task again.
    bool queued = false;
    bool stopping = false;
    bool running = false;
};

struct dc_task_queue {
    std::mutex mutex;
    std::condition_variable changed;   // the worker's: a new first task, or the stop
    std::condition_variable finished;  // dc_task_stop's: a callback has ended
    std::list<dc_task*> pending;       // by due time
    std::list<dc_task*> all;           // every task made on this queue
    bool stop = false;
    std::thread worker;
    int clockListener = 0;
};

namespace {

void task_thread_func(dc_task_queue* queue) {
    sorvik::Clock& clock = sorvik::libraryClock();
    std::unique_lock lock(queue->mutex);
    while (!queue->stop) {
        if (queue->pending.empty()) {
            queue->changed.wait(lock);
            continue;
        }
        dc_task* task = queue->pending.front();
        const sorvik::TimePoint now = clock.now();
        if (task->due > now) {
            if (clock.isVirtual()) {
                queue->changed.wait(lock);  // the clock's listener wakes it
            } else {
                queue->changed.wait_until(lock, task->due);
            }
            // Start over after any wake: it may be spurious, or an earlier task may now be in
            // front.
            continue;
        }
        queue->pending.pop_front();
        // Cleared before the callback runs, or its own dc_task_schedule would be refused with 12.
        // The queue's mutex is released below for the same reason: the callback may call back into
        // the queue.
        task->queued = false;
        task->running = true;
        lock.unlock();
        if (task->mutex != nullptr) {
            std::lock_guard held(task->mutex->mutex);
            task->callback(task->userData);
        } else {
            task->callback(task->userData);
        }
        lock.lock();
        task->running = false;
        queue->finished.notify_all();
    }
}

}  // namespace

extern "C" {

int os_mutex_init(os_mutex** mutex) {
    if (mutex == nullptr) return 4;
    *mutex = new (std::nothrow) os_mutex();
    return *mutex != nullptr ? 0 : 10;
}

void os_mutex_uninit(os_mutex* mutex) { delete mutex; }

int os_mutex_lock(os_mutex* mutex) {
    if (mutex == nullptr) return 1;
    mutex->mutex.lock();
    return 0;
}

int os_mutex_unlock(os_mutex* mutex) {
    if (mutex == nullptr) return 1;
    mutex->mutex.unlock();
    return 0;
}

// A mutex passed in must be held by the caller. It is held again on return, but what it guards may
// have changed during the sleep.
void os_sleep_ms(os_mutex* mutex, unsigned ms) {
    if (mutex != nullptr) mutex->mutex.unlock();
    sorvik::libraryClock().sleepFor(sorvik::Duration(ms));
    if (mutex != nullptr) mutex->mutex.lock();
}

void os_sleep_nolock_ms(unsigned ms) { sorvik::libraryClock().sleepFor(sorvik::Duration(ms)); }

int dc_task_queue_init(dc_task_queue** queueOut) {
    if (queueOut == nullptr) return 4;
    auto* queue = new (std::nothrow) dc_task_queue();
    if (queue == nullptr) return 10;
    sorvik::Clock& clock = sorvik::libraryClock();
    if (clock.isVirtual()) {
        queue->clockListener = clock.addListener([queue] {
            // The worker holds this mutex from reading the clock until it waits, so taking it here
            // keeps the notice from falling in between and being lost.
            std::lock_guard lock(queue->mutex);
            queue->changed.notify_all();
        });
    }
    try {
        queue->worker = std::thread(task_thread_func, queue);
    } catch (const std::system_error&) {
        if (queue->clockListener != 0) clock.removeListener(queue->clockListener);
        delete queue;
        return 10;
    }
    *queueOut = queue;
    return 0;
}

// A running callback is allowed to finish, while pending tasks are dropped without running. Must
// not be called from a callback, since the worker can't join itself.
void dc_task_queue_uninit(dc_task_queue* queue) {
    if (queue == nullptr) return;
    {
        std::lock_guard lock(queue->mutex);
        queue->stop = true;
        queue->changed.notify_all();
    }
    queue->worker.join();
    // The listener uses the queue, so it has to go before the queue is deleted.
    if (queue->clockListener != 0) sorvik::libraryClock().removeListener(queue->clockListener);
    for (dc_task* task : queue->all) delete task;
    delete queue;
}

int dc_task_init(dc_task_queue* queue, dc_task** taskOut, dc_task_callback callback, void* userData) {
    if (queue == nullptr || taskOut == nullptr || callback == nullptr) return 4;
    std::lock_guard lock(queue->mutex);
    if (queue->stop) return 1;
    auto* task = new (std::nothrow) dc_task();
    if (task == nullptr) return 10;
    task->queue = queue;
    task->callback = callback;
    task->userData = userData;
    queue->all.push_back(task);
    *taskOut = task;
    return 0;
}

int dc_task_schedule(dc_task* task, os_mutex* mutex, unsigned ms) {
    if (task == nullptr) return 4;
    dc_task_queue* queue = task->queue;
    // The caller's mutex is released while the queue's is taken, so that a
    // callback holding it never waits for a scheduler waiting for the queue.
    if (mutex != nullptr) mutex->mutex.unlock();
    int result = 0;
    {
        std::lock_guard lock(queue->mutex);
        if (queue->stop) {
            result = 1;
        } else if (task->queued || task->stopping) {
            result = 12;
        } else {
            task->mutex = mutex;
            task->due = sorvik::libraryClock().now() + sorvik::Duration(ms);
            // Finds the first task due strictly later, which keeps equal times in scheduling
            // order: with 100, 200 and 300 pending, a new 200 goes just before 300.
            auto later = std::find_if(queue->pending.begin(), queue->pending.end(),
                                      [task](const dc_task* other) { return other->due > task->due; });
            // Must be worked out before the insert, after which the new task itself would be the
            // beginning. In any other place no wake is needed, as the task in front is due no
            // later.
            const bool first = later == queue->pending.begin();
            queue->pending.insert(later, task);
            task->queued = true;
            if (first) queue->changed.notify_all();
        }
    }
    if (mutex != nullptr) mutex->mutex.lock();
    return result;
}

// The caller must not hold the mutex the callback runs under: a callback waiting for it would
// never end, and neither would the wait below. While stopping is set, dc_task_schedule answers 12,
// so the callback can't queue its task again; afterwards the task may be scheduled anew.
void dc_task_stop(dc_task* task) {
    if (task == nullptr) return;
    dc_task_queue* queue = task->queue;
    std::unique_lock lock(queue->mutex);
    task->stopping = true;
    if (task->queued) {
        queue->pending.remove(task);
        task->queued = false;
    }
    queue->finished.wait(lock, [task] { return !task->running; });
    task->stopping = false;
}

void dc_task_uninit(dc_task* task) {
    if (task == nullptr) return;
    dc_task_stop(task);
    dc_task_queue* queue = task->queue;
    {
        std::lock_guard lock(queue->mutex);
        // Without this, dc_task_queue_uninit would delete the task a second time.
        queue->all.remove(task);
    }
    delete task;
}

// The previous time is shared by all callers, the rows of dc_hex_dump included, so each call
// restarts the count for the others.
unsigned long dc_get_time_diff(void) {
    static std::mutex mutex;
    static bool started = false;
    static sorvik::TimePoint previous{};
    std::lock_guard lock(mutex);
    const sorvik::TimePoint now = sorvik::libraryClock().now();
    const unsigned long difference =
        started ? static_cast<unsigned long>(std::chrono::duration_cast<sorvik::Duration>(now - previous).count()) : 0;
    started = true;
    previous = now;
    return difference;
}

void dc_hex_dump(const char* caller, int line, const void* buffer, size_t size, unsigned width) {
    // Width 0 gives 16 bytes a row, 1 to 32 are taken as they are, and anything larger gives 32.
    // With width 0, 20 bytes make rows at offsets 0 and 16, the second holding 4 bytes.
    const unsigned perRow = width == 0 ? 16 : width < 33 ? width : 32;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::printf("Dump buffer %p size %lu:\n", buffer, static_cast<unsigned long>(size));
    for (size_t offset = 0; bytes != nullptr && offset < size; offset += perRow) {
        std::string hex;
        std::string text;
        char digits[4];
        for (size_t i = offset; i < offset + perRow && i < size; ++i) {
            std::snprintf(digits, sizeof digits, "%02X ", bytes[i]);
            hex += digits;
            text += bytes[i] >= 32 && bytes[i] <= 126 ? static_cast<char>(bytes[i]) : '.';
        }
        std::printf("%5lums: %s::%s:%d: [%4u]: %s%s\n", dc_get_time_diff(), caller != nullptr ? caller : "",
                    "dc_hex_dump", line, static_cast<unsigned>(offset), hex.c_str(), text.c_str());
    }
    std::fflush(stdout);
}

}
