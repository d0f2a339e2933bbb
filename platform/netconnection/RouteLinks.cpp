/*
 * Asks the kernel about one interface over rtnetlink and listens for changes of links and IPv4
 * addresses. The event socket tells only that something changed: draining it drops the messages
 * unparsed, and the state comes from a query by name. A query makes two requests in a fixed order,
 * the link first, because matching the addresses needs the index from the link's reply.
 */
#include "platform/netconnection/RouteLinks.h"

#include "platform/netconnection/RtnetlinkRequest.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool readLink(const std::string& name, RouteLinkState& state) {
    struct {
        nlmsghdr header;
        ifinfomsg info;
        char attributes[64];
    } request{};
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.info.ifi_family = AF_UNSPEC;
    auto* attribute = reinterpret_cast<rtattr*>(request.attributes);
    attribute->rta_type = IFLA_IFNAME;
    // The length counts the closing NUL and the attribute header, but no padding: "ppp0" gives 4 +
    // 5 = 9, which the message length rounds up to 12, for 32 + 12 = 44 bytes in all.
    // RouteLinksQuery bounds the name, so it fits in the 64 bytes.
    attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(name.size() + 1));
    std::memcpy(RTA_DATA(attribute), name.c_str(), name.size() + 1);
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg)) + RTA_ALIGN(attribute->rta_len);

    bool found = false;
    const bool ok = rtnetlink::request(&request, request.header.nlmsg_len, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWLINK || message.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return;
        const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(&message));
        found = true;
        state.index = info->ifi_index;
        state.up = (info->ifi_flags & IFF_UP) != 0 && (info->ifi_flags & IFF_RUNNING) != 0;
        int length = static_cast<int>(message.nlmsg_len - NLMSG_LENGTH(sizeof(ifinfomsg)));
        for (auto* each = IFLA_RTA(info); RTA_OK(each, length); each = RTA_NEXT(each, length)) {
            // Attributes are aligned to 4 bytes only, so the 64-bit counters are copied out, not
            // read in place. A payload too short for the structure is skipped and leaves the
            // counters at zero.
            if (each->rta_type != IFLA_STATS64 || RTA_PAYLOAD(each) < sizeof(rtnl_link_stats64)) continue;
            rtnl_link_stats64 counters{};
            std::memcpy(&counters, RTA_DATA(each), sizeof counters);
            state.counters = {counters.rx_bytes, counters.tx_bytes, counters.rx_packets, counters.tx_packets};
        }
    }) == 0;
    return ok && found;
}

// Dumps the IPv4 addresses of all interfaces and picks out those of `index` in the callback.
bool hasIPv4Address(int index) {
    struct {
        nlmsghdr header;
        ifaddrmsg address;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    request.header.nlmsg_type = RTM_GETADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.address.ifa_family = AF_INET;
    bool found = false;
    rtnetlink::request(&request, request.header.nlmsg_len, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWADDR || message.nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg))) return;
        const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(&message));
        if (address->ifa_family == AF_INET && static_cast<int>(address->ifa_index) == index) found = true;
    });
    return found;
}

}  // namespace

int RouteLinksOpenEventSocket() {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite errno, from which the caller learns why bind failed.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Needs a non-blocking socket: recv ends the loop with EAGAIN once the queue is empty, where a
// blocking one would wait for the next event.
bool RouteLinksDrainEvents(int socket) {
    char buffer[8192];
    for (;;) {
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        if (received > 0) continue;
        if (received < 0 && errno == EINTR) continue;
        return received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS);
    }
}

std::optional<RouteLinkState> RouteLinksQuery(const std::string& name) {
    // IFNAMSIZ counts the closing NUL, so the longest name accepted has 15 characters.
    if (name.empty() || name.size() >= IFNAMSIZ || name.find('/') != std::string::npos) return std::nullopt;
    RouteLinkState state;
    if (!readLink(name, state)) return std::nullopt;
    state.hasIPv4 = hasIPv4Address(state.index);
    return state;
}

}  // namespace platform
