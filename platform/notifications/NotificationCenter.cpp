/*
 * Keeps observers by id and hands each notification to those whose name and sender filters match.
 * post delivers at once on the main thread and otherwise through the scheduler; postSoon gathers
 * notifications in queue_, which one scheduled runQueue empties. mutex_ guards the observers and
 * the queue, and deliver releases it before it calls a handler, so a handler may add or remove
 * observers or post again.
 */
#include "platform/notifications/NotificationCenter.h"

#include <algorithm>
#include <vector>

#include "platform/scheduler/QtScheduler.h"

namespace platform {

NotificationCenter::NotificationCenter(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never deleted, so the center outlives code that still uses it during static destruction.
    static NotificationCenter* const center = new NotificationCenter(defaultScheduler());
    return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(QObject* receiver, const QString& name,
                                                               const QVariant& sender, Handler handler) {
    std::lock_guard lock(mutex_);
    const ObserverId id = nextId_++;
    // The handler is shared so that deliver can hold it through a call even if the registration is
    // removed meanwhile. Without a receiver, the registration stays until it is removed by id.
    Registration registration{name, sender, receiver, std::make_shared<Handler>(std::move(handler)), {}};
    if (receiver) {
        // Direct, so that the registration is gone before the receiver's
        // destructor returns, whatever thread it runs on.
        registration.receiverGone = QObject::connect(
            receiver, &QObject::destroyed, this, [this, id] { removeObserver(id); }, Qt::DirectConnection);
    }
    observers_.emplace(id, std::move(registration));
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::lock_guard lock(mutex_);
    auto it = observers_.find(id);
    if (it == observers_.end()) return;
    QObject::disconnect(it->second.receiverGone);
    observers_.erase(it);
}

void NotificationCenter::removeObserver(QObject* receiver) {
    if (!receiver) return;
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [receiver](auto& item) {
        if (item.second.receiver != receiver) return false;
        QObject::disconnect(item.second.receiverGone);
        return true;
    });
}

void NotificationCenter::post(const QString& name, const QVariant& sender, const QVariantMap& userInfo) {
    Notification notification{name, sender, userInfo};
    if (scheduler_.isMainThread()) {
        deliver(notification);
        return;
    }
    // The center may be destroyed before the scheduled call runs; the guarded pointer is null then
    // and the notification is dropped.
    QPointer<NotificationCenter> self(this);
    scheduler_.soon([self, notification = std::move(notification)] {
        if (self) self->deliver(notification);
    });
}

void NotificationCenter::postSoon(const QString& name, const QVariant& sender, const QVariantMap& userInfo,
                                  Coalescing coalescing) {
    std::lock_guard lock(mutex_);
    if (coalescing == Coalescing::ByName) {
        // Only the name counts, so queued notifications from other senders go too. With A, B
        // queued, a new A leaves B, A.
        std::erase_if(queue_, [&name](const Notification& queued) { return queued.name == name; });
    }
    queue_.push_back(Notification{name, sender, userInfo});
    if (queueScheduled_) return;
    queueScheduled_ = true;
    QPointer<NotificationCenter> self(this);
    scheduler_.soon([self] {
        if (self) self->runQueue();
    });
}

void NotificationCenter::runQueue() {
    std::deque<Notification> due;
    {
        std::lock_guard lock(mutex_);
        // Handlers run on the swapped-out queue, so what they post soon waits for a later run. The
        // flag is lowered under the same lock, so such a post schedules that run.
        due.swap(queue_);
        queueScheduled_ = false;
    }
    for (const Notification& notification : due) deliver(notification);
}

void NotificationCenter::deliver(const Notification& notification) {
    // A snapshot of ids: observers added by a handler miss this notification, and removed ones are
    // skipped by the lookup below.
    std::vector<ObserverId> ids;
    {
        std::lock_guard lock(mutex_);
        ids.reserve(observers_.size());
        for (const auto& [id, registration] : observers_) ids.push_back(id);
    }
    for (ObserverId id : ids) {
        std::shared_ptr<Handler> handler;
        {
            std::lock_guard lock(mutex_);
            auto it = observers_.find(id);
            if (it == observers_.end()) continue;  // removed by an earlier observer
            const Registration& registration = it->second;
            // An empty name or a null sender in the registration matches everything.
            if (!registration.name.isEmpty() && registration.name != notification.name) continue;
            if (!registration.sender.isNull() && registration.sender != notification.sender) continue;
            handler = registration.handler;
        }
        (*handler)(notification);
    }
}

}  // namespace platform
