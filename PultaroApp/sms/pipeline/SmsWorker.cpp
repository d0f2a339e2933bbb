#include "PultaroApp/sms/pipeline/SmsWorker.h"

#include <utility>

#include "platform/scheduler/Scheduler.h"

namespace pn::sms {

SmsWorker::SmsWorker(platform::Scheduler& scheduler) : scheduler_(scheduler) {}

SmsWorker::~SmsWorker() {
    close();
    if (thread_.joinable()) thread_.join();
}

void SmsWorker::start(std::function<void()> job) {
    {
        std::lock_guard lock(link_->mutex);
        if (link_->closed) return;
        link_->job = std::move(job);
        link_->changed.notify_all();
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void SmsWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(link_->mutex);
            link_->changed.wait(lock, [&] { return link_->closed || link_->job; });
            if (link_->closed) return;
            job = std::exchange(link_->job, nullptr);
        }
        job();
    }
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
