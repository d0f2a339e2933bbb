#pragma once
// An operation that performs a recorded call on a worker and then reports to
// a finalisation target on the main thread, without waiting: the target's
// method named by the action receives the operation, from which it reads the
// call's result and the user info.
//
// The action names a slot or Q_INVOKABLE method of the target taking
// (KVInvocationOperationWithFinalizationSelector*). A target that has no such
// method, or that is destroyed before the report arrives, is not called.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <mutex>

#include "PultaroApp/foundation/system/Invocation.h"
#include "platform/scheduler/Scheduler.h"

class KVInvocationOperationWithFinalizationSelector final
    : public std::enable_shared_from_this<KVInvocationOperationWithFinalizationSelector> {
  public:
    // Shared, so that the report on the main thread keeps the operation alive.
    static std::shared_ptr<KVInvocationOperationWithFinalizationSelector> create(
        Invocation invocation, platform::Scheduler& scheduler);

    void setFinalizationTarget(QObject* target, const QByteArray& action, const QVariantMap& userInfo);

    // Performs the call on the calling (worker) thread, then queues the report.
    void main();

    const Invocation& invocation() const { return invocation_; }

    QByteArray finalizationAction() const;
    void setFinalizationAction(const QByteArray& action);
    QObject* finalizationTarget() const;
    void setFinalizationTarget(QObject* target);
    QVariantMap finalizationUserInfo() const;
    void setFinalizationUserInfo(const QVariantMap& userInfo);

  private:
    KVInvocationOperationWithFinalizationSelector(Invocation invocation, platform::Scheduler& scheduler);

    Invocation invocation_;
    platform::Scheduler& scheduler_;
    mutable std::mutex mutex_;  // the finalisation properties are read and set from any thread
    QByteArray action_;
    QPointer<QObject> target_;
    QVariantMap userInfo_;
};
