#pragma once
// The current set's service order as the technology priority reads it: each
// service counts for the technology of its Interface entity (Wi-Fi for
// AirPort hardware, LAN for Ethernet, mobile broadband for a modem, also on
// an Ethernet-type port, and whatever else is not Bluetooth or FireWire), and
// the order may keep the place of mobile broadband while it has no service
// (the user put it there; the modem's first dial-up service takes it, and
// the last one removed leaves it). Mobile broadband thus has one place in the
// order: its services' or the place kept for it, never both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

enum class NetTechnology { MobileBroadband, WiFi, LAN, Other };

NetTechnology NetPrefTechnologyOfInterface(const plist::Dictionary& interfaceEntity);

// The name in the Interface entity of a modem's service on an Ethernet-type
// port (an NDIS modem's network interface, which would otherwise pass for a
// cable): the service counts for mobile broadband.
inline constexpr const char* kModemEthernetName = "MBBEthernet";

// The order's entry that keeps mobile broadband's place: the same shape as
// in a service-order request (VantrelRequest.h), {"Technology": "WWAN"}.
plist::Value NetPrefMobileBroadbandPlace();
bool NetPrefIsMobileBroadbandPlace(const plist::Value& entry);

// One entry of the current set's order: a service of the set, or the place
// kept for mobile broadband (no service id, no device name).
struct RankedEntry {
    std::string serviceID;
    std::string deviceName;  // of the service's innermost interface
    NetTechnology technology = NetTechnology::Other;
    friend bool operator==(const RankedEntry&, const RankedEntry&) = default;
};

// The current set's order with what each entry is; services the set does not
// have, and anything else the order holds, are left out. Empty without a
// current set.
std::vector<RankedEntry> NetPrefRankedOrder(const plist::Value& prefs);

// Where the order puts a new service of mobile broadband: at the place kept
// for it, else after the technology's last service, else first (where the
// priority shows mobile broadband while it has no service). The index in the
// order as stored, and whether the place's entry is to be replaced.
struct ModemServicePlace {
    std::size_t index = 0;
    bool replacesPlace = false;
};
ModemServicePlace NetPrefPlaceOfNewModemService(const plist::Value& prefs, const plist::Array& order);

// Puts the modem's service at the place the order keeps for mobile broadband
// (out of wherever else it stood); false, the order as it was, when the order
// keeps no place.
bool NetPrefModemServiceTakesPlace(plist::Array& order, const std::string& serviceID);

// Takes out the place kept for mobile broadband when the order names a
// service of it in the set (empty: the current set).
void NetPrefDropStalePlace(const plist::Value& prefs, std::string_view setID, plist::Array& order);

// Takes the service out of the set's order, read while the set still has it:
// the last service of mobile broadband leaves the technology's place where
// it stood.
void NetPrefRemoveFromOrder(const plist::Value& prefs, std::string_view setID, plist::Array& order,
                            const std::string& serviceID);

}  // namespace sysconfig
