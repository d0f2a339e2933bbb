#pragma once
// Follows the real data session for the accounting: a WWAN connection
// ("PNNetworkControllerConnectedNotification" for "WWAN") opens the expense
// session and marks the alerts already passed; each change of the modem's
// data-session traffic feeds the session, checks the usage alerts and posts
// "OptimizationTrafficAlertChanged"; every second a due checkpoint is taken;
// the disconnection ("PNNetworkControllerDisconnectedNotification" for
// "WWAN") writes the final figures and closes the session. When the modem
// starts or stops roaming during the connection (looked at on each
// registration announcement and every second), and when the connection runs
// into a new billing period, the session is split, and the alerts start
// again from what the new session's kind or period has already used. The
// shell only has to construct it next to the manager.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "platform/scheduler/Scheduler.h"

class KVDataSession;
class KVExpensesDevices;
class KVExpensesManager;
class KVUsageAlerts;

namespace platform {
class NotificationCenter;
}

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
    // Splits the session when the modem's roaming state is no longer the session's.
    void followRoaming();
    bool isFollowing() const { return !followed_.isNull(); }

  private:
    void follow(KVDataSession* session);
    void unfollow();
    // Hands the data session's figures to the running session; false without one.
    bool feedFigures();
    // Only thresholds crossed from now on fire.
    void rearmAlerts();

    Services services_;
    QPointer<KVDataSession> followed_;
    QMetaObject::Connection trafficConnection_;
    platform::TimerId checkpointTimer_ = 0;
};
