/*
 * Runs a recorded call on the calling thread, then queues a report that hands the operation itself
 * to a method of the target, found by name at run time. The mutex guards the target, action and
 * user info, but not the invocation, whose result is written before the report is queued.
 */
#include "PultaroApp/foundation/system/KVInvocationOperationWithFinalizationSelector.h"

#include <QMetaObject>

namespace {

constexpr char kArgumentType[] = "KVInvocationOperationWithFinalizationSelector*";

bool respondsTo(const QObject& target, const QByteArray& action) {
    // The action is a bare method name. Normalizing gives the spelling the meta-object stores, and
    // the search covers base classes too; an absent method gives -1.
    const QByteArray signature = QMetaObject::normalizedSignature(action + '(' + kArgumentType + ')');
    return target.metaObject()->indexOfMethod(signature.constData()) >= 0;
}

}  // namespace

std::shared_ptr<KVInvocationOperationWithFinalizationSelector>
KVInvocationOperationWithFinalizationSelector::create(Invocation invocation, platform::Scheduler& scheduler) {
    // The constructor is private, out of reach of std::make_shared. The shared owner is needed
    // because main() calls shared_from_this().
    return std::shared_ptr<KVInvocationOperationWithFinalizationSelector>(
        new KVInvocationOperationWithFinalizationSelector(std::move(invocation), scheduler));
}

KVInvocationOperationWithFinalizationSelector::KVInvocationOperationWithFinalizationSelector(
    Invocation invocation, platform::Scheduler& scheduler)
    : invocation_(std::move(invocation)), scheduler_(scheduler) {}

void KVInvocationOperationWithFinalizationSelector::setFinalizationTarget(QObject* target,
                                                                          const QByteArray& action,
                                                                          const QVariantMap& userInfo) {
    std::lock_guard lock(mutex_);
    target_ = target;
    action_ = action;
    userInfo_ = userInfo;
}

void KVInvocationOperationWithFinalizationSelector::main() {
    // The answer is not used: if the watched target is gone, the report still goes out, with an
    // invalid result.
    invocation_.invoke();
    QPointer<QObject> target;
    QByteArray action;
    {
        // Copied after the call, so changes made while it ran count and later ones do not. User
        // info is not copied: the target reads its value at that moment.
        std::lock_guard lock(mutex_);
        target = target_;
        action = action_;
    }
    if (!target || action.isEmpty()) return;
    // The target is looked at on the main thread only, where it is destroyed.
    scheduler_.soon([self = shared_from_this(), target, action] {
        if (!target || !respondsTo(*target, action)) return;
        // Runs the method before the lambda returns, while self still owns the operation behind
        // the raw pointer.
        QMetaObject::invokeMethod(target.data(), action.constData(), Qt::DirectConnection,
                                  Q_ARG(KVInvocationOperationWithFinalizationSelector*, self.get()));
    });
}

QByteArray KVInvocationOperationWithFinalizationSelector::finalizationAction() const {
    std::lock_guard lock(mutex_);
    return action_;
}

void KVInvocationOperationWithFinalizationSelector::setFinalizationAction(const QByteArray& action) {
    std::lock_guard lock(mutex_);
    action_ = action;
}

QObject* KVInvocationOperationWithFinalizationSelector::finalizationTarget() const {
    std::lock_guard lock(mutex_);
    return target_.data();
}

void KVInvocationOperationWithFinalizationSelector::setFinalizationTarget(QObject* target) {
    std::lock_guard lock(mutex_);
    target_ = target;
}

QVariantMap KVInvocationOperationWithFinalizationSelector::finalizationUserInfo() const {
    std::lock_guard lock(mutex_);
    return userInfo_;
}

void KVInvocationOperationWithFinalizationSelector::setFinalizationUserInfo(const QVariantMap& userInfo) {
    std::lock_guard lock(mutex_);
    userInfo_ = userInfo;
}
