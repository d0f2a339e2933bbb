/*
 * Cuts a received datagram into routing messages and turns each into one of the typed bodies of
 * Message. parseMessages() walks the message headers, parseOne() picks a parser by type, and the
 * link, address and route parsers read a fixed header, then the attributes after it through
 * forEachAttribute(). Lengths are checked against the bytes left before they are used. A parser
 * answers nothing for a body it cannot use, which parseMessages() counts as skipped.
 */
#include "platform/dynamicstore/NetlinkMessages.h"

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstring>

namespace platform::netlink {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Copies the value out, since the bytes at an offset need not be aligned for T. The caller must
// have checked that sizeof(T) bytes are there.
template <class T>
T readAt(Bytes bytes, std::size_t offset = 0) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Rounds up to the 4-byte boundary on which messages and attributes start: 17 gives 20, and 20
// stays 20.
constexpr std::size_t align(std::size_t length) {
    return (length + NLMSG_ALIGNTO - 1) & ~std::size_t{NLMSG_ALIGNTO - 1};
}

// Calls visit(type, payload) for each well-formed attribute; stops at the
// first malformed one (what follows it cannot be located).
template <class Visit>
void forEachAttribute(Bytes attributes, Visit visit) {
    while (attributes.size() >= sizeof(rtattr)) {
        const auto header = readAt<rtattr>(attributes);
        // A length below the header's own size would make the payload size wrap around, and a
        // length of 0 would keep the loop on the same attribute forever.
        if (header.rta_len < sizeof(rtattr) || header.rta_len > attributes.size()) return;
        // The mask drops the flag bits that share the type field, so that the visitors can compare
        // plain type numbers.
        visit(header.rta_type & NLA_TYPE_MASK,
              attributes.subspan(sizeof(rtattr), header.rta_len - sizeof(rtattr)));
        // The last attribute may lack its padding: with a length of 5 and 5 bytes left, the step
        // of 8 is cut to 5 and the loop ends.
        attributes = attributes.subspan(std::min<std::size_t>(align(header.rta_len), attributes.size()));
    }
}

std::optional<std::uint32_t> u32(Bytes payload) {
    if (payload.size() != sizeof(std::uint32_t)) return std::nullopt;
    return readAt<std::uint32_t>(payload);
}

// The bytes stay in network order, so element 0 is the first number of the dotted text.
std::optional<IPv4Address> ipv4(Bytes payload) {
    if (payload.size() != 4) return std::nullopt;
    IPv4Address address;
    std::memcpy(address.data(), payload.data(), 4);
    return address;
}

// A NUL-terminated name that fits an interface name, or nothing.
std::optional<std::string> interfaceName(Bytes payload) {
    const auto* begin = reinterpret_cast<const char*>(payload.data());
    const void* end = std::memchr(begin, '\0', payload.size());
    if (end == nullptr) return std::nullopt;
    std::string name(begin, static_cast<const char*>(end));
    // IFNAMSIZ counts the NUL as well, so the longest name accepted has 15 bytes.
    if (name.empty() || name.size() >= IFNAMSIZ) return std::nullopt;
    return name;
}

std::optional<LinkMessage> parseLink(Bytes body, bool removed) {
    if (body.size() < sizeof(ifinfomsg)) return std::nullopt;
    const auto info = readAt<ifinfomsg>(body);
    // Bridge messages describe a port of a bridge, not the link itself.
    if (info.ifi_index <= 0 || info.ifi_family == AF_BRIDGE) return std::nullopt;
    LinkMessage link{removed, info.ifi_index, {}, info.ifi_flags};
    forEachAttribute(body.subspan(std::min(align(sizeof(ifinfomsg)), body.size())),
                     [&](int type, Bytes payload) {
                         // A missing or ill-formed name leaves this empty, and NetworkState then
                         // keeps the name it already had.
                         if (type == IFLA_IFNAME) link.name = interfaceName(payload).value_or(std::string());
                     });
    return link;
}

std::optional<AddressMessage> parseAddress(Bytes body, bool removed) {
    if (body.size() < sizeof(ifaddrmsg)) return std::nullopt;
    const auto info = readAt<ifaddrmsg>(body);
    if (info.ifa_family != AF_INET || info.ifa_index == 0 || info.ifa_prefixlen > 32) return std::nullopt;
    std::optional<IPv4Address> local;
    std::optional<IPv4Address> address;
    forEachAttribute(body.subspan(std::min(align(sizeof(ifaddrmsg)), body.size())),
                     [&](int type, Bytes payload) {
                         if (type == IFA_LOCAL) local = ipv4(payload);
                         if (type == IFA_ADDRESS) address = ipv4(payload);
                     });
    // On a point-to-point link IFA_ADDRESS is the peer's and IFA_LOCAL ours.
    if (!local) local = address;
    // Reached when neither attribute held exactly four bytes, so there is no address to report.
    if (!local) return std::nullopt;
    return AddressMessage{removed, static_cast<int>(info.ifa_index), *local, info.ifa_prefixlen};
}

std::optional<RouteMessage> parseRoute(Bytes body, bool removed) {
    if (body.size() < sizeof(rtmsg)) return std::nullopt;
    const auto info = readAt<rtmsg>(body);
    if (info.rtm_family != AF_INET || info.rtm_dst_len > 32) return std::nullopt;
    RouteMessage route{removed, info.rtm_table, info.rtm_type, info.rtm_dst_len, 0, 0, std::nullopt};
    forEachAttribute(body.subspan(std::min(align(sizeof(rtmsg)), body.size())), [&](int type, Bytes payload) {
        // The header's table field has only 8 bits, so a table such as 1000 is told by this
        // attribute. The header's value stands when the attribute is absent or not four bytes
        // long.
        if (type == RTA_TABLE) route.table = u32(payload).value_or(route.table);
        // Without a usable interface index the route keeps 0, and NetworkState passes such routes
        // over.
        if (type == RTA_OIF) route.outputIndex = static_cast<int>(u32(payload).value_or(0));
        if (type == RTA_PRIORITY) route.metric = u32(payload).value_or(0);
        if (type == RTA_GATEWAY) route.gateway = ipv4(payload);
    });
    return route;
}

std::optional<Message> parseOne(const nlmsghdr& header, Bytes body) {
    // The body starts out as DoneMessage, so the end marker is returned as it is; the other kinds
    // replace it or answer nothing.
    Message message{header.nlmsg_flags, header.nlmsg_seq, DoneMessage{}};
    const bool removed = header.nlmsg_type == RTM_DELLINK || header.nlmsg_type == RTM_DELADDR ||
                         header.nlmsg_type == RTM_DELROUTE;
    switch (header.nlmsg_type) {
        case NLMSG_DONE:
            return message;
        case NLMSG_ERROR:
            // The error code leads the body, and whatever follows it is not read.
            if (body.size() < sizeof(int)) return std::nullopt;
            message.body = ErrorMessage{readAt<int>(body)};
            return message;
        case RTM_NEWLINK:
        case RTM_DELLINK:
            if (auto link = parseLink(body, removed))
                message.body = std::move(*link);
            else
                return std::nullopt;
            return message;
        case RTM_NEWADDR:
        case RTM_DELADDR:
            if (auto address = parseAddress(body, removed))
                message.body = *address;
            else
                return std::nullopt;
            return message;
        case RTM_NEWROUTE:
        case RTM_DELROUTE:
            if (auto route = parseRoute(body, removed))
                message.body = *route;
            else
                return std::nullopt;
            return message;
        default:
            return std::nullopt;
    }
}

}  // namespace

ParsedMessages parseMessages(std::span<const std::uint8_t> datagram) {
    ParsedMessages parsed;
    Bytes rest = datagram;
    while (!rest.empty()) {
        if (rest.size() < sizeof(nlmsghdr)) {
            ++parsed.skipped;
            break;
        }
        const auto header = readAt<nlmsghdr>(rest);
        // This also keeps the subtraction below from wrapping and makes the rest shrink on each
        // pass.
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > rest.size()) {
            // Where the next message starts is unknown: the rest is lost.
            ++parsed.skipped;
            break;
        }
        const Bytes body = rest.subspan(sizeof(nlmsghdr), header.nlmsg_len - sizeof(nlmsghdr));
        if (auto message = parseOne(header, body))
            parsed.messages.push_back(std::move(*message));
        else
            ++parsed.skipped;
        // The length excludes the padding: a message of 33 bytes has a body of 17, and the next
        // header is looked for at offset 36.
        rest = rest.subspan(std::min<std::size_t>(align(header.nlmsg_len), rest.size()));
    }
    return parsed;
}

std::string toText(const IPv4Address& address) {
    return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' + std::to_string(address[2]) +
           '.' + std::to_string(address[3]);
}

}  // namespace platform::netlink
