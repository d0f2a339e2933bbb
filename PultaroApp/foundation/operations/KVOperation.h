#pragma once
// One unit of work for a modem port's queue: it runs once, may be cancelled
// before or while it runs, and lets other threads wait for its end. AT
// commands and the device's update cycle derive from it.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class KVModemPort;

class KVOperation : public std::enable_shared_from_this<KVOperation> {
  public:
    // Higher runs first; equal priorities run in the order they were queued.
    enum QueuePriority : int {
        kQueuePriorityVeryLow = -8,
        kQueuePriorityLow = -4,
        kQueuePriorityNormal = 0,
        kQueuePriorityHigh = 4,
        kQueuePriorityVeryHigh = 8,
    };

    KVOperation() = default;
    virtual ~KVOperation() = default;
    KVOperation(const KVOperation&) = delete;
    KVOperation& operator=(const KVOperation&) = delete;

    // The work itself. A queue calls it through start(); an operation that
    // already runs on the port's thread may call another's main() directly.
    virtual void main() = 0;

    // Runs main() unless cancelled, then marks the operation finished.
    void start();
    // Asks the operation to stop; it checks isCancelled() between its steps.
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const;
    // Blocks the calling thread until start() has ended.
    void waitUntilFinished() const;

    int queuePriority() const { return priority_; }
    void setQueuePriority(int priority) { priority_ = priority; }

    // The port the operation talks to; set by the port when it is queued.
    KVModemPort* modemPort() const { return port_; }
    void setModemPort(KVModemPort* port) { port_ = port; }

  private:
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<int> priority_{kQueuePriorityNormal};
    std::atomic<KVModemPort*> port_{nullptr};
    mutable std::mutex mutex_;
    mutable std::condition_variable finishedChanged_;
    bool finished_ = false;
};
