// The routing-message parser over datagrams laid out as the kernel sends
// them, whole and damaged.
#include <gtest/gtest.h>
#include <linux/if.h>

#include "platform/dynamicstore/NetlinkBytes.h"
#include "platform/dynamicstore/NetlinkMessages.h"

namespace {

using namespace netlinkbytes;
using platform::netlink::parseMessages;

// One line per message, so that a case reads as what the store will see.
std::string describe(const platform::netlink::Message& message) {
    using namespace platform::netlink;
    // An absent name prints as '' and an absent gateway leaves out "via", so a case can tell a
    // missing field from a message that was dropped.
    std::string line;
    if (const auto* l = std::get_if<LinkMessage>(&message.body)) {
        line = std::string(l->removed ? "link- " : "link+ ") + std::to_string(l->index) + " '" + l->name +
               "' " + std::to_string(l->flags);
    } else if (const auto* a = std::get_if<AddressMessage>(&message.body)) {
        line = std::string(a->removed ? "addr- " : "addr+ ") + std::to_string(a->index) + " " +
               toText(a->address) + "/" + std::to_string(a->prefixLength);
    } else if (const auto* r = std::get_if<RouteMessage>(&message.body)) {
        line = std::string(r->removed ? "route- " : "route+ ") + "table " + std::to_string(r->table) + " /" +
               std::to_string(r->destinationLength) + " oif " + std::to_string(r->outputIndex) + " metric " +
               std::to_string(r->metric) + (r->gateway ? " via " + toText(*r->gateway) : "");
    } else if (std::holds_alternative<DoneMessage>(message.body)) {
        line = "done";
    } else if (const auto* e = std::get_if<ErrorMessage>(&message.body)) {
        line = "error " + std::to_string(e->code);
    }
    return line + " #" + std::to_string(message.sequence);
}

// A case fixes both the messages that come out and the number passed over, so a message lost
// without being counted fails too.
struct Case {
    const char* name;
    Bytes datagram;
    std::vector<std::string> expected;
    std::size_t skipped;
};

// The count must not exceed the size, or the unsigned subtraction wraps round. The lengths inside
// the headers are left alone and now promise more than is there.
Bytes truncatedBy(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// The message length is the first field of the netlink header, so it lies in the first four bytes.
// Only the claim changes, not the number of bytes.
Bytes withLength(Bytes bytes, std::uint32_t length) {
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

// An attribute that claims more bytes than follow it.
Bytes overlong(Bytes attribute) {
    // An attribute begins with its 16-bit length. 200 is far more than the 12 bytes that the
    // attribute for "eth0" really takes up.
    const std::uint16_t length = 200;
    std::memcpy(attribute.data(), &length, sizeof length);
    return attribute;
}

const unsigned kUp = IFF_UP | IFF_LOWER_UP | IFF_RUNNING;

std::vector<Case> cases() {
    // With the bridge family, a link removal says that a port left its bridge while the interface
    // lives on. Taking it for the link's own removal would drop an interface that still exists.
    ifinfomsg bridgePort{};
    bridgePort.ifi_family = AF_BRIDGE;
    bridgePort.ifi_index = 4;
    // The cases that expect a skip put a good message after the skipped one, to show that parsing
    // goes on from the next header.
    ifaddrmsg ipv6{};
    ipv6.ifa_family = AF_INET6;
    ipv6.ifa_index = 2;
    ifaddrmsg pointToPoint{};
    pointToPoint.ifa_family = AF_INET;
    pointToPoint.ifa_prefixlen = 32;
    pointToPoint.ifa_index = 9;
    // Carries no name of its own; each case adds the name attribute, good or bad. A bad name still
    // yields the link with an empty name and nothing skipped, whereas an address message without a
    // usable address is skipped whole.
    ifinfomsg unnamed{};
    unnamed.ifi_index = 5;
    // The damaged cases rest on a 44-byte link message. Cutting 6 bytes from two of them leaves 38
    // of the second, so only the first is read; cutting 30 from one leaves 14, less than the
    // 16-byte header. A claimed length of 4 is below that header as well. The error without its
    // code claims 18 bytes, which leaves 2 for a 4-byte code.
    return {
        {"a link as announced",
         link(RTM_NEWLINK, 2, kUp, "eth0"),
         {"link+ 2 'eth0' " + std::to_string(kUp) + " #0"},
         0},
        {"a link removed", link(RTM_DELLINK, 2, 0, "eth0"), {"link- 2 'eth0' 0 #0"}, 0},
        {"an address", address(RTM_NEWADDR, 2, ipv4(192, 168, 1, 5)), {"addr+ 2 192.168.1.5/24 #0"}, 0},
        {"an address removed",
         address(RTM_DELADDR, 2, ipv4(169, 254, 10, 20), 16),
         {"addr- 2 169.254.10.20/16 #0"},
         0},
        {"the local end of a point-to-point link, not its peer",
         message(RTM_NEWADDR, pointToPoint,
                 {attribute(IFA_ADDRESS, ipv4(10, 64, 64, 64)), attribute(IFA_LOCAL, ipv4(100, 70, 3, 9))}),
         {"addr+ 9 100.70.3.9/32 #0"},
         0},
        {"a default route",
         defaultRoute(RTM_NEWROUTE, 3, 100),
         {"route+ table 254 /0 oif 3 metric 100 via 10.0.0.1 #0"},
         0},
        {"a dump in parts, then its end",
         join({message(RTM_NEWLINK, unnamed, {attribute(IFLA_IFNAME, text("lo"))}, NLM_F_MULTI, 7),
               link(RTM_NEWLINK, 2, kUp, "eth0"), done(7)}),
         {"link+ 5 'lo' 0 #7", "link+ 2 'eth0' " + std::to_string(kUp) + " #0", "done #7"},
         0},
        {"a refused request", error(-EBUSY, 8), {"error " + std::to_string(-EBUSY) + " #8"}, 0},
        {"an acknowledgement", error(0, 9), {"error 0 #9"}, 0},
        {"an IPv6 address is not ours to read",
         join({message(RTM_NEWADDR, ipv6, {}), done(1)}),
         {"done #1"},
         1},
        {"a bridge port is not the link",
         join({message(RTM_DELLINK, bridgePort, {attribute(IFLA_IFNAME, text("eth1"))}), done(1)}),
         {"done #1"},
         1},
        {"an unknown kind is passed over",
         join({message(RTM_NEWNEIGH, std::uint64_t{0}), address(RTM_NEWADDR, 2, ipv4(10, 1, 2, 3))}),
         {"addr+ 2 10.1.2.3/24 #0"},
         1},
        {"a name without its terminator is no name",
         message(RTM_NEWLINK, unnamed, {attribute(IFLA_IFNAME, {'e', 't', 'h'})}),
         {"link+ 5 '' 0 #0"},
         0},
        {"a name too long for an interface is no name",
         message(RTM_NEWLINK, unnamed, {attribute(IFLA_IFNAME, text("a-name-of-sixteen"))}),
         {"link+ 5 '' 0 #0"},
         0},
        {"an address of the wrong size is no address",
         message(RTM_NEWADDR, pointToPoint, {attribute(IFA_LOCAL, {10, 0, 0})}),
         {},
         1},
        {"an attribute longer than its message ends the attributes",
         message(RTM_NEWLINK, unnamed, {overlong(attribute(IFLA_IFNAME, text("eth0")))}),
         {"link+ 5 '' 0 #0"},
         0},
        {"a link header cut short", message(RTM_NEWLINK, std::uint64_t{0}), {}, 1},
        {"an error without its code",
         withLength(message(NLMSG_ERROR, std::uint32_t{0}), sizeof(nlmsghdr) + 2),
         {},
         1},
        {"a datagram cut inside the second message",
         truncatedBy(join({link(RTM_NEWLINK, 2, kUp, "eth0"), link(RTM_NEWLINK, 3, kUp, "eth1")}), 6),
         {"link+ 2 'eth0' " + std::to_string(kUp) + " #0"},
         1},
        {"a datagram cut inside a header", truncatedBy(link(RTM_NEWLINK, 2, kUp, "eth0"), 30), {}, 1},
        {"a length below the header's own", withLength(link(RTM_NEWLINK, 2, kUp, "eth0"), 4), {}, 1},
        {"nothing", {}, {}, 0},
    };
}

}  // namespace

TEST(NetlinkMessages, ReadsWholeMessagesAndSkipsDamagedOnes) {
    for (const Case& c : cases()) {
        // The vector stays owned by the case, which outlives the parsed messages within this pass
        // of the loop.
        const auto parsed = parseMessages(c.datagram);
        std::vector<std::string> lines;
        for (const auto& message : parsed.messages) lines.push_back(describe(message));
        // Compares whole lists, so the order of the messages counts as well as their content.
        EXPECT_EQ(lines, c.expected) << c.name;
        EXPECT_EQ(parsed.skipped, c.skipped) << c.name;
    }
}
