// The network's state as the kernel's messages build it, and its form as
// dynamic-store keys.
#include <gtest/gtest.h>
#include <linux/if.h>

#include "platform/dynamicstore/NetlinkBytes.h"
#include "platform/dynamicstore/NetworkState.h"

namespace {

using namespace netlinkbytes;
using platform::netlink::NetworkState;

// Holds both flags that make a link active here, IFF_UP and IFF_LOWER_UP. IFF_RUNNING is not
// needed for that, as the loopback link in the first test shows.
const unsigned kUp = IFF_UP | IFF_LOWER_UP | IFF_RUNNING;

// The parser's count of skipped messages is dropped, so a badly built datagram shows up only as
// state that is missing.
void feed(NetworkState& state, const Bytes& datagram) {
    for (const auto& message : platform::netlink::parseMessages(datagram).messages) state.apply(message);
}

// "key: value" lines, values in the XML form's words.
std::vector<std::string> lines(const NetworkState& state) {
    // The lines follow the order of the keys. Global sorts before Interface, and IPv4 before Link,
    // which the tests rely on when they look at the first line only.
    std::vector<std::string> out;
    for (const auto& [key, value] : state.contents()) {
        std::string text;
        // A value of another type gives a null pointer here, so the dereference takes for granted
        // that Active is a boolean.
        if (const auto* active = value.find("Active")) text = *active->asBoolean() ? "Active" : "inactive";
        if (const auto* addresses = value.find("Addresses")) {
            for (const auto& a : *addresses->asArray()) text += (text.empty() ? "" : " ") + *a.asString();
        }
        if (const auto* primary = value.find("PrimaryInterface")) text = "primary " + *primary->asString();
        out.push_back(key + ": " + text);
    }
    return out;
}

}  // namespace

TEST(NetworkState, LinksAreActiveOnlyWhenUpWithACarrier) {
    NetworkState state;
    // Each link lacks something different: eth0 has no carrier, eth1 has one but is not up, and lo
    // has both and is the only active one.
    feed(state, join({link(RTM_NEWLINK, 1, IFF_UP | IFF_LOOPBACK | IFF_LOWER_UP, "lo"),
                      link(RTM_NEWLINK, 2, IFF_UP, "eth0"), link(RTM_NEWLINK, 3, IFF_LOWER_UP, "eth1")}));
    EXPECT_EQ(lines(state), (std::vector<std::string>{"State:/Network/Interface/eth0/Link: inactive",
                                                      "State:/Network/Interface/eth1/Link: inactive",
                                                      "State:/Network/Interface/lo/Link: Active"}));

    // A change of flags comes without the name; a new name moves the keys.
    ifinfomsg flagsOnly{};
    // The index alone ties this message to eth0. Its name arrives empty and must not replace the
    // known one, or the keys would lose their interface.
    flagsOnly.ifi_index = 2;
    flagsOnly.ifi_flags = kUp;
    feed(state, join({message(RTM_NEWLINK, flagsOnly), link(RTM_NEWLINK, 3, IFF_LOWER_UP, "lan1"),
                      link(RTM_DELLINK, 1, 0, "lo")}));
    EXPECT_EQ(lines(state), (std::vector<std::string>{"State:/Network/Interface/eth0/Link: Active",
                                                      "State:/Network/Interface/lan1/Link: inactive"}));
}

TEST(NetworkState, AddressesComeAndGoInTheirOrderAndGoWithTheirLink) {
    NetworkState state;
    // Two different addresses and one repeat must leave two entries, because the kernel can
    // announce an address that is already held.
    feed(state, join({link(RTM_NEWLINK, 2, kUp, "eth0"), address(RTM_NEWADDR, 2, ipv4(169, 254, 10, 20), 16),
                      address(RTM_NEWADDR, 2, ipv4(192, 168, 1, 5)),
                      address(RTM_NEWADDR, 2, ipv4(192, 168, 1, 5))}));  // announced again: once
    EXPECT_EQ(lines(state),
              (std::vector<std::string>{"State:/Network/Interface/eth0/IPv4: 169.254.10.20 192.168.1.5",
                                        "State:/Network/Interface/eth0/Link: Active"}));

    feed(state, address(RTM_DELADDR, 2, ipv4(169, 254, 10, 20), 16));
    // Removing one address leaves the other under the same key; the key itself goes only with the
    // last one.
    EXPECT_EQ(lines(state)[0], "State:/Network/Interface/eth0/IPv4: 192.168.1.5");
    feed(state, address(RTM_DELADDR, 2, ipv4(192, 168, 1, 5)));
    EXPECT_EQ(lines(state), (std::vector<std::string>{"State:/Network/Interface/eth0/Link: Active"}))
        << "without addresses there is no IPv4 key";

    // A link that goes takes its addresses even when their removal was lost.
    feed(state, join({address(RTM_NEWADDR, 2, ipv4(10, 0, 0, 2)), link(RTM_DELLINK, 2, 0, "eth0"),
                      link(RTM_NEWLINK, 2, kUp, "eth0")}));
    // The link came back with the same index and name, so an address kept under index 2 would have
    // shown up again as 10.0.0.2.
    EXPECT_EQ(lines(state), (std::vector<std::string>{"State:/Network/Interface/eth0/Link: Active"}));
}

TEST(NetworkState, ThePrimaryInterfaceIsTheDefaultRouteWithTheLowestMetric) {
    NetworkState state;
    // A destination length of 24 makes this a route to a subnet, so it cannot name the primary
    // interface although it is in the main table.
    rtmsg hostRoute{};
    hostRoute.rtm_family = AF_INET;
    hostRoute.rtm_dst_len = 24;
    hostRoute.rtm_table = RT_TABLE_MAIN;
    hostRoute.rtm_type = RTN_UNICAST;
    // This one has length 0 like a default route but belongs to table 100. No table attribute is
    // sent with it, so the header's field has to count.
    rtmsg otherTable = hostRoute;
    otherTable.rtm_dst_len = 0;
    otherTable.rtm_table = 100;
    feed(state, join({link(RTM_NEWLINK, 2, kUp, "eth0"), link(RTM_NEWLINK, 3, kUp, "wwan0"),
                      message(RTM_NEWROUTE, hostRoute, {attribute(RTA_OIF, u32(3))}),
                      message(RTM_NEWROUTE, otherTable, {attribute(RTA_OIF, u32(3))}),
                      defaultRoute(RTM_NEWROUTE, 9, 1)}));  // through a link not known
    // Each of the three routes fails one condition: its length, its table or its link. The last
    // has metric 1 and would beat all later routes if an unknown link were allowed.
    EXPECT_FALSE(state.contents().contains("State:/Network/Global/IPv4"));

    // Metric 100 through index 3 beats 600 through index 2, although the worse route was announced
    // first.
    feed(state, join({defaultRoute(RTM_NEWROUTE, 2, 600), defaultRoute(RTM_NEWROUTE, 3, 100)}));
    EXPECT_EQ(lines(state).front(), "State:/Network/Global/IPv4: primary wwan0");

    // The route through eth0 was kept while it was losing, so it takes over without being
    // announced again.
    feed(state, defaultRoute(RTM_DELROUTE, 3, 100));
    EXPECT_EQ(lines(state).front(), "State:/Network/Global/IPv4: primary eth0");

    // Both routes now have metric 600, so index 2 wins over index 3 and the newcomer does not
    // displace eth0.
    feed(state, defaultRoute(RTM_NEWROUTE, 3, 600));  // same metric: the lower index
    EXPECT_EQ(lines(state).front(), "State:/Network/Global/IPv4: primary eth0");

    // No removal of eth0's route is sent; the loss of its link is enough to rule it out.
    feed(state, link(RTM_DELLINK, 2, 0, "eth0"));
    EXPECT_EQ(lines(state).front(), "State:/Network/Global/IPv4: primary wwan0");
    feed(state, defaultRoute(RTM_DELROUTE, 3, 600));
    // The unfit routes from the beginning were never withdrawn, and still none of them brings the
    // key back.
    EXPECT_FALSE(state.contents().contains("State:/Network/Global/IPv4"));
}
