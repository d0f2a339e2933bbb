/*
 * Accepts a device name as a modem port when the registry has it as a serial or network object
 * with a USB device among its ancestors.
 */
#include "vantrel/ModemPorts.h"

#include "platform/hardware/UdevHardwareRegistry.h"
#include "sysconfig/PppValues.h"

namespace vantrel {

bool VantrelIsModemPortIn(const platform::HardwareRegistry& registry, const std::string& name) {
    if (!sysconfig::PppIsValidDeviceName(name)) return false;
    for (const char* className : {platform::kSerialClientClass, platform::kEthernetInterfaceClass}) {
        const platform::HwObjectPtr object = registry.objectNamed(className, name);
        // A match without a USB ancestor doesn't end the search; the other class is still tried.
        if (object && platform::findAncestor(object, platform::kUsbDeviceClass) != nullptr) return true;
    }
    return false;
}

bool VantrelIsModemPort(const std::string& name) {
    const platform::UdevHardwareRegistry registry;
    return VantrelIsModemPortIn(registry, name);
}

}  // namespace vantrel
