// The network manager's devices, the primary interface, the service order
// and the priority questions answered from it.

#include "PultaroApp/connection/manager/KVNetworkManager.h"

#include <QPointer>
#include <algorithm>

#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"
#include "sysconfig/UnixIO.h"
#include "sysconfig/VantrelRequest.h"

namespace {

// An order entry with this key names a technology's place instead of a service or link; it is the
// tool's own key, so both sides agree on it.
const QString kOrderPlaceKey = QString::fromLatin1(sysconfig::toolrequest::kPlaceTechnologyKey);

QString deviceNames(const std::vector<KVNetworkDevice*>& devices) {
    QStringList names;
    for (const KVNetworkDevice* device : devices) names << device->name();
    return QStringLiteral("(%1)").arg(names.join(QStringLiteral(", ")));
}

}  // namespace

KVNetworkManager::KVNetworkManager(KVDeviceManager& deviceManager, KVNetworkManagerServices services,
                                   QObject* parent)
    : QObject(parent), deviceManager_(deviceManager), services_(std::move(services)) {
    deviceManager_.setDelegate(this);
    // The links without a service follow the devices the watchers find.
    connect(&deviceManager_, &KVDeviceManager::devicesChanged, this,
            &KVNetworkManager::updateOrderedInterfaces);
    // Watching begins before the state is first read, so a change between the two steps is still
    // reported. The state read next is what isRealCallback compares later callbacks with.
    startPrimaryInterfaceMonitoring();
    if (services_.networkState) lastIPStatus_ = services_.networkState->globalIPv4State();
    updatePrimaryInterface();
    updateOrderedInterfaces();
    prioritizedDevices();
}

KVNetworkManager::~KVNetworkManager() {
    stopPrimaryInterfaceMonitoring();
    services_.scheduler.cancel(wifiSearchTimer_);
    // Another delegate may have been set since; only this manager's own registration is withdrawn.
    if (deviceManager_.delegate() == this) deviceManager_.setDelegate(nullptr);
}

QVariant KVNetworkManager::deviceValue(KVNetworkDevice* device) {
    return QVariant::fromValue(static_cast<QObject*>(device));
}

// Turns a bare address into an owning pointer without dereferencing it, so a stale address gives
// null or whatever listed device now has it. The slots are searched as well, because they can hold
// a device that is not in the list.
KVNetworkDevicePtr KVNetworkManager::listedDevice(const QObject* device) const {
    if (device == nullptr) return nullptr;
    for (const KVNetworkDevicePtr& listed : deviceManager_.devices()) {
        if (listed.get() == device) return listed;
    }
    for (const KVNetworkDevicePtr* slot : {&wwanDevice_, &wifiDevice_, &lanDevice_}) {
        if (slot->get() == device) return *slot;
    }
    return nullptr;
}

KVNetworkDevicePtr KVNetworkManager::deviceOfRequest(const QVariantMap& request) const {
    // Only the address is compared: the object may be gone.
    return listedDevice(request.value(pn::request::key(pn::request::kDeviceKey)).value<QObject*>());
}

// ---- Devices ----

void KVNetworkManager::deviceManagerDidAddDevice(const platform::Notification& notification) {
    // The device manager lists a device before it sends this notification, so the lookup finds it.
    KVNetworkDevicePtr device = listedDevice(notification.userInfo.value(KVDeviceManager::KVDeviceKey).value<QObject*>());
    if (!device || delegate_ == nullptr) return;
    const QString technology = device->technology();
    if (technology == KVWWANTechnology) {
        // The delegate is given the slot's present device, which may be null, and the new one.
        // When it declines, the slot stays as it was and the new device remains only in the device
        // manager's list.
        if (!delegate_->shouldChangeWWANDevice(*this, wwanDevice_.get(), *device)) return;
        setWWANSlot(std::move(device));
    } else if (technology == KVLANTechnology) {
        if (!delegate_->shouldChangeLANDevice(*this, lanDevice_.get(), *device)) return;
        setLANSlot(std::move(device));
    } else if (technology == KVWIFITechnology) {
        if (!delegate_->shouldChangeWIFIDevice(*this, wifiDevice_.get(), *device)) return;
        setWiFiSlot(std::move(device));
    } else {
        return;
    }
    // The new device may own the interface the system already uses as primary, in which case no
    // further system change would announce it.
    updatePrimaryInterface();
}

void KVNetworkManager::deviceManagerWillRemoveDevice(const platform::Notification& notification) {
    LC_LOG_VERBOSE("NM Device removed");
    const QObject* removed = notification.userInfo.value(KVDeviceManager::KVDeviceKey).value<QObject*>();
    // The device is still listed at this point, but the slot lets go of it now so that listeners
    // stop using it before it leaves.
    if (wwanDevice_.get() == removed) {
        setWWANSlot(nullptr);
    } else if (wifiDevice_.get() == removed) {
        setWiFiSlot(nullptr);
    } else if (lanDevice_.get() == removed) {
        setLANSlot(nullptr);
    }
    // A device on its way out can't stay primary until the system says so:
    // it may be gone by then.
    if (primaryDevice_ == removed) setPrimaryDevice(nullptr);
    // Three cases: no attempt is waiting and the connecting state is cleared; an attempt on
    // another device continues untouched; or the attempt was on this device and has to be failed
    // below.
    if (!awaited_ || awaited_->device != removed) {
        // An attempt on another device goes on; otherwise whatever the
        // removed device carried is over.
        if (!awaited_) {
            setConnecting(false);
            setConnectingTechnology(QString());
        }
        return;
    }
    // The device of the attempt under way is gone: its callback will not
    // come. The later requests of the list on it are dropped, and the
    // attempt fails as if the device had said so.
    const QVariantMap request = awaited_->request;
    // The request was copied first because this reset destroys the attempt that holds it.
    awaited_.reset();
    if (orderedProfiles_.isEmpty()) {
        failSingleAttempt(request, std::nullopt);
        return;
    }
    // Goes backwards so that a removal does not shift entries still to be tested, and stops above
    // orderNumber_ so the current request keeps its index. With four requests and orderNumber_ 1,
    // it tests 3, then 2.
    for (qsizetype i = orderedProfiles_.size() - 1; i > orderNumber_; --i) {
        if (orderedProfiles_[i].value(pn::request::key(pn::request::kDeviceKey)).value<QObject*>() == removed)
            orderedProfiles_.removeAt(i);
    }
    failOrderedRequest(request, std::nullopt);
}

void KVNetworkManager::setWWANSlot(KVNetworkDevicePtr device) {
    if (device == wwanDevice_) return;
    // The modem view is taken before the device is moved from, and both are replaced before the
    // signal, so listeners see a matching pair.
    wwanModem_ = modemViewOf(device);
    wwanDevice_ = std::move(device);
    emit wwanDeviceChanged();
}

void KVNetworkManager::setLANSlot(KVNetworkDevicePtr device) {
    if (device == lanDevice_) return;
    lanDevice_ = std::move(device);
    emit lanDeviceChanged();
}

void KVNetworkManager::setWiFiSlot(KVNetworkDevicePtr device) {
    if (device == wifiDevice_) return;
    // Null for an empty slot or a device without the Wi-Fi interface, so callers test wifi_ as
    // well as wifiDevice_. It points into the device the slot holds and must be replaced along
    // with it.
    wifi_ = dynamic_cast<KVNetworkManagerWiFi*>(device.get());
    wifiDevice_ = std::move(device);
    emit wifiDeviceChanged();
}

void KVNetworkManager::setPrimaryDevice(KVNetworkDevice* device) {
    if (device == primaryDevice_) return;
    // Set from the slots' plain pointers, so it must be cleared before its device goes, as
    // deviceManagerWillRemoveDevice does.
    primaryDevice_ = device;
    emit primaryDeviceChanged();
}

void KVNetworkManager::postPrimaryDeviceChanged(KVNetworkDevice* device) {
    // The device itself is the sender, or an empty value when there is none. Unlike the signal in
    // setPrimaryDevice, this goes out even when the primary device is the same as before.
    services_.center.post(KVNetworkPrimaryDeviceChanged,
                          device ? platform::senderOf(device) : QVariant());
}

// ---- Primary interface ----

bool KVNetworkManager::startPrimaryInterfaceMonitoring() {
    if (monitoring_) return true;
    if (services_.networkState == nullptr) {
        LC_LOG_ERROR("unable to establish configd session.");
        return false;
    }
    // The callback holds a guarded pointer because it could still arrive once the manager has been
    // destroyed.
    QPointer<KVNetworkManager> self(this);
    monitoring_ = services_.networkState->startWatching([self](const QStringList& changedKeys) {
        if (!self) return;
        // The primary interface is worked out again only for a real change, but the ordered
        // interfaces after every callback, as they depend on the services and not just on the IPv4
        // state.
        if (self->isRealCallback(changedKeys)) self->updatePrimaryInterface();
        self->updateOrderedInterfaces();
    });
    if (!monitoring_) LC_LOG_ERROR("unable to get notification keys run loop source.");
    return monitoring_;
}

void KVNetworkManager::stopPrimaryInterfaceMonitoring() {
    if (!monitoring_) return;
    services_.networkState->stopWatching();
    monitoring_ = false;
}

// Filters repeated callbacks by remembering the last IPv4 state. When the state disappears, the
// first callback answers true and clears the memory, and a second one answers false.
bool KVNetworkManager::isRealCallback(const QStringList& changedKeys) {
    const std::optional<QVariantMap> state =
        services_.networkState ? services_.networkState->globalIPv4State() : std::nullopt;
    if (!state) {
        if (!lastIPStatus_) return false;
        lastIPStatus_.reset();
        return true;
    }
    // Ignored only if the global IPv4 key is the sole change and its content is the same; with
    // another key in the list the callback counts as real even for an equal state.
    if (changedKeys == QStringList{KVGlobalIPStatuskey} && lastIPStatus_ == state) return false;
    lastIPStatus_ = state;
    return true;
}

// Finds the interface behind the system's primary service and matches it against the modem, cable
// and Wi-Fi slots in that order. Without an IPv4 state or an interface for the service there is no
// primary device.
void KVNetworkManager::updatePrimaryInterface() {
    notifiedWiFiMorePriority_ = false;
    const std::optional<QVariantMap> state =
        services_.networkState ? services_.networkState->globalIPv4State() : std::nullopt;
    if (!state) {
        setPrimaryDevice(nullptr);
        postPrimaryDeviceChanged(nullptr);
        return;
    }
    const QString service = state->value(KVPrimaryServiceKey).toString();
    const std::optional<QVariantMap> entity = services_.networkState->serviceInterface(service);
    if (!entity) {
        setPrimaryDevice(nullptr);
        postPrimaryDeviceChanged(nullptr);
        return;
    }
    QString interfaceName = entity->value(KVDeviceNameKey).toString();
    // The service's own device name comes first. If its entity has no such key and the state's
    // primary interface is ppp0, then ppp0 is looked for.
    if (!entity->contains(KVDeviceNameKey)) interfaceName = state->value(KVPrimaryInterfaceKey).toString();

    if (wwanDevice_ && wwanDevice_->containsInterfaceNamed(interfaceName)) {
        setPrimaryDevice(wwanDevice_.get());
        postPrimaryDeviceChanged(wwanDevice_.get());
        if (isWiFimorePriorityThanWWAN()) reloadWiFiNetworks();
        return;
    }
    // Done before the name is compared, so a cable device that takes the slot here can be
    // recognised as primary just below. A slot device with an active link is left in place.
    if (!lanDevice_ || !lanDevice_->hasActiveLink()) {
        // Another Ethernet device with a link takes the place, without asking.
        for (const KVNetworkDevicePtr& device : deviceManager_.devices()) {
            if (device->technology() == KVLANTechnology && device->hasActiveLink()) {
                setLANSlot(device);
                break;
            }
        }
    }
    if (lanDevice_ && lanDevice_->containsInterfaceNamed(interfaceName)) {
        setPrimaryDevice(lanDevice_.get());
        postPrimaryDeviceChanged(lanDevice_.get());
        return;
    }
    if (wifiDevice_ && wifiDevice_->containsInterfaceNamed(interfaceName)) {
        // Refreshed before the primary device is announced, so listeners do not read the name of
        // the previous network.
        if (wifi_) wifi_->updateSSID();
        setPrimaryDevice(wifiDevice_.get());
        postPrimaryDeviceChanged(wifiDevice_.get());
        reloadWiFiNetworks();
        return;
    }
    // Reached when the interface belongs to none of the three slots, such as one made by other
    // software.
    setPrimaryDevice(nullptr);
}

// ---- Service order ----

std::vector<std::pair<QString, QVariantMap>> KVNetworkManager::serviceInterfaces() const {
    // An entry with an empty service ID marks mobile broadband's place and carries no interface;
    // callers have to test for it before using the entity.
    std::vector<std::pair<QString, QVariantMap>> entities;
    if (services_.networkState == nullptr) return entities;
    const QStringList order = services_.networkState->serviceOrder();
    const std::optional<qsizetype> place = services_.networkState->mobileBroadbandPlace();
    // Runs one step past the last service because the place may be at the end. For services A and
    // B, place 1 gives A, marker, B and place 2 gives A, B, marker. A service without an interface
    // is left out, but still counts towards the index.
    for (qsizetype index = 0; index <= order.size(); ++index) {
        if (place == index) entities.emplace_back(QString(), QVariantMap());
        if (index == order.size()) break;
        if (std::optional<QVariantMap> entity = services_.networkState->serviceInterface(order[index]))
            entities.emplace_back(order[index], std::move(*entity));
    }
    return entities;
}

void KVNetworkManager::updateOrderedInterfaces() {
    QVariantList ordered;
    QStringList served;
    for (auto& [serviceID, entity] : serviceInterfaces()) {
        if (serviceID.isEmpty()) {
            // The marker becomes an entry with a technology alone, so it has neither a service ID
            // nor a device name.
            ordered.append(QVariantMap{{QStringLiteral("technology"), KVWWANTechnology}});
            continue;
        }
        QVariantMap entry = entity;
        entry.insert(QStringLiteral("serviceID"), serviceID);
        entry.insert(QStringLiteral("technology"), technologyForInterface(entity));
        ordered.append(entry);
        served << entity.value(KVDeviceNameKey).toString();
    }
    // A machine's cable or Wi-Fi is part of the priority before the system
    // has a service for it: the helper makes one when an order places it.
    for (const KVNetworkDevicePtr& device : deviceManager_.devices()) {
        const QString technology = device->technology();
        const QString name = device->interfaceName();
        // Modems are not added here; their place comes from a service or the marker. The names in
        // `served` keep a device from appearing twice, whether a service or an earlier device
        // brought the name.
        if ((technology != KVLANTechnology && technology != KVWIFITechnology) || name.isEmpty() ||
            served.contains(name))
            continue;
        served << name;
        // The hardware value is the one technologyForInterface would map back to the same
        // technology. There is no service ID, since no service exists yet.
        ordered.append(
            QVariantMap{{KVDeviceNameKey, name},
                        {KVHardwareKey, technology == KVWIFITechnology ? QStringLiteral("AirPort")
                                                                       : QStringLiteral("Ethernet")},
                        {QStringLiteral("technology"), technology}});
    }
    // This runs after every network callback, so the comparison spares listeners a signal when
    // nothing differs.
    if (ordered == orderedInterfaces_) return;
    orderedInterfaces_ = ordered;
    emit orderedInterfacesChanged();
}

QString KVNetworkManager::technologyForInterface(const QVariantMap& interfaceEntity) {
    const QString userDefinedName = interfaceEntity.value(KVUserDefinedNameKey).toString();
    const QString hardware = interfaceEntity.value(KVHardwareKey).toString();
    // Names are tested before hardware because they are more specific: an interface named
    // "MBBEthernet" with "Ethernet" hardware counts as a modem, not as a cable.
    if (userDefinedName == QLatin1String("Bluetooth DUN") || userDefinedName == QLatin1String("Bluetooth PAN"))
        return KVBluetoothTechnology;
    if (userDefinedName == QLatin1String("FireWire")) return KVFireWireTechnology;
    if (userDefinedName == QLatin1String("MBBEthernet") || userDefinedName == QLatin1String("direct IP"))
        return KVWWANTechnology;
    if (userDefinedName.startsWith(QLatin1String("Corvent Wireless Modem"))) return KVWWANTechnology;
    if (hardware == QLatin1String("AirPort")) return KVWIFITechnology;
    if (hardware == QLatin1String("Modem")) return KVWWANTechnology;
    if (hardware == QLatin1String("Ethernet")) return KVLANTechnology;
    // Hardware that matches nothing above is treated as a modem.
    return KVWWANTechnology;
}

// Takes three kinds of entry: a map with the place key for a technology, another map for a link
// known by its device name, and anything else as plain text. Their order in the list is kept in
// the request.
bool KVNetworkManager::changeServiceOrder(const QVariantList& serviceOrder, std::int32_t* status) {
    plist::Array order;
    QStringList logged;
    for (const QVariant& entry : serviceOrder) {
        const QVariantMap map = entry.toMap();
        if (entry.typeId() == QMetaType::QVariantMap && map.contains(kOrderPlaceKey)) {
            const QString technology = map.value(kOrderPlaceKey).toString();
            order.emplace_back(plist::Dictionary{
                {sysconfig::toolrequest::kPlaceTechnologyKey, plist::Value(technology.toStdString())}});
            logged << technology;
        } else if (entry.typeId() == QMetaType::QVariantMap) {
            const QString deviceName = map.value(KVDeviceNameKey).toString();
            order.emplace_back(plist::Dictionary{
                {sysconfig::toolrequest::kLinkDeviceNameKey, plist::Value(deviceName.toStdString())}});
            logged << deviceName;
        } else {
            order.emplace_back(entry.toString().toStdString());
            logged << entry.toString();
        }
    }
    const plist::Dictionary request{{"cmd", plist::Value("changeServiceOrder")},
                                    {"ServiceOrder", plist::Value(std::move(order))}};
    LC_LOG_VERBOSE("New Order --------> %s", qUtf8Printable(logged.join(QStringLiteral(", "))));
    // Writing to a tool that has already exited would raise SIGPIPE and end this process. If the
    // signal cannot be ignored, the tool is not run and that failure is the answer.
    std::int32_t answer = sysconfig::UnixIOIgnoreSIGPIPE();
    if (answer == 0)
        answer = services_.runHelperTool ? services_.runHelperTool(request) : pn::runInHelperTool(request);
    // Filled on success too, with 0; callers that need only the result may pass null.
    if (status) *status = answer;
    if (answer != 0) {
        LC_LOG_ERROR("Error tool %d", answer);
        return false;
    }
    LC_LOG_VERBOSE("TOOL RUN OK");
    // Comes only after success, before the caller learns of it; a failed run returns without the
    // pause.
    services_.scheduler.pause(kServiceOrderChangePause);
    return true;
}

// ---- Priority ----

std::vector<KVNetworkDevice*> KVNetworkManager::prioritizedDevices() const {
    std::vector<KVNetworkDevice*> devices;
    bool orderNamesModem = false;
    // With Wi-Fi, marker, cable in the order, this becomes 1 and the modem is inserted between the
    // two. Without a marker it stays 0 and the modem comes first.
    std::size_t modemPlace = 0;  // before the devices of the services ahead of mobile broadband's place
    for (const auto& [serviceID, entity] : serviceInterfaces()) {
        if (serviceID.isEmpty()) {
            modemPlace = devices.size();
            continue;
        }
        const QString name = entity.value(KVDeviceNameKey).toString();
        // Only the devices in the three slots can appear in the result; a service on another
        // interface is passed over.
        if (wifiDevice_ && wifiDevice_->interfaceName() == name) {
            devices.push_back(wifiDevice_.get());
        } else if (lanDevice_ && lanDevice_->interfaceName() == name) {
            devices.push_back(lanDevice_.get());
        } else if (wwanDevice_ && wwanDevice_->interfaceName() == name) {
            devices.push_back(wwanDevice_.get());
            // A service that names the modem's interface settles its place, and the marker is then
            // ignored.
            orderNamesModem = true;
        }
    }
    if (wwanDevice_ && !orderNamesModem)
        devices.insert(devices.begin() + static_cast<std::ptrdiff_t>(modemPlace), wwanDevice_.get());
    LC_LOG_VERBOSE("Prioritized services %s", qUtf8Printable(deviceNames(devices)));
    return devices;
}

QString KVNetworkManager::firstTechnologyUsingPriority() const {
    const std::vector<KVNetworkDevice*> devices = prioritizedDevices();
    // A single device gives no order to go by: the answer is Wi-Fi when its slot is filled and
    // otherwise the modem, even if the one device is a cable.
    if (devices.size() < 2) return wifiDevice_ ? KVWIFITechnology : KVWWANTechnology;
    return devices.front()->technology();
}

// Whichever of the two technologies comes first in the order decides. If neither appears, the
// modem is taken to win.
bool KVNetworkManager::isWWANmorePriorityThan(const QString& technology) const {
    for (const KVNetworkDevice* device : prioritizedDevices()) {
        if (device->technology() == KVWWANTechnology) return true;
        if (device->technology() == technology) return false;
    }
    return true;
}

bool KVNetworkManager::isWiFimorePriorityThan(const QString& technology) const {
    if (!wifiDevice_) return false;
    for (const KVNetworkDevice* device : prioritizedDevices()) {
        if (device->technology() == KVWIFITechnology) return true;
        if (device->technology() != technology) continue;
        // A modem counts against Wi-Fi only when it is the one in the slot, compared by name;
        // another one is passed over and the search goes on.
        const bool anotherModem = technology == KVWWANTechnology &&
                                  (!wwanDevice_ || device->name() != wwanDevice_->name());
        if (!anotherModem) return false;
    }
    // Neither technology settled it, so Wi-Fi, which is known to be present here, wins.
    return true;
}

bool KVNetworkManager::isWiFimorePriorityThanWWAN() const {
    // Stricter than isWiFimorePriorityThan: Wi-Fi must also be active, not merely present.
    if (!wifiDevice_ || wifi_ == nullptr || !wifi_->isActiveAirport()) return false;
    const std::vector<KVNetworkDevice*> devices = prioritizedDevices();
    if (devices.empty()) return true;
    bool passedOtherModem = false;
    for (const KVNetworkDevice* device : devices) {
        if (device->technology() == KVWIFITechnology) return true;
        if (device->technology() != KVWWANTechnology) continue;
        if (wwanDevice_ && device->name() == wwanDevice_->name()) return false;
        passedOtherModem = true;
    }
    // Reached when neither Wi-Fi nor the slot's modem is in the order; a cable alone, for
    // instance, gives false.
    return passedOtherModem;
}

// Goes by the services directly instead of prioritizedDevices, so it can also compare devices that
// are not in a slot. Either argument may be null, and the answer is null when no service uses the
// interface of either.
KVNetworkDevice* KVNetworkManager::highestPriorityDeviceAmong(KVNetworkDevice* first,
                                                              KVNetworkDevice* second) const {
    for (const auto& [serviceID, entity] : serviceInterfaces()) {
        // The marker names no interface; its empty name could otherwise match a device that has
        // none.
        if (serviceID.isEmpty()) continue;
        const QString name = entity.value(KVDeviceNameKey).toString();
        if (first && first->interfaceName() == name) return first;
        if (second && second->interfaceName() == name) return second;
    }
    return nullptr;
}

// ---- State ----

void KVNetworkManager::setConnecting(bool connecting) {
    // As in the setters below, an unchanged value returns early, so callers can set the state on
    // any path without sending needless signals.
    if (connecting == connecting_) return;
    connecting_ = connecting;
    emit connectingChanged();
}

void KVNetworkManager::setConnectingTechnology(const QString& technology) {
    if (technology == connectingTechnology_) return;
    connectingTechnology_ = technology;
    emit connectingTechnologyChanged();
}

void KVNetworkManager::setActualProfile(const QString& name) {
    if (name == actualProfile_) return;
    actualProfile_ = name;
    emit actualProfileChanged();
}

void KVNetworkManager::setSearchingWiFi(bool searching) {
    if (searching == searchingWiFi_) return;
    searchingWiFi_ = searching;
    emit searchingWiFiChanged();
}

void KVNetworkManager::post(const QString& name, const QVariantMap& userInfo) {
    // Sent in the manager's own name, unlike postPrimaryDeviceChanged, where the device is the
    // sender.
    services_.center.post(name, platform::senderOf(this), userInfo);
}
