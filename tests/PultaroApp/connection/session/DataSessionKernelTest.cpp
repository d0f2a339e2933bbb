// A data session in interface mode on the real kernel's counters: a veth
// pair inside a private network namespace (with its own /sys), known
// datagrams sent each way, and the interface deleted under the session.
// Needs root; skipped otherwise.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/NetworkNamespace.h"
#include "DataSessionTestSupport.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Each frame: Ethernet header 14, IPv4 header 20, UDP header 8, payload.
constexpr std::uint64_t frameBytes(std::size_t payload) { return 14 + 20 + 8 + payload; }

// Sends datagrams of `payload` bytes to `address`, whose neighbour entry
// sends them out through one end of the pair.
::testing::AssertionResult sendDatagrams(const char* address, int count, std::size_t payload) {
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udp < 0) return ::testing::AssertionFailure() << "socket: " << std::strerror(errno);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(9);
    ::inet_pton(AF_INET, address, &peer.sin_addr);
    const std::string data(payload, 'x');
    for (int i = 0; i < count; ++i) {
        if (::sendto(udp, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer) !=
            static_cast<ssize_t>(data.size())) {
            ::close(udp);
            return ::testing::AssertionFailure() << "sendto: " << std::strerror(errno);
        }
    }
    ::close(udp);
    return ::testing::AssertionSuccess();
}

class DataSessionOnVeth : public testing::Test {
  protected:
    static void SetUpTestSuite() { skipReason_ = pn::testing::enterPrivateLinkNamespace(); }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        // Traffic to 10.78.0.2 leaves through sa (sent there), traffic to
        // 10.78.1.2 through sb (received on sa): the neighbours' addresses
        // are none of this namespace's, so nothing takes the loopback.
        for (const char* command :
             {"ip link add sa type veth peer name sb", "ip link set sa up", "ip link set sb up",
              "ip addr add 10.78.0.1/24 dev sa", "ip addr add 10.78.1.1/24 dev sb",
              "ip neigh replace 10.78.0.2 lladdr 02:00:00:00:00:02 dev sa nud permanent",
              "ip neigh replace 10.78.1.2 lladdr 02:00:00:00:00:03 dev sb nud permanent"})
            ASSERT_TRUE(run(command)) << command;
    }

    void TearDown() override {
        if (skipReason_.empty()) run("ip link del sa");
    }

    static inline std::string skipReason_;
};

TEST_F(DataSessionOnVeth, CountsExactlyTheBytesSentEachWayAndKeepsThemWhenTheInterfaceGoes) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    sessiontest::LinkDevice device(KVWIFITechnology, QStringLiteral("Airport (sa)"), QStringLiteral("sa"));
    auto* session = new KVDataSession(device, {.scheduler = scheduler, .center = &center});

    // Traffic before the session's first tick is not the session's.
    ASSERT_TRUE(sendDatagrams("10.78.0.2", 3, 500));
    device.setLink(true);
    scheduler.advance(KVDataSession::kTickInterval);
    ASSERT_TRUE(session->trafficInitialized());
    EXPECT_EQ(session->megaBytesSent(), 0);

    ASSERT_TRUE(sendDatagrams("10.78.0.2", 5, 100));  // out of sa
    ASSERT_TRUE(sendDatagrams("10.78.1.2", 7, 200));  // out of sb, into sa
    scheduler.advance(KVDataSession::kTickInterval);
    constexpr double kMiB = 1024.0 * 1024.0;
    const std::uint64_t sent = 5 * frameBytes(100);
    const std::uint64_t received = 7 * frameBytes(200);
    // Megabytes are bytes over a power of two: exact in a double.
    EXPECT_EQ(session->megaBytesSent() * kMiB, static_cast<double>(sent));
    EXPECT_EQ(session->megaBytesReceived() * kMiB, static_cast<double>(received));
    EXPECT_DOUBLE_EQ(session->instantOutputSpeedInKilobits(), sent * 8.0 / 1024.0);
    EXPECT_EQ(session->lifetimeInactive(), 0);

    ASSERT_TRUE(sendDatagrams("10.78.0.2", 2, 1000));
    scheduler.advance(KVDataSession::kTickInterval);
    const std::uint64_t sentInAll = sent + 2 * frameBytes(1000);
    EXPECT_EQ(session->megaBytesSent() * kMiB, static_cast<double>(sentInAll));
    const QString total = session->actualSessionTotalTrafficString();

    ASSERT_TRUE(run("ip link del sa"));
    scheduler.advance(KVDataSession::kTickInterval);
    EXPECT_FALSE(session->isMonitoring()) << "the session ends with its interface";
    EXPECT_EQ(session->megaBytesSent() * kMiB, static_cast<double>(sentInAll));
    EXPECT_EQ(session->megaBytesReceived() * kMiB, static_cast<double>(received));
    EXPECT_EQ(session->actualSessionTotalTrafficString(), total);
    EXPECT_EQ(session->sessionDurationAsString(), "0:00:04");
    scheduler.advance(std::chrono::seconds(3));
    EXPECT_EQ(session->sessionDurationAsString(), "0:00:04") << "no ticks after the end";
}

}  // namespace
