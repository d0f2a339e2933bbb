#pragma once
// The message pipeline's worker thread (one job at a time, on one thread that
// waits between jobs, so that starting a cycle costs the main thread next to
// nothing) and its way back to the main thread: steps handed to the main thread run there in order, and
// the worker may wait for a step's answer. Once closed, steps not yet run are
// dropped and a waiting worker gets false, so the owner can go away while a
// job is still blocked on the modem.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class Scheduler;
}

namespace pn::sms {

class SmsWorker {
  public:
    explicit SmsWorker(platform::Scheduler& scheduler);
    // Closes, then waits for the job to end.
    ~SmsWorker();

    SmsWorker(const SmsWorker&) = delete;
    SmsWorker& operator=(const SmsWorker&) = delete;

    // Main thread: hands the job to the worker; the previous job must have ended.
    void start(std::function<void()> job);
    // Main thread: no step runs from now on.
    void close();

    // Worker: runs the step on the main thread and waits for its answer;
    // false when closed before it ran.
    bool runOnMainAndWait(std::function<bool()> step);
    // Worker: queues the step for the main thread.
    void runOnMain(std::function<void()> step);

  private:
    struct Link {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        std::function<void()> job;  // waiting for the worker
    };

    void run();

    platform::Scheduler& scheduler_;
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
    std::thread thread_;
};

}  // namespace pn::sms
