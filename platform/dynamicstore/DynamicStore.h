#pragma once
// The system's dynamic store: the live state of the network as keyed values
// ("State:/Network/Interface/eth0/Link" -> {"Active": true}), read with get()
// and watched for changes.
//
// Threads: get(), watch() and unwatch() may be called from any thread. The
// callbacks run on the thread that delivers the store's changes: the main
// thread for the system's store (see the rtnetlink backend), the changing
// thread for the in-memory one. Once unwatch() has returned, the callback is
// not running and never runs again, so an owner may unwatch in its
// destructor; a callback may unwatch itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace platform {

// Keys and value names of the store.
inline constexpr const char* kGlobalIPv4StateKey = "State:/Network/Global/IPv4";
inline constexpr const char* kPrimaryInterfaceName =
    "PrimaryInterface";                                         // text: interface of the default route
inline constexpr const char* kLinkActiveName = "Active";        // boolean: up, with a carrier
inline constexpr const char* kIPv4AddressesName = "Addresses";  // array of dotted IPv4 texts
inline constexpr const char* kSSIDName = "SSID_STR";            // text: the Wi-Fi network's name

// "State:/Network/Interface/<name>/Link", ".../IPv4" and ".../AirPort".
std::string interfaceLinkKey(std::string_view interfaceName);
std::string interfaceIPv4Key(std::string_view interfaceName);
std::string interfaceAirPortKey(std::string_view interfaceName);

class DynamicStore {
  public:
    using WatchId = std::uint64_t;  // 0 is never the id of a watch
    // The keys that changed (appeared, changed value or went) among those
    // the watch asked for, in key order.
    using ChangeCallback = std::function<void(const std::vector<std::string>& changedKeys)>;

    virtual ~DynamicStore() = default;

    // The key's value, or nothing when the store has no such key.
    virtual std::optional<plist::Value> get(std::string_view key) const = 0;
    // Calls `callback` whenever keys it watches change: those named in `keys`
    // and those that wholly match one of `patterns` (ECMAScript regular
    // expressions). Answers 0, watching nothing, when a pattern is not a
    // regular expression.
    virtual WatchId watch(std::vector<std::string> keys, std::vector<std::string> patterns,
                          ChangeCallback callback) = 0;
    // Unknown ids are ignored.
    virtual void unwatch(WatchId id) = 0;
};

}  // namespace platform
