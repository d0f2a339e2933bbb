/*
 * Reduces a service's Interface entity to the device name and type of the hardware beneath it.
 * Each question reads its text through one lookup that answers "" for a missing entity, a missing
 * key or a value that is not a string, so no error reaches the caller and "" has to be expected.
 */
#include "sysconfig/ServiceInterface.h"

#include "platform/netprefs/StoreSchema.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

std::string interfaceText(const plist::Dictionary& service, const char* key) {
    auto interface = service.find(kSCEntNetInterface);
    if (interface == service.end()) return {};
    const plist::Value* value = interface->second.find(key);
    return value != nullptr && value->isString() ? *value->asString() : std::string();
}

}  // namespace

std::string PNInnermostBSDName(const plist::Dictionary& service) {
    return interfaceText(service, kSCPropNetInterfaceDeviceName);
}

std::string PNInnermostInterfaceType(const plist::Dictionary& service) {
    const std::string type = interfaceText(service, kSCPropNetInterfaceType);
    const std::string hardware = interfaceText(service, kSCPropNetInterfaceHardware);
    // The subtype is asked before the hardware, so PPPoE answers Ethernet whatever hardware is
    // stored; other PPP is serial unless the hardware is a modem.
    if (type == kSCValNetInterfaceTypePPP) {
        if (interfaceText(service, kSCPropNetInterfaceSubType) == kSCValNetInterfaceSubTypePPPoE) {
            return kSCNetworkInterfaceTypeEthernet;
        }
        return hardware == kSCEntNetModem ? kSCNetworkInterfaceTypeModem : kSCNetworkInterfaceTypeSerial;
    }
    if (type == kSCValNetInterfaceTypeEthernet) {
        return hardware == kSCEntNetAirPort ? kSCNetworkInterfaceTypeIEEE80211
                                            : kSCNetworkInterfaceTypeEthernet;
    }
    return type;
}

bool PNIsPPPService(const plist::Dictionary& service) {
    return interfaceText(service, kSCPropNetInterfaceType) == kSCValNetInterfaceTypePPP;
}

}  // namespace sysconfig
