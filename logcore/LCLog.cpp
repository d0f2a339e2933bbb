#include "logcore/LCLog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

class DeliveryTask;

// Delivery records are reused. Allocating them on the callers' threads and
// freeing them on the logging thread would make both sides queue for the
// allocator's locks at every record.
class RecordPool {
  public:
    DeliveryTask* take();                                   // any thread
    void giveBack(DeliveryTask* task);                      // logging thread
    void returnCollected();                                 // logging thread, after a run of work
    void putBack(const std::vector<DeliveryTask*>& tasks);  // any thread

  private:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kRefill = 256;
    static constexpr std::size_t kLargestKeptText = 1024;

    std::mutex mutex_;
    std::vector<DeliveryTask*> free_;
    std::vector<DeliveryTask*> collected_;  // logging thread only
};

// A record on its way to the loggers.
class DeliveryTask final : public LCLoggingThread::Task {
  public:
    LCLogMessage message{std::string(), 0, 0, 0, nullptr, nullptr, 0};
    bool counted = false;  // holds a place in the queue limit

    void run() override;
    void dispose() override;
};

class Core {
  public:
    Core() : thread([this] { workDone(); }) {}

    std::vector<std::shared_ptr<LCLogger>> loggers;  // logging thread only
    RecordPool pool;

    // Caller side of the queue limit.
    void admit(const void* token) {
        const int outstanding = queueSize_.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (outstanding <= LCLog::kMaximumQueueSize) return;
        std::unique_lock lock(mutex_);
        blocked_.push_back(token);
        condition_.notify_all();  // the logging thread may be waiting for us to register
        condition_.wait(lock,
                        [&] { return std::find(blocked_.begin(), blocked_.end(), token) == blocked_.end(); });
    }

    // Logging-thread side: each delivery that leaves the queue at or above the
    // limit lets exactly the oldest blocked caller go.
    void delivered() {
        const int outstanding = queueSize_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (outstanding < LCLog::kMaximumQueueSize) return;
        std::unique_lock lock(mutex_);
        // The caller that pushed the count over the limit is about to register.
        condition_.wait(lock, [&] { return !blocked_.empty(); });
        blocked_.pop_front();
        condition_.notify_all();
    }

    std::size_t blockedCount() {
        std::lock_guard lock(mutex_);
        return blocked_.size();
    }

    void waitForBlocked(std::size_t count) {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [&] { return blocked_.size() >= count; });
    }

  private:
    void workDone() {
        for (const auto& logger : loggers) logger->flush();
        pool.returnCollected();
    }

    std::atomic<int> queueSize_{0};
    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<const void*> blocked_;  // in the order the callers blocked

  public:
    LCLoggingThread thread;  // last: it starts running at once
};

// The core lives as long as the process: loggers may still be writing while
// static objects are destroyed at exit.
Core& core() {
    static Core* const instance = new Core;
    return *instance;
}

// Each thread keeps a few records at hand and refills from the pool in bulk.
// At thread exit they go back to the pool; a record logged after that (from a
// static object's destructor, say) is made afresh.
thread_local bool localRecordsGone = false;

struct LocalRecords {
    std::vector<DeliveryTask*> tasks;
    ~LocalRecords() {
        localRecordsGone = true;
        core().pool.putBack(tasks);
    }
};

DeliveryTask* RecordPool::take() {
    if (localRecordsGone) return new DeliveryTask;
    thread_local LocalRecords local;
    if (local.tasks.empty()) {
        std::lock_guard lock(mutex_);
        const auto count = std::min(kRefill, free_.size());
        local.tasks.insert(local.tasks.end(), free_.end() - static_cast<std::ptrdiff_t>(count), free_.end());
        free_.resize(free_.size() - count);
    }
    if (local.tasks.empty()) return new DeliveryTask;
    auto* task = local.tasks.back();
    local.tasks.pop_back();
    return task;
}

void RecordPool::giveBack(DeliveryTask* task) {
    if (task->message.logMsg.capacity() > kLargestKeptText) task->message.logMsg = std::string();
    collected_.push_back(task);
}

void RecordPool::returnCollected() {
    putBack(collected_);
    collected_.clear();
}

void RecordPool::putBack(const std::vector<DeliveryTask*>& tasks) {
    auto next = tasks.begin();
    {
        std::lock_guard lock(mutex_);
        for (; next != tasks.end() && free_.size() < kCapacity; ++next) free_.push_back(*next);
    }
    for (; next != tasks.end(); ++next) delete *next;
}

void DeliveryTask::run() {
    Core& c = core();
    for (const auto& logger : c.loggers) logger->logMessage(message);
    if (counted) c.delivered();
}

void DeliveryTask::dispose() { core().pool.giveBack(this); }

void submit(DeliveryTask* record, bool synchronously) {
    Core& c = core();
    std::unique_ptr<LCLoggingThread::Task> task(record);
    // A logger that logs runs on the logging thread: it may neither wait for a
    // full queue nor for its own delivery, since only this thread drains the
    // queue. Its records go to the back of the queue, outside the count.
    if (c.thread.isCurrent()) {
        record->counted = false;
        c.thread.perform(std::move(task));
        return;
    }
    record->counted = true;
    c.admit(record);
    if (synchronously) {
        c.thread.performAndWait(std::move(task));
    } else {
        c.thread.perform(std::move(task));
    }
}

}  // namespace

void LCLog::log(bool sync, int level, int flag, int context, const char* file, const char* function, int line,
                const char* format, ...) {
    if (format == nullptr) return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    auto* record = core().pool.take();
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        record->message.assign(std::string_view(buffer, static_cast<std::size_t>(length)), level, flag,
                               context, file, function, line);
    } else {
        std::string text(static_cast<std::size_t>(length), '\0');
        va_start(args, format);
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        va_end(args);
        record->message.assign(text, level, flag, context, file, function, line);
    }
    submit(record, sync);
}

void LCLog::queueLogMessage(std::unique_ptr<LCLogMessage> message, bool synchronously) {
    if (!message) return;
    auto* record = core().pool.take();
    record->message = std::move(*message);
    submit(record, synchronously);
}

void LCLog::addLogger(std::shared_ptr<LCLogger> logger) {
    if (!logger) return;
    core().thread.perform([logger = std::move(logger)] {
        core().loggers.push_back(logger);
        logger->didAddLogger();
    });
}

void LCLog::removeLogger(const std::shared_ptr<LCLogger>& logger) {
    if (!logger) return;
    core().thread.perform([logger] {
        auto& loggers = core().loggers;
        const auto found = std::find(loggers.begin(), loggers.end(), logger);
        if (found == loggers.end()) return;
        logger->flush();
        logger->willRemoveLogger();
        loggers.erase(found);
    });
}

void LCLog::removeAllLoggers() {
    core().thread.perform([] {
        auto& loggers = core().loggers;
        for (const auto& logger : loggers) {
            logger->flush();
            logger->willRemoveLogger();
        }
        loggers.clear();
    });
}

void LCLog::flushLog() {
    Core& c = core();
    // On the logging thread everything queued so far lies ahead of us; waiting would never end.
    if (c.thread.isCurrent()) return;
    c.thread.performAndWait([] {});
}

void LCLog::applicationWillTerminate() { flushLog(); }

LCLoggingThread& LCLog::loggingThread() { return core().thread; }

bool LCLog::isRegisteredClass(std::string_view) { return false; }

std::vector<std::string> LCLog::registeredClassNames() { return {}; }

int LCLog::logLevelForClass(std::string_view) { return -1; }

void LCLog::setLogLevelForClass(int, std::string_view) {}

std::size_t LCLog::blockedCallerCount() { return core().blockedCount(); }

void LCLog::waitForBlockedCallers(std::size_t count) { core().waitForBlocked(count); }
