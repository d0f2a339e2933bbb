#include "PultaroApp/modem/device/KVWWANDevice.h"

#include <QPointer>

#include "PultaroApp/connection/devices/KVLANPort.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace {

QString text(const std::optional<std::string>& s) { return s ? QString::fromStdString(*s) : QString(); }

// A table value compared as text: the table writes interface numbers as
// text, and a registry number counts as its decimal text.
std::optional<std::string> tableText(const plist::Value& value) {
    if (const std::string* s = value.asString()) return *s;
    if (auto number = value.asInteger()) return std::to_string(*number);
    return std::nullopt;
}

// Every key of the description's "matchs" has the object's value: "IOClass"
// is its class; any other key is the property of the object or of the
// nearest parent that has it (the USB interface carries the interface number).
bool matches(const plist::Value& description, const platform::HwObjectPtr& object) {
    const plist::Value* matchs = description.find(KVWWANDevice::kKVPortMatches);
    if (matchs == nullptr || !matchs->isDictionary()) return false;
    for (const auto& [key, wanted] : *matchs->asDictionary()) {
        const auto want = tableText(wanted);
        if (!want) return false;
        const auto have = key == KVWWANDevice::kKVIOClass
                              ? std::optional<std::string>(object->className())
                              : platform::propertyText(platform::findProperty(*object, key));
        if (have != want) return false;
    }
    return true;
}

}  // namespace

platform::HwObjectPtr KVWWANDevice::findDeviceRootOf(const platform::HwObjectPtr& object) {
    return object ? platform::findAncestor(object->parent(), platform::kUsbDeviceClass) : nullptr;
}

QString KVWWANDevice::rootPathforObject(const platform::HwObjectPtr& object) {
    if (!object) return {};
    const platform::HwObjectPtr root = findDeviceRootOf(object);
    return QString::fromStdString(root ? root->path() : object->path());
}

KVWWANDevice::Identity KVWWANDevice::identityOf(const platform::HwObjectPtr& object) {
    Identity identity;
    if (!object) return identity;
    auto number = [&](const char* key) -> std::int64_t {
        const auto value = platform::findProperty(*object, key);
        const auto* n = value ? std::get_if<std::int64_t>(&*value) : nullptr;
        return n != nullptr ? *n : 0;
    };
    identity.vendorID = number(platform::kVendorIDKey);
    identity.productID = number(platform::kProductIDKey);
    identity.rootPath = rootPathforObject(object);
    identity.calloutDevice = text(platform::propertyText(object->property(platform::kCalloutDeviceKey)));
    return identity;
}

KVWWANDevice::KVWWANDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                           KVWWANDeviceServices services)
    : services_(services), config_(std::move(configuration)) {
    const Identity identity = identityOf(object);
    name_ = identity.calloutDevice;
    vendorID_ = identity.vendorID;
    productID_ = identity.productID;
    rootPath_ = identity.rootPath;
    if (auto it = config_.find(kKVName); it != config_.end() && it->second.asString() && !it->second.asString()->empty())
        name_ = QString::fromStdString(*it->second.asString());
    if (auto it = config_.find(kKVAutoselect); it != config_.end())
        isAutoSelectable_ = it->second.asBoolean().value_or(false);
    fakeRoaming_ = services_.defaults.boolean(kDebugFakeRoaming).value_or(false);
    fakePrepay_ = services_.defaults.boolean(kDebugFakePrepay).value_or(false);
    dataSession_ = new KVDataSession(
        *this, {.scheduler = services_.scheduler,
                .center = &services_.center,
                .readCounters = {},
                .dialup = [this] { return KVDataSession::Dialup{usesPPPD(), connectionRef_}; }});
}

KVWWANDevice::~KVWWANDevice() {
    // Before the device's own parts go: the session reads the device.
    delete dataSession_;
    dataSession_ = nullptr;
    stopMaintenanceCycle();
    // A started connection outlives the device; it no longer reports here.
    if (connectionRef_) connectionRef_->setStatusCallback({});
    if (attempt_) cancelAttemptTimers();
    if (turnOffWait_ && turnOffWait_->limitTimer != 0) services_.scheduler.cancel(turnOffWait_->limitTimer);
    stopFollowingInterfaceLink();
    // The port's worker ends its command before the device goes.
    if (controlPort_) controlPort_->close();
}

std::shared_ptr<KVDevicePort> KVWWANDevice::createPortForObject(const platform::HwObjectPtr& object) {
    auto ports = config_.find(kKVPorts);
    if (!object || ports == config_.end() || !ports->second.isArray()) return nullptr;
    const QString className = QString::fromStdString(object->className());
    for (const plist::Value& description : *ports->second.asArray()) {
        if (!matches(description, object)) continue;
        const plist::Value* roleValue = description.find(kKVPortRole);
        const QString role = roleValue != nullptr && roleValue->asString()
                                 ? QString::fromStdString(*roleValue->asString())
                                 : QString();
        if (object->className() == platform::kEthernetInterfaceClass) {
            return std::make_shared<KVLANPort>(text(platform::propertyText(object->property(platform::kBSDNameKey))),
                                               role, className);
        }
        return std::make_shared<KVModemPort>(
            text(platform::propertyText(object->property(platform::kCalloutDeviceKey))),
            text(platform::propertyText(object->property(platform::kTTYDeviceKey))), role, className,
            services_.scheduler, services_.defaults);
    }
    return nullptr;
}

bool KVWWANDevice::addPort(const platform::HwObjectPtr& object) {
    std::shared_ptr<KVDevicePort> port = createPortForObject(object);
    if (!port) return false;
    addPort(port, port->role());
    return hasAllRequiredPorts();
}

void KVWWANDevice::addPort(std::shared_ptr<KVDevicePort> port, const QString& role) {
    if (role == KVControlPortRole || role == KVDataControlPortRole)
        controlPort_ = std::dynamic_pointer_cast<KVModemPort>(port);
    if (role == KVDataPortRole || role == KVDataControlPortRole) dataPort_ = port;
    updateLinkStatus();
    ports_.push_back(std::move(port));
}

bool KVWWANDevice::removePort(const platform::HwObjectPtr& object) {
    if (!object) return true;
    const bool network = object->className() == platform::kEthernetInterfaceClass;
    const QString deviceFile =
        network ? QStringLiteral("/dev/") + text(platform::propertyText(object->property(platform::kBSDNameKey)))
                : text(platform::propertyText(object->property(platform::kCalloutDeviceKey)));
    for (const auto& port : ports_) {
        if (port->deviceFile() == deviceFile) {
            const auto held = port;  // removing it from the list must not end it mid-call
            removePort(held, held->role());
            break;
        }
    }
    return true;
}

void KVWWANDevice::removePort(const std::shared_ptr<KVDevicePort>&, const QString&) {
    // Whatever port goes, the modem is gone: nothing more is asked of it.
    stopMaintenanceCycle();
    ++turnOnGeneration_;
    ++pinLockGeneration_;
    if (controlPort_) {
        controlPort_->close();
        std::erase(ports_, std::static_pointer_cast<KVDevicePort>(controlPort_));
        controlPort_.reset();
    }
    if (dataPort_) {
        std::erase(ports_, dataPort_);
        dataPort_.reset();
    }
    // An attempt on a modem that is gone can't succeed: it ends now, with
    // its connection stopped, before the device is dropped.
    finishAttempt(false, "the modem is gone");
}

// ---- Device control ----

bool KVWWANDevice::isOpen() const { return controlPort_ && controlPort_->isOpen(); }

bool KVWWANDevice::execute(const std::shared_ptr<KVATCommand>& command) {
    if (!command || !isOpen()) return false;
    return controlPort_->executeATCommand(command);
}

bool KVWWANDevice::activateDeviceControl() {
    if (!controlPort_ || !controlPort_->open()) return false;
    if (!setupDevicePort()) {
        controlPort_->close();
        return false;
    }
    return true;
}

bool KVWWANDevice::setupDevicePort() {
    if (auto setup = config_.find(kKVSetupAT); setup != config_.end() && setup->second.isArray()) {
        for (const plist::Value& line : *setup->second.asArray()) {
            if (const std::string* command = line.asString())
                execute(KVATCommand::create(QString::fromStdString(*command)));
        }
    }
    sendEnableRadioCommand();
    updatePinStatus();
    return true;
}

bool KVWWANDevice::deactivateDeviceControl() {
    stopMaintenanceCycle();
    return controlPort_ ? controlPort_->close() : true;
}

void KVWWANDevice::hibernate() {
    if (!controlPort_) return;
    controlPort_->setHibernation(false);
    controlPort_->close();
}

void KVWWANDevice::wake() {
    setExpectedDisconnection(false);
    if (!controlPort_) return;
    controlPort_->open();
    controlPort_->setHibernation(true);
}

void KVWWANDevice::wake2() { setExpectedDisconnection(false); }

void KVWWANDevice::setExpectedDisconnection(bool expected) {
    change(expectedDisconnection_, expected, &KVWWANDevice::expectedDisconnectionChanged);
}

// ---- Link ----

void KVWWANDevice::setConnectionRef(std::shared_ptr<platform::NetConnection> connection) {
    if (connectionRef_) connectionRef_->setStatusCallback({});
    connectionRef_ = std::move(connection);
    if (connectionRef_) {
        const QPointer<KVWWANDevice> self(this);
        connectionRef_->setStatusCallback([self](platform::NetConnectionStatus status) {
            if (self) self->connectionStatusChanged(status);
        });
    }
    if (!connectionRef_) {
        // Without a connection there is no status to read, and no link.
        change(lastConnectionStatus_, static_cast<int>(platform::NetConnectionStatus::Invalid),
               &KVWWANDevice::lastConnectionStatusChanged);
        change(hasActiveLink_, false, &KVWWANDevice::hasActiveLinkChanged);
        return;
    }
    updateLinkStatus();
}

void KVWWANDevice::updateLinkStatus() {
    if (!connectionRef_) return;
    const int status = static_cast<int>(connectionRef_->status());
    if (status == lastConnectionStatus_) return;
    LC_LOG_VERBOSE("Connection status changed ... %d", status);
    change(lastConnectionStatus_, status, &KVWWANDevice::lastConnectionStatusChanged);
    change(hasActiveLink_, status == static_cast<int>(platform::NetConnectionStatus::Connected),
           &KVWWANDevice::hasActiveLinkChanged);
}

void KVWWANDevice::setLinkState(int status, bool active) {
    change(lastConnectionStatus_, status, &KVWWANDevice::lastConnectionStatusChanged);
    change(hasActiveLink_, active, &KVWWANDevice::hasActiveLinkChanged);
}

bool KVWWANDevice::usesPPPD() const {
    return !dataPort_ || dataPort_->technology() != QLatin1String(platform::kEthernetInterfaceClass);
}

// ---- KVNetworkDevice ----

bool KVWWANDevice::containsInterfaceNamed(const QString& interfaceName) const {
    return !interfaceName.isEmpty() && interfaceName == this->interfaceName();
}

void KVWWANDevice::setName(const QString& name) { change(name_, name, &KVWWANDevice::nameChanged); }

QString KVWWANDevice::deviceFile() const { return dataPort_ ? dataPort_->deviceFile() : QString(); }

QString KVWWANDevice::interfaceName() const { return dataPort_ ? dataPort_->interfaceName() : QString(); }

// ---- Texts ----

QString KVWWANDevice::localized(const QString& key) const {
    const pn::StringsTables& tables = services_.strings ? *services_.strings : pn::StringsTables::shared();
    return tables.localizedString(key);
}

QString KVWWANDevice::localizedOrEmpty(const QString& key) const {
    const pn::StringsTables& tables = services_.strings ? *services_.strings : pn::StringsTables::shared();
    return tables.lookup(QString(pn::StringsTables::kDefaultTable), key).value_or(QString());
}
