#pragma once
// The message pipeline's worker thread (one job at a time, on one thread that
// waits between jobs, so that starting a cycle costs the main thread next to
// nothing) and its way back to the main thread: steps handed to the main
// thread run there in order, and the worker may wait for a step's answer.
//
// Going away never waits for the worker: closing drops the steps not yet run
// and answers false to a waiting worker, and the thread is left to end on its
// own. What the thread uses is shared with it, so a job still blocked on the
// modem outlives its owner; a job that calls back into the worker holds it by
// a shared_ptr. After closing, nothing reaches the scheduler any more.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class Scheduler;
}

namespace pn::sms {

class SmsWorker {
  public:
    explicit SmsWorker(platform::Scheduler& scheduler);
    // Closes; the thread ends once its job returns.
    ~SmsWorker();

    SmsWorker(const SmsWorker&) = delete;
    SmsWorker& operator=(const SmsWorker&) = delete;

    // Main thread: hands the job to the worker; the previous job must have ended.
    void start(std::function<void()> job);
    // Main thread: no step runs from now on.
    void close();
    // Main thread, when the application ends, after close() (a job waiting
    // for the main thread then gets its answer at once): waits, at most
    // `limit`, for a job still running (blocked on the modem) to return, so
    // that nothing it holds outlives what it uses; false when it still runs.
    bool waitUntilIdle(std::chrono::milliseconds limit);

    // Worker: runs the step on the main thread and waits for its answer;
    // false when closed before it ran.
    bool runOnMainAndWait(std::function<bool()> step);
    // Worker: queues the step for the main thread; dropped once closed.
    void runOnMain(std::function<void()> step);

  private:
    // Shared by the owner, the thread and the steps on their way to the main thread.
    struct Link {
        explicit Link(platform::Scheduler& mainScheduler) : scheduler(mainScheduler) {}
        platform::Scheduler& scheduler;  // reached only while not closed
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        bool running = false;       // the thread has started
        bool busy = false;          // a job runs
        std::function<void()> job;  // waiting for the worker
    };

    static void run(const std::shared_ptr<Link>& link);

    std::shared_ptr<Link> link_;
};

}  // namespace pn::sms
