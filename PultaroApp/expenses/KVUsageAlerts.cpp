/*
 * Compares the traffic used so far with the limit in the manager's session alerts and announces
 * the thresholds reached. A check takes home or roaming from the monitored device, walks the
 * levels downwards and leaves a flag in the user defaults for what it announced, so a later check
 * stays silent about it. Changed settings go through clearing, the manager's reload and marking,
 * in that order, because marking judges the levels against the limits the manager holds by then.
 */
#include "PultaroApp/expenses/KVUsageAlerts.h"

#include <QDateTime>
#include <iterator>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Clock.h"

namespace {
// Highest first: of several thresholds reached in one step only the highest is announced.
constexpr int kLevels[] = {100, 90, 75, 50};

// Home and roaming never share a flag: 75 gives "relativeLimitNotified75" at home and
// "relativeLimitRoamingNotified75" in roaming. The readers take an absent flag as not announced.
std::string flagKey(int percentage, bool roaming) {
    return (roaming ? "relativeLimitRoamingNotified" : "relativeLimitNotified") + std::to_string(percentage);
}
}  // namespace

KVUsageAlerts::KVUsageAlerts(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    for (const QString& name : {kNotificationAlertsModified, kAlertsModified, kAlertsModifiedFromGeneral}) {
        services_.notifications.addObserver(this, name, {},
                                            [this](const platform::Notification&) { alertSettingsChanged(); });
    }
}

// The observers hold a lambda with the bare this, so they have to go before the object does.
KVUsageAlerts::~KVUsageAlerts() { services_.notifications.removeObserver(this); }

void KVUsageAlerts::alertSettingsChanged() {
    clearOnlyLimitAdvice();
    showedWarningMessage_ = false;
    // The manager has to take the new limits before markAlertsOverload() reads them back through
    // sessionAlerts().
    services_.manager.darAltaAlertas();
    markAlertsOverload();
}

// Asks the device monitored for expenses, while wwanRoaming() asks the WWAN device. Without the
// device service or a device, both answer home.
bool KVUsageAlerts::deviceRoaming() const {
    KVNetworkDevice* device = services_.devices ? services_.devices->monitorizedForExpensesDevice() : nullptr;
    return device != nullptr && device->isRoaming();
}

bool KVUsageAlerts::wwanRoaming() const {
    KVNetworkDevice* device = services_.devices ? services_.devices->wwanDevice() : nullptr;
    return device != nullptr && device->isRoaming();
}

// Needs sessionAlerts() to be set, which the callers test first. The running session counts only
// for its own kind. At home the manager's offset comes off, held at 0: a session of 30 MB with an
// offset of 40 adds 0, not -10, to the accumulated figure.
double KVUsageAlerts::used(bool roaming) const {
    const auto& settings = services_.manager.sessionAlerts();
    const expenses::KVExpenseSession* running = services_.manager.actualexpenseSession();
    double live = 0;
    if (running != nullptr && running->roaming == roaming)
        live = std::max(0.0, running->totalTraffic() - (roaming ? 0.0 : services_.manager.totalOffset()));
    return live + (roaming ? settings->acumulateRoaming : settings->acumulate);
}

bool KVUsageAlerts::isNotifiedRelativeLimitAt(int percentage) const {
    return services_.defaults.boolean(flagKey(percentage, false)).value_or(false);
}
bool KVUsageAlerts::isNotifiedRelativeRoamingLimitAt(int percentage) const {
    return services_.defaults.boolean(flagKey(percentage, true)).value_or(false);
}
void KVUsageAlerts::setRelativeLimitAt(int percentage, bool notified) {
    services_.defaults.set(flagKey(percentage, false), notified);
}
void KVUsageAlerts::setRelativeRoamingLimitAt(int percentage, bool notified) {
    services_.defaults.set(flagKey(percentage, true), notified);
}

// Clears both kinds, whereas markAlertsOverload() writes only the current one. After the two calls
// the other kind therefore starts with nothing announced.
void KVUsageAlerts::clearOnlyLimitAdvice() {
    for (int level : kLevels) setRelativeLimitAt(level, false);
    for (int level : kLevels) setRelativeRoamingLimitAt(level, false);
}

void KVUsageAlerts::checkExpensesLimits() {
    if (!services_.regional.isAlertsAvailable()) return;
    const auto& settings = services_.manager.sessionAlerts();
    if (!settings) return;
    const bool roaming = deviceRoaming();
    if (roaming ? !settings->roaming.any() : !settings->home.any()) return;
    // The toasts below 100 % share one id, so a second one would not show
    // while the first is open: the user gets the highest threshold reached,
    // and the lower ones count as announced.
    for (std::size_t i = 0; i < std::size(kLevels); ++i) {
        // False also stands for a level that is switched off or already announced, so the walk
        // goes on to the next lower one. With usage jumping from 40 to 92 % and all levels on, 100
        // fails, 90 fires, and 75 and 50 are flagged without a toast.
        if (!notifyIfNeeded(kLevels[i], roaming)) continue;
        for (std::size_t lower = i + 1; lower < std::size(kLevels); ++lower) {
            if (roaming)
                setRelativeRoamingLimitAt(kLevels[lower], true);
            else
                setRelativeLimitAt(kLevels[lower], true);
        }
        return;
    }
}

void KVUsageAlerts::notifyIfNeededLimitAt(int percentage) { notifyIfNeeded(percentage, false); }
void KVUsageAlerts::notifyIfNeededRoamingLimitAt(int percentage) { notifyIfNeeded(percentage, true); }

bool KVUsageAlerts::notifyIfNeeded(int percentage, bool roaming) {
    if (percentage > 100) return false;
    // The check takes its kind from the monitored device, this test from the WWAN device. When
    // they disagree nothing fires and no flag is written, so the level stays open for a later
    // check.
    if (wwanRoaming() != roaming) return false;
    const auto& settings = services_.manager.sessionAlerts();
    if (!settings) return false;
    const bool enabled = (roaming ? settings->roaming : settings->home).at(percentage);
    const bool notified = roaming ? isNotifiedRelativeRoamingLimitAt(percentage) : isNotifiedRelativeLimitAt(percentage);
    const double amount = roaming ? settings->expenseAlertAmountRoaming : settings->expenseAlertAmount;
    // An amount of 0 or less is no limit at all.
    if (notified || !enabled || amount <= 0) return false;
    // Reaching the threshold exactly is enough: 75 % of a limit of 2000 MB fires at 1500 MB.
    if (used(roaming) < static_cast<double>(percentage) * amount / 100.0) return false;
    sendExpensesLimitNotificationForLimit(percentage);
    if (roaming)
        setRelativeRoamingLimitAt(percentage, true);
    else
        setRelativeLimitAt(percentage, true);
    showedWarningMessage_ = true;
    // The stored moment is cut down to whole seconds.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(services_.clock.now());
    services_.defaults.set("lastExpensesNotification", plist::Date(seconds.time_since_epoch()));
    return true;
}

// Sends without looking at flags or limits; those tests belong to notifyIfNeeded(). The kind is
// asked of the monitored device again, not passed in.
void KVUsageAlerts::sendExpensesLimitNotificationForLimit(int percentage) {
    const bool roaming = deviceRoaming();
    const bool absolute = percentage == 100;
    const bool uk = services_.regional.subZone().toLower() == QLatin1String("gb");
    QString id;
    QString key = roaming ? QStringLiteral("notify.expenses.absolute.limit.roaming.exceded.msg")
                          : QStringLiteral("notify.expenses.relative.limit.exceded.msg");
    if (roaming)
        id = absolute ? kPNExpensesRoamingAbsoluteToast : kPNExpensesRoamingRelativeToast;
    else
        id = absolute ? kPNExpensesAbsoluteToast : kPNExpensesRelativeToast;
    // At home in the gb subzone, 100 ends as "notify.expenses.relative.limit.exceded.msg100.uk"
    // with an empty argument, and 75 as "notify.expenses.relative.limit.exceded.msg.uk" with
    // "75%". Elsewhere the argument is the bare number.
    if (absolute) key += QStringLiteral("100");
    QString argument = absolute ? QString() : QString::number(percentage);
    if (uk) {
        key += QStringLiteral(".uk");
        if (!absolute) argument += QLatin1Char('%');
        if (absolute && !roaming)
            services_.notifications.post(ShowWarningTrafficExceeded, platform::senderOf(this));
    }
    const QString format = services_.localize ? services_.localize(key) : key;
    // A toast of the same id still open takes the newer, higher threshold's text.
    const QVariantMap info{{pn::kToastIdKey, id},
                           {pn::kToastTitleKey, services_.regional.appName()},
                           {pn::kToastMessageKey, pn::fillLocalizedFormat(format, {argument})},
                           {pn::kToastRefreshMessageKey, true}};
    services_.notifications.postSoon(kPNVislNotification, platform::senderOf(this), info,
                                     platform::NotificationCenter::Coalescing::None);
}

// Sets the flags from the present usage without a toast. Levels not yet reached are written as
// false, so they can fire again: 1200 MB of 2000 flags 50 and reopens 75, 90 and 100. When the
// kind has no alert switched on, its flags stay as they are.
void KVUsageAlerts::markAlertsOverload() {
    const auto& settings = services_.manager.sessionAlerts();
    if (!settings) return;
    const bool roaming = deviceRoaming();
    if (roaming ? !settings->roaming.any() : !settings->home.any()) return;
    const double amount = roaming ? settings->expenseAlertAmountRoaming : settings->expenseAlertAmount;
    const double usedNow = used(roaming);
    for (int level : kLevels) {
        // Without a limit nothing is passed.
        const bool passed = amount > 0 && usedNow >= static_cast<double>(level) * amount / 100.0;
        if (roaming)
            setRelativeRoamingLimitAt(level, passed);
        else
            setRelativeLimitAt(level, passed);
    }
}
