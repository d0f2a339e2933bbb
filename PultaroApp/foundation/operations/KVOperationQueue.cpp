/*
 * Runs operations one at a time on a worker thread. Callers put entries in waiting_ under mutex_
 * and signal changed_; the worker takes the best entry, publishes it as running_ and starts it
 * with the mutex released, so a running operation may itself use the queue. The same condition
 * variable reports new work, a changed suspension, shutdown and the end of an operation.
 */
#include "PultaroApp/foundation/operations/KVOperationQueue.h"

#include <pthread.h>

#include <algorithm>
#include <vector>

KVOperationQueue::KVOperationQueue(std::string threadName, bool suspended)
    : threadName_(std::move(threadName)), suspended_(suspended), worker_([this] { run(); }) {}

KVOperationQueue::~KVOperationQueue() {
    // Cancelling first lets a running operation that checks isCancelled() end early; the join
    // below waits for it in any case.
    cancelAllOperations();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void KVOperationQueue::enqueue(std::shared_ptr<KVOperation> operation) {
    // The caller holds mutex_. The growing number keeps equal priorities in queueing order.
    waiting_.push_back(Entry{std::move(operation), nextOrder_++});
}

void KVOperationQueue::addOperation(std::shared_ptr<KVOperation> operation) {
    if (!operation) return;
    {
        std::lock_guard lock(mutex_);
        enqueue(std::move(operation));
    }
    changed_.notify_all();
}

bool KVOperationQueue::addOperationUnlessSuspended(std::shared_ptr<KVOperation> operation) {
    if (!operation) return false;
    {
        std::lock_guard lock(mutex_);
        if (suspended_ || stopping_) return false;
        enqueue(std::move(operation));
    }
    changed_.notify_all();
    return true;
}

void KVOperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
    }
    changed_.notify_all();
}

bool KVOperationQueue::isSuspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

void KVOperationQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<KVOperation>> dropped;
    {
        std::lock_guard lock(mutex_);
        for (Entry& entry : waiting_) dropped.push_back(std::move(entry.operation));
        waiting_.clear();
        // Only asked to stop: the worker is inside its start() and will mark it finished.
        if (running_) running_->cancel();
    }
    // Outside the lock: finishing wakes waiters, which may queue again.
    for (const auto& operation : dropped) {
        // Cancel has to precede start(), which then skips main() and only releases the waiters.
        operation->cancel();
        operation->start();
    }
    changed_.notify_all();
}

void KVOperationQueue::waitUntilRunningFinished() {
    if (isWorkerThread()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_; });
}

std::shared_ptr<KVOperation> KVOperationQueue::takeNext() {
    // Needs mutex_ held and waiting_ not empty. With priorities 0, 4, 4 queued in that order, the
    // second is taken: among equals the lower order ranks as greater. Priorities are read here, so
    // a change made while queued still counts.
    auto best = std::max_element(waiting_.begin(), waiting_.end(), [](const Entry& a, const Entry& b) {
        const int pa = a.operation->queuePriority();
        const int pb = b.operation->queuePriority();
        return pa != pb ? pa < pb : a.order > b.order;
    });
    std::shared_ptr<KVOperation> next = std::move(best->operation);
    waiting_.erase(best);
    return next;
}

void KVOperationQueue::run() {
    // Linux keeps at most 15 characters of a thread name.
    pthread_setname_np(pthread_self(), threadName_.substr(0, 15).c_str());
    std::unique_lock lock(mutex_);
    for (;;) {
        // stopping_ is tested first, so a suspended queue can still be ended.
        changed_.wait(lock, [this] { return stopping_ || (!suspended_ && !waiting_.empty()); });
        if (stopping_) return;
        running_ = takeNext();
        std::shared_ptr<KVOperation> operation = running_;
        lock.unlock();
        operation->start();
        lock.lock();
        running_.reset();
        changed_.notify_all();
        // The last reference may go here; its owner's clean-up must not run under the lock.
        lock.unlock();
        operation.reset();
        lock.lock();
    }
}
