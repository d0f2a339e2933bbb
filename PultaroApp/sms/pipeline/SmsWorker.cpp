#include "PultaroApp/sms/pipeline/SmsWorker.h"

#include "platform/scheduler/Scheduler.h"

namespace pn::sms {

SmsWorker::SmsWorker(platform::Scheduler& scheduler) : scheduler_(scheduler) {}

SmsWorker::~SmsWorker() {
    close();
    if (thread_.joinable()) thread_.join();
}

void SmsWorker::start(std::function<void()> job) {
    // The previous job has handed its last step over, so this join is short.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread(std::move(job));
}

void SmsWorker::close() {
    std::lock_guard lock(link_->mutex);
    link_->closed = true;
    link_->changed.notify_all();
}

bool SmsWorker::runOnMainAndWait(std::function<bool()> step) {
    struct Answer {
        bool given = false;
        bool value = false;
    };
    auto answer = std::make_shared<Answer>();
    scheduler_.soon([link = link_, answer, step = std::move(step)] {
        {
            std::lock_guard lock(link->mutex);
            if (link->closed) return;
        }
        // Closing happens on this thread too, so the step cannot outlive its owner.
        const bool value = step();
        std::lock_guard lock(link->mutex);
        answer->value = value;
        answer->given = true;
        link->changed.notify_all();
    });
    std::unique_lock lock(link_->mutex);
    link_->changed.wait(lock, [&] { return answer->given || link_->closed; });
    return answer->given && answer->value;
}

void SmsWorker::runOnMain(std::function<void()> step) {
    scheduler_.soon([link = link_, step = std::move(step)] {
        {
            std::lock_guard lock(link->mutex);
            if (link->closed) return;
        }
        step();
    });
}

}  // namespace pn::sms
