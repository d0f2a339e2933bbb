/*
 * Represents one USB modem: it builds ports from hardware objects, opens and closes the control
 * port, and keeps the link state in step with the system's connection. The constructor reads the
 * identity, then builds collaborators for the SIM, registration, SIM services and messages around
 * one channel, and their signals are passed on as the device's own. Ports arrive through
 * addPort(); activateDeviceControl() then opens the control port and sends the set-up commands.
 * Removing any one port ends the work on the whole modem. controlPort_ is replaced under a mutex
 * because workers fetch it through sharedControlPort().
 */
#include "PultaroApp/modem/device/KVWWANDevice.h"

#include <QPointer>

#include "PultaroApp/connection/devices/KVLANPort.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// None becomes an empty QString, so callers see no difference between a missing property and an
// empty one.
QString text(const std::optional<std::string>& s) { return s ? QString::fromStdString(*s) : QString(); }

// A table value compared as text: the table writes interface numbers as
// text, and a registry number counts as its decimal text.
std::optional<std::string> tableText(const plist::Value& value) {
    if (const std::string* s = value.asString()) return *s;
    // The number 3 in the table becomes "3" and so equals a property whose text is "3". A value
    // that is neither text nor integer gives none.
    if (auto number = value.asInteger()) return std::to_string(*number);
    return std::nullopt;
}

// Every key of the description's "matchs" has the object's value: "IOClass"
// is its class; any other key is the property of the object or of the
// nearest parent that has it (the USB interface carries the interface number).
bool matches(const plist::Value& description, const platform::HwObjectPtr& object) {
    const plist::Value* matchs = description.find(KVWWANDevice::kKVPortMatches);
    // A description without "matchs" fits nothing, whereas an empty dictionary fits every object,
    // since the loop then finds no difference.
    if (matchs == nullptr || !matchs->isDictionary()) return false;
    for (const auto& [key, wanted] : *matchs->asDictionary()) {
        const auto want = tableText(wanted);
        // Without this test, a table value that can't be read would match a property the object
        // lacks, because two empty optionals compare equal.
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
    // The search starts at the parent, so an object is never taken for its own root.
    return object ? platform::findAncestor(object->parent(), platform::kUsbDeviceClass) : nullptr;
}

QString KVWWANDevice::rootPathforObject(const platform::HwObjectPtr& object) {
    if (!object) return {};
    const platform::HwObjectPtr root = findDeviceRootOf(object);
    // An object with no USB device above it stands as its own root and gives its own path.
    return QString::fromStdString(root ? root->path() : object->path());
}

KVWWANDevice::Identity KVWWANDevice::identityOf(const platform::HwObjectPtr& object) {
    Identity identity;
    if (!object) return identity;
    auto number = [&](const char* key) -> std::int64_t {
        const auto value = platform::findProperty(*object, key);
        // Only an integer property counts; a missing one or one of another type gives 0.
        const auto* n = value ? std::get_if<std::int64_t>(&*value) : nullptr;
        return n != nullptr ? *n : 0;
    };
    identity.vendorID = number(platform::kVendorIDKey);
    identity.productID = number(platform::kProductIDKey);
    identity.rootPath = rootPathforObject(object);
    // Read from the object alone, while the vendor and product numbers are also searched for among
    // its parents.
    identity.calloutDevice = text(platform::propertyText(object->property(platform::kCalloutDeviceKey)));
    return identity;
}

KVWWANDevice::KVWWANDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                           KVWWANDeviceServices services)
    : services_(services),
      config_(std::move(configuration)),
      channel_(services_.scheduler, [this] { return sharedControlPort(); }) {
    const Identity identity = identityOf(object);
    name_ = identity.calloutDevice;
    vendorID_ = identity.vendorID;
    productID_ = identity.productID;
    rootPath_ = identity.rootPath;
    // A name in the configuration replaces the callout device path set above; an empty or non-text
    // one is passed over and the path stays.
    if (auto it = config_.find(kKVName); it != config_.end() && it->second.asString() && !it->second.asString()->empty())
        name_ = QString::fromStdString(*it->second.asString());
    // A value that can't be read as a boolean counts as false. Without the key the member keeps
    // its default.
    if (auto it = config_.find(kKVAutoselect); it != config_.end())
        isAutoSelectable_ = it->second.asBoolean().value_or(false);
    // Built before registration_, whose pinStatus callback goes through sim_. The callbacks given
    // to the collaborators hold a bare `this`, so the collaborators must not outlive the device.
    sim_ = new pn::SimProcedures(channel_, [this] { updateAfterPinProperties(); }, this);
    registration_ = new pn::RegistrationWatch(
        channel_, services_.defaults, services_.zone, services_.strings,
        {.vendorID = vendorID_,
         .name = [this] { return name_; },
         .pinStatus = [this] { return sim_->pinStatus(); },
         .technologyDecoders = [this] { return technologyDecoders(); },
         .readsZone = [this] { return isMultiZoneCapable() && isMultiZoneEnabled(); },
         .zoneRead = [this](const QString& zoneRaw, const QString& flags) { updateCurrentZone(zoneRaw, flags); },
         .registered = [this] { services_.center.post(kPNDeviceRegistered, platform::senderOf(this)); },
         .technologyToast =
             [this](const QString& message) {
                 services_.center.postSoon(kPNVislNotification, platform::senderOf(this),
                                           {{pn::kToastIdKey, kNetTechChangedToastId},
                                            {pn::kToastMessageKey, message},
                                            {pn::kToastTitleKey, services_.zone.appName}});
             }},
        this);
    simServices_ = new pn::SimServices(channel_, services_.defaults.boolean(kDebugFakePrepay).value_or(false),
                                       [this] { return getTheImsi(); }, this);
    messaging_ = new pn::MessagingService(channel_, this);
    forwardCollaboratorSignals();
    dialup_.setEndHandler([this](bool succeeded) { dialupAttemptEnded(succeeded); });
    // Built last, as it is handed the whole device. It gets the connection through a callback and
    // not as a value, since setConnectionRef() can replace connectionRef_ at any later time.
    dataSession_ = new KVDataSession(
        *this, {.scheduler = services_.scheduler,
                .center = &services_.center,
                .readCounters = {},
                .dialup = [this] { return KVDataSession::Dialup{usesPPPD(), connectionRef_}; }});
}

KVWWANDevice::~KVWWANDevice() {
    // Before the device's own parts go: the session reads the device.
    delete dataSession_;
    // Cleared so that whatever the steps below set off finds null and not a freed session.
    dataSession_ = nullptr;
    stopMaintenanceCycle();
    // A started connection outlives the device; it no longer reports here.
    if (connectionRef_) connectionRef_->setStatusCallback({});
    // A limitTimer of 0 stands for no timer. A pending one is cancelled so that it can't fire once
    // the device is gone.
    if (turnOffWait_ && turnOffWait_->limitTimer != 0) services_.scheduler.cancel(turnOffWait_->limitTimer);
    stopFollowingInterfaceLink();
    // The port's worker ends its command before the device goes.
    if (controlPort_) controlPort_->close();
    // Before the channel they use goes.
    delete messaging_;
    // Deleted by hand because the Qt parent would delete its children only in the base destructor,
    // after channel_ and the other members are already destroyed.
    delete simServices_;
    delete registration_;
    // Last of the collaborators, since registration_ reads the PIN status through it.
    delete sim_;
}

// Connects signal to signal, with no slot between, so a collaborator's change reaches the device's
// listeners without the device storing a copy.
void KVWWANDevice::forwardCollaboratorSignals() {
    connect(sim_, &pn::SimProcedures::pinStatusChanged, this, &KVWWANDevice::pinStatusChanged);
    connect(sim_, &pn::SimProcedures::pinEnabledStatusChanged, this, &KVWWANDevice::pinEnabledStatusChanged);
    connect(sim_, &pn::SimProcedures::isPinReadyChanged, this, &KVWWANDevice::isPinReadyChanged);
    connect(sim_, &pn::SimProcedures::isPinEnabledChanged, this, &KVWWANDevice::isPinEnabledChanged);

    using Watch = pn::RegistrationWatch;
    connect(registration_, &Watch::isRadioEnabledChanged, this, &KVWWANDevice::isRadioEnabledChanged);
    connect(registration_, &Watch::networkRegistrationStatusChanged, this,
            &KVWWANDevice::networkRegistrationStatusChanged);
    connect(registration_, &Watch::networkSelectionModeChanged, this, &KVWWANDevice::networkSelectionModeChanged);
    connect(registration_, &Watch::networkTechnologySelectionModeChanged, this,
            &KVWWANDevice::networkTechnologySelectionModeChanged);
    connect(registration_, &Watch::networkTechnologyChanged, this, &KVWWANDevice::networkTechnologyChanged);
    connect(registration_, &Watch::techLabelChanged, this, &KVWWANDevice::techLabelChanged);
    connect(registration_, &Watch::signalLevelChanged, this, &KVWWANDevice::signalLevelChanged);
    connect(registration_, &Watch::carrierNameChanged, this, &KVWWANDevice::carrierNameChanged);
    connect(registration_, &Watch::imsiChanged, this, &KVWWANDevice::imsiChanged);
    connect(registration_, &Watch::infoChanged, this, &KVWWANDevice::infoChanged);
    connect(registration_, &Watch::manufacAndModelChanged, this, &KVWWANDevice::manufacAndModelChanged);
    connect(registration_, &Watch::infoDictChanged, this, &KVWWANDevice::infoDictChanged);
    connect(registration_, &Watch::isRespondingChanged, this, &KVWWANDevice::isRespondingChanged);

    connect(simServices_, &pn::SimServices::isPrepaidChanged, this, &KVWWANDevice::isPrepaidChanged);
    connect(simServices_, &pn::SimServices::currentZoneChanged, this, &KVWWANDevice::currentZoneChanged);
    connect(simServices_, &pn::SimServices::isHomeZoneChanged, this, &KVWWANDevice::isHomeZoneChanged);
    // The second source of carrierNameChanged, beside registration_: a listener can't tell from
    // the signal which of the two changed the name.
    connect(simServices_, &pn::SimServices::carrierNameChanged, this, &KVWWANDevice::carrierNameChanged);
}

std::shared_ptr<KVDevicePort> KVWWANDevice::createPortForObject(const platform::HwObjectPtr& object) {
    auto ports = config_.find(kKVPorts);
    if (!object || ports == config_.end() || !ports->second.isArray()) return nullptr;
    const QString className = QString::fromStdString(object->className());
    // The first description that matches decides, so the order in the configuration counts: a
    // specific description has to stand before a broader one that would also fit.
    for (const plist::Value& description : *ports->second.asArray()) {
        if (!matches(description, object)) continue;
        const plist::Value* roleValue = description.find(kKVPortRole);
        const QString role = roleValue != nullptr && roleValue->asString()
                                 ? QString::fromStdString(*roleValue->asString())
                                 : QString();
        // An Ethernet interface becomes a LAN port known by its BSD name. Any other matching
        // object becomes a modem port, which takes both the callout and the TTY device path.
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
    // False therefore has two meanings for the caller: the object fits no description, or the port
    // was added and others are still awaited.
    return hasAllRequiredPorts();
}

void KVWWANDevice::addPort(std::shared_ptr<KVDevicePort> port, const QString& role) {
    // The combined role passes this test and the one for the data port below, so controlPort_ and
    // dataPort_ then hold the same object.
    if (role == KVControlPortRole || role == KVDataControlPortRole) {
        std::lock_guard lock(controlPortMutex_);
        // A port of another kind under a control role comes out of the cast as null, which also
        // drops the control port held before.
        controlPort_ = std::dynamic_pointer_cast<KVModemPort>(port);
    }
    if (role == KVDataPortRole || role == KVDataControlPortRole) dataPort_ = port;
    updateLinkStatus();
    // The pointer is moved from only here, after controlPort_ and dataPort_ have taken their
    // copies.
    ports_.push_back(std::move(port));
}

// Finds the port by device file, because the object that reports the removal is not kept with the
// port. The result is true even when no port matched.
bool KVWWANDevice::removePort(const platform::HwObjectPtr& object) {
    if (!object) return true;
    const bool network = object->className() == platform::kEthernetInterfaceClass;
    // An interface named en5 is looked up as "/dev/en5"; a serial port is looked up by its callout
    // path.
    const QString deviceFile =
        network ? QStringLiteral("/dev/") + text(platform::propertyText(object->property(platform::kBSDNameKey)))
                : text(platform::propertyText(object->property(platform::kCalloutDeviceKey)));
    for (const auto& port : ports_) {
        if (port->deviceFile() == deviceFile) {
            const auto held = port;  // removing it from the list must not end it mid-call
            removePort(held, held->role());
            // The loop has to end here: removePort() erases from ports_, which invalidates the
            // iterators the loop runs on.
            break;
        }
    }
    return true;
}

// Which port went makes no difference: the control port and the data port are both dropped.
void KVWWANDevice::removePort(const std::shared_ptr<KVDevicePort>&, const QString&) {
    // Whatever port goes, the modem is gone: nothing more is asked of it.
    stopMaintenanceCycle();
    ++turnOnGeneration_;
    sim_->stopPendingSteps();
    if (controlPort_) {
        controlPort_->close();
        // ports_ holds base pointers, so the control port is cast to one; the comparison is by
        // address and finds the same object.
        std::erase(ports_, std::static_pointer_cast<KVDevicePort>(controlPort_));
        // A read on the SMS worker keeps its own hold on the port and fails, as the port is closed.
        std::lock_guard lock(controlPortMutex_);
        // The lock covers the reset but not close(), so a worker that asks for the port meanwhile
        // does not wait for the closing.
        controlPort_.reset();
    }
    if (dataPort_) {
        // With the combined role this is the object already erased above; std::erase then finds
        // nothing and only the pointer is reset.
        std::erase(ports_, dataPort_);
        dataPort_.reset();
    }
    // An attempt on a modem that is gone can't succeed: it ends now, with
    // its connection stopped, before the device is dropped.
    dialup_.fail("the modem is gone");
}

// ---- Device control ----

std::shared_ptr<KVModemPort> KVWWANDevice::sharedControlPort() const {
    // The copy is made under the lock, so the caller has its own hold on the port before another
    // thread can reset controlPort_.
    std::lock_guard lock(controlPortMutex_);
    return controlPort_;
}

bool KVWWANDevice::isOpen() const { return channel_.isOpen(); }

bool KVWWANDevice::execute(const std::shared_ptr<KVATCommand>& command) { return channel_.execute(command); }

bool KVWWANDevice::activateDeviceControl() {
    if (!controlPort_ || !controlPort_->open()) return false;
    // The port has to be open by now, because the set-up goes through the channel, which refuses
    // commands on a closed port.
    if (!setupDevicePort()) {
        controlPort_->close();
        return false;
    }
    return true;
}

// Sends the configured lines in order, waiting for each, and then turns to the radio and the PIN.
// The result of a line is not looked at, so one that the modem refuses doesn't hold back the rest.
// Entries that are not text are skipped.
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
    // Having no control port counts as success, as there is nothing to close.
    return controlPort_ ? controlPort_->close() : true;
}

void KVWWANDevice::hibernate() {
    if (!controlPort_) return;
    // False marks the modem as asleep, which is what CommandChannel::isAwake() reads. It is set
    // while the port is still open, so nobody who asks first is sent to a port about to close;
    // wake() goes in the opposite order.
    controlPort_->setHibernation(false);
    controlPort_->close();
}

void KVWWANDevice::wake() {
    // Done before the port is looked at, so the mark is cleared even for a device that has no
    // control port at the moment.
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
    // The old connection may live on elsewhere, so its callback is emptied first; otherwise its
    // status would be mixed with that of the new one.
    if (connectionRef_) connectionRef_->setStatusCallback({});
    connectionRef_ = std::move(connection);
    if (connectionRef_) {
        // The connection can outlive the device. QPointer turns null when the device is destroyed,
        // so a late callback does nothing.
        const QPointer<KVWWANDevice> self(this);
        connectionRef_->setStatusCallback([self](platform::NetConnectionStatus status) {
            if (self) self->connectionStatusChanged(status);
        });
    }
    if (!connectionRef_) {
        // Without a connection there is no status to read, and no link.
        change(lastConnectionStatus_, static_cast<int>(platform::NetConnectionStatus::Invalid),
               &KVWWANDevice::lastConnectionStatusChanged);
        // Both values are reset here because updateLinkStatus() returns at once without a
        // connection and would leave the old ones standing.
        change(hasActiveLink_, false, &KVWWANDevice::hasActiveLinkChanged);
        return;
    }
    // Takes over the new connection's present status without waiting for its first callback.
    updateLinkStatus();
}

void KVWWANDevice::updateLinkStatus() {
    if (!connectionRef_) return;
    const int status = static_cast<int>(connectionRef_->status());
    // An unchanged status ends the call before hasActiveLink_ is looked at, so a link state given
    // through setLinkState() stays until the connection reports a different status.
    if (status == lastConnectionStatus_) return;
    LC_LOG_VERBOSE("Connection status changed ... %d", status);
    change(lastConnectionStatus_, status, &KVWWANDevice::lastConnectionStatusChanged);
    // Only Connected counts as a link; every other status, Invalid included, gives false.
    change(hasActiveLink_, status == static_cast<int>(platform::NetConnectionStatus::Connected),
           &KVWWANDevice::hasActiveLinkChanged);
}

// Takes both values as given and asks no connection, so the caller has to pass a status and a link
// flag that agree.
void KVWWANDevice::setLinkState(int status, bool active) {
    change(lastConnectionStatus_, status, &KVWWANDevice::lastConnectionStatusChanged);
    change(hasActiveLink_, active, &KVWWANDevice::hasActiveLinkChanged);
}

bool KVWWANDevice::usesPPPD() const {
    // Without a data port the answer is true; only a data port on an Ethernet interface gives
    // false.
    return !dataPort_ || dataPort_->technology() != QLatin1String(platform::kEthernetInterfaceClass);
}

// ---- KVNetworkDevice ----

bool KVWWANDevice::containsInterfaceNamed(const QString& interfaceName) const {
    // interfaceName() is empty without a data port, so an empty argument would match such a device
    // if it were not refused first.
    return !interfaceName.isEmpty() && interfaceName == this->interfaceName();
}

void KVWWANDevice::setName(const QString& name) { change(name_, name, &KVWWANDevice::nameChanged); }

QString KVWWANDevice::deviceFile() const { return dataPort_ ? dataPort_->deviceFile() : QString(); }

QString KVWWANDevice::interfaceName() const { return dataPort_ ? dataPort_->interfaceName() : QString(); }

// ---- Texts ----

QString KVWWANDevice::localized(const QString& key) const {
    // Tables given with the services come first; the shared ones serve only when none were given.
    const pn::StringsTables& tables = services_.strings ? *services_.strings : pn::StringsTables::shared();
    return tables.localizedString(key);
}

QString KVWWANDevice::localizedOrEmpty(const QString& key) const {
    const pn::StringsTables& tables = services_.strings ? *services_.strings : pn::StringsTables::shared();
    // A key that the default table lacks gives an empty text, which the caller can test for.
    return tables.lookup(QString(pn::StringsTables::kDefaultTable), key).value_or(QString());
}
