#pragma once
// One factory per technology. The device manager offers each factory, in its
// asking order, every serial port and network interface that comes or goes,
// on the discovery thread; the first that answers true has taken it.

#include <QString>
#include <functional>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "platform/hardware/HardwareRegistry.h"

// What the factories ask of the device manager.
class KVDeviceManagerForFactories {
  public:
    virtual ~KVDeviceManagerForFactories() = default;
    // A complete device joins the list; callable from any thread.
    virtual void addDevice(KVNetworkDevicePtr device) = 0;
    // The device leaves the list; callable from any thread.
    virtual void removeDevice(KVNetworkDevicePtr device) = 0;
    // Runs a change of a device already handed to the manager on the main
    // thread, in order with the additions and removals before it.
    virtual void changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) = 0;
};

class KVNetworkDeviceFactory {
  public:
    virtual ~KVNetworkDeviceFactory() = default;
    virtual QString name() const = 0;
    // True: this factory took the object (made a device or a part of one).
    virtual bool handleHardwareInsertion(const platform::HwObjectPtr& object) = 0;
    // True: this factory handled the removal.
    virtual bool handleHardwareRemoval(const platform::HwObjectPtr& object) = 0;
};
