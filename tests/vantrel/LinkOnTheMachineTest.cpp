// A dial-up link's DNS servers and default route on the machine, through the
// test copy's link hooks run as the PPP daemon runs them and its command
// procedure, in a network namespace of this test's own (root only): which
// servers the resolver uses while the link is up (systemd-resolved played by
// python3-dbusmock on a bus of the test's, or the copy's resolver file), the
// former state after the link's end (its down hook, or a killed daemon and
// the next stop), and which link `ip route get` takes as the priority
// changes.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <net/if.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "VantrelTestSupport.h"
#include "support/FileContents.h"
#include "support/NetworkNamespace.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/SysconfigStatus.h"
#include "vantrel/ToolProc.h"

namespace {

using namespace vantrel_testing;
using testing_support::readFile;
using testing_support::writeFile;

const std::string kRoot = VANTREL_TESTROOT_SYSTEM;
const std::string kResolvConf = VANTREL_TESTROOT_RESOLV_CONF;
const std::string kBusSocket = VANTREL_TESTROOT_SYSTEM_BUS;
const std::string kFormerResolvConf = "# the machine's own\nnameserver 192.168.1.1\nsearch home.example\noptions edns0\n";
constexpr const char* kLink = "ppp0";

// What a command prints (test code: the shell is fine here).
std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The interface `ip route get` sends 1.1.1.1 through.
std::string routeTo1111() {
    std::istringstream words(output("ip -4 route get 1.1.1.1 2>&1"));
    for (std::string word; words >> word;) {
        if (word == "dev" && words >> word) return word;
    }
    return "(no route)";
}

// A program of the test's that dies with it; its pid.
pid_t start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 1);
        ::dup2(nothing, 2);
        std::vector<char*> argv, envp;
        for (auto& each : arguments) argv.push_back(each.data());
        for (auto& each : environment) envp.push_back(each.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

void end(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

plist::Dictionary linkService(const std::string& device, const std::string& hardware) {
    return {{"UserDefinedName", plist::Value(device)},
            {"Interface", plist::Dictionary{{"DeviceName", plist::Value(device)},
                                            {"Type", plist::Value("Ethernet")},
                                            {"Hardware", plist::Value(hardware)}}}};
}

// The store: LAN service "7" on cable0 and the modem's PPP service "9" in
// `order`, with Wi-Fi "8" on wifi0 and LAN "6" on eth9 (a cable that is gone).
void writeStoreWithCable(const plist::Array& order) {
    writeStore(kRoot, "ttyUSB0");
    netprefs::Store store(kRoot);
    ASSERT_EQ(store.lock(true), 0);
    plist::Value& content = store.edit();
    content.set("NetworkServices", plist::Dictionary{{"6", linkService("eth9", "Ethernet")},
                                                     {"7", linkService("cable0", "Ethernet")},
                                                     {"8", linkService("wifi0", "AirPort")},
                                                     {"9", pppService("Datacard", "ttyUSB0")}});
    content.set(
        "Sets",
        plist::Dictionary{
            {"1", set("Automatic", {{"6", link("6")}, {"7", link("7")}, {"8", link("8")}, {"9", link("9")}},
                      order)}});
    ASSERT_EQ(store.commit(), 0);
}

class LinkOnTheMachine : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: links and routes in a network namespace of its own";
        if (const std::string reason = pn::testing::enterPrivateLinkNamespace(); !reason.empty()) GTEST_SKIP() << reason;
        // The copy's root is shared with the tool's other suites.
        lock = ::open((kRoot + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        std::filesystem::remove_all(kRoot);
        std::filesystem::create_directories(kRoot);
        std::filesystem::remove(kBusSocket);
        writeFile(kResolvConf, kFormerResolvConf);
        // The modem's link as the daemon leaves it, and the copy's procedure
        // working on the copy's root.
        // (a veth pair: the kernel here may have no dummy links, and its
        // far end keeps the carrier up).
        ASSERT_TRUE(run(std::string("ip link add ") + kLink + " type veth peer name operator0"));
        ASSERT_TRUE(run(std::string("ip addr add 10.64.0.1/32 dev ") + kLink));
        ASSERT_TRUE(run("ip link set operator0 up"));
        ASSERT_TRUE(run(std::string("ip link set ") + kLink + " up"));
        sysconfig::NetPrefSetSystemRoot(kRoot);
        config.privileged = false;
        config.resolver.systemBus = "unix:path=" + kBusSocket;
        config.resolver.resolvConf = kResolvConf;
        config.resolver.resolvconf = VANTREL_TESTROOT_RESOLVCONF;
    }
    void TearDown() override {
        end(mock);
        end(bus);
        // The copy's resolvconf stand-in would take the other suites' links.
        if (resolvconfPlanted) std::filesystem::remove(VANTREL_TESTROOT_RESOLVCONF);
        sysconfig::NetPrefSetSystemRoot("");
        if (lock >= 0) ::close(lock);
    }

    // Runs the link hook as the daemon does, with the peer's servers.
    int hook(const std::string& program) {
        const pid_t pid = start({program, kLink, "/dev/ttyUSB0", "460800", "10.64.0.1", "10.64.0.2", "9"},
                                {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "IFNAME=ppp0", "USEPEERDNS=1",
                                 "DNS1=10.64.0.53", "DNS2=10.64.0.54"});
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    std::int32_t request(const plist::Dictionary& request) {
        plist::Dictionary response;
        return vantrel::ToolProc(config, request, response);
    }

    // A bus at the copy's system bus address, and on it (with `resolved`)
    // the resolver daemon's stand-in, whose links' settings go to `state`.
    void startBus(bool resolved) {
        bus = start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + config.resolver.systemBus},
                    {"PATH=/usr/bin:/bin"});
        ASSERT_TRUE(pn::testing::eventually([&] { return std::filesystem::exists(kBusSocket); }, std::chrono::seconds(10)))
            << "no bus";
        if (!resolved) return;
        std::filesystem::remove(state);
        mock = start({"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", VANTREL_RESOLVED_STANDIN, "-p",
                      "{\"state\": \"" + state + "\"}"},
                     {"PATH=/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS=" + config.resolver.systemBus});
        ASSERT_TRUE(pn::testing::eventually([&] { return std::filesystem::exists(state); }, std::chrono::seconds(20)))
            << "the resolver daemon's stand-in did not start";
    }

    // The servers and domains the resolver uses for names now: the link's
    // settings on the daemon, or the resolver file's lines.
    std::string resolverNow(bool resolved) const {
        if (resolved) return readFile(state);
        std::string lines;
        std::istringstream file(readFile(kResolvConf));
        for (std::string line; std::getline(file, line);) {
            if (line.starts_with("nameserver") || line.starts_with("search")) lines += line + "\n";
        }
        return lines;
    }

    int lock = -1;
    pid_t bus = -1;
    pid_t mock = -1;
    bool resolvconfPlanted = false;
    const std::string state = kRoot + ".resolved-state";
    vantrel::VantrelConfig config;
};

TEST_F(LinkOnTheMachine, TheLinksServersAreInEffectWhileItIsUpAndTheFormerStateAfter) {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0 || ::access("/usr/bin/busctl", X_OK) != 0 ||
        !run("/usr/bin/python3 -c 'import dbusmock'"))
        GTEST_SKIP() << "needs dbus-daemon, busctl and python3-dbusmock (scripts/install-deps installs them)";
    const std::string index = std::to_string(::if_nametoindex(kLink));
    struct Case {
        const char* name;
        bool ownServers;  // the profile's own, or the operator's
        bool resolved;    // systemd-resolved runs, or only the resolver file
        bool killed;      // the daemon killed before its down hook: the next stop ends the link
        std::string whileUp;
    };
    const std::string operatorsInFile = "nameserver 10.64.0.53\nnameserver 10.64.0.54\nnameserver 192.168.1.1\n"
                                        "search home.example\n";
    const std::string ownInFile = "nameserver 10.0.0.1\nnameserver 192.168.7.53\nnameserver 192.168.1.1\n"
                                  "search corp.example home.example\n";
    const std::string operatorsOnResolved = index + " dns 10.64.0.53 10.64.0.54\n";
    const std::string ownOnResolved = index + " dns 10.0.0.1 192.168.7.53\n" + index + " domains corp.example\n";
    const Case cases[] = {
        {"operator's servers, resolver file", false, false, false, operatorsInFile},
        {"profile's servers, resolver file", true, false, false, ownInFile},
        {"operator's servers, resolved", false, true, false, operatorsOnResolved},
        {"profile's servers, resolved", true, true, false, ownOnResolved},
        {"operator's servers, resolver file, daemon killed", false, false, true, operatorsInFile},
        {"profile's servers, resolver file, daemon killed", true, false, true, ownInFile},
        {"profile's servers, resolved, daemon killed", true, true, true, ownOnResolved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStoreWithCable({"9", "7"});
        writeFile(kResolvConf, kFormerResolvConf);
        const std::string ownServers = sysconfig::PppPathsForService(kRoot, "9").resolver;
        std::filesystem::create_directories(std::filesystem::path(ownServers).parent_path());
        if (c.ownServers)
            writeFile(ownServers, "# Written by the network configuration\nnameserver 10.0.0.1\n"
                                  "nameserver 192.168.7.53\nsearch corp.example\n");
        else
            std::filesystem::remove(ownServers);
        startBus(c.resolved);

        ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
        EXPECT_EQ(resolverNow(c.resolved), c.whileUp);
        if (c.resolved) {
            EXPECT_EQ(readFile(kResolvConf), kFormerResolvConf) << "the file is resolved's";
        }

        if (c.killed) {
            // No down hook ran; the application stops the service it saw end.
            EXPECT_EQ(request(pppDaemonRequest("stopPPP", "9")), 0);
        } else {
            EXPECT_EQ(hook(VANTREL_TESTROOT_LINK_DOWN), 0);
        }
        EXPECT_EQ(readFile(kResolvConf), kFormerResolvConf);
        if (c.resolved) {
            EXPECT_EQ(readFile(state), "") << "the link's settings reverted";
        }
        EXPECT_FALSE(std::filesystem::exists(kRoot + "/run/pultaro-9.link"));
        end(mock);
        end(bus);
    }
}

// Without systemd-resolved but with resolvconf installed, the link's servers
// and domains go to resolvconf as a record of the link's own, and the record
// is deleted at the link's end (down hook, or the stop after a killed
// daemon); the resolver file is resolvconf's, never written. A stand-in
// program records each call: its arguments, then what it read.
TEST_F(LinkOnTheMachine, ResolvconfGetsTheLinksRecordAtUpAndDeletesItAtDown) {
    const std::string calls = kRoot + ".resolvconf-calls";
    writeFile(VANTREL_TESTROOT_RESOLVCONF, "#!/bin/sh\n{ for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; done\n"
                                           "  /bin/cat; printf 'end\\n'; } >> '" + calls + "'\n");
    ASSERT_EQ(::chmod(VANTREL_TESTROOT_RESOLVCONF, 0755), 0);
    resolvconfPlanted = true;
    const std::string deleted = "arg -d\narg ppp0.pultaro\nend\n";
    const struct {
        const char* name;
        bool ownServers;
        bool killed;
        std::string added;
    } cases[] = {
        {"operator's servers", false, false, "arg -a\narg ppp0.pultaro\nnameserver 10.64.0.53\nnameserver 10.64.0.54\nend\n"},
        {"profile's servers", true, false,
         "arg -a\narg ppp0.pultaro\nnameserver 10.0.0.1\nnameserver 192.168.7.53\nsearch corp.example\nend\n"},
        {"profile's servers, daemon killed", true, true,
         "arg -a\narg ppp0.pultaro\nnameserver 10.0.0.1\nnameserver 192.168.7.53\nsearch corp.example\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(calls);
        writeStoreWithCable({"9", "7"});
        const std::string ownServers = sysconfig::PppPathsForService(kRoot, "9").resolver;
        std::filesystem::create_directories(std::filesystem::path(ownServers).parent_path());
        if (c.ownServers)
            writeFile(ownServers, "nameserver 10.0.0.1\nnameserver 192.168.7.53\nsearch corp.example\n");
        else
            std::filesystem::remove(ownServers);

        ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
        EXPECT_EQ(readFile(calls), c.added);
        if (c.killed)
            EXPECT_EQ(request(pppDaemonRequest("stopPPP", "9")), 0);
        else
            EXPECT_EQ(hook(VANTREL_TESTROOT_LINK_DOWN), 0);
        EXPECT_EQ(readFile(calls), c.added + deleted);
        EXPECT_EQ(readFile(kResolvConf), kFormerResolvConf) << "the file is resolvconf's";
    }
}

// A resolver file rewritten by someone else while the link is up is theirs:
// the link's end leaves it; a link of a killed daemon is undone by the next
// start too; a former link to the file comes back as the link.
TEST_F(LinkOnTheMachine, TheResolverFileComesBackOnlyWhileItIsStillTheMerge) {
    writeStoreWithCable({"9", "7"});
    ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
    writeFile(kResolvConf, "nameserver 192.168.9.9\n");  // the network manager's new file
    ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_DOWN), 0);
    EXPECT_EQ(readFile(kResolvConf), "nameserver 192.168.9.9\n");

    ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
    EXPECT_EQ(request(pppDaemonRequest("startPPP", "missing")), sysconfig::kParamErr) << "refused, nothing undone";
    EXPECT_NE(readFile(kResolvConf).find("nameserver 10.64.0.53\n"), std::string::npos);
    std::filesystem::create_directories(kRoot + "/ppp/peers");
    writeFile(sysconfig::PppPathsForService(kRoot, "9").options, "noauth\n");
    config.pppDaemon = "/nonexistent/pppd";
    request(pppDaemonRequest("startPPP", "9"));
    EXPECT_EQ(readFile(kResolvConf), "nameserver 192.168.9.9\n");

    const std::string target = kResolvConf + ".target";
    writeFile(target, kFormerResolvConf);
    std::filesystem::remove(kResolvConf);
    std::filesystem::create_symlink(target, kResolvConf);
    ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(kResolvConf));
    EXPECT_EQ(readFile(target), kFormerResolvConf) << "the link's target is never written";
    ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_DOWN), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(kResolvConf));
    EXPECT_EQ(std::filesystem::read_symlink(kResolvConf), target);
}

// A cable with its default route (a network manager's, metric 100), and the
// modem's link: the priority decides which one carries the traffic, at the
// link's start and whenever it changes.
TEST_F(LinkOnTheMachine, TheDefaultRouteFollowsTheTechnologyPriority) {
    ASSERT_TRUE(run("ip link add cable0 type veth peer name cable1"));
    ASSERT_TRUE(run("ip addr add 192.0.2.1/24 dev cable0"));
    ASSERT_TRUE(run("ip link set cable1 up"));
    ASSERT_TRUE(run("ip link set cable0 up"));
    ASSERT_TRUE(run("ip route add default via 192.0.2.254 dev cable0 metric 100"));
    const plist::Array cableFirst{plist::Value("7"), plist::Value("9")};
    const plist::Array modemFirst{plist::Value("9"), plist::Value("7")};
    struct Case {
        const char* name;
        plist::Array atStart, changedTo;
        std::string firstThen, secondThen;
    };
    const Case cases[] = {
        {"cable first, then the modem", cableFirst, modemFirst, "cable0", kLink},
        {"the modem first, then the cable", modemFirst, cableFirst, kLink, "cable0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStoreWithCable(c.atStart);
        ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
        EXPECT_EQ(routeTo1111(), c.firstThen);
        ASSERT_EQ(request(serviceOrderRequest(c.changedTo)), 0);
        EXPECT_EQ(routeTo1111(), c.secondThen);
        ASSERT_EQ(request(serviceOrderRequest(c.atStart)), 0);
        EXPECT_EQ(routeTo1111(), c.firstThen);
        // One route of the link's at a time.
        const std::string routes = output(std::string("ip -4 route show default dev ") + kLink);
        EXPECT_EQ(std::count(routes.begin(), routes.end(), '\n'), 1) << routes;
        ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_DOWN), 0);
    }
    // The cable's own route is never touched.
    EXPECT_NE(output("ip -4 route show default dev cable0").find("metric 100"), std::string::npos);
}

// The modem ranked before a Wi-Fi that comes up after it, at a network
// manager's usual metric, keeps the traffic; a cable ranked before the modem
// takes it when it comes up, and a cable that is gone does not count.
TEST_F(LinkOnTheMachine, ALinkComingUpAfterTheModemFindsItWhereItsRankPutsIt) {
    for (const char* pair : {"cable0 type veth peer name cable1", "wifi0 type veth peer name wifi1"})
        ASSERT_TRUE(run(std::string("ip link add ") + pair));
    ASSERT_TRUE(run("ip addr add 192.0.2.1/24 dev cable0"));
    ASSERT_TRUE(run("ip addr add 198.51.100.1/24 dev wifi0"));
    for (const char* link : {"cable1", "cable0", "wifi1", "wifi0"})
        ASSERT_TRUE(run(std::string("ip link set ") + link + " up"));
    struct Case {
        const char* name;
        plist::Array order;
        std::string onceTheCableIsUp;
    };
    const Case cases[] = {
        {"between the cable and the Wi-Fi", {"7", "9", "8"}, "cable0"},
        {"after a cable that is gone, before the Wi-Fi", {"6", "9", "8", "7"}, kLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStoreWithCable(c.order);
        ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_UP), 0);
        ASSERT_TRUE(run("ip route add default via 198.51.100.254 dev wifi0 metric 600"));
        EXPECT_EQ(routeTo1111(), kLink) << output("ip -4 route show default");
        ASSERT_TRUE(run("ip route add default via 192.0.2.254 dev cable0 metric 100"));
        EXPECT_EQ(routeTo1111(), c.onceTheCableIsUp) << output("ip -4 route show default");
        ASSERT_TRUE(run("ip route del default dev cable0"));
        ASSERT_TRUE(run("ip route del default dev wifi0"));
        ASSERT_EQ(hook(VANTREL_TESTROOT_LINK_DOWN), 0);
    }
}

}  // namespace
