/*
 * Composes netlink datagrams from the inside out: values become payloads, payloads become
 * attributes, and a message puts a netlink header in front of a body and its attributes. The
 * helpers for links, addresses, routes, ends of dumps and errors fill in a kernel struct and hand
 * it to the message builder. Each step returns a fresh byte vector and shares no state, so a test
 * can damage a result or string several together. Lengths are computed from the finished payload,
 * which is why it is assembled before its header.
 */
#pragma once
// Builds routing (rtnetlink) datagrams byte by byte, as the kernel lays them
// out, for the parser's tests and the fuzzer's seeds.

#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace netlinkbytes {

using Bytes = std::vector<std::uint8_t>;

// Netlink aligns attributes and messages to 4 bytes: 9 bytes grow to 12, while 12 stay as they
// are.
inline void pad(Bytes& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

template <class T>
void append(Bytes& bytes, const T& value) {
    // Copies the value as it lies in memory, so integers keep the host's byte order, as netlink
    // headers do. T must be trivially copyable.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

inline Bytes attribute(std::uint16_t type, const Bytes& payload) {
    Bytes bytes;
    // The length counts the header and payload but not the padding. The text "eth0" with its
    // terminator gives 4 + 5 = 9, though the attribute takes up 12 bytes.
    append(bytes, rtattr{static_cast<unsigned short>(sizeof(rtattr) + payload.size()), type});
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    pad(bytes);
    return bytes;
}

inline Bytes text(const std::string& s) {
    Bytes bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
}

inline Bytes u32(std::uint32_t value) {
    Bytes bytes;
    append(bytes, value);
    return bytes;
}

// The octets are in network order already, so they must not pass through u32, which would write
// them in host order.
inline Bytes ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) { return {a, b, c, d}; }

// One message: header, the kind's own header, then the attributes.
template <class Body>
Bytes message(std::uint16_t type, const Body& body, const std::vector<Bytes>& attributes = {},
              std::uint16_t flags = 0, std::uint32_t sequence = 0) {
    Bytes payload;
    append(payload, body);
    pad(payload);
    for (const Bytes& a : attributes) payload.insert(payload.end(), a.begin(), a.end());
    Bytes bytes;
    // The payload is padded by now, so this length is a multiple of 4 for whole attributes and
    // messages can be joined without gaps. A link named "eth0" comes to 16 + 16 + 12 = 44 bytes.
    append(bytes,
           nlmsghdr{static_cast<std::uint32_t>(sizeof(nlmsghdr) + payload.size()), type, flags, sequence, 0});
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

inline Bytes link(std::uint16_t type, int index, unsigned flags, const std::string& name) {
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = index;
    info.ifi_flags = flags;
    return message(type, info, {attribute(IFLA_IFNAME, text(name))});
}

inline Bytes address(std::uint16_t type, int index, const Bytes& local, std::uint8_t prefix = 24) {
    ifaddrmsg info{};
    info.ifa_family = AF_INET;
    info.ifa_prefixlen = prefix;
    info.ifa_index = static_cast<std::uint32_t>(index);
    return message(type, info, {attribute(IFA_ADDRESS, local), attribute(IFA_LOCAL, local)});
}

// The destination length stays zero from the initialisation, and that is what makes the route a
// default one. The table stands both in the header and in its attribute.
inline Bytes defaultRoute(std::uint16_t type, int outputIndex, std::uint32_t metric) {
    rtmsg info{};
    info.rtm_family = AF_INET;
    info.rtm_table = RT_TABLE_MAIN;
    info.rtm_type = RTN_UNICAST;
    return message(type, info,
                   {attribute(RTA_TABLE, u32(RT_TABLE_MAIN)),
                    attribute(RTA_OIF, u32(static_cast<std::uint32_t>(outputIndex))),
                    attribute(RTA_PRIORITY, u32(metric)), attribute(RTA_GATEWAY, ipv4(10, 0, 0, 1))});
}

inline Bytes done(std::uint32_t sequence) {
    return message(NLMSG_DONE, std::int32_t{0}, {}, NLM_F_MULTI, sequence);
}

// The code is a negative errno value, or 0 for an acknowledgement. The copy of the request's
// header inside the body stays zeroed.
inline Bytes error(int code, std::uint32_t sequence) {
    nlmsgerr body{};
    body.error = code;
    return message(NLMSG_ERROR, body, {}, 0, sequence);
}

inline Bytes join(const std::vector<Bytes>& parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

}  // namespace netlinkbytes
