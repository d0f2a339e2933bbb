#pragma once
// Follows the real data session for the accounting: a WWAN connection
// ("PNNetworkControllerConnectedNotification" for "WWAN") opens the expense
// session and marks the alerts already passed; each change of the modem's
// data-session traffic feeds the session, checks the usage alerts and posts
// "OptimizationTrafficAlertChanged"; every 30 s the figures are checkpointed;
// the disconnection ("PNNetworkControllerDisconnectedNotification" for
// "WWAN") writes the final figures and closes the session. The shell only
// has to construct it next to the manager.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "platform/scheduler/Scheduler.h"

class KVDataSession;
class KVExpensesDevices;
class KVExpensesManager;
class KVUsageAlerts;

namespace platform {
class NotificationCenter;
}

inline const QString OptimizationTrafficAlertChanged = QStringLiteral("OptimizationTrafficAlertChanged");

class KVExpensesSessionFeed final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        KVExpensesManager& manager;
        KVUsageAlerts& alerts;
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        KVExpensesDevices* devices = nullptr;
    };

    explicit KVExpensesSessionFeed(Services services, QObject* parent = nullptr);
    ~KVExpensesSessionFeed() override;

    void connected();
    void disconnected();
    // One change of the followed data session's traffic.
    void trafficChanged();
    bool isFollowing() const { return !followed_.isNull(); }

  private:
    void follow(KVDataSession* session);
    void unfollow();

    Services services_;
    QPointer<KVDataSession> followed_;
    QMetaObject::Connection trafficConnection_;
    platform::TimerId checkpointTimer_ = 0;
};
