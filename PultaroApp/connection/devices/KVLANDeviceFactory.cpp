/*
 * Turns a registry object into a wired Ethernet device and hands it to the device manager. The
 * modems' vendor identifiers are read once, at construction, and stay fixed. An inserted object
 * must pass the tests on class, kind and vendor in turn; failing one answers false and makes no
 * device.
 */
#include "PultaroApp/connection/devices/KVLANDeviceFactory.h"

#include <charconv>

#include "PultaroApp/connection/devices/KVLANDevice.h"
#include "logcore/LCLogMacros.h"
#include "platform/plist/PropertyList.h"

namespace {

bool isEthernetClass(const std::string& className) {
    return className == "IOEthernetInterface" || className == "IOEthernetAVBInterface";
}

// A plain wired interface: no kind of its own (Wi-Fi, modem, bridge, VLAN
// and the like carry one) and backed by hardware.
bool isWiredHardware(const platform::HwObject& object) {
    if (object.property(platform::kDevTypeKey)) return false;
    // An interface without this property, or with a value that is no integer, counts as hardware;
    // only a non-zero integer marks it virtual.
    const auto isVirtual = object.property(platform::kVirtualInterfaceKey);
    return !(isVirtual && std::holds_alternative<std::int64_t>(*isVirtual) &&
             std::get<std::int64_t>(*isVirtual) != 0);
}

// Zero stands for "no vendor known", also when the property holds something other than an integer.
std::int64_t usbVendor(const platform::HwObject& object) {
    const auto vendor = platform::findProperty(object, platform::kVendorIDKey);
    if (vendor && std::holds_alternative<std::int64_t>(*vendor)) return std::get<std::int64_t>(*vendor);
    return 0;
}

}  // namespace

KVLANDeviceFactory::KVLANDeviceFactory(KVDeviceManagerForFactories& deviceManager,
                                       std::shared_ptr<platform::DynamicStore> store,
                                       const QString& deviceTablePath, platform::Scheduler& scheduler)
    : deviceManager_(deviceManager),
      store_(std::move(store)),
      modemVendors_(modemVendors(deviceTablePath)),
      scheduler_(scheduler) {}

std::set<std::int64_t> KVLANDeviceFactory::modemVendors(const QString& deviceTablePath) {
    std::set<std::int64_t> vendors;
    const plist::ReadResult table = plist::readXmlFile(deviceTablePath.toStdString());
    if (!table || !table.value->isDictionary()) {
        LC_LOG_ERROR("The device table can't be read for the modems' vendors: %s", table.error.c_str());
        return vendors;
    }
    for (const auto& entry : *table.value->asDictionary()) {
        const std::string& key = entry.first;
        std::int64_t vendor = 0;
        // The whole key must be a decimal number: "1234" is taken, while "0x12" stops at the "x"
        // and is skipped. Zero is left out because usbVendor() uses it for "none".
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), vendor);
        if (error == std::errc() && end == key.data() + key.size() && vendor != 0) vendors.insert(vendor);
    }
    return vendors;
}

bool KVLANDeviceFactory::handleHardwareInsertion(const platform::HwObjectPtr& object) {
    if (!store_ || !object || !isEthernetClass(object->className()) || !isWiredHardware(*object))
        return false;
    const std::int64_t vendor = usbVendor(*object);
    // A modem's network interface is the modem factory's.
    if (vendor != 0 && modemVendors_.contains(vendor)) return false;
    // The device sets up its port in its constructor, so it is complete before the manager sees
    // it.
    deviceManager_.addDevice(std::make_shared<KVLANDevice>(object, store_, scheduler_));
    return true;
}
