#pragma once
// The machine's serial and modem ports as port dictionaries, named and sorted
// the way a network panel shows them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/plist/PropertyList.h"
#include "sysconfig/NetPrefDigests.h"

namespace sysconfig {

inline constexpr const char* kPortSortOrder = "SortOrder";
inline constexpr const char* kPortTTYBaseName = "IOTTYBaseName";

// Offered each display-name template before its placeholders are replaced;
// may answer a localised template. "%1$@" is the device name, "%2$@" the
// slot, "%3$@" the port number, "%4$@" the base name.
using PortNameCallback = std::function<std::optional<std::string>(const std::string& nameTemplate)>;
void NetPrefUtilSetPortNameCallback(PortNameCallback callback);  // empty clears it

// The ports of the hardware (NetPrefGetHardwarePorts), modem streams first,
// then RS-232 streams, sorted with PortSorter.
std::int32_t NetPrefCreatePortArray(plist::Array& ports);

// By "SortOrder" ascending, equal orders by display name compared with
// numbers read as numbers.
bool PortSorter(const plist::Value& a, const plist::Value& b);
// The port's "SortOrder", 100 when missing.
std::int64_t SortOrder(const plist::Value& port);

// The port dictionary's fields as a digest.
PortDigest NetPrefPortDigestFromDictionary(const plist::Dictionary& port);

}  // namespace sysconfig
