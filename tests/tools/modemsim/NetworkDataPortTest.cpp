// The whole modem's network data port: a TUN interface that the data calls bring up with the
// address the modem hands out and take down, carrying real kernel traffic. Runs as root in a
// network namespace of its own; skipped otherwise. The echo answer itself is checked without root.
#include <gtest/gtest.h>

#include "platform/plist/PropertyList.h"
#include "tests/support/NetworkNamespace.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "tools/modemsim/harness/SerialClient.h"
#include "tools/modemsim/host/TunPort.h"

namespace modemsim {
namespace {

using namespace std::chrono_literals;
using pn::testing::eventually;
using pn::testing::interfaceCounters;
using pn::testing::interfaceState;

// An IPv4 echo request from 10.64.64.2 to 10.64.64.1 with 4 bytes of data.
std::string echoRequest() {
    // The length field says 32: a 20-byte header, 8 bytes of ICMP header and the 4 data bytes.
    // Both checksum fields are zero, so a reply that just copied them would fail the sums checked
    // in the test below.
    const unsigned char bytes[] = {0x45, 0, 0, 32, 0, 1, 0, 0, 64, 1, 0, 0, 10, 64, 64, 2, 10, 64, 64, 1,
                                   8,    0, 0, 0,  0, 7, 0, 1, 'p', 'i', 'n', 'g'};
    // The size is passed because the packet holds zero bytes; built from the pointer alone, the
    // string would end after the first byte.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Adds the bytes from `from` up to but not including `to` as big-endian 16-bit words and folds the
// carries back in, as the Internet checksum does. Over a range that contains its own correct
// checksum the result is 0xFFFF. In the echo reply the words 0007, 0001, 7069 and 6E67 add up to
// DED8, so with type and code zero the checksum must be 2127. An odd last byte would be left out,
// so ranges need an even length.
std::uint16_t sumOf(const std::string& bytes, size_t from, size_t to) {
    std::uint32_t sum = 0;
    for (size_t i = from; i + 1 < to; i += 2)
        sum += static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(sum);
}

TEST(NetworkDataPort, AnswersEchoRequestsOnly) {
    std::string reply = echoReplyTo(echoRequest());
    // Stops here on a wrong size, since substr throws when its start lies past the end of a
    // shorter reply.
    ASSERT_EQ(reply.size(), 32u);
    EXPECT_EQ(reply.substr(12, 4), echoRequest().substr(16, 4)) << "source and destination swap";
    EXPECT_EQ(reply.substr(16, 4), echoRequest().substr(12, 4));
    EXPECT_EQ(reply[20], 0) << "echo reply";
    EXPECT_EQ(reply.substr(24), echoRequest().substr(24)) << "identifier, sequence and data kept";
    EXPECT_EQ(sumOf(reply, 0, 20), 0xFFFF) << "header checksum";
    EXPECT_EQ(sumOf(reply, 20, 32), 0xFFFF) << "ICMP checksum";

    std::string notEcho = echoRequest();
    // An ICMP type other than 8, the echo request.
    notEcho[20] = 13;
    std::string udp = echoRequest();
    // Protocol 17 is UDP; the rest of the packet still looks like a valid echo request.
    udp[9] = 17;
    std::string lying = echoRequest();
    lying[3] = 64;  // longer than what arrived
    // The last two are one byte short of the smallest IPv4 header, and empty. An empty string is
    // how echoReplyTo says that there is no answer.
    for (const std::string& packet : {notEcho, udp, lying, echoRequest().substr(0, 19), std::string()})
        EXPECT_EQ(echoReplyTo(packet), "");
}

class NetworkDataPortAsRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        // The helper returns the reason it could not enter a namespace, or an empty string on
        // success. A skip in SetUp keeps the test body from running, so no interface is touched
        // outside the private namespace.
        if (std::string why = pn::testing::enterPrivateNetworkNamespace(); !why.empty()) GTEST_SKIP() << why;
    }

    static ModemSimProcess::Options options(const std::string& profile) {
        ModemSimProcess::Options options;
        options.profile = profile;
        options.wholeModem = true;
        options.tun = "simnet0";
        return options;
    }
};

TEST_F(NetworkDataPortAsRoot, FollowsTheDataCallAndCarriesTraffic) {
    struct Case {
        std::string profile;
        std::string activate;
        std::string deactivate;
    };
    // The two families start and stop the call with different commands, but the interface must
    // behave the same for both.
    const Case cases[] = {
        {"vexo-ndis", "AT%IPDPACT=1,1", "AT%IPDPACT=1,0"},
        {"corvent", "AT$NWQMICONNECT=,,,,,,\"internet\",,,,", "AT$NWQMIDISCONNECT"},
    };
    for (const Case& c : cases) {
        // Each round has its own simulator, destroyed at the end of the round, because both rounds
        // use the interface name simnet0.
        ModemSimProcess sim(options(c.profile));
        plist::ReadResult description = plist::readXmlFile(sim.devicePath() + "/device.plist");
        ASSERT_TRUE(description) << c.profile;
        const plist::Value* network = description.value->find("network");
        ASSERT_TRUE(network && network->asString()) << c.profile;
        EXPECT_EQ(*network->asString(), "simnet0");
        EXPECT_TRUE(interfaceState("simnet0").exists) << c.profile;
        EXPECT_FALSE(interfaceState("simnet0").up) << c.profile << ": down until the call";

        SerialClient control(sim.portPath(1));
        control.command("ATE0");
        EXPECT_NE(control.command(c.activate).find("OK"), std::string::npos) << c.profile;
        // Polled, so that the test does not depend on the interface being up by the time OK has
        // been read.
        ASSERT_TRUE(eventually([] { return interfaceState("simnet0").up; })) << c.profile;
        EXPECT_EQ(interfaceState("simnet0").address, "10.64.64.2");

        auto before = interfaceCounters("simnet0");
        ASSERT_TRUE(before);
        EXPECT_EQ(pn::testing::ping("10.64.64.1", 3), 3) << c.profile << ": the modem answers pings";
        auto after = interfaceCounters("simnet0");
        ASSERT_TRUE(after);
        // Compared as a difference from the earlier count and with "at least", so other packets
        // that the kernel sends on the interface do no harm. Three pings need three packets each
        // way.
        EXPECT_GE(after->txPackets - before->txPackets, 3u);
        EXPECT_GE(after->rxPackets - before->rxPackets, 3u);

        EXPECT_NE(control.command(c.deactivate).find("OK"), std::string::npos);
        ASSERT_TRUE(eventually([] { return !interfaceState("simnet0").up; })) << c.profile;
        EXPECT_EQ(interfaceState("simnet0").address, "");

        // A second call after the first was ended shows that the port can be brought up again. It
        // is also still active when the modem is unplugged, which gives the last check its
        // meaning: the state of the call must not survive the replug.
        control.command(c.activate);
        ASSERT_TRUE(eventually([] { return interfaceState("simnet0").up; })) << c.profile;
        control.close();
        sim.unplug();
        EXPECT_TRUE(eventually([] { return !interfaceState("simnet0").exists; }))
            << c.profile << ": the interface goes with the modem";
        sim.plug();
        EXPECT_TRUE(eventually([] { return interfaceState("simnet0").exists; })) << c.profile;
        EXPECT_FALSE(interfaceState("simnet0").up) << c.profile << ": a modem plugged in again has no call";
    }
}

}  // namespace
}  // namespace modemsim
