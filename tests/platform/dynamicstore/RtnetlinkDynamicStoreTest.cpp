// The rtnetlink store and the interface counters on the real kernel, inside
// a private network namespace (with a mount namespace of its own, so that
// /sys shows that namespace's interfaces): a veth pair is made, brought up
// and down, given addresses and default routes, and traffic is sent across
// it. Needs root; skipped otherwise.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/dynamicstore/InterfaceCounters.h"
#include "support/NetworkNamespace.h"
#include "platform/dynamicstore/RtnetlinkDynamicStore.h"

namespace {

using Keys = std::vector<std::string>;
using platform::RtnetlinkDynamicStore;

// True only when the shell exits with status 0. std::system() gives a non-zero wait status for a
// failed command and -1 when no process could be started, and both come out as false. The output
// is dropped, so a failure shows only where the caller checks the result.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The namespace is entered once and shared by the suite, while the veth pair is made and deleted
// around each test, so addresses and routes on it don't carry over.
class RtnetlinkDynamicStoreTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // An empty reason means the namespace was entered. Otherwise the text is kept for SetUp(),
        // which skips each test with it, and nothing is run on the machine's own network.
        skipReason_ = pn::testing::enterPrivateLinkNamespace();
        if (!skipReason_.empty()) return;
        run("ip link set lo up");
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(run("ip link add pa type veth peer name pb"));
    }

    void TearDown() override {
        // TearDown() also runs after a skipped SetUp(), and without the private namespace these
        // commands would act on the machine's own interfaces. Deleting one end of a veth pair
        // removes the other, so pb and qb need no command. Where pa or qa doesn't exist the
        // command fails, and that result is ignored.
        if (skipReason_.empty()) {
            run("ip link del pa");
            run("ip link del qa");
        }
    }

    // EXPECT_TRUE is used because ASSERT_TRUE can't return from a function with a result. After a
    // failure the pointer is null, so callers assert it again before using it.
    std::unique_ptr<RtnetlinkDynamicStore> open() {
        std::string why;
        auto store = RtnetlinkDynamicStore::open(why);
        EXPECT_TRUE(store) << why;
        return store;
    }

    // Takes the kernel's messages, as the main loop would, until the
    // condition holds (a few seconds at most).
    static bool processUntil(RtnetlinkDynamicStore& store, const std::function<bool()>& condition) {
        // The condition is tested before the first wait, so a state that already holds returns at
        // once without reading a message. Each wait lasts at most 100 ms, which keeps the deadline
        // checked even when the kernel sends nothing.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd wait{store.descriptor(), POLLIN, 0};
            if (::poll(&wait, 1, 100) > 0) store.processPendingMessages();
        }
        return true;
    }

    // Three answers: no value when the store has no link entry for the interface, otherwise true
    // or false. Comparing with == false therefore doesn't match an interface that is gone.
    static std::optional<bool> active(const RtnetlinkDynamicStore& store, const std::string& interface) {
        auto value = store.get(platform::interfaceLinkKey(interface));
        if (!value || !value->find("Active")) return std::nullopt;
        return value->find("Active")->asBoolean();
    }

    // Keeps the order in which the store lists the addresses. No entry gives an empty list, but an
    // entry is expected to hold an array of strings under "Addresses", which is dereferenced
    // unchecked.
    static std::vector<std::string> addresses(const RtnetlinkDynamicStore& store,
                                              const std::string& interface) {
        std::vector<std::string> texts;
        auto value = store.get(platform::interfaceIPv4Key(interface));
        if (!value) return texts;
        for (const auto& address : *value->find("Addresses")->asArray()) texts.push_back(*address.asString());
        return texts;
    }

    // An empty string stands for no global IPv4 entry, that is, no primary interface.
    static std::string primary(const RtnetlinkDynamicStore& store) {
        auto value = store.get(platform::kGlobalIPv4StateKey);
        return value ? *value->find("PrimaryInterface")->asString() : std::string();
    }

    static inline std::string skipReason_;
};

}  // namespace

TEST_F(RtnetlinkDynamicStoreTest, FollowsTheLinkAndItsAddressesAndTellsTheWatch) {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(active(*store, "pa"), false) << "present when the store opened, and down";
    EXPECT_EQ(active(*store, "lo"), true);

    std::vector<Keys> heard;
    // Only the keys of pa are watched, so changes of pb alone must not appear in heard.
    store->watch({platform::interfaceLinkKey("pa"), platform::interfaceIPv4Key("pa")}, {},
                 [&](const Keys& keys) { heard.push_back(keys); });

    ASSERT_TRUE(run("ip link set pa up"));
    ASSERT_TRUE(processUntil(*store, [&] { return active(*store, "pb") == false; }));
    EXPECT_EQ(active(*store, "pa"), false) << "up, but the peer is down: no carrier";
    ASSERT_TRUE(run("ip link set pb up"));
    ASSERT_TRUE(processUntil(*store, [&] { return active(*store, "pa") == true; }));
    // The exact comparison also shows that bringing pa up without a carrier told the watch
    // nothing, since the published value stayed false.
    EXPECT_EQ(heard, std::vector<Keys>{{platform::interfaceLinkKey("pa")}})
        << "told once, when it became active";

    heard.clear();
    ASSERT_TRUE(run("ip addr add 169.254.10.20/16 dev pa"));
    ASSERT_TRUE(run("ip addr add 10.77.0.1/24 dev pa"));
    ASSERT_TRUE(processUntil(*store, [&] { return addresses(*store, "pa").size() == 2; }));
    EXPECT_EQ(addresses(*store, "pa"), (std::vector<std::string>{"169.254.10.20", "10.77.0.1"}));
    // Only the first notification is checked, so the two additions may be told together or one by
    // one.
    EXPECT_EQ(heard.front(), Keys{platform::interfaceIPv4Key("pa")});

    ASSERT_TRUE(run("ip addr del 169.254.10.20/16 dev pa"));
    ASSERT_TRUE(processUntil(*store, [&] { return addresses(*store, "pa").size() == 1; }));
    EXPECT_EQ(addresses(*store, "pa"), std::vector<std::string>{"10.77.0.1"});

    // Taking the peer down removes the carrier of pa, while pa itself stays up.
    ASSERT_TRUE(run("ip link set pb down"));
    ASSERT_TRUE(processUntil(*store, [&] { return active(*store, "pa") == false; }));
    EXPECT_EQ(addresses(*store, "pa"), std::vector<std::string>{"10.77.0.1"})
        << "kept while the carrier is gone";

    heard.clear();
    ASSERT_TRUE(run("ip link del pa"));
    ASSERT_TRUE(processUntil(*store, [&] { return !active(*store, "pa").has_value(); }));
    EXPECT_TRUE(addresses(*store, "pa").empty());
    // This tests whether the optional holds a value, not the value in it: pb must be gone, not
    // merely inactive.
    EXPECT_FALSE(active(*store, "pb"));
    ASSERT_FALSE(heard.empty());
    // The last notification names both keys at once, the IPv4 key first. Earlier ones may have
    // come during the deletion.
    EXPECT_EQ(heard.back(), (Keys{platform::interfaceIPv4Key("pa"), platform::interfaceLinkKey("pa")}));
}

TEST_F(RtnetlinkDynamicStoreTest, ThePrimaryInterfaceFollowsTheDefaultRouteWithTheLowestMetric) {
    ASSERT_TRUE(run("ip link add qa type veth peer name qb"));
    for (const char* command :
         {"ip link set pa up", "ip link set pb up", "ip link set qa up", "ip link set qb up",
          "ip addr add 10.77.0.1/24 dev pa", "ip addr add 10.78.0.1/24 dev qa",
          "ip route add default via 10.77.0.254 dev pa metric 200"})
        ASSERT_TRUE(run(command)) << command;
    // Opened after the route was added, so the first answer must come from reading the routes that
    // already exist, not from a change message.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(primary(*store), "pa");

    int heard = 0;
    store->watch({platform::kGlobalIPv4StateKey}, {}, [&](const Keys&) { ++heard; });
    // Both default routes now exist, and metric 100 beats 200, so the primary interface moves from
    // pa to qa.
    ASSERT_TRUE(run("ip route add default via 10.78.0.254 dev qa metric 100"));
    ASSERT_TRUE(processUntil(*store, [&] { return primary(*store) == "qa"; }));
    EXPECT_EQ(heard, 1);
    // Only the route through qa goes, and the one through pa with metric 200 takes over again.
    ASSERT_TRUE(run("ip route del default via 10.78.0.254 dev qa metric 100"));
    ASSERT_TRUE(processUntil(*store, [&] { return primary(*store) == "pa"; }));
    ASSERT_TRUE(run("ip route del default"));
    ASSERT_TRUE(processUntil(*store, [&] { return primary(*store).empty(); }));
    // One notification per change: pa to qa, qa to pa, and pa to none.
    EXPECT_EQ(heard, 3);
}

TEST_F(RtnetlinkDynamicStoreTest, CountersGrowByExactlyTheBytesSentAcrossTheLink) {
    // The peer's address is no address of this namespace (that would stay on
    // the loopback): a neighbour entry sends its traffic out through pa.
    for (const char* command : {"ip link set pa up", "ip link set pb up", "ip addr add 10.77.0.1/24 dev pa",
                                "ip neigh replace 10.77.0.2 lladdr 02:00:00:00:00:02 dev pa nud permanent"})
        ASSERT_TRUE(run(command)) << command;
    // The counters need not start at zero, so only the differences between two readings are
    // compared.
    const auto sentBefore = platform::readInterfaceCounters("pa");
    const auto receivedBefore = platform::readInterfaceCounters("pb");
    ASSERT_TRUE(sentBefore && receivedBefore);

    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(9);
    ::inet_pton(AF_INET, "10.77.0.2", &peer.sin_addr);
    const std::string payload(100, 'x');
    constexpr int kDatagrams = 5;
    for (int i = 0; i < kDatagrams; ++i) {
        // A UDP datagram is sent whole or not at all, and 100 bytes fit into one Ethernet frame,
        // so five calls make five frames.
        ASSERT_EQ(
            ::sendto(udp, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer),
            static_cast<ssize_t>(payload.size()));
    }
    ::close(udp);

    // Each frame: Ethernet header 14, IPv4 header 20, UDP header 8, payload.
    constexpr std::uint64_t kFrameBytes = 14 + 20 + 8 + 100;
    const auto sentAfter = platform::readInterfaceCounters("pa");
    const auto receivedAfter = platform::readInterfaceCounters("pb");
    ASSERT_TRUE(sentAfter && receivedAfter);
    // A frame is 142 bytes, so five of them add 710. Any other traffic on pa between the two
    // readings would break this equality.
    EXPECT_EQ(sentAfter->sentBytes - sentBefore->sentBytes, kDatagrams * kFrameBytes);
    EXPECT_EQ(sentAfter->sentPackets - sentBefore->sentPackets, std::uint64_t{kDatagrams});
    // The peer counts the frames as received although no interface here owns 10.77.0.2.
    EXPECT_EQ(receivedAfter->receivedBytes - receivedBefore->receivedBytes, kDatagrams * kFrameBytes);
    EXPECT_EQ(receivedAfter->receivedPackets - receivedBefore->receivedPackets, std::uint64_t{kDatagrams});
    EXPECT_EQ(sentAfter->receivedBytes, sentBefore->receivedBytes) << "nothing came back";

    ASSERT_TRUE(run("ip link del pa"));
    EXPECT_FALSE(platform::readInterfaceCounters("pa")) << "a vanished interface has no counters";
}
