#include "PultaroApp/sms/pipeline/SmsWorker.h"

#include <thread>
#include <utility>

#include "platform/scheduler/Scheduler.h"

namespace pn::sms {

SmsWorker::SmsWorker(platform::Scheduler& scheduler) : link_(std::make_shared<Link>(scheduler)) {}

SmsWorker::~SmsWorker() { close(); }

void SmsWorker::start(std::function<void()> job) {
    std::lock_guard lock(link_->mutex);
    if (link_->closed) return;
    link_->job = std::move(job);
    link_->changed.notify_all();
    if (link_->running) return;
    link_->running = true;
    // Detached: a job blocked on the modem must not hold up whoever closes.
    std::thread([link = link_] { run(link); }).detach();
}

void SmsWorker::run(const std::shared_ptr<Link>& link) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(link->mutex);
            link->changed.wait(lock, [&] { return link->closed || link->job; });
            if (link->closed) return;
            job = std::exchange(link->job, nullptr);
            link->busy = true;
        }
        job();
        job = nullptr;  // what it held goes before it counts as ended
        std::lock_guard lock(link->mutex);
        link->busy = false;
        link->changed.notify_all();
    }
}

bool SmsWorker::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(link_->mutex);
    return link_->changed.wait_for(lock, limit, [&] { return !link_->busy; });
}

void SmsWorker::close() {
    std::function<void()> dropped;  // let go of outside the lock: it may hold this worker
    std::lock_guard lock(link_->mutex);
    link_->closed = true;
    dropped = std::exchange(link_->job, nullptr);
    link_->changed.notify_all();
}

bool SmsWorker::runOnMainAndWait(std::function<bool()> step) {
    struct Answer {
        bool given = false;
        bool value = false;
    };
    auto answer = std::make_shared<Answer>();
    std::unique_lock lock(link_->mutex);
    if (link_->closed) return false;
    // Under the lock: once closed, the scheduler may be gone.
    link_->scheduler.soon([link = link_, answer, step = std::move(step)] {
        {
            std::lock_guard stepLock(link->mutex);
            if (link->closed) return;
        }
        // Closing happens on this thread too, so the step cannot outlive its owner.
        const bool value = step();
        std::lock_guard stepLock(link->mutex);
        answer->value = value;
        answer->given = true;
        link->changed.notify_all();
    });
    link_->changed.wait(lock, [&] { return answer->given || link_->closed; });
    return answer->given && answer->value;
}

void SmsWorker::runOnMain(std::function<void()> step) {
    std::lock_guard lock(link_->mutex);
    if (link_->closed) return;
    link_->scheduler.soon([link = link_, step = std::move(step)] {
        {
            std::lock_guard stepLock(link->mutex);
            if (link->closed) return;
        }
        step();
    });
}

}  // namespace pn::sms
