#pragma once
// The usage alerts: once per connection, a toast when the period's traffic
// reaches 50, 75, 90 or 100 % of the SIM's limit, home and roaming apart.
// The announced thresholds are remembered in the user defaults
// ("relativeLimitNotified%d", "relativeLimitRoamingNotified%d"); at connect
// they are cleared and those already passed are marked, so only thresholds
// crossed during the connection fire; of several crossed in one step only
// the highest is shown. A limit of 0 or less is no limit: nothing fires for
// it. Main thread only.

#include <QObject>
#include <QString>
#include <functional>

class KVExpensesManager;
class KVExpensesDevices;
class KVRegionalQueries;

namespace platform {
class Defaults;
class NotificationCenter;
class Clock;
}  // namespace platform

inline const QString kPNExpensesRelativeToast = QStringLiteral("PNExpensesRelative");
inline const QString kPNExpensesAbsoluteToast = QStringLiteral("PNExpensesAbsolute");
inline const QString kPNExpensesRoamingRelativeToast = QStringLiteral("PNExpensesRoamingRelative");
inline const QString kPNExpensesRoamingAbsoluteToast = QStringLiteral("PNExpensesRoamingAbsolute");

class KVUsageAlerts final : public QObject {
    Q_OBJECT
  public:
    using Localize = std::function<QString(const QString& key)>;

    struct Services {
        KVExpensesManager& manager;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        const platform::Clock& clock;
        const KVRegionalQueries& regional;
        KVExpensesDevices* devices = nullptr;
        Localize localize = {};
    };

    explicit KVUsageAlerts(Services services, QObject* parent = nullptr);
    ~KVUsageAlerts() override;

    // The alert settings changed ("NotificationAlertsModified",
    // "AlertsModified", "AlertsModifiedFromGeneral"): the running session
    // takes the new limits, and only thresholds crossed from now on fire.
    void alertSettingsChanged();

    void checkExpensesLimits();
    void notifyIfNeededLimitAt(int percentage);
    void notifyIfNeededRoamingLimitAt(int percentage);
    void sendExpensesLimitNotificationForLimit(int percentage);
    void markAlertsOverload();
    void clearOnlyLimitAdvice();

    bool isNotifiedRelativeLimitAt(int percentage) const;
    bool isNotifiedRelativeRoamingLimitAt(int percentage) const;
    void setRelativeLimitAt(int percentage, bool notified);
    void setRelativeRoamingLimitAt(int percentage, bool notified);

    bool showedWarningMessage() const { return showedWarningMessage_; }
    void setShowedWarningMessage(bool shown) { showedWarningMessage_ = shown; }

  private:
    bool deviceRoaming() const;
    bool wwanRoaming() const;
    // True when the threshold fired.
    bool notifyIfNeeded(int percentage, bool roaming);
    // MB of the kind: the period before the connection plus the running session.
    double used(bool roaming) const;

    Services services_;
    bool showedWarningMessage_ = false;
};
