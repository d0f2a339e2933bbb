// The modem's network interface as the NDIS library sees and sets it, in the
// caller's network namespace.
#pragma once

#include <string>

namespace ndis {

struct LinkState {
    bool exists = false;
    bool up = false;  // administratively up and with carrier
    std::string address;  // IPv4, empty without one
};

LinkState readLink(const std::string& name);
// Gives the interface the address (a host route, /32) and brings it up;
// false when it can't (needs CAP_NET_ADMIN).
bool bringUpWithAddress(const std::string& name, const std::string& address);

}  // namespace ndis
