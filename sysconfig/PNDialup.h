#pragma once
// The dial-up service of a modem port in the current location set, and the
// service searches the application makes. These work on a store object of
// their own (client "pn-helper") rather than the layer's shared session.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/netprefs/Store.h"
#include "platform/plist/PropertyList.h"
#include "sysconfig/HardwarePorts.h"
#include "sysconfig/NetPrefDigests.h"

namespace sysconfig {

inline constexpr const char* kPNHelperClient = "pn-helper";

// A service as found in the store: its id and its dictionary (its entities).
struct NetService {
    std::string serviceID;
    plist::Dictionary service;
};

// The id of the store's current set.
std::optional<std::string> PNCopyCurrentSet(const netprefs::Store& prefs);

// The first service of the set, in its service order and then the rest of
// its services, whose innermost interface has exactly this device name.
// None when the set id or the name is empty or nothing matches.
std::optional<NetService> PNSearchServiceWithBsdName(const netprefs::Store& prefs, const std::string& setID,
                                                     const std::string& bsdName);
// The same walk; the first service whose innermost interface is Wi-Fi. Its
// "AirPort" entity holds the interface's "MACAddress".
std::optional<NetService> PNSearchAirportService(const netprefs::Store& prefs, const std::string& setID);

// The hardware interface (NetPrefGetHardwarePorts) with this device name.
std::optional<NetworkInterface> PNSearchIntefaceWithBsdName(const std::string& bsdName);

// The last hardware interface, in the hardware's order, with this device
// name (a port listed twice is taken as it was seen last).
std::optional<NetworkInterface> PNGetInterfaceWithBSDName(const std::string& bsdName);

// A fresh store object (client "pn-helper") read from the system root, in
// which the set is current; nothing is committed, the caller may commit it
// with PNSaveAndApplyConf. None when the store can't be read or has no such
// set.
std::unique_ptr<netprefs::Store> PNSetCurrentSet(const std::string& setID);

// A new set named `name`, without services, with the global IPv4 entity its
// service order lives in; its id, or none when no key can be made for it.
std::optional<std::string> CreatePNSet(netprefs::Store& prefs, const std::string& name);

// A new service for the interface, in no set yet: an Ethernet interface as it
// is with IPv4 by DHCP, anything else under PPP with IPv4 by PPP.
std::optional<std::string> PNCreateService(netprefs::Store& prefs, const NetworkInterface& interface);

// A copy of the current proxies configuration with every key set from the
// digest (a missing host as an empty text).
plist::Dictionary PNMakeProxyConf(const ProxiesDigest& digest, const plist::Dictionary* current);

// Commits and applies: NetPrefCommitAndApply (NetPrefSession.h), whose
// kSavedNotAppliedErr tells a saved configuration from one not saved.
std::int32_t PNSaveAndApplyConf(netprefs::Store& prefs);

// The build of PNMakeNewDialupSet without its commit, on a store the caller
// holds locked (the layer's session's, so that one commit can carry more
// changes): refuses unsafe input, then configures the port's service in the
// current set, whose id it answers in `setID`.
std::int32_t PNConfigureDialupService(netprefs::Store& prefs, const std::string& bsdName,
                                      const ModemDigest& modem, const PPPDigest& ppp, const DNSDigest& dns,
                                      const ProxiesDigest& proxies, bool forcePrimary, std::string& setID);

// Configures the dial-up service of the port `bsdName` in the current set:
// finds (or creates and adds) its service, which stands at mobile
// broadband's place in the service order (TechnologyOrder.h) and counts for
// mobile broadband also on an Ethernet-type port; writes PPP and Modem (for
// PPP services), DNS, IPv4 override (with `forcePrimary`) and proxies,
// commits and applies, and answers the current set's id in `setID`. The store is
// locked from reading to commit. Values that could inject options or chat
// steps into the PPP daemon's files are refused (-50) before anything
// changes, and so is a PPP service over a serial port when the modem
// digest names no connection script (it could never be dialled). `setName`
// and `ipv4` are accepted and not used. Not to be called
// while the layer's session holds the lock: it would wait for itself.
std::int32_t PNMakeNewDialupSet(const std::string& bsdName, const std::string& setName,
                                const ModemDigest& modem, const PPPDigest& ppp, const IPv4Digest* ipv4,
                                const DNSDigest& dns, const ProxiesDigest& proxies, std::string& setID,
                                bool forcePrimary);

}  // namespace sysconfig
