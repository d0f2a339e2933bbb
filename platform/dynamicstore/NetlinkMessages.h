#pragma once
// Reading the kernel's routing messages (rtnetlink): the links, IPv4
// addresses and IPv4 routes they announce, plus the end and error markers of
// requests. Pure functions over received bytes: the input is untrusted, so a
// message that is truncated, malformed or of a kind not listed here is
// skipped, never trusted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace platform::netlink {

using IPv4Address = std::array<std::uint8_t, 4>;

struct LinkMessage {
    bool removed = false;
    int index = 0;
    std::string name;    // empty when the message carried none
    unsigned flags = 0;  // IFF_UP, IFF_LOWER_UP, ...
};

struct AddressMessage {
    bool removed = false;
    int index = 0;
    IPv4Address address{};
    int prefixLength = 0;
};

struct RouteMessage {
    bool removed = false;
    std::uint32_t table = 0;
    std::uint8_t type = 0;  // RTN_UNICAST, ...
    int destinationLength = 0;
    int outputIndex = 0;  // 0 when none was given
    std::uint32_t metric = 0;
    std::optional<IPv4Address> gateway;
};

// The end of a dump.
struct DoneMessage {};

// An answer to a request: 0 acknowledges, otherwise a negative errno.
struct ErrorMessage {
    int code = 0;
};

struct Message {
    std::uint16_t flags = 0;  // NLM_F_MULTI, NLM_F_DUMP_INTR, ...
    std::uint32_t sequence = 0;
    std::variant<LinkMessage, AddressMessage, RouteMessage, DoneMessage, ErrorMessage> body;
};

struct ParsedMessages {
    std::vector<Message> messages;
    // Messages skipped: unknown kinds, other address families, malformed
    // bodies, and a truncated tail (which counts once).
    std::size_t skipped = 0;
};

// Every message of one datagram, in order.
ParsedMessages parseMessages(std::span<const std::uint8_t> datagram);

// Dotted text of an address: "192.168.1.5".
std::string toText(const IPv4Address& address);

}  // namespace platform::netlink
