// sorvik-dial end to end through the RAS type on Linux: the helper tool (the
// copy whose system root lies in the build tree) has rendered the dial-up
// service of the simulated modem's data port; sorvik-dial opens the AT
// channel on the modem's control port, sends the APN, and has the tool start
// the PPP daemon's stand-in, which runs chat against the modem and brings up
// the interface; it prints its state changes and counters and disconnects.
//
// Needs root, for TUN interfaces, in a network namespace of its own; the
// tool's root is shared with other suites, so the test holds its lock.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "SorvikTestSupport.h"
#include "support/DialupTestBed.h"
#include "support/NetworkNamespace.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace sorvik_testing;
using pn::testing::DialupTestBed;

const std::string kDial = SORVIK_DIAL;
const std::string kPort = "ttySIMsorvik";

class SorvikDialEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(bed.prepare(), "");

        modemsim::ModemSimProcess::Options options;
        options.profile = "vexo";
        options.wholeModem = true;
        sim = std::make_unique<modemsim::ModemSimProcess>(options);
        bed.linkDevice(kPort, sim->portPath(0));
        ASSERT_EQ(bed.renderDialupService(kPort), "");
    }

    void TearDown() override { sim.reset(); }

    DialupTestBed bed;
    std::unique_ptr<modemsim::ModemSimProcess> sim;
    LogFolder logs;
};

TEST_F(SorvikDialEndToEnd, DialsThroughTheRasTypeAndPrintsStatesAndCounters) {
    const std::string ports =
        "atext=" + sim->portPath(1) + ",modem=" + DialupTestBed::deviceFolder() + "/" + kPort;
    const std::string command = "SORVIK_PORTS='" + ports + "' PULTARO_SIMULATED_MODEM='" + sim->devicePath() +
                                "' PULTARO_SYSTEM_ROOT='" + DialupTestBed::root() +
                                "' SORVIK_HELPER_TOOL='" + DialupTestBed::tool() +
                                "' SORVIK_PASSWORD=secret '" + kDial +
                                "' --apn internet.operator.example --seconds 3 2>&1";
    FILE* dial = ::popen(command.c_str(), "r");
    ASSERT_NE(dial, nullptr);
    std::string output;
    char line[512];
    int echoed = -1;
    pid_t daemon = -1;
    while (std::fgets(line, sizeof line, dial) != nullptr) {
        output += line;
        if (echoed < 0 && std::string(line) == "state: connected\n") {
            daemon = bed.daemonPid();
            // Datagrams to the link's peer, which the stand-in returns.
            echoed = pn::testing::echoThroughTheLink(3, 1000);
        }
    }
    const int status = ::pclose(dial);
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(echoed, 3) << output;

    const auto at = [&](const std::string& text) { return output.find(text); };
    ASSERT_NE(at("state: connecting\n"), std::string::npos) << output;
    ASSERT_NE(at("state: connected\n"), std::string::npos) << output;
    EXPECT_LT(at("state: connecting\n"), at("state: connected\n"));
    EXPECT_NE(at("duration 1000 ms"), std::string::npos) << output;
    EXPECT_GT(at("state: idle\n"), at("state: connected\n")) << output;
    const std::size_t counters = at("counters: sent ");
    ASSERT_NE(counters, std::string::npos) << output;
    unsigned long long sent = 0, received = 0;
    ASSERT_EQ(std::sscanf(output.c_str() + counters, "counters: sent %llu received %llu", &sent, &received), 2);
    EXPECT_GE(sent, 3u * 1028u) << "the datagrams went out";
    EXPECT_GE(received, 3u * 1028u) << "and came back";

    const std::vector<std::string> lines = sim->receivedLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AT+CGDCONT=1,\"IP\",\"internet.operator.example\""),
              lines.end());
    // This test's daemon, by its pid: other checkouts on the machine may run
    // daemons for a service "9" of their own.
    ASSERT_GT(daemon, 0);
    EXPECT_TRUE(eventually([&] {
        std::ifstream commandLine("/proc/" + std::to_string(daemon) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
        return text.find(DialupTestBed::root()) == std::string::npos;
    })) << "the daemon has gone: " << output;
}

// The chip maker's NDIS call for real: the simulated NDIS firmware brings
// up its network interface on AT%IPDPACT, and sorvik-dial follows the call
// and the interface's address and counters.
class SorvikDialNdisEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: TUN interfaces in a network namespace of its own";
        ASSERT_TRUE(pn::testing::enterPrivateNetworkWithLoopback());
        modemsim::ModemSimProcess::Options options;
        options.profile = "vexo-ndis";
        options.wholeModem = true;
        options.tun = "sorvikndis0";
        sim = std::make_unique<modemsim::ModemSimProcess>(options);
    }
    std::unique_ptr<modemsim::ModemSimProcess> sim;
    LogFolder logs;
};

TEST_F(SorvikDialNdisEndToEnd, DialsTheNdisCallAndReadsTheModemsInterface) {
    const std::string command = "SORVIK_PORTS='atext=" + sim->portPath(1) +
                                "' SORVIK_NDIS_INTERFACE=sorvikndis0 SORVIK_PASSWORD=secret '" + kDial +
                                "' --type ndis --apn internet.operator.example --user web --seconds 2 2>&1";
    FILE* dial = ::popen(command.c_str(), "r");
    ASSERT_NE(dial, nullptr);
    std::string output;
    char line[512];
    bool trafficSent = false;
    while (std::fgets(line, sizeof line, dial) != nullptr) {
        output += line;
        if (!trafficSent && std::string(line) == "state: connected\n") {
            const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in peer{};
            peer.sin_family = AF_INET;
            peer.sin_addr.s_addr = htonl(0x0a404001);  // 10.64.64.1, the modem's side
            peer.sin_port = htons(9);
            const std::string payload(1000, 'x');
            for (int i = 0; i < 3; ++i)
                ::sendto(socket, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
            ::close(socket);
            trafficSent = true;
        }
    }
    EXPECT_EQ(WEXITSTATUS(::pclose(dial)), 0) << output;
    EXPECT_NE(output.find("state: connecting\n"), std::string::npos) << output;
    ASSERT_NE(output.find("state: connected\n"), std::string::npos) << output;
    EXPECT_NE(output.find("address 10.64.64.2"), std::string::npos) << output;
    const std::size_t counters = output.rfind("counters: sent ");
    ASSERT_NE(counters, std::string::npos) << output;
    unsigned long long sent = 0;
    ASSERT_EQ(std::sscanf(output.c_str() + counters, "counters: sent %llu", &sent), 1);
    EXPECT_GE(sent, 3u * 1028u) << output;
    EXPECT_GT(output.find("state: idle\n"), output.find("state: connected\n")) << output;

    const std::vector<std::string> lines = sim->receivedLines();
    for (const char* expected : {"AT+CGDCONT=1,\"IP\",\"internet.operator.example\"",
                                 "AT%IPDPCFG=1,0,1,\"web\",\"***\"", "AT%IPDPACT=1,1", "AT%IPDPACT=1,0"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

}  // namespace
