#pragma once
// The network interfaces of this process's network namespace as rtnetlink
// gives them: a socket that wakes up on every change of a link or an IPv4
// address, and the state and 64-bit counters of one interface by name.
// (Unlike /sys/class/net, which shows the namespace sysfs was mounted in,
// rtnetlink always answers for the caller's own namespace.)

#include <optional>
#include <string>

#include "platform/netconnection/NetConnection.h"

namespace platform {

struct RouteLinkState {
    int index = 0;
    bool up = false;          // administratively up and running
    bool hasIPv4 = false;     // holds at least one IPv4 address
    NetConnectionStatistics counters;
};

// A non-blocking rtnetlink socket joined to the link and IPv4-address
// groups; -1 with errno set when it can't be made. Owned by the caller.
int RouteLinksOpenEventSocket();

// Reads and drops everything queued on the event socket; false when the
// socket failed (other than by running out of data or by an overrun, after
// which the caller reads the state afresh anyway).
bool RouteLinksDrainEvents(int socket);

// The interface's state now; none when there is no interface of that name
// (or its name is not a valid interface name).
std::optional<RouteLinkState> RouteLinksQuery(const std::string& name);

}  // namespace platform
