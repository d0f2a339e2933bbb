#include "vantrel/ModemPorts.h"

#include "platform/hardware/UdevHardwareRegistry.h"
#include "sysconfig/PppValues.h"

namespace vantrel {

bool VantrelIsModemPortIn(const platform::HardwareRegistry& registry, const std::string& name) {
    if (!sysconfig::PppIsValidDeviceName(name)) return false;
    struct Kind {
        const char* className;
        const char* nameKey;
    };
    constexpr Kind kKinds[] = {{platform::kSerialClientClass, platform::kTTYDeviceKey},
                               {platform::kEthernetInterfaceClass, platform::kBSDNameKey}};
    for (const Kind& kind : kKinds) {
        for (const platform::HwObjectPtr& object : registry.objectsOfClass(kind.className)) {
            if (platform::propertyText(object->property(kind.nameKey)) == name &&
                platform::findAncestor(object, platform::kUsbDeviceClass) != nullptr)
                return true;
        }
    }
    return false;
}

bool VantrelIsModemPort(const std::string& name) {
    const platform::UdevHardwareRegistry registry;
    return VantrelIsModemPortIn(registry, name);
}

}  // namespace vantrel
