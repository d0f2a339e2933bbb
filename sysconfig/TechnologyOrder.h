#pragma once
// Which technology the service order of the current set puts first, as the
// Connections pane shows it: each service counts for the technology of its
// Interface entity (Wi-Fi for AirPort hardware, LAN for Ethernet, mobile
// broadband for a modem and whatever else is not Bluetooth or FireWire), and
// a technology stands where its first service stands.

#include "platform/plist/PropertyList.h"

namespace sysconfig {

enum class NetTechnology { MobileBroadband, WiFi, LAN, Other };

NetTechnology NetPrefTechnologyOfInterface(const plist::Dictionary& interfaceEntity);

// Whether mobile broadband comes before Wi-Fi and LAN in the current set's
// order; also when it has no service there (the pane then shows it first),
// or when there is no current set.
bool NetPrefMobileBroadbandComesFirst(const plist::Value& prefs);

}  // namespace sysconfig
