#pragma once
// The keys of a connection request: what a profile renders for dialling
// (asDictionary), what the network manager adds to it, and what a device
// reads back. The keys the helper tool takes over are the tool's own
// (sysconfig/VantrelRequest.h, the proxies' in sysconfig/ProxyProtocols.h);
// the application's own are declared here, so that the request's maker and
// its readers name each key once.

#include <QString>

#include "sysconfig/VantrelRequest.h"

namespace pn::request {

using sysconfig::toolrequest::kAutomaticDNSKey;
using sysconfig::toolrequest::kBSDPortKey;
using sysconfig::toolrequest::kBypassLocalAddressesKey;
using sysconfig::toolrequest::kForcePrimaryKey;
using sysconfig::toolrequest::kLoginKey;
using sysconfig::toolrequest::kLongAPNKey;
using sysconfig::toolrequest::kNameKey;
using sysconfig::toolrequest::kPasswordKey;
using sysconfig::toolrequest::kPrimaryDNSKey;
using sysconfig::toolrequest::kSearchDomainsKey;
using sysconfig::toolrequest::kSecondaryDNSKey;
using sysconfig::toolrequest::kUseBypassLocalAddressesKey;
using sysconfig::toolrequest::kUseFTPPassiveModeKey;
using sysconfig::toolrequest::kUseProxyKey;
using sysconfig::toolrequest::kUseSameProxyConfigurationKey;

inline constexpr const char* kAPNKey = "APN";
inline constexpr const char* kCustomProfileKey = "customProfile";
inline constexpr const char* kCypheredPasswordKey = "cypheredPassword";
inline constexpr const char* kAskPasswordKey = "askPassword";
inline constexpr const char* kErasableKey = "erasable";
// A user-defined profile's one proxy (the web proxy).
inline constexpr const char* kProxyAddressKey = "proxyAddress";
inline constexpr const char* kProxyPortKey = "proxyPort";
// Added by the network manager: the device that dials it.
inline constexpr const char* kDeviceKey = "device";

// A key as the request's maps hold it.
inline QString key(const char* name) { return QString::fromLatin1(name); }

}  // namespace pn::request
