/*
 * Runs an operation and publishes its end: finished_ is set under the mutex, then the waiters are
 * woken. A cancelled operation skips main() but still finishes, so nobody waits forever.
 */
#include "PultaroApp/foundation/operations/KVOperation.h"

void KVOperation::start() {
    if (!cancelled_) {
        executing_ = true;
        main();
        executing_ = false;
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
    finishedChanged_.notify_all();
}

bool KVOperation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void KVOperation::waitUntilFinished() const {
    std::unique_lock lock(mutex_);
    finishedChanged_.wait(lock, [this] { return finished_; });
}
