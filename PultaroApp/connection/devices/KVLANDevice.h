#pragma once
// A wired Ethernet interface as a device. The application never connects or
// disconnects it; it reports the interface's link and address as its port
// sees them in the dynamic store.

#include <memory>

#include "PultaroApp/connection/devices/KVLANPort.h"
#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "platform/hardware/HardwareRegistry.h"
#include "platform/scheduler/Scheduler.h"

class KVLANDevice final : public KVNetworkDevice {
    Q_OBJECT
  public:
    // The device of a network interface's registry object; its port watches
    // the interface in `store`. Without a store, or without a name for the
    // interface, the device has no port and reports no link. Its data
    // session ticks on `scheduler`.
    KVLANDevice(const platform::HwObjectPtr& object, std::shared_ptr<platform::DynamicStore> store,
                platform::Scheduler& scheduler);
    ~KVLANDevice() override;

    // -1 at once: a wired interface is not the application's to connect.
    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override;
    bool containsInterfaceNamed(const QString& interfaceName) const override;
    // Nothing to end; true.
    bool disconnect() override;

    QString name() const override { return name_; }
    void setName(const QString& name) override;
    QString technology() const override { return KVLANTechnology; }
    QString deviceFile() const override { return deviceFile_; }
    QString interfaceName() const override { return interfaceName_; }
    bool hasActiveLink() const override { return hasActiveLink_; }
    bool hasValidAddress() const override { return lanPort_ && lanPort_->hasValidAddress(); }
    bool isRoaming() const override { return false; }
    KVDataSession* dataSession() const override { return dataSession_; }

    const std::shared_ptr<KVLANPort>& lanPort() const { return lanPort_; }

  private:
    void linkChanged();

    QString interfaceName_;
    QString deviceFile_;
    QString name_;
    std::shared_ptr<KVLANPort> lanPort_;
    bool hasActiveLink_ = false;
    KVDataSession* dataSession_ = nullptr;  // a child: it moves to the main thread with the device
};
