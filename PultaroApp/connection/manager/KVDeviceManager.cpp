/*
 * Follows hardware on a background thread, offers serial and Ethernet objects to the device
 * factories and keeps the resulting devices in a list that changes on the main thread. The loop
 * first goes through the hardware already present, then waits for registry events or the stop
 * signal. Devices added before that first pass is done wait in pendingDevices_, which
 * pendingMutex_ guards together with the active flag. Each addition or removal is told to the
 * delegate and the notification center, before and after the list changes.
 */
#include "PultaroApp/connection/manager/KVDeviceManager.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "PultaroApp/connection/devices/KVLANDeviceFactory.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Scheduler.h"

namespace {

// Applied both to the hardware present at the start and to later events, so the factories see the
// same classes either way.
bool isMatchedClass(const std::string& className) {
    return className == platform::kSerialClientClass || className == platform::kEthernetInterfaceClass;
}

}  // namespace

// The constructing thread is remembered as the main thread, and devices made in the background are
// moved to it; the manager must therefore be created there.
KVDeviceManager::KVDeviceManager(std::shared_ptr<platform::HardwareRegistry> registry,
                                 platform::Scheduler& scheduler, platform::NotificationCenter& center,
                                 KVWWANDeviceServices modemServices, const QString& deviceTablePath,
                                 std::shared_ptr<platform::DynamicStore> dynamicStore,
                                 KVWIFIDeviceFactoryServices wifiServices)
    : registry_(std::move(registry)),
      scheduler_(scheduler),
      center_(center),
      mainThread_(QThread::currentThread()) {
    loadDeviceFactories(modemServices, deviceTablePath, std::move(dynamicStore), std::move(wifiServices));
    LC_LOG_VERBOSE("Loaded factories %s", factoryNames().join(QStringLiteral(", ")).toUtf8().constData());
}

KVDeviceManager::~KVDeviceManager() {
    // The loop uses the factories, so its thread must have ended before they are destroyed.
    stopHardwareMonitoring();
    // Factories before the list: a factory's pending devices never reached it.
    factories_.clear();
}

void KVDeviceManager::loadDeviceFactories(KVWWANDeviceServices modemServices, const QString& deviceTablePath,
                                          std::shared_ptr<platform::DynamicStore> dynamicStore,
                                          KVWIFIDeviceFactoryServices wifiServices) {
    // The order matters twice: wwanFactory() takes the first entry, and an object goes to the
    // first factory that accepts it.
    factories_.push_back(
        std::make_unique<KVWWANDeviceFactory>(*this, deviceTablePath, modemServices));
    factories_.push_back(std::make_unique<KVWIFIDeviceFactory>(*this, std::move(wifiServices)));
    factories_.push_back(std::make_unique<KVLANDeviceFactory>(*this, std::move(dynamicStore), deviceTablePath, scheduler_));
}

QStringList KVDeviceManager::factoryNames() const {
    QStringList names;
    for (const auto& factory : factories_) names << factory->name();
    return names;
}

KVWWANDeviceFactory* KVDeviceManager::wwanFactory() const {
    return dynamic_cast<KVWWANDeviceFactory*>(factories_.front().get());
}

void KVDeviceManager::startHardwareMonitoring() {
    // A loop that ended by itself after a failed wait still leaves the thread joinable, so
    // monitoring can start again only after a stop.
    if (thread_.joinable()) return;
    LC_LOG_VERBOSE("Starting backgorund thread ..");
    // Flag and signal are reset before the thread exists, so that what the previous stop left
    // behind cannot end or wake the new loop.
    stopBackgroundThread_ = false;
    stopSignal_.clear();
    thread_ = std::thread([this] { doLoop(); });
}

void KVDeviceManager::stopHardwareMonitoring() {
    if (!thread_.joinable()) return;
    LC_LOG_VERBOSE("Stoping ...");
    // The flag is set before the signal: a loop woken the other way round could still read false
    // and go back to waiting. The join then blocks until the loop has unregistered, so a stop must
    // not come from the background thread itself.
    stopBackgroundThread_ = true;
    stopSignal_.signal();
    thread_.join();
}

void KVDeviceManager::doLoop() {
    registerForHardwareNotification();
    int failedWaits = 0;
    while (!stopBackgroundThread_) {
        // A negative descriptor is ignored by poll, so a registry without events leaves the loop
        // waiting for the stop signal alone. The -1 means no timeout.
        pollfd waits[2] = {{registry_->eventDescriptor(), POLLIN, 0}, {stopSignal_.descriptor(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            LC_LOG_ERROR("Device discovery can't wait for hardware events (errno %d)", errno);
            break;
        }
        if (stopBackgroundThread_) break;
        // An error on the events (a receive buffer that overflowed) is cleared
        // by taking them; one that stays means they are gone.
        failedWaits = (waits[0].revents & POLLERR) && !(waits[0].revents & POLLIN) ? failedWaits + 1 : 0;
        // Three error wakes in a row without data are tolerated and the fourth gives up; any other
        // wake sets the count back to 0. POLLNVAL, a descriptor that is not open, gives up at
        // once.
        if ((waits[0].revents & POLLNVAL) || failedWaits > 3) {
            // The registry's events are gone; only a stop can end the wait now.
            LC_LOG_ERROR("Device discovery lost the hardware events");
            // The events' descriptor is left out of this wait, since in its broken state it would
            // make poll return at once, over and over.
            pollfd stop{stopSignal_.descriptor(), POLLIN, 0};
            while (!stopBackgroundThread_ && ::poll(&stop, 1, -1) < 0 && errno == EINTR) {
            }
            break;
        }
        if (!(waits[0].revents & (POLLIN | POLLERR))) continue;
        for (const platform::HwEvent& event : registry_->takeEvents()) {
            if (!isMatchedClass(event.object->className())) continue;
            if (event.kind == platform::HwEvent::Kind::Arrival) {
                LC_LOG_VERBOSE("HW Insertion callback");
                handleHardwareInsertion(event.object);
            } else {
                LC_LOG_VERBOSE("HW Removal callback");
                handleHardwareRemoval(event.object);
            }
        }
    }
    LC_LOG_VERBOSE("Loop ended");
    unregisterForHardwareNotification();
}

void KVDeviceManager::registerForHardwareNotification() {
    const std::vector<platform::HwObjectPtr> present = registry_->startWatching();
    // Hardware that went while nobody watched is removed before the rest is
    // looked at again.
    std::vector<platform::HwObjectPtr> gone;
    // handedObjects_ outlives a stop, which is how a restart notices what was unplugged in
    // between. The lost objects are collected first because handleHardwareRemoval erases from this
    // map, which must not happen during the iteration.
    for (const auto& handed : handedObjects_) {
        const bool stillThere = std::any_of(present.begin(), present.end(),
                                            [&](const auto& p) { return p->path() == handed.first; });
        if (!stillThere) gone.push_back(handed.second);
    }
    for (const platform::HwObjectPtr& object : gone) handleHardwareRemoval(object);
    // After a restart, objects handed over earlier are offered to the factories once more, and the
    // map then keeps the newer object for the path.
    for (const platform::HwObjectPtr& object : present) {
        if (isMatchedClass(object->className())) handleHardwareInsertion(object);
    }
    if (registry_->eventDescriptor() < 0)
        LC_LOG_ERROR("Device discovery can't follow hardware arrivals and removals: only what was present is known");
    {
        std::lock_guard lock(pendingMutex_);
        // Must be set before the pending devices are released: addDevice would otherwise put them
        // straight back among the pending ones.
        areHardwareNotificationsActive_ = true;
    }
    addPendingDevices();
    toMainThread([](KVDeviceManager& self) { emit self.hardwareMonitoringStarted(); });
}

void KVDeviceManager::addPendingDevices() {
    std::vector<KVNetworkDevicePtr> pending;
    {
        // Only the swap is done under the lock, because addDevice takes the same mutex for each
        // device.
        std::lock_guard lock(pendingMutex_);
        pending.swap(pendingDevices_);
    }
    for (auto& device : pending) addDevice(std::move(device));
}

void KVDeviceManager::unregisterForHardwareNotification() {
    registry_->stopWatching();
    std::lock_guard lock(pendingMutex_);
    // From here on new devices are held back again until the next start; the list and
    // handedObjects_ stay as they are.
    areHardwareNotificationsActive_ = false;
}

void KVDeviceManager::handleHardwareInsertion(const platform::HwObjectPtr& object) {
    LC_LOG_VERBOSE("Searching factory for Path for %s", object->path().c_str());
    for (const auto& factory : factories_) {
        if (factory->handleHardwareInsertion(object)) {
            // Remembered only once a factory has accepted it, so an object nobody wanted causes no
            // removal at a restart.
            handedObjects_.insert_or_assign(object->path(), object);
            LC_LOG_VERBOSE("Hardware  insertion handled by factory %s", factory->name().toUtf8().constData());
            return;
        }
    }
}

void KVDeviceManager::handleHardwareRemoval(const platform::HwObjectPtr& object) {
    LC_LOG_VERBOSE("hardware removal %s", object->className().c_str());
    handedObjects_.erase(object->path());
    for (const auto& factory : factories_) {
        if (factory->handleHardwareRemoval(object)) {
            LC_LOG_VERBOSE("Hardware removal handled by factory %s", factory->name().toUtf8().constData());
            return;
        }
    }
}

void KVDeviceManager::toMainThread(std::function<void(KVDeviceManager&)> task) {
    // The manager may be gone by the time the main thread gets to the task;
    // the task's own captures (the device) are released there all the same.
    QPointer<KVDeviceManager> self(this);
    scheduler_.soon([self, task = std::move(task)] {
        if (self) task(*self);
    });
}

// Callable from either thread: the device is held back, listed directly or posted to the main
// thread, depending on the active flag and the caller's thread.
void KVDeviceManager::addDevice(KVNetworkDevicePtr device) {
    if (!device) return;
    {
        std::lock_guard lock(pendingMutex_);
        if (!areHardwareNotificationsActive_) {
            if (std::find(pendingDevices_.begin(), pendingDevices_.end(), device) == pendingDevices_.end())
                pendingDevices_.push_back(std::move(device));
            return;
        }
    }
    if (scheduler_.isMainThread()) {
        addOnMainThread(device);
        return;
    }
    // Made on this thread, it belongs to the main thread from now on.
    if (device->thread() == QThread::currentThread()) device->moveToThread(mainThread_);
    // Posted after the move, since a QObject can be pushed to another thread only from the one it
    // lives in.
    toMainThread([device = std::move(device)](KVDeviceManager& self) { self.addOnMainThread(device); });
}

void KVDeviceManager::removeDevice(KVNetworkDevicePtr device) {
    if (!device) return;
    {
        // A device not handed over yet just leaves the pending ones; one
        // listed before a restart goes from the list as usual.
        std::lock_guard lock(pendingMutex_);
        // Erasing nothing means the device was not pending, and the removal goes on to the list.
        if (!areHardwareNotificationsActive_ && std::erase(pendingDevices_, device) > 0) return;
    }
    if (scheduler_.isMainThread()) {
        removeOnMainThread(device);
        return;
    }
    toMainThread([device = std::move(device)](KVDeviceManager& self) { self.removeOnMainThread(device); });
}

void KVDeviceManager::changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) {
    if (!device) return;
    {
        // Not handed on yet: nobody sees it, the change can be made here.
        std::lock_guard lock(pendingMutex_);
        if (std::find(pendingDevices_.begin(), pendingDevices_.end(), device) != pendingDevices_.end()) {
            // Runs with pendingMutex_ held, so the change must not call addDevice, removeDevice or
            // changeDevice, which lock it too.
            change(*device);
            return;
        }
    }
    if (scheduler_.isMainThread()) {
        change(*device);
        return;
    }
    // Needs the device but not the manager, so it is posted without toMainThread's check and runs
    // even if the manager has gone.
    scheduler_.soon([device = std::move(device), change = std::move(change)] { change(*device); });
}

void KVDeviceManager::addOnMainThread(const KVNetworkDevicePtr& device) {
    // Adding a listed device again has no effect, so listeners are not told twice.
    if (std::find(devices_.begin(), devices_.end(), device) != devices_.end()) return;
    // Listeners of the will-notification still find the list without the device, those of
    // devicesChanged and the did-notification find it there.
    postNotificationForDevice(device, KVDeviceManagerWillAddDeviceNofication,
                              &KVDeviceManagerDelegate::deviceManagerWillAddDevice);
    devices_.push_back(device);
    emit devicesChanged();
    postNotificationForDevice(device, KVDeviceManagerDidAddDeviceNofication,
                              &KVDeviceManagerDelegate::deviceManagerDidAddDevice);
}

void KVDeviceManager::removeOnMainThread(const KVNetworkDevicePtr& device) {
    // Listeners only hear of the removal of a device they were told of.
    auto listed = std::find(devices_.begin(), devices_.end(), device);
    if (listed == devices_.end()) return;
    postNotificationForDevice(device, KVDeviceManagerWillRemoveDeviceNofication,
                              &KVDeviceManagerDelegate::deviceManagerWillRemoveDevice);
    // Held until the did-notification is out.
    const KVNetworkDevicePtr held = device;
    // Searched again instead of using `listed`: a listener of the will-notification may have
    // changed the list and made that iterator invalid.
    devices_.erase(std::find(devices_.begin(), devices_.end(), held));
    emit devicesChanged();
    postNotificationForDevice(held, KVDeviceManagerDidRemoveDeviceNofication,
                              &KVDeviceManagerDelegate::deviceManagerDidRemoveDevice);
}

void KVDeviceManager::postNotificationForDevice(
    const KVNetworkDevicePtr& device, const QString& name,
    void (KVDeviceManagerDelegate::*selector)(const platform::Notification&)) {
    // The device travels as a plain QObject pointer that owns nothing; a receiver that keeps it
    // needs the owning pointer from the list.
    const platform::Notification notification{
        name, platform::senderOf(this),
        {{KVDeviceKey, QVariant::fromValue(static_cast<QObject*>(device.get()))}}};
    // The delegate hears of the change before the center's observers do.
    if (delegate_ != nullptr) (delegate_->*selector)(notification);
    center_.post(notification.name, notification.sender, notification.userInfo);
}
