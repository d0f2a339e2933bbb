/*
 * Hands a task to the scheduler, either leaving it queued or blocking on a promise until it has
 * run.
 */
#include "PultaroApp/foundation/system/MainThread.h"

#include <future>

namespace pn {

void performOnMainThread(platform::Scheduler& scheduler, std::function<void()> task, bool waitUntilDone) {
    if (waitUntilDone && scheduler.isMainThread()) {
        task();
        return;
    }
    if (!waitUntilDone) {
        scheduler.soon(std::move(task));
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Capturing by reference relies on the wait below, which holds this frame until the task has
    // run.
    scheduler.soon([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
}

}  // namespace pn
