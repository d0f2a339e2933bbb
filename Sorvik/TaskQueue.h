#pragma once
// The driver client's timed task queue (dc_task_): tasks due after a delay on
// the library clock, run one at a time by a worker thread in order of their
// due time (tasks due together in the order they were scheduled), each under
// the mutex its scheduler named. Nothing in the library schedules tasks; the
// queue is there for clients of the QMI link. Also the os_ mutex wrappers the
// queue's callers hold, and the hex dump of the driver client's diagnostics.

#include <cstddef>

#include "sorvik/sorvik.h"

extern "C" {

typedef struct os_mutex os_mutex;
typedef struct dc_task_queue dc_task_queue;
typedef struct dc_task dc_task;
typedef void (*dc_task_callback)(void* userData);

// 0, or 10 when out of memory.
SORVIK_EXPORT int os_mutex_init(os_mutex** mutex);
SORVIK_EXPORT void os_mutex_uninit(os_mutex* mutex);
// 0, or 1 on a null mutex.
SORVIK_EXPORT int os_mutex_lock(os_mutex* mutex);
SORVIK_EXPORT int os_mutex_unlock(os_mutex* mutex);
// Sleeps on the library clock with the mutex released.
SORVIK_EXPORT void os_sleep_ms(os_mutex* mutex, unsigned ms);
SORVIK_EXPORT void os_sleep_nolock_ms(unsigned ms);

SORVIK_EXPORT int dc_task_queue_init(dc_task_queue** queue);
SORVIK_EXPORT void dc_task_queue_uninit(dc_task_queue* queue);
// 1 when the queue is stopping, 10 out of memory, 4 for a missing argument.
SORVIK_EXPORT int dc_task_init(dc_task_queue* queue, dc_task** task, dc_task_callback callback, void* userData);
// The caller holds `mutex`, which the callback will run under; 1 when the
// queue is stopping, 12 when the task is queued or being stopped.
SORVIK_EXPORT int dc_task_schedule(dc_task* task, os_mutex* mutex, unsigned ms);
// Takes the task off the queue and waits for a running callback to end
// (never from the task's own callback).
SORVIK_EXPORT void dc_task_stop(dc_task* task);
SORVIK_EXPORT void dc_task_uninit(dc_task* task);

// Milliseconds since the previous call (0 the first time).
SORVIK_EXPORT unsigned long dc_get_time_diff(void);
// Writes the buffer as rows of hex and characters to standard output.
SORVIK_EXPORT void dc_hex_dump(const char* caller, int line, const void* buffer, size_t size, unsigned width);
}
