/*
 * Carries the WWAN data session's counters into the expense accounting and has the usage alerts
 * checked against them. Connection notifications open and close the manager's expense session; in
 * between, traffic signals pass on the figures, while a one-second timer looks for roaming changes
 * and due checkpoints. Nothing is fed while `followed_` is null. Order matters at both ends: the
 * manager opens its session before following starts, and takes the last figures before it closes
 * the session.
 */
#include "PultaroApp/expenses/KVExpensesSessionFeed.h"

#include <cmath>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/expenses/ExpenseSessionRecorder.h"
#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "platform/notifications/NotificationCenter.h"

namespace {
// A disconnect counts as WWAN's when either the sender or the user info names it; a connect is
// matched by its sender alone.
bool namesWWAN(const platform::Notification& n) {
    return n.sender.toString() == KVWWANTechnology ||
           n.userInfo.value(KVTechnologyDisconnectedKey).toString() == KVWWANTechnology;
}
}  // namespace

KVExpensesSessionFeed::KVExpensesSessionFeed(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    services_.notifications.addObserver(this, PNNetworkControllerConnectedNotification, {},
                                        [this](const platform::Notification& n) {
                                            if (n.sender.toString() == KVWWANTechnology) connected();
                                        });
    services_.notifications.addObserver(this, PNNetworkControllerDisconnectedNotification, {},
                                        [this](const platform::Notification& n) {
                                            if (namesWWAN(n)) disconnected();
                                        });
    // A registration is checked for a roaming change at once, without waiting for the next timer
    // tick.
    services_.notifications.addObserver(this, kPNDeviceRegistered, {},
                                        [this](const platform::Notification&) { followRoaming(); });
    connect(&services_.manager, &KVExpensesManager::periodBegan, this, &KVExpensesSessionFeed::rearmAlerts);
}

KVExpensesSessionFeed::~KVExpensesSessionFeed() {
    // The observers capture `this`, so they have to go before the object does.
    services_.notifications.removeObserver(this);
    unfollow();
}

void KVExpensesSessionFeed::connected() {
    services_.manager.crearNuevaSesionExpenseTrasConnect();
    rearmAlerts();
    KVNetworkDevice* device = services_.devices ? services_.devices->wwanDevice() : nullptr;
    // Without a device this passes null, which still drops the session followed before.
    follow(device ? device->dataSession() : nullptr);
}

void KVExpensesSessionFeed::disconnected() {
    if (followed_) trafficChanged();  // the last figures the session counted
    unfollow();
    services_.manager.procesarDidDisconnect();
}

void KVExpensesSessionFeed::follow(KVDataSession* session) {
    // A second connect without a disconnect would otherwise leave two timers running and the old
    // session's signal attached.
    unfollow();
    if (session == nullptr) return;
    followed_ = session;
    trafficConnection_ =
        connect(session, &KVDataSession::actualSessionTotalTrafficChanged, this, &KVExpensesSessionFeed::trafficChanged);
    // The timer's callback holds a guarded pointer, which turns null if this object is destroyed
    // first.
    QPointer<KVExpensesSessionFeed> self(this);
    // Looked at every second, so that no checkpoint is more than 30 s old.
    checkpointTimer_ = services_.scheduler.every(std::chrono::seconds(1), [self] {
        if (!self) return;
        self->followRoaming();
        self->services_.manager.checkpointIfDue();
    });
}

void KVExpensesSessionFeed::unfollow() {
    if (trafficConnection_) disconnect(trafficConnection_);
    trafficConnection_ = {};
    followed_.clear();
    // Zero stands for no timer, so calling this again does nothing.
    if (checkpointTimer_ != 0) services_.scheduler.cancel(checkpointTimer_);
    checkpointTimer_ = 0;
}

// Runs whenever a new stretch of counting begins: on connect, on a roaming change and at a new
// billing period.
void KVExpensesSessionFeed::rearmAlerts() {
    services_.alerts.setShowedWarningMessage(false);
    services_.alerts.clearOnlyLimitAdvice();
    services_.alerts.markAlertsOverload();
}

void KVExpensesSessionFeed::followRoaming() {
    if (!followed_) return;
    const expenses::KVExpenseSession* running = services_.manager.actualexpenseSession();
    KVNetworkDevice* device = services_.devices ? services_.devices->wwanDevice() : nullptr;
    if (running == nullptr || device == nullptr || device->isRoaming() == running->roaming) return;
    // What the link counted so far belongs to the state it leaves; its
    // alerts are weighed by the new state's figures.
    feedFigures();
    services_.manager.roamingChanged(device->isRoaming());
    rearmAlerts();
    services_.notifications.post(OptimizationTrafficAlertChanged, platform::senderOf(this));
}

void KVExpensesSessionFeed::trafficChanged() {
    // The limits are checked only after the manager has the new figures, because the alerts read
    // them from there.
    if (!feedFigures()) return;
    services_.alerts.checkExpensesLimits();
    services_.notifications.post(OptimizationTrafficAlertChanged, platform::senderOf(this));
}

// Returns true when figures were passed on, even if they equal the previous ones.
bool KVExpensesSessionFeed::feedFigures() {
    if (!followed_) return false;
    const expenses::KVExpenseSession* running = services_.manager.actualexpenseSession();
    if (running == nullptr) return false;
    // The data session zeroes its total when the link drops; the session's
    // figures only ever grow.
    const std::int64_t received = std::max(running->bytesReceived, pn::bytesFromMegabytes(followed_->megaBytesReceived()));
    // With 5000 bytes already recorded as sent and a counter back at 0, the larger value keeps
    // 5000, so the last feed at a disconnect cannot lower the count.
    const std::int64_t sent = std::max(running->bytesSent, pn::bytesFromMegabytes(followed_->megaBytesSent()));
    services_.manager.feedSessionTraffic(received, sent);
    return true;
}
