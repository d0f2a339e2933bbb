#pragma once
// Finds hardware as it comes and goes, asks the factories (WWAN, Wi-Fi, LAN,
// in this order) whether they take it, keeps the list of present devices and
// tells the application of every change on the main thread.
//
// Threads: discovery runs on a thread of its own that waits on the
// registry's event descriptor and a stop signal; the factories run there.
// Every change of the list, the delegate's hooks and the four notifications
// happen on the main thread, in the order the changes were made; a device is
// handed to the main thread before anything observable changes on it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "PultaroApp/connection/devices/KVDeviceManagerNotifications.h"
#include "PultaroApp/connection/devices/KVNetworkDeviceFactory.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceFactory.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "platform/dynamicstore/DynamicStore.h"
#include "platform/hardware/EventFd.h"
#include "platform/hardware/HardwareRegistry.h"
#include "platform/notifications/Notification.h"

class KVWWANDeviceFactory;

namespace platform {
class NotificationCenter;
}  // namespace platform

// The device manager's delegate; each hook has the notification of the same
// moment and is called before the notification is posted.
class KVDeviceManagerDelegate {
  public:
    virtual ~KVDeviceManagerDelegate() = default;
    virtual void deviceManagerWillAddDevice(const platform::Notification&) {}
    virtual void deviceManagerDidAddDevice(const platform::Notification&) {}
    virtual void deviceManagerWillRemoveDevice(const platform::Notification&) {}
    virtual void deviceManagerDidRemoveDevice(const platform::Notification&) {}
};

class KVDeviceManager final : public QObject, public KVDeviceManagerForFactories {
    Q_OBJECT
  public:
    static inline const QString KVDeviceKey = pn::request::key(pn::request::kDeviceKey);

    // Made on the main thread. The modem factory reads its table from
    // `deviceTablePath` and gives its modems `modemServices`; the Ethernet
    // devices watch their links in `dynamicStore` (without one, no Ethernet
    // device is made); the Wi-Fi factory reaches the system's Wi-Fi through
    // `wifiServices` (none: no Wi-Fi device). The registry, scheduler, center
    // and what the services refer to outlive it.
    KVDeviceManager(std::shared_ptr<platform::HardwareRegistry> registry, platform::Scheduler& scheduler,
                    platform::NotificationCenter& center, KVWWANDeviceServices modemServices,
                    const QString& deviceTablePath, std::shared_ptr<platform::DynamicStore> dynamicStore = nullptr,
                    KVWIFIDeviceFactoryServices wifiServices = {});
    // Stops discovery and waits for its thread.
    ~KVDeviceManager() override;

    // Starts the discovery thread (once; again after a stop).
    void startHardwareMonitoring();
    // Wakes the discovery thread, which stops watching, and waits for it.
    void stopHardwareMonitoring();

    // Callable from any thread.
    void addDevice(KVNetworkDevicePtr device) override;
    void removeDevice(KVNetworkDevicePtr device) override;
    void changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) override;

    // The present devices in order of arrival; main thread only.
    const std::vector<KVNetworkDevicePtr>& devices() const { return devices_; }
    KVDeviceManagerDelegate* delegate() const { return delegate_; }
    void setDelegate(KVDeviceManagerDelegate* delegate) { delegate_ = delegate; }

    // Names of the factories in asking order.
    QStringList factoryNames() const;
    // The modem factory, whose state belongs to the discovery thread: look
    // only while monitoring is stopped.
    KVWWANDeviceFactory* wwanFactory() const;

  signals:
    // The list changed (after the change, before the did-notification).
    void devicesChanged();
    // The hardware present when discovery started has been handed on, and
    // the devices it made are in the list.
    void hardwareMonitoringStarted();

  private:
    void loadDeviceFactories(KVWWANDeviceServices modemServices, const QString& deviceTablePath,
                             std::shared_ptr<platform::DynamicStore> dynamicStore,
                             KVWIFIDeviceFactoryServices wifiServices);
    void doLoop();
    void registerForHardwareNotification();
    void addPendingDevices();
    void unregisterForHardwareNotification();
    void handleHardwareInsertion(const platform::HwObjectPtr& object);
    void handleHardwareRemoval(const platform::HwObjectPtr& object);
    void addOnMainThread(const KVNetworkDevicePtr& device);
    void removeOnMainThread(const KVNetworkDevicePtr& device);
    void postNotificationForDevice(const KVNetworkDevicePtr& device, const QString& name,
                                   void (KVDeviceManagerDelegate::*selector)(const platform::Notification&));
    void toMainThread(std::function<void(KVDeviceManager&)> task);

    const std::shared_ptr<platform::HardwareRegistry> registry_;
    platform::Scheduler& scheduler_;
    platform::NotificationCenter& center_;
    QThread* const mainThread_;
    std::vector<KVNetworkDevicePtr> devices_;
    std::vector<std::unique_ptr<KVNetworkDeviceFactory>> factories_;
    std::atomic<bool> stopBackgroundThread_{false};
    platform::EventFd stopSignal_;
    std::thread thread_;
    // What a factory took, by path: the discovery thread's own (one thread at a
    // time), kept across a stop so a restart can tell what went meanwhile.
    std::map<std::string, platform::HwObjectPtr, std::less<>> handedObjects_;
    KVDeviceManagerDelegate* delegate_ = nullptr;
    std::mutex pendingMutex_;                      // guards the two below
    bool areHardwareNotificationsActive_ = false;  // devices added go straight on when set
    std::vector<KVNetworkDevicePtr> pendingDevices_;
};
