/*
 * Finds the service of the current set that stands for a named network device, or makes one from
 * the hardware's own description when there is none. The set is searched before any port is built,
 * so an existing service is answered without a look at the hardware. A device that can't become a
 * port is reported through check, while a status from the session's calls is passed on as it came.
 */
#include "vantrel/LinkServices.h"

#include <optional>

#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/NetPrefServices.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/NetPrefSets.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/VantrelRequest.h"

namespace vantrel {

namespace {

// The port a new service is made for: a network port (it has a hardware
// address), Wi-Fi when the hardware says so, a cable otherwise.
std::optional<plist::Dictionary> linkPort(const std::string& deviceName) {
    namespace schema = netprefs::schema;
    const std::optional<sysconfig::NetworkInterface> interface =
        sysconfig::PNSearchIntefaceWithBsdName(deviceName);
    // The name must match exactly, because it goes into the new service as both its device and its
    // user-defined name.
    if (!interface || interface->bsdName != deviceName) return std::nullopt;
    const bool wifi = interface->type == schema::kSCNetworkInterfaceTypeIEEE80211;
    if (!wifi && interface->type != schema::kSCNetworkInterfaceTypeEthernet) return std::nullopt;
    sysconfig::MacAddress address{};
    // The parsed bytes are only a test of the address; the port stores the text as the hardware
    // gave it.
    if (!interface->macAddress ||
        sysconfig::NetPrefUtilStringToMacAddress(*interface->macAddress, address) != 0)
        return std::nullopt;
    // Wi-Fi and cable differ only in the hardware entry: both carry the Ethernet interface type.
    return plist::Dictionary{
        {schema::kSCPropNetInterfaceDeviceName, plist::Value(deviceName)},
        {schema::kSCPropNetInterfaceHardware,
         plist::Value(wifi ? schema::kSCEntNetAirPort : schema::kSCEntNetEthernet)},
        {schema::kSCPropNetInterfaceType, plist::Value(schema::kSCValNetInterfaceTypeEthernet)},
        {schema::kSCPropUserDefinedName, plist::Value(deviceName)},
        {schema::kSCPropMACAddress, plist::Value(*interface->macAddress)}};
}

}  // namespace

std::int32_t VantrelServiceOfLink(const std::string& deviceName, std::string& serviceID,
                                  RequestCheck& check) {
    serviceID.clear();
    check = {};
    netprefs::Store* prefs = sysconfig::NetPrefGetSCPreferencesRef();
    std::string setID;
    // The same status as for a refused link below, but here check stays at its default, which
    // tells the two apart.
    if (prefs == nullptr) return sysconfig::kParamErr;
    if (std::int32_t status = sysconfig::NetPrefCopyCurrentSet(setID); status != sysconfig::kNoErr)
        return status;
    if (std::optional<sysconfig::NetService> found =
            sysconfig::PNSearchServiceWithBsdName(*prefs, setID, deviceName)) {
        serviceID = found->serviceID;
        return sysconfig::kNoErr;
    }
    const std::optional<plist::Dictionary> port = linkPort(deviceName);
    if (!port) {
        check = {RequestFault::NoSuchLink, sysconfig::toolrequest::kLinkDeviceNameKey};
        return sysconfig::kParamErr;
    }
    return sysconfig::NetPrefNewService(setID, *port, serviceID);
}

}  // namespace vantrel
