#pragma once
// Named notifications between the application's objects, always delivered on
// the main thread: a post from the main thread reaches the observers before
// post() returns, a post from another thread hops to the main thread and is
// delivered there in order. postSoon() queues a notification for the main
// thread's next turn; with coalescing by name, a queued notification of the
// same name is replaced, so several postSoon() before the queue runs deliver
// once, with the last sender and user info.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/notifications/Notification.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {

class NotificationCenter final : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;
    enum class Coalescing { None, ByName };

    explicit NotificationCenter(Scheduler& scheduler, QObject* parent = nullptr);
    ~NotificationCenter() override;

    // The application's center, on the default scheduler; it lives as long as the process.
    static NotificationCenter& defaultCenter();

    // Calls `handler` for every notification named `name` (any name when
    // empty) whose sender equals `sender` (any sender when `sender` is
    // null). The registration ends with removeObserver() or, when `receiver`
    // is given, when the receiver is destroyed. Observers are called in the
    // order they were added.
    ObserverId addObserver(QObject* receiver, const QString& name, const QVariant& sender, Handler handler);
    // Ends one registration, or every registration of a receiver. An observer
    // removed while a notification is being delivered is not called for it.
    void removeObserver(ObserverId id);
    void removeObserver(QObject* receiver);

    void post(const QString& name, const QVariant& sender = {}, const QVariantMap& userInfo = {});
    void postSoon(const QString& name, const QVariant& sender = {}, const QVariantMap& userInfo = {},
                  Coalescing coalescing = Coalescing::ByName);

  private:
    struct Registration {
        QString name;
        QVariant sender;
        QObject* receiver;
        std::shared_ptr<Handler> handler;
        QMetaObject::Connection receiverGone;
    };

    void deliver(const Notification& notification);
    void runQueue();

    Scheduler& scheduler_;
    std::mutex mutex_;
    std::map<ObserverId, Registration> observers_;  // ids grow, so this is the order of registration
    ObserverId nextId_ = 1;
    std::deque<Notification> queue_;
    bool queueScheduled_ = false;
};

}  // namespace platform
