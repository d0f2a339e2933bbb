#pragma once
// One thread that runs tasks one at a time, in the order given: the Wi-Fi
// device's queue for every call into the system's Wi-Fi.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

class KVSerialWorker {
  public:
    using Task = std::function<void()>;

    KVSerialWorker();
    // Finishes the task under way, drops the rest and joins the thread.
    ~KVSerialWorker();
    KVSerialWorker(const KVSerialWorker&) = delete;
    KVSerialWorker& operator=(const KVSerialWorker&) = delete;

    // Queues the task without waiting.
    void post(Task task);
    // Runs the function on the worker and waits for its answer. Called on the
    // worker itself it would wait for ever, so there it runs in place.
    template <typename F>
    auto runAndWait(F function) -> decltype(function()) {
        using Result = decltype(function());
        if (isWorkerThread()) return function();
        auto job = std::make_shared<std::packaged_task<Result()>>(std::move(function));
        std::future<Result> answer = job->get_future();
        post([job] { (*job)(); });
        return answer.get();
    }
    bool isWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};
