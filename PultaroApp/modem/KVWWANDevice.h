#pragma once
// One plugged-in USB modem: its identity (USB vendor and product, the root
// path of the USB device its ports hang from), the entry of the device table
// that describes it, and its ports by role. The factory builds it port by
// port on the discovery thread; it is complete once it has a control port
// and a data port, and only then reaches the device manager, which hands it
// to the main thread.

#include <QString>
#include <memory>
#include <vector>

#include "PultaroApp/connection/devices/KVDevicePort.h"
#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "platform/hardware/HardwareRegistry.h"
#include "platform/plist/PropertyList.h"

class KVModemPort;

namespace platform {
class Defaults;
class Scheduler;
}  // namespace platform

// What the device's serial ports run on.
struct KVWWANDeviceServices {
    platform::Scheduler& scheduler;
    const platform::Defaults& defaults;
};

class KVWWANDevice : public KVNetworkDevice {
    Q_OBJECT
  public:
    // Keys of a device-table entry.
    static inline const char* const kKVClass = "class";
    static inline const char* const kKVName = "name";
    static inline const char* const kKVAutoselect = "autoselect";
    static inline const char* const kKVPorts = "ports";
    static inline const char* const kKVPortRole = "role";
    static inline const char* const kKVPortMatches = "matchs";
    static inline const char* const kKVSetupAT = "setupAT";
    static inline const char* const kKVIOClass = "IOClass";

    // Who a hardware object belongs to, before any device exists for it.
    struct Identity {
        std::int64_t vendorID = 0;  // 0 when the object and its parents have none
        std::int64_t productID = 0;
        QString rootPath;  // empty when it can't be had
        QString calloutDevice;
    };
    static Identity identityOf(const platform::HwObjectPtr& object);
    // The USB device above the object, or none.
    static platform::HwObjectPtr findDeviceRootOf(const platform::HwObjectPtr& object);
    // The USB device's path, or the object's own when it has no USB device.
    static QString rootPathforObject(const platform::HwObjectPtr& object);

    // The device for the first port object of a modem, with its table entry.
    KVWWANDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                 KVWWANDeviceServices services);
    ~KVWWANDevice() override;

    // Makes the port for the object (by the first port description whose
    // "matchs" it meets) and adds it; true when the device now has all its
    // required ports. False also when no description matches.
    bool addPort(const platform::HwObjectPtr& object);
    // The device breaks apart whatever port goes: it loses its control and
    // data port. Always true: the device is to be dropped.
    bool removePort(const platform::HwObjectPtr& object);
    bool hasAllRequiredPorts() const { return controlPort_ != nullptr && dataPort_ != nullptr; }

    const std::vector<std::shared_ptr<KVDevicePort>>& ports() const { return ports_; }
    KVDevicePort* dataPort() const { return dataPort_.get(); }
    KVModemPort* controlPort() const { return controlPort_.get(); }

    const QString& rootPath() const { return rootPath_; }
    std::int64_t vendorID() const { return vendorID_; }
    std::int64_t productID() const { return productID_; }
    bool isAutoSelectable() const { return isAutoSelectable_; }
    const plist::Dictionary& configuration() const { return config_; }

    // KVNetworkDevice. This device does not dial yet: every attempt fails at once.
    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override;
    bool containsInterfaceNamed(const QString& interfaceName) const override;
    bool disconnect() override { return true; }
    QString name() const override { return name_; }
    void setName(const QString& name) override;
    QString technology() const override { return KVWWANTechnology; }
    QString deviceFile() const override;
    QString interfaceName() const override;
    bool hasActiveLink() const override { return false; }
    bool hasValidAddress() const override { return true; }
    bool isRoaming() const override { return false; }

  protected:
    // The port for the object, or none when no port description matches it.
    virtual std::shared_ptr<KVDevicePort> createPortForObject(const platform::HwObjectPtr& object);
    virtual void addPort(std::shared_ptr<KVDevicePort> port, const QString& role);
    virtual void removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role);

  private:
    KVWWANDeviceServices services_;
    QString name_;
    QString rootPath_;
    std::int64_t vendorID_ = 0;
    std::int64_t productID_ = 0;
    plist::Dictionary config_;
    bool isAutoSelectable_ = false;
    std::vector<std::shared_ptr<KVDevicePort>> ports_;
    std::shared_ptr<KVDevicePort> dataPort_;
    std::shared_ptr<KVModemPort> controlPort_;
};
