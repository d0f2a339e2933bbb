// The modem's dial-up connection: the helper tool writes the dial-up service
// of the data port from the profile's request, then the service's connection
// is started and followed through its status callback until it is connected
// or has failed, and the outcome goes to the delegate. Everything runs on the
// main thread; the tool run blocks it, the rest is driven by the status
// callback and the scheduler's timers.

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/helper/DialupToolRequest.h"
#include "PultaroApp/connection/helper/HelperPppRunner.h"
#include "PultaroApp/connection/helper/HelperToolError.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "logcore/LCLogMacros.h"
#include "platform/netconnection/PppNetConnection.h"
#include "platform/netprefs/Store.h"
#include "platform/netprefs/StoreSchema.h"
#include "platform/netprefs/SystemRoot.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/UnixIO.h"

namespace {

using Status = platform::NetConnectionStatus;

const QString kDeviceKey = pn::request::key(pn::request::kDeviceKey);
const QString kAskPasswordKey = pn::request::key(pn::request::kAskPasswordKey);
const QString kPasswordKey = pn::request::key(pn::request::kPasswordKey);
const QString kBSDPortKey = pn::request::key(pn::request::kBSDPortKey);
const QString kForcePrimaryKey = pn::request::key(pn::request::kForcePrimaryKey);

QByteArray logText(const QString& text) { return text.toLocal8Bit(); }

// The PPP daemon of a service, started and stopped through the installed
// helper tool; one runner serves every modem.
std::shared_ptr<platform::NetConnection> pppConnection(const QString& serviceID) {
    static pn::HelperPppRunner runner;
    return std::make_shared<platform::PppNetConnection>(serviceID.toStdString(), runner);
}

// The first service of the current set whose innermost interface has the
// BSD name, read from the network configuration under `root` (the system's
// when empty).
std::optional<sysconfig::NetService> serviceOfBSDName(const QString& root, const QString& bsdName) {
    LC_LOG_VERBOSE("searchin service for BSDName (%s)", logText(bsdName).constData());
    netprefs::Store prefs(root.isEmpty() ? netprefs::systemRoot() : root.toStdString(), sysconfig::kPNHelperClient);
    if (prefs.load() != 0) return std::nullopt;
    const std::optional<std::string> set = sysconfig::PNCopyCurrentSet(prefs);
    if (!set) return std::nullopt;
    return sysconfig::PNSearchServiceWithBsdName(prefs, *set, bsdName.toStdString());
}

}  // namespace

// ---- Connecting ----

std::int32_t KVWWANDevice::connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                            bool iterate) {
    forgetStartRefusal();
    setExpectedDisconnection(true);
    if (dialup_.isRunning()) {
        LC_LOG_ERROR("A connection attempt is already running on this device");
        return -1;
    }
    std::optional<PreparedConnection> prepared = prepareConnection(std::move(request), delegate);
    if (!prepared) return -1;
    if (!configureServiceWithParameters(prepared->toolRequest)) {
        LC_LOG_ERROR("Failed to configure the service");
        return -1;
    }
    if (!connectionRef_ && usesPPPD()) startLinkMonitoring();
    if (!connectionRef_) {
        LC_LOG_ERROR("Failed to create network connection ref");
        return -1;
    }

    // The start comes after this answer, so the one callback always follows it.
    const pn::DialupAttempt::Timing timing{
        .startDelay = platform::Duration::zero(), .connectingDeadline = kConnectingDeadline, .limit = kConnectAttemptLimit};
    dialup_.begin(pppLink_, timing, std::move(prepared->request), delegate, iterate);
    return 1;
}

std::optional<KVWWANDevice::PreparedConnection> KVWWANDevice::prepareConnection(QVariantMap request,
                                                                               KVDeviceConnectionDelegate* delegate) {
    request.remove(kDeviceKey);
    std::optional<QString> typedPassword;
    if (request.value(kAskPasswordKey).toBool()) {
        typedPassword = delegate ? delegate->passwordForProfile(request) : std::nullopt;
        if (!typedPassword) return std::nullopt;
    }
    const QString bsdPort = interfaceName();
    if (bsdPort.isEmpty()) return std::nullopt;
    // The password is decoded (or the typed one taken) once, here: the tool
    // and the callbacks' request carry what the user stored or typed.
    pn::DialupToolRequest toolRequest = pn::makeDialupToolRequest(request, bsdPort, typedPassword);
    if (!toolRequest) {
        LC_LOG_ERROR("The profile's \"%s\" can't be used for a dial-up connection",
                     logText(toolRequest.refusedKey).constData());
        return std::nullopt;
    }
    if (typedPassword) request.insert(kPasswordKey, *typedPassword);
    request.insert(kBSDPortKey, bsdPort);
    request.insert(kForcePrimaryKey, true);
    return PreparedConnection{std::move(request), std::move(toolRequest.request), std::move(typedPassword)};
}

void KVWWANDevice::dialupAttemptEnded(bool succeeded) {
    if (succeeded) setExpectedDisconnection(false);
}

void KVWWANDevice::reportConnectionOutcome(KVDeviceConnectionDelegate* delegate, const QVariantMap& request,
                                           bool iterate, bool succeeded, const std::optional<Error>& error) {
    pn::reportDialupOutcome(delegate, request, iterate, succeeded, error);
}

void KVWWANDevice::connectionStatusChanged(Status status) {
    updateLinkStatus();
    pppLink_.statusChanged(status);
    if (turnOffWait_ && status == Status::Disconnected) finishTurnOffWait(turnOffWait_->stopResult);
}

// ---- Disconnecting ----

void KVWWANDevice::disconnectStop() {
    setExpectedDisconnection(true);
    if (!dialup_.isRunning()) {
        if (connectionRef_ && !connectionRef_->stop()) LC_LOG_ERROR("The connection could not be stopped");
        return;
    }
    // The attempt ends now; the stopped connection's later status finds none.
    const pn::DialupAttempt::State state = dialup_.state();
    const bool started = state == pn::DialupAttempt::State::Started || state == pn::DialupAttempt::State::Connecting;
    const bool stopped = !started || pppLink_.stopNow();
    if (!stopped) LC_LOG_ERROR("The connection could not be stopped");
    dialup_.fail(stopped ? "cancelled" : "cancelled, and the stop failed");
}

bool KVWWANDevice::disconnect() {
    setExpectedDisconnection(true);
    LC_LOG_VERBOSE("Disconnecting ...");
    if (!connectionRef_ || connectionRef_->status() != Status::Connected) return true;
    const bool stopped = connectionRef_->stop();
    if (!stopped) LC_LOG_ERROR("The connection could not be stopped");
    return stopped;
}

void KVWWANDevice::disconnectAndTurnOff(std::function<void(bool)> done) {
    setExpectedDisconnection(true);
    LC_LOG_VERBOSE("Disconnecting ...");
    if (turnOffWait_) finishTurnOffWait(false);  // a newer turn-off takes over
    if (!connectionRef_ || connectionRef_->status() != Status::Connected) {
        if (done) done(true);
        return;
    }
    const bool stopped = connectionRef_->stop();
    if (!stopped || connectionRef_->status() == Status::Disconnected) {
        if (!stopped) LC_LOG_ERROR("The connection could not be stopped");
        if (done) done(stopped);
        return;
    }
    const QPointer<KVWWANDevice> self(this);
    turnOffWait_ = TurnOffWait{std::move(done), stopped, 0};
    turnOffWait_->limitTimer = services_.scheduler.after(kTurnOffDisconnectLimit, [self] {
        if (!self || !self->turnOffWait_) return;
        self->turnOffWait_->limitTimer = 0;
        LC_LOG_ERROR("The connection still does not read disconnected");
        self->finishTurnOffWait(false);
    });
}

void KVWWANDevice::finishTurnOffWait(bool result) {
    if (!turnOffWait_) return;
    if (turnOffWait_->limitTimer != 0) services_.scheduler.cancel(turnOffWait_->limitTimer);
    std::function<void(bool)> done = std::move(turnOffWait_->done);
    turnOffWait_.reset();
    if (done) done(result);
}

// ---- The dial-up service and its connection ----

bool KVWWANDevice::configureServiceWithParameters(const plist::Dictionary& request) {
    if (sysconfig::UnixIOIgnoreSIGPIPE() != 0) return false;
    LC_LOG_VERBOSE("Disabled sigpipe");
    LC_LOG_VERBOSE("Executing tool %s", logText(pn::dialupToolRequestLogText(request)).constData());
    const std::int32_t status =
        services_.runHelperTool ? services_.runHelperTool(request) : pn::runInHelperTool(request);
    // The tool's own outcome decides; a run that saved but did not apply
    // everything would dial with something else than was asked.
    startRefusal_ = pn::helperToolError(status);
    if (status != 0) {
        LC_LOG_ERROR("The helper tool did not configure the service: %d", status);
        return false;
    }
    return true;
}

std::optional<QString> KVWWANDevice::serviceIDForBSDPort(const QString& bsdName) const {
    const auto service = serviceOfBSDName(services_.networkPrefsRoot, bsdName);
    if (!service) return std::nullopt;
    return QString::fromStdString(service->serviceID);
}

std::optional<QString> KVWWANDevice::serviceName() const {
    const auto service = serviceOfBSDName(services_.networkPrefsRoot, interfaceName());
    if (!service) return std::nullopt;
    const auto name = service->service.find(netprefs::schema::kSCPropUserDefinedName);
    if (name == service->service.end() || !name->second.asString()) return std::nullopt;
    return QString::fromStdString(*name->second.asString());
}

bool KVWWANDevice::createNetworkConnectionForInterface(const QString& bsdName) {
    if (connectionRef_) {
        LC_LOG_VERBOSE("The ref exists");
        return true;
    }
    LC_LOG_VERBOSE("Creating connectionRef");
    const std::optional<QString> serviceID = serviceIDForBSDPort(bsdName);
    if (!serviceID) {
        LC_LOG_ERROR("Service id not found for bsdport %s", logText(bsdName).constData());
        return false;
    }
    std::shared_ptr<platform::NetConnection> connection =
        services_.makeConnection ? services_.makeConnection(*serviceID) : pppConnection(*serviceID);
    if (!connection) return false;
    setConnectionRef(std::move(connection));
    LC_LOG_VERBOSE("Creating connectionRef OK an scheduled");
    return true;
}

bool KVWWANDevice::startLinkMonitoring() { return createNetworkConnectionForInterface(interfaceName()); }

bool KVWWANDevice::adoptLeftLink() {
    if (connectionRef_ || isNDIS() || !usesPPPD()) return false;
    // A port never dialled has no service, and nothing can be left on it.
    const std::optional<QString> serviceID = serviceIDForBSDPort(interfaceName());
    if (!serviceID) return false;
    std::shared_ptr<platform::NetConnection> connection =
        services_.makeConnection ? services_.makeConnection(*serviceID) : pppConnection(*serviceID);
    if (!connection || !connection->adoptLeftRunning()) return false;
    LC_LOG_INFO("Took up the link an earlier run left up on service %s", logText(*serviceID).constData());
    setConnectionRef(std::move(connection));
    setExpectedDisconnection(false);
    return true;
}
