#pragma once
// A one-at-a-time queue: a worker thread of its own runs the queued
// operations in priority order, one after the other, so the commands of one
// modem port, or the calls into the system's Wi-Fi, never interleave. While
// suspended it starts nothing.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "PultaroApp/foundation/operations/FunctionOperation.h"
#include "PultaroApp/foundation/operations/KVOperation.h"

class KVOperationQueue {
  public:
    // Starts the worker thread; `threadName` is what debuggers show.
    explicit KVOperationQueue(std::string threadName, bool suspended);
    // Cancels whatever is queued, waits for the running operation and ends
    // the worker.
    ~KVOperationQueue();
    KVOperationQueue(const KVOperationQueue&) = delete;
    KVOperationQueue& operator=(const KVOperationQueue&) = delete;

    void addOperation(std::shared_ptr<KVOperation> operation);
    // Queues the operation only while the queue runs; false (nothing queued)
    // while it is suspended. Checked and queued in one step, so a suspension
    // from another thread cannot strand the operation.
    bool addOperationUnlessSuspended(std::shared_ptr<KVOperation> operation);
    // Queues a function at normal priority, without waiting.
    void addTask(std::function<void()> task) {
        addOperation(std::make_shared<pn::FunctionOperation>(std::move(task)));
    }
    // Runs the function on the worker and waits for its answer. On the worker
    // itself it runs in place, since waiting there would never end. Cancelled
    // before it ran (the queue ending), it answers a default value.
    template <typename F>
    auto runAndWait(F function) -> decltype(function()) {
        using Result = decltype(function());
        if (isWorkerThread()) return function();
        if constexpr (std::is_void_v<Result>) {
            auto operation = std::make_shared<pn::FunctionOperation>(std::move(function));
            addOperation(operation);
            operation->waitUntilFinished();
        } else {
            std::optional<Result> answer;
            auto operation =
                std::make_shared<pn::FunctionOperation>([&answer, &function] { answer.emplace(function()); });
            addOperation(operation);
            operation->waitUntilFinished();
            return answer ? std::move(*answer) : Result{};
        }
    }

    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Cancels the running operation and every queued one; the queued ones
    // finish at once without running, so nobody waits on them.
    void cancelAllOperations();
    // Blocks until no operation runs. From the worker thread itself it returns
    // at once: the caller is the running operation.
    void waitUntilRunningFinished();

    bool isWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }

  private:
    struct Entry {
        std::shared_ptr<KVOperation> operation;
        std::uint64_t order;
    };

    void run();
    void enqueue(std::shared_ptr<KVOperation> operation);
    std::shared_ptr<KVOperation> takeNext();

    const std::string threadName_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Entry> waiting_;
    std::shared_ptr<KVOperation> running_;
    std::uint64_t nextOrder_ = 0;
    bool suspended_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything above is ready
};
