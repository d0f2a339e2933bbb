#pragma once
// The current set's service order as the technology priority reads it: each
// service counts for the technology of its Interface entity (Wi-Fi for
// AirPort hardware, LAN for Ethernet, mobile broadband for a modem and
// whatever else is not Bluetooth or FireWire), and the order may keep the
// place of mobile broadband before its first service exists (the user put it
// there; the modem's first dial-up service takes it).

#include <optional>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

enum class NetTechnology { MobileBroadband, WiFi, LAN, Other };

NetTechnology NetPrefTechnologyOfInterface(const plist::Dictionary& interfaceEntity);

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

}  // namespace sysconfig
