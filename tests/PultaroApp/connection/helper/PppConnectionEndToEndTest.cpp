// The dial-up connection end to end: the helper tool (the copy whose system
// root lies in the build tree) renders the daemon's files for a service on
// the simulated modem's data port and starts the daemon; the daemon's
// stand-in runs the real chat with the rendered script against the modem
// and brings up the interface; the backend follows it to connected, traffic
// moves its counters, and a stop ends it. Then the ways an attempt or a link
// ends badly, each with nothing left running and a next connection that
// works. The stand-in plays the daemon on every kernel (this one may have no
// PPP); the real daemon is started where the kernel has PPP.
//
// Needs root, for TUN interfaces; each process runs in a network namespace
// of its own. The tool's root is shared with the tool's own suites, so each
// test holds its lock.

#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>

#include "../../../platform/netconnection/StatusRecorder.h"
#include "PultaroApp/connection/helper/HelperPppRunner.h"
#include "platform/netconnection/DefaultRoutes.h"
#include "platform/netconnection/PppNetConnection.h"
#include "platform/netconnection/RouteLinks.h"
#include "support/DialupTestBed.h"
#include "support/NetworkNamespace.h"
#include "sysconfig/PrivExecClient.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace netconnection_testing;
using namespace std::chrono_literals;
using pn::testing::DialupTestBed;
using pn::testing::eventually;

const std::string kPort = "ttySIMppp";
const std::string kService = "9";

// Deletes a network interface, as "ip link delete" does.
bool deleteInterface(const std::string& name) {
    const auto state = platform::RouteLinksQuery(name);
    if (!state) return false;
    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_DELLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = state->index;
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket < 0) return false;
    bool deleted = false;
    if (::send(socket, &request, request.header.nlmsg_len, 0) == static_cast<ssize_t>(request.header.nlmsg_len)) {
        char answer[1024];
        const ssize_t length = ::recv(socket, answer, sizeof answer, 0);
        const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
        deleted = length >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))) &&
                  header->nlmsg_type == NLMSG_ERROR &&
                  static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error == 0;
    }
    ::close(socket);
    return deleted;
}

class PppConnectionEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(bed.prepare(), "");

        modemsim::ModemSimProcess::Options options;
        options.wholeModem = true;
        sim = std::make_unique<modemsim::ModemSimProcess>(options);
        bed.linkDevice(kPort, sim->portPath(0));
        ASSERT_EQ(bed.renderDialupService(kPort), "");

        connection = std::make_unique<platform::PppNetConnection>(kService, runner);
        recorder = std::make_unique<StatusRecorder>(*connection);
    }

    void TearDown() override {
        if (connection && connection->status() != Status::Disconnected) {
            connection->stop();
            recorder->waitFor(Status::Disconnected);
        }
        recorder.reset();
        connection.reset();
        sim.reset();
    }

    // Connects and checks the road there: Connecting, then Connected once the
    // interface is up with its address.
    void connectFully() {
        recorder->seen.clear();
        ASSERT_TRUE(connection->start({}));
        ASSERT_TRUE(recorder->waitFor(Status::Connected)) << bed.daemonLog();
        EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Connecting, Status::Connected}));
        const auto state = platform::RouteLinksQuery(connection->interfaceName());
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->up && state->hasIPv4);
    }

    // After an ending: nothing of the service runs, its interface is gone,
    // and a next connection goes all the way and stops cleanly.
    void expectNothingLeftAndAWorkingNextConnection() {
        const std::string interfaceName = connection->interfaceName();
        EXPECT_EQ(connection->status(), Status::Disconnected);
        EXPECT_TRUE(
            eventually([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
        EXPECT_FALSE(platform::RouteLinksQuery(interfaceName));
        // A killed daemon left the modem in its call until the modem sees the
        // port close; a control's answer comes after it has looked at the
        // port, so the next daemon finds it back in command mode.
        ASSERT_EQ(sim->control(""), "ok");
        connectFully();
        recorder->seen.clear();
        EXPECT_TRUE(connection->stop());
        EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
        EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Disconnecting, Status::Disconnected}));
    }

    // The owner goes without a stop, as a killed one does: its daemon stays.
    // A new connection object of the service takes the owner's place.
    void leaveTheDaemonToANewOwner() {
        recorder.reset();
        connection = std::make_unique<platform::PppNetConnection>(kService, runner);
        recorder = std::make_unique<StatusRecorder>(*connection);
    }

    bool modemWasDialled() {
        return eventually(
            [&] {
                for (const std::string& line : sim->receivedLines()) {
                    if (line.starts_with("ATD")) return true;
                }
                return false;
            },
            10s);
    }

    DialupTestBed bed;
    std::unique_ptr<modemsim::ModemSimProcess> sim;
    pn::HelperPppRunner runner{[](const plist::Dictionary& request, plist::Dictionary& response) {
                                   return sysconfig::PrivExecRunVantrelRequest(DialupTestBed::tool(), request,
                                                                               response);
                               },
                               DialupTestBed::root()};
    std::unique_ptr<platform::PppNetConnection> connection;
    std::unique_ptr<StatusRecorder> recorder;
};

std::string resolverFileText() {
    std::ifstream file(DialupTestBed::resolverFile());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool hasDefaultRouteThrough(const std::string& interfaceName) {
    const auto link = platform::RouteLinksQuery(interfaceName);
    for (const platform::DefaultRoute& route : platform::DefaultRoutesList())
        if (link && route.interfaceIndex == link->index) return true;
    return false;
}

TEST_F(PppConnectionEndToEnd, ConnectsCountsTrafficAndStops) {
    const std::string former = "nameserver 192.168.1.1\n";
    {
        std::ofstream(DialupTestBed::resolverFile(), std::ios::trunc) << former;
    }
    connectFully();
    EXPECT_EQ(connection->interfaceName(), "ppp0");
    // The daemon's up hook puts the profile's DNS server into effect and
    // gives the link the default route.
    EXPECT_TRUE(eventually([] { return resolverFileText().starts_with("# Mobile broadband"); }, 10s))
        << resolverFileText();
    EXPECT_NE(resolverFileText().find("nameserver 10.0.0.1\nnameserver 192.168.1.1\nsearch corp.example\n"),
              std::string::npos)
        << resolverFileText();
    EXPECT_TRUE(eventually([] { return hasDefaultRouteThrough("ppp0"); }, 10s));
    std::vector<std::string> dialled = sim->receivedLines();
    EXPECT_NE(std::find(dialled.begin(), dialled.end(), "AT+CGDCONT=1,\"IP\",\"internet.operator.example\""),
              dialled.end());
    const auto before = connection->statistics();
    ASSERT_TRUE(before);
    ASSERT_TRUE(connection->connectTime());

    // Datagrams to the peer come back (the stand-in returns every packet).
    constexpr int kDatagrams = 3;
    constexpr std::size_t kPayload = 1000;
    ASSERT_EQ(pn::testing::echoThroughTheLink(kDatagrams, kPayload), kDatagrams);

    const auto after = connection->statistics();
    ASSERT_TRUE(after);
    const std::uint64_t sent = kDatagrams * (kPayload + 28);  // with the IPv4 and UDP headers
    EXPECT_GE(after->bytesOut - before->bytesOut, sent);
    EXPECT_GE(after->bytesIn - before->bytesIn, sent);
    EXPECT_GE(after->packetsOut - before->packetsOut, std::uint64_t{kDatagrams});
    EXPECT_GE(after->packetsIn - before->packetsIn, std::uint64_t{kDatagrams});

    recorder->seen.clear();
    EXPECT_TRUE(connection->stop());
    EXPECT_EQ(connection->status(), Status::Disconnecting);
    EXPECT_FALSE(connection->statistics());
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Disconnecting, Status::Disconnected}));
    EXPECT_EQ(resolverFileText(), former) << "the down hook puts the former file back";
    expectNothingLeftAndAWorkingNextConnection();
}

TEST_F(PppConnectionEndToEnd, AnAttemptThatEndsAtOnceGoesBackToDisconnected) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"daemon exits at once", [&] { bed.useDaemon("/bin/false"); },
         [&] { bed.useDaemon(DialupTestBed::standIn()); }},
        {"modem refuses the call", [&] { sim->control("on ATD error"); },
         [&] { sim->control("clear-rules"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        recorder->seen.clear();
        ASSERT_TRUE(connection->start({}));
        EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
        EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Connecting, Status::Disconnected}));
        c.undo();
        expectNothingLeftAndAWorkingNextConnection();
    }
}

TEST_F(PppConnectionEndToEnd, AnAttemptHangingInConnectingEndsWithTheStop) {
    sim->control("on ATD silence");
    ASSERT_TRUE(connection->start({}));
    ASSERT_TRUE(modemWasDialled());
    EXPECT_EQ(connection->status(), Status::Connecting);
    EXPECT_TRUE(connection->stop());
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Connecting, Status::Disconnecting, Status::Disconnected}));
    sim->control("clear-rules");
    expectNothingLeftAndAWorkingNextConnection();
}

TEST_F(PppConnectionEndToEnd, AModemUnpluggedWhileConnectingEndsTheAttempt) {
    sim->control("on ATD silence");
    ASSERT_TRUE(connection->start({}));
    ASSERT_TRUE(modemWasDialled());
    sim->unplug();
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Connecting, Status::Disconnected}));
    sim->plug();
    sim->control("clear-rules");
    expectNothingLeftAndAWorkingNextConnection();
}

TEST_F(PppConnectionEndToEnd, ADaemonThatDiesAfterConnectingEndsTheLink) {
    connectFully();
    const pid_t daemon = bed.daemonPid(kService);
    ASSERT_GT(daemon, 0);
    ASSERT_EQ(::kill(daemon, SIGKILL), 0);
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_EQ(recorder->seen.back(), Status::Disconnected);
    expectNothingLeftAndAWorkingNextConnection();
}

TEST_F(PppConnectionEndToEnd, AnInterfaceThatVanishesEndsTheLinkAndItsDaemon) {
    connectFully();
    // The stand-in, like a daemon that does not notice, stays: the backend
    // has it stopped.
    ASSERT_TRUE(deleteInterface(connection->interfaceName()));
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Connecting, Status::Connected, Status::Disconnecting,
                                                   Status::Disconnected}));
    expectNothingLeftAndAWorkingNextConnection();
}

TEST_F(PppConnectionEndToEnd, ALinkLeftByAKilledOwnerIsTakenUpAndCountedFromThen) {
    connectFully();
    ASSERT_EQ(pn::testing::echoThroughTheLink(20, 1000), 20);  // the earlier owner's traffic
    const pid_t daemon = bed.daemonPid(kService);
    leaveTheDaemonToANewOwner();

    ASSERT_TRUE(connection->adoptLeftRunning());
    EXPECT_EQ(recorder->seen, std::vector<Status>{Status::Connected});
    EXPECT_EQ(connection->interfaceName(), "ppp0");
    EXPECT_EQ(bed.daemonPid(kService), daemon);
    ASSERT_TRUE(connection->connectTime());
    const auto taken = connection->statistics();
    ASSERT_TRUE(taken);
    EXPECT_LT(taken->bytesOut, 20000u) << "the earlier owner's traffic counted again";
    EXPECT_FALSE(connection->adoptLeftRunning());  // once

    ASSERT_EQ(pn::testing::echoThroughTheLink(3, 1000), 3);
    const auto after = connection->statistics();
    ASSERT_TRUE(after);
    EXPECT_GE(after->bytesOut - taken->bytesOut, 3u * 1028);
    EXPECT_GE(after->bytesIn - taken->bytesIn, 3u * 1028);

    recorder->seen.clear();
    EXPECT_TRUE(connection->stop());
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_EQ(recorder->seen, (std::vector<Status>{Status::Disconnecting, Status::Disconnected}));
    expectNothingLeftAndAWorkingNextConnection();
}

// A left daemon that is not taken up is ended through the helper: one still
// dialling when the new owner looks, or one the new owner's start finds.
TEST_F(PppConnectionEndToEnd, ALeftDaemonNotTakenUpIsEndedAndTheNextConnectionWorks) {
    struct Case {
        const char* name;
        const char* rule;  // the modem's behaviour while the earlier owner connects
        std::function<void()> newOwner;
    };
    const Case cases[] = {
        {"still dialling when looked at", "on ATD silence",
         [&] {
             EXPECT_FALSE(connection->adoptLeftRunning());
             EXPECT_TRUE(
                 eventually([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
         }},
        {"found by a start", nullptr,
         [&] {
             const pid_t left = bed.daemonPid(kService);
             connectFully();
             EXPECT_NE(bed.daemonPid(kService), left);
             EXPECT_TRUE(connection->stop());
             EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rule != nullptr) {
            sim->control(c.rule);
            ASSERT_TRUE(connection->start({}));
            ASSERT_TRUE(modemWasDialled());
        } else {
            connectFully();
        }
        leaveTheDaemonToANewOwner();
        c.newOwner();
        EXPECT_EQ(connection->status(), Status::Disconnected);
        sim->control("clear-rules");
        expectNothingLeftAndAWorkingNextConnection();
    }
}

TEST_F(PppConnectionEndToEnd, TheRealDaemonWhereTheKernelHasPPP) {
    if (!std::filesystem::exists("/dev/ppp") || !std::filesystem::exists("/usr/sbin/pppd")) {
        GTEST_SKIP() << "no PPP in this kernel (/dev/ppp is missing): the stand-in plays the daemon";
    }
    std::cout << "[ real pppd ] /usr/sbin/pppd dials the simulated modem\n";
    bed.useDaemon("/usr/sbin/pppd");
    ASSERT_TRUE(connection->start({}));
    // The modem answers CONNECT but speaks no PPP: the daemon dials and then
    // negotiates in vain until it is stopped.
    EXPECT_TRUE(modemWasDialled()) << bed.daemonLog();
    EXPECT_TRUE(connection->stop());
    EXPECT_TRUE(recorder->waitFor(Status::Disconnected));
    EXPECT_TRUE(eventually([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
}

}  // namespace
