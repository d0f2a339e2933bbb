#pragma once
// What a service's Interface entity says about the interface beneath it: a
// PPP service over a serial modem has the modem as its innermost interface,
// a PPPoE service the Ethernet port, an AirPort service the Wi-Fi interface.

#include <string>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

// The innermost interface's device name ("" when the service has none).
std::string PNInnermostBSDName(const plist::Dictionary& service);
// The innermost interface's type: "Modem", "Serial", "Ethernet", "IEEE80211"...
std::string PNInnermostInterfaceType(const plist::Dictionary& service);
// True when the service's own interface is PPP.
bool PNIsPPPService(const plist::Dictionary& service);

}  // namespace sysconfig
