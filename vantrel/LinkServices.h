#pragma once
// A LAN or Wi-Fi link of the machine as a service of the current set, so
// that a service order can place it (the technology priority lists the links
// the application's device watchers find, whether or not they have a service
// yet). The link is named by its interface; what it is comes from the
// machine's hardware, never from the caller.

#include <cstdint>
#include <string>

#include "vantrel/RequestValidator.h"

namespace vantrel {

// Inside an open, locked session of the layer (NetPrefSession.h): the
// current set's service whose Interface names `deviceName`, or else a new
// one made for it (linked into the set, appended to its order) when the
// machine has a LAN or Wi-Fi interface of that name with a hardware address.
// 0 with the service's identifier; -50 with the refusal in `check` when the
// machine has no such interface; otherwise the store's status.
std::int32_t VantrelServiceOfLink(const std::string& deviceName, std::string& serviceID, RequestCheck& check);

}  // namespace vantrel
