/*
 * Keeps the figures, texts and speed graph of the expenses window up to date and tells the view by
 * signals when to read them again. Notifications report connects, disconnects and changed
 * settings; a connect clears the graph, follows the device's data session and starts a one-second
 * timer. From then on the session's traffic signal refreshes the figures while the timer adds
 * points to the graph. A disconnect stops the timer and empties the graph, unless another link
 * ended while the monitored modem is still up.
 */
#include "PultaroApp/expenses/window/KVPNExpensesController.h"

#include <algorithm>
#include <chrono>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/expenses/KVUsageTexts.h"
#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// Takes the sender's text and, if that is empty, the entry in userInfo. When both are empty the
// connect and disconnect observers ignore the notification.
QString technologyOf(const platform::Notification& note) {
    const QString sender = note.sender.toString();
    return sender.isEmpty() ? note.userInfo.value(KVTechnologyDisconnectedKey).toString() : sender;
}
}  // namespace

KVPNExpensesController::KVPNExpensesController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    auto& center = services_.notifications;
    center.addObserver(this, kPNDeviceRegistered, {},
                       [this](const platform::Notification&) { deviceRegistered(); });
    center.addObserver(this, NotificationSMSModified, {}, [this](const platform::Notification&) {
        applySmsFigures();
        emit figuresChanged();
    });
    center.addObserver(this, PNNetworkControllerConnectedNotification, {}, [this](const platform::Notification& n) {
        const QString technology = technologyOf(n);
        if (!technology.isEmpty()) networkControllerDidConnect(technology);
    });
    center.addObserver(this, PNNetworkControllerDisconnectedNotification, {},
                       [this](const platform::Notification& n) {
                           const QString technology = technologyOf(n);
                           if (!technology.isEmpty()) networkControllerDidDisconnect(technology);
                       });
    center.addObserver(this, kNotificationAlertsModified, {},
                       [this](const platform::Notification&) { notificationAlertsModified(); });
    center.addObserver(this, BillingDayModifiedNotification, {},
                       [this](const platform::Notification&) { billingDayModified(); });
    center.addObserver(this, ShowExpensesTrafficWindow, {},
                       [this](const platform::Notification&) { emit showRequested(); });
    // The model books the traffic in steps; the chart follows them.
    connect(&services_.manager, &KVExpensesManager::historyStep, this, [this] {
        // Reloaded before the signal, so that a chart redrawn in answer to it reads the new
        // months.
        services_.history.loadData(false);
        emit historyChanged();
    });
}

KVPNExpensesController::~KVPNExpensesController() {
    // The observers capture this, so they are removed first; after that no notification can start
    // the timer or follow a session again during the teardown.
    services_.notifications.removeObserver(this);
    clearTimer();
    stopFollowing();
}

QString KVPNExpensesController::localize(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

// Lower case because the region tests in the expenses functions compare with literals such as es
// and gb.
QString KVPNExpensesController::subzone() const { return services_.regional.subZone().toLower(); }

void KVPNExpensesController::post(const QString& name) {
    services_.notifications.post(name, platform::senderOf(this));
}

KVNetworkDevice* KVPNExpensesController::monitored() const {
    return services_.devices ? services_.devices->monitorizedForExpensesDevice() : nullptr;
}

KVNetworkDevice* KVPNExpensesController::wwan() const {
    return services_.devices ? services_.devices->wwanDevice() : nullptr;
}

bool KVPNExpensesController::monitoredIsWifiWithLink() const {
    KVNetworkDevice* device = monitored();
    return device != nullptr && device->technology() == KVWIFITechnology && device->hasActiveLink();
}

// ---- Connection ----

void KVPNExpensesController::networkControllerDidConnect(const QString& technology) {
    // Zero marks the coming timer tick as the first one, which is when timerExpired pads the
    // graph.
    contador_ = 0;
    clearGraph();
    services_.manager.setHistoricController(&services_.history);
    services_.history.setBillingday(expenses::billingDayFromText(services_.manager.loadBillingDay().billingdayString));
    KVNetworkDevice* device = monitored();
    if (device == nullptr) {
        // Used when no device is monitored. Only Wi-Fi with a lookup function goes to wifiDevice;
        // other technologies, or Wi-Fi without that function, fall back to the modem.
        device = technology == KVWIFITechnology && services_.wifiDevice ? services_.wifiDevice() : wwan();
    }
    if (device != nullptr) follow(device->dataSession());
    // The first point: a new connection has moved nothing yet (the data
    // session still holds the last speeds of the one before).
    appendToSpeedHistory(0, 0);
    startTimer();
    trafficChanged();
}

void KVPNExpensesController::networkControllerDidDisconnect(const QString& technology) {
    if (technology != KVWWANTechnology) {
        // A Wi-Fi or LAN link ended while the modem stays up: the modem's
        // figures and graph go on.
        KVNetworkDevice* device = monitored();
        if (device != nullptr && device->technology() == KVWWANTechnology && device->hasActiveLink()) return;
    }
    resetConnectionState();
    if (registered_) calculateViewElements();
}

// Sessions stay followed here: follow recognises them on a reconnect and does not connect a second
// time.
void KVPNExpensesController::resetConnectionState() {
    clearTimer();
    clearGraph();
    contador_ = 0;
    services_.manager.setSessionBytesSendOffest(0);
    services_.manager.setSessionBytesReceOffset(0);
}

void KVPNExpensesController::follow(KVDataSession* session) {
    if (session == nullptr) return;
    // One observation per session, as a second connection would run trafficChanged twice for each
    // change.
    const bool known = std::any_of(observations_.begin(), observations_.end(),
                                   [session](const Observation& o) { return o.session == session; });
    if (known) return;
    Observation observation;
    observation.session = session;
    observation.traffic =
        connect(session, &KVDataSession::actualSessionTotalTrafficChanged, this, &KVPNExpensesController::trafficChanged);
    // A device unplugged takes its session with it; so goes the observation.
    observation.gone = connect(session, &QObject::destroyed, this, [this](QObject* gone) {
        // The guarded pointer may already read null when destroyed is emitted, so null entries are
        // removed along with one that still equals the object.
        observations_.erase(std::remove_if(observations_.begin(), observations_.end(),
                                           [gone](const Observation& o) {
                                               return o.session.isNull() || o.session.data() == gone;
                                           }),
                            observations_.end());
    });
    observations_.push_back(std::move(observation));
}

void KVPNExpensesController::stopFollowing() {
    for (Observation& observation : observations_) {
        disconnect(observation.traffic);
        disconnect(observation.gone);
    }
    observations_.clear();
}

int KVPNExpensesController::observedSessionCount() const {
    return static_cast<int>(std::count_if(observations_.begin(), observations_.end(),
                                          [](const Observation& o) { return !o.session.isNull(); }));
}

void KVPNExpensesController::trafficChanged() {
    KVNetworkDevice* device = monitored();
    if (device != nullptr && device->technology() == KVWWANTechnology) {
        KVNetworkDevice* modem = wwan();
        // With the modem monitored but its link down, the figures stay as they were and no signal
        // is sent. Any other device, or none, skips the totals and limit texts but still refreshes
        // the SMS counts and the speed tooltip.
        if (modem == nullptr || !modem->hasActiveLink()) return;
        sessionTotalTraffic_ = services_.manager.getTotalTraffic();
        refreshRoaming();
        applyLimitTexts();
    }
    applySmsFigures();
    speedTooltip_ = services_.texts.calculatespeedtooltip();
    emit figuresChanged();
}

void KVPNExpensesController::notificationAlertsModified() {
    // The usage alerts re-mark their flags themselves, loaded window or not;
    // the window's limit texts follow the new settings.
    applyLimitTexts();
    emit figuresChanged();
    post(kNotificationTrafficAlertChanged);
}

// ---- Timer and speed graph ----

void KVPNExpensesController::startTimer() {
    // A timer_ of 0 means none is running. Without this test a second connect would start another
    // timer, the first could no longer be cancelled, and the graph would get two points a second.
    if (timer_ != 0) return;
    // A tick that arrives after this object is gone finds a null pointer and does nothing.
    QPointer<KVPNExpensesController> self(this);
    timer_ = services_.scheduler.every(std::chrono::seconds(1), [self] {
        if (self) self->timerExpired();
    });
}

void KVPNExpensesController::clearTimer() {
    if (timer_ != 0) services_.scheduler.cancel(timer_);
    timer_ = 0;
}

void KVPNExpensesController::timerExpired() {
    KVNetworkDevice* device = monitored();
    KVDataSession* session = device ? device->dataSession() : nullptr;
    // Only the first tick after a connect pads; contador_ rises even without a session, so a
    // session that turns up later does not trigger it.
    if (contador_ == 0 && session != nullptr) speed_.pad(session->seconds());
    contador_ += 1;
    if (session != nullptr) {
        // Until the connection has counted something the session's speeds
        // are still those of the connection before.
        const bool counted = session->actualSessionTotalTraffic() > 0;
        appendToSpeedHistory(counted ? session->inputSpeedInKilobits() : 0,
                             counted ? session->outputSpeedInKilobits() : 0);
        maxSpeedText_ = pn::speedText(session->maxSessionInputSpeedInKilobits());
    }
    // appendToSpeedHistory has signalled already if it added a point; this signal also covers a
    // tick without an active link, where only the peak text may have changed.
    emit speedChanged();
}

void KVPNExpensesController::appendToSpeedHistory(double inputKilobits, double outputKilobits) {
    KVNetworkDevice* device = monitored();
    if (device == nullptr || !device->hasActiveLink()) return;
    speed_.append(inputKilobits, outputKilobits);
    emit speedChanged();
}

void KVPNExpensesController::clearGraph() {
    speed_.clear();
    emit speedChanged();
}

double KVPNExpensesController::speedGraphMaximum() const {
    // 64 scales an empty graph. Otherwise the larger of the session's and the points' peaks plus 1
    // is used, so the highest point stays below the top: peaks of 128 and 300 give 301.
    if (speed_.isEmpty()) return 64;
    KVNetworkDevice* device = monitored();
    KVDataSession* session = device ? device->dataSession() : nullptr;
    const double peak = session ? std::max(session->maxSessionInputSpeedInKilobits(),
                                           session->maxSessionOutputSpeedInKilobits())
                                : 0;
    // The points themselves bound it when the session's peaks are gone.
    return std::max(peak, speed_.peak()) + 1;
}

QString KVPNExpensesController::speedGraphTickLabel(int index, bool xAxis, const QString& defaultLabel) const {
    // X labels count down, index 0 giving 5 and index 5 giving 0. Y labels lose their fraction,
    // 12.75 becoming 12, and a default that is no number becomes 0.
    if (xAxis) return QString::number(5 - index);
    return QString::number(static_cast<long long>(defaultLabel.toDouble()));
}
