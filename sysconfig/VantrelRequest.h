#pragma once
// The requests the helper tool knows and their keys. The application sends
// only these keys; anything else is refused.

namespace sysconfig::toolrequest {

inline constexpr const char* kCommandKey = "cmd";
inline constexpr const char* kChangeServiceOrderCommand = "changeServiceOrder";
inline constexpr const char* kServiceOrderKey = "ServiceOrder";
// An entry of the order is a service's identifier, or a LAN or Wi-Fi link of
// the machine that has no service yet, {kLinkDeviceNameKey: interface name}:
// the tool gives it one in the current set (or takes the one it has).
inline constexpr const char* kLinkDeviceNameKey = "DeviceName";
// An entry may also keep the place of mobile broadband while the set has no
// service of it, {kPlaceTechnologyKey: kMobileBroadbandTechnology}, at most
// once: the store keeps it in the order, and the modem's first dial-up
// service takes it (TechnologyOrder.h).
inline constexpr const char* kPlaceTechnologyKey = "Technology";
inline constexpr const char* kMobileBroadbandTechnology = "WWAN";

// Starting and stopping the PPP daemon of a dial-up service the tool has
// rendered: only "cmd" and the service's identifier. A start answers the
// daemon's process id and the interface it brings up.
inline constexpr const char* kStartPPPCommand = "startPPP";
inline constexpr const char* kStopPPPCommand = "stopPPP";
inline constexpr const char* kServiceIDKey = "serviceID";
inline constexpr const char* kPppPidKey = "pid";
inline constexpr const char* kPppInterfaceKey = "interface";

// A dial-up link's event, from the PPP daemon's hooks: the interface and the
// service as above, and the servers the peer offered.
inline constexpr const char* kPeerDNS1Key = "DNS1";
inline constexpr const char* kPeerDNS2Key = "DNS2";

inline constexpr const char* kOriginalModemScriptKey = "originalModemScript";
inline constexpr const char* kModemScriptKey = "modemScript";
inline constexpr const char* kPrimaryDNSKey = "primaryDNS";
inline constexpr const char* kSecondaryDNSKey = "secondaryDNS";
inline constexpr const char* kAutomaticDNSKey = "automaticDNS";
inline constexpr const char* kSearchDomainsKey = "searchDomains";
inline constexpr const char* kBSDPortKey = "bsdPort";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kLoginKey = "login";
inline constexpr const char* kPasswordKey = "password";
inline constexpr const char* kLongAPNKey = "longAPN";
inline constexpr const char* kUseProxyKey = "useProxy";
inline constexpr const char* kUseSameProxyConfigurationKey = "useSameProxyConfiguration";
inline constexpr const char* kUseFTPPassiveModeKey = "useFTPPassiveMode";
inline constexpr const char* kUseBypassLocalAddressesKey = "useBypassLocalAddresses";
inline constexpr const char* kBypassLocalAddressesKey = "bypassLocalAddresses";
inline constexpr const char* kForcePrimaryKey = "forcePrimary";

// The six proxies' keys: sysconfig/ProxyProtocols.h.

// Location-set names: the set a dial-up request retires, and the name it
// carries while the request runs.
inline constexpr const char* kRetiredSetName = "Pultaro norvane";
inline constexpr const char* kRetiringSetName = "PultaroBorrame";

inline constexpr int kMaxSearchDomains = 6;

}  // namespace sysconfig::toolrequest
