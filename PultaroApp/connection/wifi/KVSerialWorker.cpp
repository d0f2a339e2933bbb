/*
 * Callers append under the mutex; the single thread takes from the front and runs each task with
 * the mutex released, so a task can itself post.
 */
#include "PultaroApp/connection/wifi/KVSerialWorker.h"

// thread_ is declared last, so the mutex, queue and flag exist before loop uses them.
KVSerialWorker::KVSerialWorker() : thread_([this] { loop(); }) {}

KVSerialWorker::~KVSerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void KVSerialWorker::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void KVSerialWorker::loop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}
