/*
 * Measures a device's traffic, speeds and connection time while its link is up and publishes them
 * through change signals. The device's link signal starts or stops the session; starting picks a
 * mode, which decides whether counters come from the dial-up connection or from a network
 * interface. A repeating timer then updates the duration, takes a reading, passes it through the
 * meter and shows the resulting figures. WWAN and Wi-Fi devices also announce connecting and
 * disconnecting, with lastNetworkStatus_ making the two alternate.
 */
#include "PultaroApp/connection/session/KVDataSession.h"

#include <QPointer>
#include <cmath>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/session/KVDataSessionTexts.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

KVDataSession::KVDataSession(KVNetworkDevice& device, Services services)
    : QObject(&device), device_(device), services_(std::move(services)) {
    // Without a reader from the caller, the platform's interface counters are used, so
    // readTraffic() can call it unchecked.
    if (!services_.readCounters) {
        services_.readCounters = [](const std::string& name) { return platform::readInterfaceCounters(name); };
    }
    // Also gives the duration and total texts their first content, which would otherwise stay
    // empty until a tick.
    clearDataCounters();
    connect(&device_, &KVNetworkDevice::hasActiveLinkChanged, this, &KVDataSession::linkChanged);
    if (!device_.hasActiveLink()) return;
    if (services_.scheduler.isMainThread()) {
        startMonitoringConnection();
        return;
    }
    // A device made with its link up is made on the discovery thread; its
    // session starts on the main thread, unless the link has gone by then.
    QPointer<KVDataSession> self(this);
    services_.scheduler.soon([self] {
        // Checked again because things may have changed before this runs: the link may be down, or
        // linkChanged() may already have started the session.
        if (self && self->device_.hasActiveLink() && !self->isMonitoring()) self->startMonitoringConnection();
    });
}

KVDataSession::~KVDataSession() { clearTimer(); }

// Stores before emitting, so a slot that reads the property sees the new value. An equal value
// emits nothing.
template <typename T>
void KVDataSession::assign(T& field, const T& value, void (KVDataSession::*changed)()) {
    if (field == value) return;
    field = value;
    emit(this->*changed)();
}

// PPP needs both WWAN technology and a dial-up over PPP. The exception is a device named exactly
// "Corvent": with interface "en5" it is read as an interface, with "WWAN" or "wwan" it stays PPP,
// as only the interface name is compared without case.
KVDataSession::Mode KVDataSession::modeFor(const QString& technology, bool dialsOverPPP, const QString& deviceName,
                                           const QString& interfaceName) {
    if (technology != KVWWANTechnology || !dialsOverPPP) return Mode::Interface;
    if (deviceName == QLatin1String("Corvent") && interfaceName.toLower() != QLatin1String("wwan"))
        return Mode::Interface;
    return Mode::PPP;
}

bool KVDataSession::announcesConnections() const {
    const QString technology = device_.technology();
    return technology == KVWWANTechnology || technology == KVWIFITechnology;
}

void KVDataSession::linkChanged() {
    if (device_.hasActiveLink())
        startMonitoringConnection();
    else
        stopMonitoringConnection();
}

// ---- Starting and stopping ----

void KVDataSession::startMonitoringConnection() {
    // Also runs when the link signals up during a session. The start methods then keep the timer,
    // and the status check below prevents a second announcement.
    const Dialup dialup = services_.dialup ? services_.dialup() : Dialup{};
    if (modeFor(device_.technology(), dialup.overPPP, device_.name(), device_.interfaceName()) == Mode::PPP)
        startWithPPPConnection(dialup.connection);
    else
        startWithEthernetConnection(device_.interfaceName());
    // 0 means connected was announced last, 1 means disconnected was.
    if (!announcesConnections() || lastNetworkStatus_ == 0) return;
    const QString technology = device_.technology();
    post(PNNetworkControllerConnectedNotification, technology);
    post(PNUpdateAvailableNetworksNotification, QVariant::fromValue(static_cast<QObject*>(this)));
    lastNetworkStatus_ = 0;
}

void KVDataSession::startWithEthernetConnection(const QString& interfaceName) {
    trafficEnabled_ = true;
    // Compared before ethernetPort_ is overwritten below; afterwards the two would always be
    // equal.
    const bool samePort = interfaceName == ethernetPort_;
    ethernetPort_ = interfaceName;
    if (!isMonitoring()) {
        startTimer(Mode::Interface);
    } else if (mode_ != Mode::Interface || !samePort) {
        // Other counters from now on: the next reading is their baseline.
        mode_ = Mode::Interface;
        meter_.rebase();
    }
}

void KVDataSession::startWithPPPConnection(const std::shared_ptr<platform::NetConnection>& connection) {
    // Only a weak reference is kept, so the session doesn't keep the connection alive. If the old
    // one is gone, lock() gives null, which equals a null `connection`.
    const bool sameConnection = connection == connectionMonitored_.lock();
    connectionMonitored_ = connection;
    if (!isMonitoring()) {
        startTimer(Mode::PPP);
    } else if (mode_ != Mode::PPP || !sameConnection) {
        // Only the source changes: the timer and startedAt_ carry on, so it remains the same
        // session.
        mode_ = Mode::PPP;
        meter_.rebase();
    }
}

// Call it only with no timer running: timer_ is overwritten, and a timer still active could no
// longer be cancelled.
void KVDataSession::startTimer(Mode mode) {
    mode_ = mode;
    clearDataCounters();
    // The dial-up link's counters start with the link; an interface's run
    // since it appeared, so its first reading is the baseline.
    meter_.restart(mode == Mode::PPP);
    trafficInitialized_ = false;
    startedAt_ = services_.scheduler.clock().monotonicNow();
    QPointer<KVDataSession> self(this);
    timer_ = services_.scheduler.every(kTickInterval, [self] {
        if (self) self->timerExpired();
    });
}

void KVDataSession::clearTimer() {
    if (timer_ == 0) return;
    services_.scheduler.cancel(timer_);
    timer_ = 0;
}

void KVDataSession::stopMonitoringConnection() {
    clearTimer();
    trafficInitialized_ = false;
    // Other technologies return here with their last figures still in place. For WWAN and Wi-Fi
    // the totals, message counts and duration go to zero, while the separate megabytes and the
    // speeds stay until clearDataCounters() runs.
    if (!announcesConnections() || lastNetworkStatus_ == 1) return;
    assign(lifetimeInactive_, 0.0, &KVDataSession::lifetimeInactiveChanged);
    setTotal(0);
    setSessionTotalsmssent(0);
    setSessionTotalsmssentlocal(0);
    setSessionTotalsmssentroaming(0);
    setSeconds(0);
    const QString technology = device_.technology();
    post(PNNetworkControllerDisconnectedNotification, technology, {{KVTechnologyDisconnectedKey, technology}});
    post(PNUpdateAvailableNetworksNotification, QVariant::fromValue(static_cast<QObject*>(this)));
    lastNetworkStatus_ = 1;
}

void KVDataSession::post(const QString& name, const QVariant& sender, const QVariantMap& userInfo) {
    // Without a notification center the post is dropped, yet the callers still record the new
    // status.
    if (services_.center == nullptr) return;
    // In order and each one delivered: a quick down and up must not collapse
    // into one notification.
    services_.center->postSoon(name, sender, userInfo, platform::NotificationCenter::Coalescing::None);
}

// Leaves out the maxAcumulated speeds, which therefore outlast a session; the maxSession ones
// start again from zero.
void KVDataSession::clearDataCounters() {
    assign(lifetimeInactive_, 0.0, &KVDataSession::lifetimeInactiveChanged);
    assign(megaBytesSent_, 0.0, &KVDataSession::megaBytesSentChanged);
    assign(megaBytesReceived_, 0.0, &KVDataSession::megaBytesReceivedChanged);
    setTotal(0);
    setSessionTotalsmssent(0);
    setSessionTotalsmssentlocal(0);
    setSessionTotalsmssentroaming(0);
    assign(maxSessionInputSpeedInKilobits_, 0.0, &KVDataSession::maxSessionInputSpeedInKilobitsChanged);
    assign(maxSessionOutputSpeedInKilobits_, 0.0, &KVDataSession::maxSessionOutputSpeedInKilobitsChanged);
    assign(instantInputSpeedInKilobits_, 0.0, &KVDataSession::instantInputSpeedInKilobitsChanged);
    assign(instantOutputSpeedInKilobits_, 0.0, &KVDataSession::instantOutputSpeedInKilobitsChanged);
    setSeconds(0);
}

// ---- One tick ----

void KVDataSession::timerExpired() {
    // One time serves both the duration and the meter, so they describe the same moment. The
    // duration comes first and moves on even if the reading fails.
    const auto now = services_.scheduler.clock().monotonicNow();
    updateDuration(now);
    const std::optional<KVTrafficReading> reading = readTraffic();
    if (!reading) {
        if (mode_ == Mode::Interface) {
            // The interface is gone: the session ends with what it counted.
            LC_LOG_VERBOSE("traffic failed");
            // Ends the ticking only: no notification is posted and lastNetworkStatus_ stays, so a
            // later link-down signal can still announce the disconnection.
            clearTimer();
            trafficInitialized_ = false;
            return;
        }
        // A dial-up link without counters shows no traffic.
        assign(lifetimeInactive_, lifetimeInactive_ + 1.0, &KVDataSession::lifetimeInactiveChanged);
        return;
    }
    if (!trafficInitialized_ && mode_ == Mode::Interface) LC_LOG_VERBOSE("Initializing traffic ");
    trafficInitialized_ = true;
    showFigures(meter_.add(*reading, now));
}

void KVDataSession::updateDuration(std::chrono::steady_clock::time_point now) {
    std::optional<std::chrono::steady_clock::duration> connected;
    if (mode_ == Mode::PPP) {
        // The connection's own time is preferred, as it can have been up before the session
        // started. Without it, the time since startedAt_ is shown.
        if (const auto connection = connectionMonitored_.lock()) connected = connection->connectTime();
    }
    const auto running = connected ? *connected : now - startedAt_;
    // Rounded, not cut off, so a tick that comes slightly early still shows the full second: 4.98
    // s gives 5, where truncation would give 4.
    setSeconds(std::round(std::chrono::duration<double>(running).count()));
}

// None means there are no counters to read. timerExpired() ends an interface session on it but
// lets a dial-up session go on.
std::optional<KVTrafficReading> KVDataSession::readTraffic() {
    if (mode_ == Mode::PPP) {
        const auto connection = connectionMonitored_.lock();
        const std::optional<platform::NetConnectionStatistics> statistics =
            connection ? connection->statistics() : std::nullopt;
        if (!statistics) return std::nullopt;
        // Received comes first, then sent, here and in the interface branch; swapping them would
        // exchange download and upload.
        return KVTrafficReading{statistics->bytesIn, statistics->bytesOut};
    }
    if (!trafficEnabled_) return std::nullopt;
    const std::optional<platform::InterfaceCounters> counters = services_.readCounters(ethernetPort_.toStdString());
    if (!counters) return std::nullopt;
    return KVTrafficReading{counters->receivedBytes, counters->sentBytes};
}

void KVDataSession::showFigures(const KVTrafficMeter::Figures& figures) {
    // Traffic in either direction counts: a download alone is booked at once.
    if (figures.receivedBytes == 0 && figures.sentBytes == 0) {
        assign(lifetimeInactive_, lifetimeInactive_ + 1.0, &KVDataSession::lifetimeInactiveChanged);
        // Leaves the megabytes, total and speeds at their last values.
        return;
    }
    assign(lifetimeInactive_, 0.0, &KVDataSession::lifetimeInactiveChanged);
    // The figures replace the shown megabytes and aren't added to them, so any summing is left to
    // the meter.
    assign(megaBytesReceived_, pn::megabytesFromBytes(figures.receivedBytes),
           &KVDataSession::megaBytesReceivedChanged);
    assign(megaBytesSent_, pn::megabytesFromBytes(figures.sentBytes), &KVDataSession::megaBytesSentChanged);
    // Must follow both assignments, as it adds up the fields just set: 1.5 sent and 2.25 received
    // give 3.75.
    setTotal(megaBytesSent_ + megaBytesReceived_);

    const double input = figures.inputKilobits;
    const double output = figures.outputKilobits;
    inputSpeedInKilobits_ = input;
    outputSpeedInKilobits_ = output;
    assign(instantInputSpeedInKilobits_, input, &KVDataSession::instantInputSpeedInKilobitsChanged);
    assign(instantOutputSpeedInKilobits_, output, &KVDataSession::instantOutputSpeedInKilobitsChanged);
    // The maxima only rise here. With an input of 800 and then 500 the instant speed falls to 500,
    // while both input maxima stay at 800 or above.
    if (input > maxSessionInputSpeedInKilobits_)
        assign(maxSessionInputSpeedInKilobits_, input, &KVDataSession::maxSessionInputSpeedInKilobitsChanged);
    if (input > maxAcumulatedInputSpeedInKilobits_)
        assign(maxAcumulatedInputSpeedInKilobits_, input, &KVDataSession::maxAcumulatedInputSpeedInKilobitsChanged);
    if (output > maxAcumulatedOutputSpeedInKilobits_)
        assign(maxAcumulatedOutputSpeedInKilobits_, output, &KVDataSession::maxAcumulatedOutputSpeedInKilobitsChanged);
    if (output > maxSessionOutputSpeedInKilobits_)
        assign(maxSessionOutputSpeedInKilobits_, output, &KVDataSession::maxSessionOutputSpeedInKilobitsChanged);
}

// ---- Setters ----

void KVDataSession::setSeconds(double seconds) {
    // The text check lets the very first call through: with 0 seconds the number may already match
    // while the text is still empty.
    if (seconds == seconds_ && !sessionDurationAsString_.isEmpty()) return;
    assign(seconds_, seconds, &KVDataSession::secondsChanged);
    assign(sessionDurationAsString_, KVSessionDurationText(seconds), &KVDataSession::sessionDurationAsStringChanged);
}

void KVDataSession::setTotal(double megabytes) {
    // Number and text are compared separately, so a change too small to alter the text signals
    // only the number.
    assign(actualSessionTotalTraffic_, megabytes, &KVDataSession::actualSessionTotalTrafficChanged);
    assign(actualSessionTotalTrafficString_, pn::trafficTextTwoDecimals(megabytes),
           &KVDataSession::actualSessionTotalTrafficStringChanged);
}

// This count and the local and roaming ones below are independent: none is derived from the
// others, so a caller has to set each one itself.
void KVDataSession::setSessionTotalsmssent(int count) {
    assign(sessionTotalsmssent_, count, &KVDataSession::sessionTotalsmssentChanged);
}

void KVDataSession::setSessionTotalsmssentlocal(int count) {
    assign(sessionTotalsmssentlocal_, count, &KVDataSession::sessionTotalsmssentlocalChanged);
}

void KVDataSession::setSessionTotalsmssentroaming(int count) {
    assign(sessionTotalsmssentroaming_, count, &KVDataSession::sessionTotalsmssentroamingChanged);
}
