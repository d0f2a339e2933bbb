// Which link carries the machine's traffic, and which resolver it uses, once
// the simulated modem is connected beside a cable that holds the default
// route (metric 100, as a network manager gives a cable):
//  - the technology priority: the cable the LAN device watcher finds is part
//    of it from the start, and whichever of the cable and the modem the user
//    puts first carries the traffic; a priority saved before the modem's
//    first connection keeps the modem's place, between the cable and a Wi-Fi
//    (metric 600) (the connection objects assembled in this process,
//    dialling through the helper's test copy);
//  - the demonstration (scripts/simulated-modem, then wwanctl): the
//    simulated link leads nowhere, so the machine's default route and
//    resolver stay as they were; --full-road takes the installed tool's road.
//
// Needs root: the process runs in network and mount namespaces of its own
// (the machine's resolver folder an overlay whose changes stay in the test's
// folder, /run empty of the host's bus and resolver state). Waits are real
// time, each bounded by a deadline.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "PultaroApp/preferences/connections/TechnologyPriority.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "RoadSupport.h"
#include "SimulatedModemScript.h"
#include "WwanctlChild.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeToasts.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/CombinedHardwareRegistry.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/Store.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"
#include "support/DialupTestBed.h"
#include "support/FileContents.h"
#include "support/NetworkNamespace.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/TechnologyOrder.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "tools/wwanctl/RegionalProfiles.h"

namespace {

using namespace std::chrono_literals;
using e2etest::waitUntil;
using pn::testing::DialupTestBed;

std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

bool quietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The interface `ip route get` sends traffic for `address` through.
std::string routeTo(const std::string& address) {
    std::istringstream words(commandOutput("ip -4 route get " + address + " 2>&1"));
    for (std::string word; words >> word;) {
        if (word == "dev" && words >> word) return word;
    }
    return "(no route)";
}

// Whether the PPP daemon of the helper copy whose system root is `root` has
// run its link's up hook to the end (the daemon's log says so), within 10 s.
bool upHookRan(const std::string& root) {
    return pn::testing::eventually(
        [&] {
            return testing_support::readFile(sysconfig::PppLogPath(root)).find("-link-up finished") !=
                   std::string::npos;
        },
        10s);
}

// This process (and what it starts) in a mount namespace of its own whose
// /sys shows this network namespace's interfaces, as the helper looks them
// up there. Once per process; the reason when it can't be.
std::string enterPrivateMounts() {
    static const std::string reason = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace of this process's own";
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
            return "sysfs can't be mounted anew";
        return {};
    }();
    return reason;
}

// A link of the machine: "<kind>0", one end of a veth pair whose far end
// ("<kind>1") keeps its carrier up, with the address <network>.1/24 and the
// default route through <network>.254 at `metric`. Empty when it is in
// place, else what failed.
std::string plugLink(const std::string& kind, const std::string& network, int metric) {
    const std::string link = kind + "0";
    quietly("ip link del " + link);
    for (const std::string& command :
         {"ip link add " + link + " type veth peer name " + kind + "1",
          "ip addr add " + network + ".1/24 dev " + link, "ip link set " + kind + "1 up",
          "ip link set " + link + " up",
          "ip route add default via " + network + ".254 dev " + link + " metric " + std::to_string(metric)}) {
        if (!quietly(command)) return "failed: " + command;
    }
    return {};
}

// The cable, "cable0", at metric 100 as a network manager gives a cable.
std::string plugTheCable() { return plugLink("cable", "192.0.2", 100); }

// The Wi-Fi, "wifi0", at metric 600 as a network manager gives a Wi-Fi link.
std::string joinTheWiFi() { return plugLink("wifi", "198.51.100", 600); }

// The helper's store with the Wi-Fi's service (as a Wi-Fi saved before)
// the only one of the current set and its order: no modem service yet.
std::string storeWithTheWiFisService() {
    netprefs::Store store(DialupTestBed::root());
    if (store.lock(true) != netprefs::kOK) return "the store can't be locked";
    const plist::Dictionary wifi{{"UserDefinedName", plist::Value("Wi-Fi")},
                                 {"Interface", plist::Dictionary{{"DeviceName", plist::Value("wifi0")},
                                                                 {"Type", plist::Value("Ethernet")},
                                                                 {"Hardware", plist::Value("AirPort")}}}};
    store.edit().set("NetworkServices", plist::Dictionary{{"1", wifi}});
    plist::Value* network = store.edit().find("Sets")->find("1")->find("Network");
    network->set("Service", plist::Dictionary{
                                {"1", plist::Dictionary{{"__LINK__", plist::Value("/NetworkServices/1")}}}});
    network->find("Global")->find("IPv4")->set("ServiceOrder", plist::Array{"1"});
    return store.commit() == netprefs::kOK ? std::string() : "the store can't be written";
}

// The technologies of the helper store's order, a service's as "LAN",
// "WWAN", "WI-FI", mobile broadband's place as "WWAN place".
std::string storedOrder() {
    netprefs::Store store(DialupTestBed::root());
    QStringList order;
    if (store.load() != netprefs::kOK) return "(unreadable)";
    for (const sysconfig::RankedEntry& entry : sysconfig::NetPrefRankedOrder(store.content())) {
        switch (entry.technology) {
            case sysconfig::NetTechnology::LAN:
                order << "LAN";
                break;
            case sysconfig::NetTechnology::WiFi:
                order << "WI-FI";
                break;
            case sysconfig::NetTechnology::MobileBroadband:
                order << (entry.serviceID.empty() ? "WWAN place" : "WWAN");
                break;
            case sysconfig::NetTechnology::Other:
                order << "other";
                break;
        }
    }
    return order.join(u',').toStdString();
}

// The cable as the registry shows a wired card: the kernel's own view calls a
// veth virtual, which the LAN device watcher leaves alone.
std::shared_ptr<platform::HardwareRegistry> hardwareWithTheCable() {
    auto cable = std::make_shared<platform::FakeHardwareRegistry>();
    cable->add("/devices/pci0000:00/0000:00:03.0/net/cable0", platform::kEthernetInterfaceClass, {},
               {{platform::kBSDNameKey, std::string("cable0")}});
    return std::make_shared<platform::CombinedHardwareRegistry>(
        std::vector<std::shared_ptr<platform::HardwareRegistry>>{platform::makeSystemHardwareRegistry(),
                                                                 cable});
}

class TechnologyPriorityRoad : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(bed.prepare(), "");
        ASSERT_EQ(enterPrivateMounts(), "");
        ASSERT_EQ(plugTheCable(), "");
        static int argc = 1;
        static char name[] = "route-road";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) application = std::make_unique<QCoreApplication>(argc, argv);

        modemsim::ModemSimProcess::Options options;
        options.profile = "halden";
        options.script = "pin-lock on\npin 1234\nsignal 18\ntechnology umts HSPA+\n";
        options.wholeModem = true;
        sim = std::make_unique<modemsim::ModemSimProcess>(options);
        bed.linkDevicesOf(sim->devicePath());
        ::setenv("PULTARO_SIMULATED_MODEM", sim->devicePath().c_str(), 1);
        ::setenv("PULTARO_SIMULATED_HELPER", DialupTestBed::tool().c_str(), 1);
        ::setenv("PULTARO_SYSTEM_ROOT", DialupTestBed::root().c_str(), 1);

        QString why;
        ASSERT_TRUE(KVWWANDeviceFactory::loadTable(
            QStringLiteral(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist"), why))
            << why.toStdString();
        profiles = RegionalProfiles::load(RegionalProfiles::defaultDocumentPath(), center, why);
        ASSERT_TRUE(profiles) << why.toStdString();
        core = std::make_unique<KVConnectionCore>(KVConnectionCoreServices{scheduler,
                                                                           center,
                                                                           defaults,
                                                                           toasts,
                                                                           hardwareWithTheCable(),
                                                                           {},
                                                                           {},
                                                                           nullptr,
                                                                           {},
                                                                           nullptr,
                                                                           {},
                                                                           {},
                                                                           {}});
        core->networkManager().setDelegate(&delegate);
        core->networkManager().setWwanProfileManger(&profiles->source());
    }

    void TearDown() override {
        if (modem) {
            modem->disconnect();
            waitUntil([&] { return modem->lastConnectionStatus() <= 0; });
            modem->deactivateDeviceControl();
        }
        modem.reset();
        core.reset();
        profiles.reset();
        sim.reset();
        for (const char* variable :
             {"PULTARO_SIMULATED_MODEM", "PULTARO_SIMULATED_HELPER", "PULTARO_SYSTEM_ROOT"})
            ::unsetenv(variable);
        quietly("ip link del wifi0");
    }

    // Discovery, PIN, registration and the default profile's connection.
    void connectTheModem() {
        KVNetworkManager& manager = core->networkManager();
        ASSERT_TRUE(waitUntil([&] { return manager.wwanDevice() != nullptr; }))
            << "the modem was not discovered";
        modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
        ASSERT_TRUE(modem);
        ASSERT_TRUE(modem->activateDeviceControl());
        ASSERT_EQ(modem->sendPin(QStringLiteral("1234")), KVWWANDevice::kPinStatusReady);
        modem->updateRadioStatus();
        modem->updateNetworkinfo();
        modem->startMaintenanceCycle();
        ASSERT_TRUE(waitUntil([&] { return modem->isAttached(); })) << "the modem did not register";
        const QVariantList rows = manager.wwanAvailableNetworksOrdered();
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_EQ(manager.connectToProfile(rows.first().toMap()), 1);
        ASSERT_TRUE(waitUntil([&] { return !manager.connecting(); })) << bed.daemonLog();
        ASSERT_TRUE(modem->hasActiveLink()) << bed.daemonLog();
    }

    std::unique_ptr<QCoreApplication> application;
    DialupTestBed bed;
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    CallRecorder toastCalls;
    FakeVisualNotificationFactory toasts{toastCalls};
    e2etest::AcceptingModems delegate;
    std::unique_ptr<modemsim::ModemSimProcess> sim;
    std::unique_ptr<RegionalProfiles> profiles;
    std::unique_ptr<KVConnectionCore> core;
    std::shared_ptr<KVWWANDevice> modem;
};

// The Connections pane's priority, over the network manager's list: the
// cable is in it before the system has a service for it, in the place that
// decides the routes (after the modem); the order chosen is written through
// the helper (which gives the cable its service) and moves the modem's
// default route at once, the cable's own route untouched.
TEST_F(TechnologyPriorityRoad, TheTechnologyTheUserPutsFirstCarriesTheTrafficWhileTheModemIsConnected) {
    KVNetworkManager& manager = core->networkManager();
    core->start();
    ASSERT_NO_FATAL_FAILURE(connectTheModem());
    const auto shown = [&] { return pn::technologyOrder(manager.orderedInterfaces()); };
    EXPECT_TRUE(waitUntil(
        [&] {
            return shown() == QStringList{"WWAN", "LAN"};
        },
        5s))
        << shown().join(u',').toStdString();
    ASSERT_TRUE(upHookRan(DialupTestBed::root())) << bed.daemonLog();
    EXPECT_EQ(routeTo("1.1.1.1"), "ppp0");

    for (const QStringList& chosen : {QStringList{"LAN", "WWAN"}, QStringList{"WWAN", "LAN"}}) {
        SCOPED_TRACE(chosen.join(u',').toStdString());
        ASSERT_TRUE(
            manager.changeServiceOrder(pn::serviceOrderForTechnologies(manager.orderedInterfaces(), chosen)));
        EXPECT_EQ(routeTo("1.1.1.1"), chosen.first() == "LAN" ? "cable0" : "ppp0");
        EXPECT_TRUE(waitUntil([&] { return shown() == chosen; }, 5s)) << shown().join(u',').toStdString();
    }
    EXPECT_NE(commandOutput("ip -4 route show default dev cable0").find("metric 100"), std::string::npos);
    EXPECT_TRUE(toastCalls.calls().empty()) << "no failure toast";
}

// Saved before the modem's first connection, LAN > WWAN > Wi-Fi stays as
// saved: the pane shows it, the first dial puts the modem's service at
// WWAN's place, and the modem's route lies between the cable's and the
// Wi-Fi's, so that without the cable the traffic goes through the modem.
TEST_F(TechnologyPriorityRoad, APrioritySavedBeforeTheFirstConnectionHoldsItsPlaceForTheModem) {
    ASSERT_EQ(joinTheWiFi(), "");
    ASSERT_EQ(storeWithTheWiFisService(), "");
    KVNetworkManager& manager = core->networkManager();
    core->start();
    const auto shown = [&] { return pn::technologyOrder(manager.orderedInterfaces()); };
    ASSERT_TRUE(waitUntil(
        [&] {
            return shown() == QStringList{"WWAN", "WI-FI", "LAN"};
        },
        5s))
        << shown().join(u',').toStdString();

    const QStringList chosen{"LAN", "WWAN", "WI-FI"};
    ASSERT_TRUE(
        manager.changeServiceOrder(pn::serviceOrderForTechnologies(manager.orderedInterfaces(), chosen)));
    EXPECT_EQ(storedOrder(), "LAN,WWAN place,WI-FI");
    EXPECT_TRUE(waitUntil([&] { return shown() == chosen; }, 5s)) << shown().join(u',').toStdString();

    ASSERT_NO_FATAL_FAILURE(connectTheModem());
    ASSERT_TRUE(upHookRan(DialupTestBed::root())) << bed.daemonLog();
    EXPECT_EQ(storedOrder(), "LAN,WWAN,WI-FI");
    EXPECT_TRUE(waitUntil([&] { return shown() == chosen; }, 5s)) << shown().join(u',').toStdString();
    EXPECT_EQ(routeTo("1.1.1.1"), "cable0");

    ASSERT_TRUE(quietly("ip route del default dev cable0"));
    EXPECT_EQ(routeTo("1.1.1.1"), "ppp0") << commandOutput("ip -4 route show default");
    EXPECT_TRUE(toastCalls.calls().empty()) << "no failure toast";
}

class DemoRoad : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(bed.prepare(), "");
        ASSERT_EQ(enterPrivateMounts(), "");
        ASSERT_TRUE(scratch.isValid());
        // What the copies write to the machine's resolver folder lands in
        // the scratch folder, and the host's bus and resolvconf are out of
        // reach.
        const std::string folder = std::filesystem::path(kMachineResolver).parent_path();
        const std::string upper = scratch.filePath("upper").toStdString();
        std::filesystem::create_directories(upper);
        std::filesystem::create_directories(scratch.filePath("work").toStdString());
        const std::string layers = "lowerdir=" + folder + ",upperdir=" + upper +
                                   ",workdir=" + scratch.filePath("work").toStdString();
        if (::mount("overlay", folder.c_str(), "overlay", 0, layers.c_str()) != 0)
            GTEST_SKIP() << "no overlay mount here to keep " << kMachineResolver << " out of reach";
        overlaid = folder;
        ASSERT_EQ(::mount("tmpfs", "/run", "tmpfs", 0, nullptr), 0);
        runHidden = true;
        resolverUpper = upper + "/" + std::filesystem::path(kMachineResolver).filename().string();
        ASSERT_EQ(plugTheCable(), "");
        ::setenv("XDG_RUNTIME_DIR", scratch.filePath("runtime").toLocal8Bit().constData(), 1);
        std::filesystem::create_directories(scratch.filePath("runtime").toStdString());
    }
    void TearDown() override {
        e2etest::runSimulatedModemScript({"--stop"});
        for (const char* variable : {"PULTARO_SIMULATED_MODEM", "PULTARO_SIMULATED_HELPER",
                                     "PULTARO_SYSTEM_ROOT", "XDG_RUNTIME_DIR"})
            ::unsetenv(variable);
        // Each case its own overlay and /run: the mount namespace lives as
        // long as the process.
        if (runHidden) ::umount2("/run", MNT_DETACH);
        if (!overlaid.empty()) ::umount2(overlaid.c_str(), MNT_DETACH);
    }

    // Starts the simulated modem with the script and takes its exports; the
    // copy's daemon log starts anew. What the script said goes to `messages`.
    void startTheModem(const std::vector<std::string>& arguments, std::string* messages = nullptr) {
        const auto [exports, status] = e2etest::runSimulatedModemScript(arguments, messages);
        ASSERT_EQ(status, 0) << exports;
        std::istringstream lines(exports);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.find('=');
            ASSERT_TRUE(line.starts_with("export ") && equals != std::string::npos) << line;
            ::setenv(line.substr(7, equals - 7).c_str(), line.substr(equals + 1).c_str(), 1);
        }
        ASSERT_NE(std::getenv("PULTARO_SYSTEM_ROOT"), nullptr);
        std::filesystem::remove(sysconfig::PppLogPath(std::getenv("PULTARO_SYSTEM_ROOT")));
    }

    static constexpr const char* kMachineResolver = MACHINE_RESOLV_CONF;
    DialupTestBed bed;
    QTemporaryDir scratch;
    std::string resolverUpper;
    std::string overlaid;  // the folder this case laid the overlay on
    bool runHidden = false;
};

// The demonstration: connected, the traffic still goes through the cable, the
// simulated link has the route to its peer, the machine's resolver file is
// byte for byte what it was (and never written), and the link's servers are
// in the copy's own resolver file while it is up; the script said so.
TEST_F(DemoRoad, TheDemonstrationLeavesTheMachinesRouteAndResolverAsTheyWere) {
    const std::string resolver = testing_support::readFile(kMachineResolver);
    std::string said;
    ASSERT_NO_FATAL_FAILURE(startTheModem({}, &said));
    EXPECT_NE(said.find("leaves the machine's default route and resolver alone"), std::string::npos) << said;
    {
        e2etest::WwanctlChild run({"--pin", "1234", "--connect", "--watch"});
        ASSERT_TRUE(run.waitForOutput("connected (", 60s)) << run.output().out << run.output().err;
        ASSERT_TRUE(upHookRan(std::getenv("PULTARO_SYSTEM_ROOT")));
        EXPECT_EQ(routeTo("1.1.1.1"), "cable0");
        EXPECT_EQ(routeTo("10.64.0.2"), "ppp0") << "the route to the link's peer";
        EXPECT_EQ(testing_support::readFile(kMachineResolver), resolver);
        EXPECT_FALSE(std::filesystem::exists(resolverUpper)) << "the machine's resolver file was written";
        EXPECT_NE(testing_support::readFile(SIMULATED_RESOLV_CONF).find("nameserver "), std::string::npos);
        run.signal(SIGINT);
        EXPECT_EQ(run.finish().status, 0) << run.output().out << run.output().err;
    }
    EXPECT_EQ(routeTo("1.1.1.1"), "cable0");
    EXPECT_EQ(testing_support::readFile(kMachineResolver), resolver);
}

// --full-road: the installed tool's road, in this namespace: the modem's link
// takes the default route (the priority puts mobile broadband first), the
// link's servers go to the machine's resolver (its file, where neither
// resolved nor resolvconf is there), and both come back at the link's end.
// The script says so when it starts, and nothing of leaving them alone.
TEST_F(DemoRoad, TheFullRoadTakesTheMachinesRouteAndResolverWhileConnected) {
    const std::string resolver = testing_support::readFile(kMachineResolver);
    std::string said;
    ASSERT_NO_FATAL_FAILURE(startTheModem({"--full-road"}, &said));
    EXPECT_NE(said.find("takes the machine's default route and resolver"), std::string::npos) << said;
    EXPECT_EQ(said.find("alone"), std::string::npos) << said;
    {
        e2etest::WwanctlChild run({"--pin", "1234", "--connect", "--watch"});
        ASSERT_TRUE(run.waitForOutput("connected (", 60s)) << run.output().out << run.output().err;
        ASSERT_TRUE(upHookRan(std::getenv("PULTARO_SYSTEM_ROOT")));
        EXPECT_EQ(routeTo("1.1.1.1"), "ppp0");
        if (::access(MACHINE_RESOLVCONF, X_OK) != 0) {
            EXPECT_NE(testing_support::readFile(kMachineResolver), resolver);
        }
        run.signal(SIGINT);
        EXPECT_EQ(run.finish().status, 0) << run.output().out << run.output().err;
    }
    EXPECT_EQ(routeTo("1.1.1.1"), "cable0");
    EXPECT_EQ(testing_support::readFile(kMachineResolver), resolver);
}

}  // namespace
