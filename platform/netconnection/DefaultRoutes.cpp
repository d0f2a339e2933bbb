/*
 * Lists, adds and removes default routes by building rtnetlink messages and passing them to
 * rtnetlink::request, which returns 0 or an errno. Listing asks for a dump of the IPv4 routes and
 * filters it in the message handler. Adding and removing share one message builder, so both name a
 * route by its interface and metric; removal then loosens the fields that should not have to
 * match. No state is kept between calls.
 */
#include "platform/netconnection/DefaultRoutes.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>

#include "platform/netconnection/RtnetlinkRequest.h"

namespace platform {

namespace {

struct RouteMessage {
    nlmsghdr header;
    rtmsg route;
    char attributes[64];
};

// Appends one 32-bit attribute at the aligned end of the message and grows its length. The header
// and rtmsg take 28 bytes and each attribute 8 (4 of header, 4 of value), so the two added below
// end at 36 and 44, well within the 64 spare bytes.
void addAttribute(RouteMessage& message, unsigned short type, std::uint32_t value) {
    auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&message) +
                                                NLMSG_ALIGN(message.header.nlmsg_len));
    attribute->rta_type = type;
    attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(sizeof value));
    std::memcpy(RTA_DATA(attribute), &value, sizeof value);
    message.header.nlmsg_len = NLMSG_ALIGN(message.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
}

RouteMessage defaultRouteMessage(unsigned short type, unsigned short flags, int interfaceIndex,
                                 std::uint32_t metric) {
    RouteMessage message{};
    message.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    message.header.nlmsg_type = type;
    message.header.nlmsg_flags = static_cast<unsigned short>(NLM_F_REQUEST | NLM_F_ACK | flags);
    message.route.rtm_family = AF_INET;
    message.route.rtm_table = RT_TABLE_MAIN;
    message.route.rtm_protocol = RTPROT_STATIC;
    // Link scope: the route has no gateway, and the destination is reached directly through the
    // interface.
    message.route.rtm_scope = RT_SCOPE_LINK;
    message.route.rtm_type = RTN_UNICAST;
    addAttribute(message, RTA_OIF, static_cast<std::uint32_t>(interfaceIndex));
    addAttribute(message, RTA_PRIORITY, metric);
    return message;
}

}  // namespace

std::vector<DefaultRoute> DefaultRoutesList() {
    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.route.rtm_family = AF_INET;
    std::vector<DefaultRoute> routes;
    const int error = rtnetlink::request(&request, request.header.nlmsg_len, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWROUTE || message.nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg))) return;
        const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&message));
        // A destination length of 0 is what makes a route a default route.
        if (route->rtm_family != AF_INET || route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST) return;
        DefaultRoute found;
        // The header's table field has only 8 bits; an RTA_TABLE attribute, when present, carries
        // the full number and replaces it.
        std::uint32_t table = route->rtm_table;
        int length = static_cast<int>(message.nlmsg_len - NLMSG_LENGTH(sizeof(rtmsg)));
        for (auto* each = RTM_RTA(route); RTA_OK(each, length); each = RTA_NEXT(each, length)) {
            if (RTA_PAYLOAD(each) < sizeof(std::uint32_t)) continue;
            std::uint32_t value = 0;
            std::memcpy(&value, RTA_DATA(each), sizeof value);
            if (each->rta_type == RTA_OIF) found.interfaceIndex = static_cast<int>(value);
            if (each->rta_type == RTA_PRIORITY) found.metric = value;
            if (each->rta_type == RTA_TABLE) table = value;
        }
        // A route without an RTA_OIF attribute keeps index 0 and is left out, as it names no
        // single link.
        if (table == RT_TABLE_MAIN && found.interfaceIndex > 0) routes.push_back(found);
    });
    // Drops what arrived before the failure, so that a partial list is not taken for a complete
    // one.
    if (error != 0) routes.clear();
    return routes;
}

int DefaultRoutesAdd(int interfaceIndex, std::uint32_t metric) {
    const RouteMessage message = defaultRouteMessage(RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL, interfaceIndex, metric);
    const int error = rtnetlink::request(&message, message.header.nlmsg_len, [](const nlmsghdr&) {});
    return error == EEXIST ? 0 : error;
}

int DefaultRoutesRemove(int interfaceIndex, std::uint32_t metric) {
    RouteMessage message = defaultRouteMessage(RTM_DELROUTE, 0, interfaceIndex, metric);
    message.route.rtm_protocol = 0;  // whoever added it
    // RT_SCOPE_NOWHERE matches a route of whatever scope in a delete, as protocol 0 does for the
    // protocol.
    message.route.rtm_scope = RT_SCOPE_NOWHERE;
    const int error = rtnetlink::request(&message, message.header.nlmsg_len, [](const nlmsghdr&) {});
    return error == ESRCH ? 0 : error;
}

}  // namespace platform
