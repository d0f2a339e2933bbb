// The whole road, headless: a simulated modem (modemsim, the halden family
// that scripts/simulated-modem starts) plugged in; the connection objects
// assembled as wwanctl and the application assemble them (KVConnectionCore)
// discover it; the SIM is unlocked with its PIN and the modem registers; the
// network manager connects with the default profile of the regional
// document through the helper tool named by the developer setting (the test
// copy, whose root lies in the build tree) and the PPP daemon's stand-in,
// which runs the real chat against the modem and brings up the link; the
// modem becomes the primary device; traffic through the link moves the data
// session's counters by what was sent; a disconnect brings the status back
// to 0 with nothing left running, and the accounting made beside the core
// (as the application makes it) has the session in its "Expenses" store.
// A run killed while connected leaves the link up: the next start takes it
// up, counts it, and connects again after a disconnect. A modem that drops
// the call ends the link as the PPP daemon ends it, and the application
// connects again by itself.
//
// Needs root (TUN interfaces); the process runs in a network namespace of its
// own. The helper's root is shared with the helper's own suites, so the test
// holds its lock. Waits are real time, each bounded by a deadline.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/modem/families/KVCorventWWANDevice.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeToasts.h"
#include "platform/defaults/Defaults.h"
#include "platform/ndis/NetworkLink.h"
#include "platform/netconnection/PppNetConnection.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/scheduler/QtScheduler.h"
#include "support/DialupTestBed.h"
#include "support/NetworkNamespace.h"
#include "sysconfig/PppDaemonRecords.h"
#include "tools/modemsim/Family.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "RoadSupport.h"
#include "tools/wwanctl/RegionalProfiles.h"
#include "SimulatedModemScript.h"
#include "WwanctlChild.h"

namespace {

using namespace std::chrono_literals;
using e2etest::AcceptingModems;
using e2etest::waitUntil;
using pn::testing::DialupTestBed;

// The accounting's devices: the network manager's modem, as the
// application's network controller gives it.
class ManagerExpensesDevices final : public KVExpensesDevices {
  public:
    explicit ManagerExpensesDevices(const KVNetworkManager& manager) : manager_(manager) {}
    KVNetworkDevice* wwanDevice() const override { return manager_.wwanDevice().get(); }
    QString wwanImsi() const override {
        const auto* modem = dynamic_cast<const KVWWANDevice*>(manager_.wwanDevice().get());
        return modem ? modem->imsi() : QString();
    }
    KVNetworkDevice* monitorizedForExpensesDevice() const override { return wwanDevice(); }

  private:
    const KVNetworkManager& manager_;
};

using e2etest::WwanctlChild;
using e2etest::WwanctlRun;
using WwanctlProcess = e2etest::WwanctlChild;

WwanctlRun runWwanctl(std::vector<std::string> arguments) {
    WwanctlProcess process(std::move(arguments));
    return process.finish();
}

// Whether the modem received a command line starting with `start`.
bool received(const modemsim::ModemSimProcess& sim, const std::string& start) {
    const std::vector<std::string> lines = sim.receivedLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
}

// A run interrupted with Ctrl-C ends with 0 after saying "Disconnecting"
// and then "disconnected".
void expectAnInterruptedRunToEndDisconnected(const WwanctlRun& ended) {
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
    const std::size_t disconnecting = ended.out.find("Disconnecting");
    EXPECT_NE(disconnecting, std::string::npos) << ended.out;
    EXPECT_NE(ended.out.find("disconnected", disconnecting == std::string::npos ? 0 : disconnecting),
              std::string::npos)
        << ended.out;
}

// Ctrl-C while the modem is dialling (its answer to the lines starting with
// `dialLine` held back):
// the attempt ends, and wwanctl exits with 0 after "disconnected", leaving
// nothing running.
void expectAnInterruptWhileDiallingToEndCleanly(modemsim::ModemSimProcess& sim, const std::string& dialLine) {
    ASSERT_EQ(sim.control("on " + dialLine + " delay 15000"), "ok");
    WwanctlChild run({"--pin", "1234", "--connect"});
    ASSERT_TRUE(waitUntil([&] { return received(sim, dialLine); }, 60s)) << run.output().out << run.output().err;
    run.signal(SIGINT);
    const WwanctlRun& ended = run.finish();
    expectAnInterruptedRunToEndDisconnected(ended);
    EXPECT_EQ(ended.out.find("connected ("), std::string::npos) << ended.out;
    EXPECT_TRUE(waitUntil([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
    sim.control("clear-rules");
}

std::size_t callsDialled(const modemsim::ModemSimProcess& sim) {
    const std::vector<std::string> lines = sim.receivedLines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("ATD"); }));
}

// The dock window's connect road, which the application delegate hands a
// connection to: its connect button's with the default profile, or a
// profile's by name.
class DockConnectRoad final : public DockConnectionRoad {
  public:
    DockConnectRoad(ShellNetwork& network, const ShellProfiles& profiles) : network_(network), profiles_(profiles) {}
    void connectOrDisconnect() override { directConnectionToProfile(profiles_.defaultProfileName()); }
    void directConnectionToProfile(const QString& name) override {
        network_.connectToProfile(network_.requestForProfile(name));
    }
    void showDockWindow() override {}
    void setConnectButtonEnabled(bool) override {}
    void setConnectButtonToolTip(const QString&) override {}
    void setProfileShowName(const QString&) override {}
    void updateConnectionAwareWidgets() override {}
    void clearTimerSpeed() override {}
    void fillGotoSettings() override {}
    void profilesChanged() override {}

  private:
    ShellNetwork& network_;
    const ShellProfiles& profiles_;
};

class HeadlessRoad : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        // The modem speaks no PPP: the real daemon would dial it and then
        // negotiate in vain, so the stand-in plays the daemon on every kernel.
        ASSERT_EQ(bed.prepare(), "");
        static int argc = 1;
        static char name[] = "headless-road";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) application = std::make_unique<QCoreApplication>(argc, argv);

        std::cout << "[ daemon ] the PPP daemon's stand-in"
                  << (std::filesystem::exists("/dev/ppp") ? " (this kernel has PPP, but the modem speaks none)"
                                                          : " (no /dev/ppp in this kernel)")
                  << "\n";

        sim = std::make_unique<modemsim::ModemSimProcess>(modemOptions());
        // The helper dials the modem's ports from its own device folder.
        bed.linkDevicesOf(sim->devicePath());
        // The developer settings, as scripts/simulated-modem exports them.
        ::setenv("PULTARO_SIMULATED_MODEM", sim->devicePath().c_str(), 1);
        ::setenv("PULTARO_SIMULATED_HELPER", DialupTestBed::tool().c_str(), 1);
        ::setenv("PULTARO_SYSTEM_ROOT", DialupTestBed::root().c_str(), 1);

        QString why;
        ASSERT_TRUE(KVWWANDeviceFactory::loadTable(QStringLiteral(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist"), why))
            << why.toStdString();
        profiles = RegionalProfiles::load(RegionalProfiles::defaultDocumentPath(), center, why);
        ASSERT_TRUE(profiles) << why.toStdString();
        core = std::make_unique<KVConnectionCore>(KVConnectionCoreServices{
            scheduler, center, defaults, toasts, nullptr, {}, {}, nullptr, {}, nullptr, {}, {}, {}});
        core->networkManager().setDelegate(&delegate);
        core->networkManager().setWwanProfileManger(&profiles->source());

        ASSERT_TRUE(storeFolder.isValid());
        store = std::make_unique<KVCoreDataManager>(center, storeFolder.path(), [](const Error&) {});
        expensesDevices = std::make_unique<ManagerExpensesDevices>(core->networkManager());
        accounting = std::make_unique<KVAccounting>(
            KVAccounting::Services{center, defaults, scheduler, regional, *store, expensesDevices.get()});
        store->managedObjectContext();  // the launch builds the stores
    }

    void TearDown() override {
        if (modem) {
            modem->disconnect();
            waitUntil([&] { return modem->lastConnectionStatus() <= 0; });
            modem->deactivateDeviceControl();
        }
        accounting.reset();
        modem.reset();
        core.reset();
        profiles.reset();
        sim.reset();
        for (const char* variable : {"PULTARO_SIMULATED_MODEM", "PULTARO_SIMULATED_HELPER", "PULTARO_SYSTEM_ROOT"})
            ::unsetenv(variable);
    }

    // Discovery (started by whoever drives the devices), the SIM unlocked
    // with its PIN and the modem registered.
    void registeredModem() {
        KVNetworkManager& manager = core->networkManager();
        ASSERT_TRUE(waitUntil([&] { return manager.wwanDevice() != nullptr; })) << "the modem was not discovered";
        modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
        ASSERT_TRUE(modem);
        ASSERT_TRUE(modem->activateDeviceControl());
        modem->updatePinStatus();
        ASSERT_EQ(modem->pinStatus(), KVWWANDevice::kPinStatusSimPin);
        ASSERT_EQ(modem->sendPin(QStringLiteral("1234")), KVWWANDevice::kPinStatusReady);
        modem->updateRadioStatus();
        modem->updateNetworkinfo();
        modem->startMaintenanceCycle();
        ASSERT_TRUE(waitUntil([&] { return modem->isAttached(); })) << "the modem did not register";
    }

    // The modem the road starts from.
    virtual modemsim::ModemSimProcess::Options modemOptions() const {
        modemsim::ModemSimProcess::Options options;
        options.profile = "halden";
        options.script = "pin-lock on\npin 1234\nsignal 18\ntechnology umts HSPA+\n";
        options.wholeModem = true;
        return options;
    }

    std::unique_ptr<QCoreApplication> application;
    DialupTestBed bed;
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    CallRecorder toastCalls;
    FakeVisualNotificationFactory toasts{toastCalls};
    AcceptingModems delegate;
    std::unique_ptr<modemsim::ModemSimProcess> sim;
    std::unique_ptr<RegionalProfiles> profiles;
    std::unique_ptr<KVConnectionCore> core;
    std::shared_ptr<KVWWANDevice> modem;
    QTemporaryDir storeFolder;
    expensestest::TestRegional regional{expensestest::trafficBody()};
    std::unique_ptr<KVCoreDataManager> store;
    std::unique_ptr<ManagerExpensesDevices> expensesDevices;
    std::unique_ptr<KVAccounting> accounting;
};

TEST_F(HeadlessRoad, DiscoveryPinRegistrationConnectTrafficAndDisconnect) {
    KVNetworkManager& manager = core->networkManager();
    core->start();
    ASSERT_NO_FATAL_FAILURE(registeredModem());
    EXPECT_EQ(modem->networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);

    // The default profile: the first of the user's order, the regional document's first.
    const QVariantList rows = manager.wwanAvailableNetworksOrdered();
    ASSERT_FALSE(rows.isEmpty());
    const QVariantMap request = rows.first().toMap();
    EXPECT_EQ(request.value("name").toString(), profiles->source().profilesOrder().value(0));
    ASSERT_EQ(manager.connectToProfile(request), 1);
    EXPECT_TRUE(manager.connecting());
    ASSERT_TRUE(waitUntil([&] { return !manager.connecting(); })) << bed.daemonLog();
    ASSERT_TRUE(modem->hasActiveLink()) << "toasts: " << toastCalls.calls().size() << "\n" << bed.daemonLog();
    EXPECT_EQ(modem->lastConnectionStatus(), 2);
    EXPECT_EQ(manager.actualProfile(), request.value("name").toString());
    const auto* link = dynamic_cast<const platform::PppNetConnection*>(modem->getConnectionRef().get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->interfaceName(), "ppp0");
    const std::vector<std::string> dialled = sim->receivedLines();
    EXPECT_NE(std::find_if(dialled.begin(), dialled.end(), [](const std::string& line) { return line.starts_with("ATD"); }),
              dialled.end());

    // The daemon's link carries the default route: the modem is the primary device.
    EXPECT_TRUE(waitUntil([&] { return manager.primaryDevice() == modem.get(); }, 5s))
        << "primary: " << (manager.primaryDevice() ? manager.primaryDevice()->name().toStdString() : "none");

    // Traffic moves the data session's counters by what went out and came back.
    KVDataSession* session = modem->dataSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->seconds() >= 1.0; }, 5s)) << "the session is not counting";
    const double sentBefore = session->megaBytesSent() * 1048576.0;
    const double receivedBefore = session->megaBytesReceived() * 1048576.0;
    EXPECT_EQ(pn::testing::echoThroughTheLink(50, 1000), 50);
    const std::uint64_t sent = 50 * (1000 + 28);  // with the IPv4 and UDP headers
    EXPECT_TRUE(waitUntil([&] {
        return session->megaBytesSent() * 1048576.0 - sentBefore >= static_cast<double>(sent) &&
               session->megaBytesReceived() * 1048576.0 - receivedBefore >= static_cast<double>(sent);
    }, 5s)) << "sent " << session->megaBytesSent() * 1048576.0 - sentBefore << " of " << sent;
    EXPECT_GT(session->maxSessionOutputSpeedInKilobits(), 0.0);

    // Disconnect: status 0, nothing of the service left running.
    EXPECT_TRUE(modem->disconnect());
    EXPECT_TRUE(waitUntil([&] { return modem->lastConnectionStatus() == 0; }));
    EXPECT_FALSE(modem->hasActiveLink());
    EXPECT_TRUE(modem->expectedDisconnection());
    EXPECT_TRUE(waitUntil([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return manager.primaryDevice() == nullptr; }, 5s));
    EXPECT_TRUE(toastCalls.calls().empty()) << "no failure toast";

    // The accounting closed the session with the traffic both ways.
    const auto closedSessions = [&] {
        auto query = store->managedObjectContext().database("Expenses")->prepare(
            "SELECT count(*) FROM session WHERE endDate IS NOT NULL AND bytesReceived + bytesSent >= ?1");
        query.bind(1, static_cast<std::int64_t>(2 * sent));
        query.step();
        return query.integer(0);
    };
    EXPECT_TRUE(waitUntil([&] { return closedSessions() == 1; }, 5s)) << "sessions: " << closedSessions();
}

// A run killed while connected (wwanctl, SIGKILL) leaves its PPP daemon and
// the link up. The next start takes that link up as the modem arrives:
// connected without dialling again, the modem primary, the link's traffic
// counted from then by the data session and the accounting. A disconnect
// then ends the daemon through the helper, and a new connect works.
TEST_F(HeadlessRoad, ALinkLeftByAKilledRunIsTakenUpAndTheNextConnectWorks) {
    // The link is up before the SIM is read again: the accounting books it to
    // the SIM the killed run remembered in the settings, as the application's
    // would.
    constexpr const char* kImsi = "334020123456789";
    ASSERT_EQ(sim->control(std::string("imsi ") + kImsi), "ok");
    defaults.set("ultimaIMSIRegistrado", std::string(kImsi));
    {
        WwanctlProcess killed({"--pin", "1234", "--connect", "--watch"});
        ASSERT_TRUE(killed.waitForOutput("connected (ppp0)", 60s))
            << killed.output().out << killed.output().err << bed.daemonLog();
        killed.signal(SIGKILL);
        killed.finish();
    }
    const auto leftDaemon = [] {
        const std::vector<sysconfig::RunningPppDaemon> running =
            sysconfig::PppRunningDaemons(DialupTestBed::root());
        return running.size() == 1 ? running[0].record.pid : pid_t{-1};
    };
    const pid_t daemon = leftDaemon();
    ASSERT_GT(daemon, 0) << "the daemon went with the killed run";
    const std::size_t dialled = callsDialled(*sim);

    KVNetworkManager& manager = core->networkManager();
    core->start();
    ASSERT_TRUE(waitUntil([&] { return manager.wwanDevice() != nullptr; })) << "the modem was not discovered";
    modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
    ASSERT_TRUE(modem);
    EXPECT_EQ(modem->lastConnectionStatus(), 2);
    EXPECT_TRUE(modem->hasActiveLink());
    EXPECT_EQ(leftDaemon(), daemon);
    EXPECT_EQ(callsDialled(*sim), dialled);
    EXPECT_TRUE(waitUntil([&] { return manager.primaryDevice() == modem.get(); }, 5s));

    // The SIM as the application's start reads it (the accounting's IMSI).
    ASSERT_TRUE(modem->activateDeviceControl());
    modem->updatePinStatus();
    if (modem->pinStatus() == KVWWANDevice::kPinStatusSimPin) modem->sendPin(QStringLiteral("1234"));
    modem->updateRadioStatus();
    modem->updateNetworkinfo();
    modem->startMaintenanceCycle();
    ASSERT_TRUE(waitUntil([&] { return modem->isAttached(); })) << "the modem did not register";

    KVDataSession* session = modem->dataSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->isMonitoring() && session->seconds() >= 1.0; }, 5s));
    EXPECT_EQ(pn::testing::echoThroughTheLink(50, 1000), 50);
    const std::uint64_t sent = 50 * (1000 + 28);
    EXPECT_TRUE(waitUntil(
        [&] {
            return session->megaBytesSent() * 1048576.0 >= static_cast<double>(sent) &&
                   session->megaBytesReceived() * 1048576.0 >= static_cast<double>(sent);
        },
        5s))
        << "sent " << session->megaBytesSent() * 1048576.0 << " of " << sent;

    EXPECT_TRUE(modem->disconnect());
    EXPECT_TRUE(waitUntil([&] { return modem->lastConnectionStatus() == 0; }));
    EXPECT_TRUE(waitUntil([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
    const auto closedSessions = [&] {
        auto query = store->managedObjectContext()
                         .database("Expenses")
                         ->prepare(
                             "SELECT count(*) FROM session WHERE endDate IS NOT NULL AND bytesReceived + "
                             "bytesSent >= ?1");
        query.bind(1, static_cast<std::int64_t>(2 * sent));
        query.step();
        return query.integer(0);
    };
    EXPECT_TRUE(waitUntil([&] { return closedSessions() == 1; }, 5s)) << "sessions: " << closedSessions();

    // Connect again, with the default profile.
    const QVariantList rows = manager.wwanAvailableNetworksOrdered();
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(manager.connectToProfile(rows.first().toMap()), 1);
    ASSERT_TRUE(waitUntil([&] { return !manager.connecting(); })) << bed.daemonLog();
    EXPECT_TRUE(modem->hasActiveLink()) << bed.daemonLog();
    EXPECT_EQ(callsDialled(*sim), dialled + 1);
    EXPECT_TRUE(toastCalls.calls().empty()) << "no failure toast";
}

// The modem drops the call while connected (its carrier lost): the PPP
// daemon ends the link as on a hang-up and runs its down hook, and with
// "autoReconect" on the application connects again 15 s later with the same
// profile, by itself. The connection objects as the application drives
// them, from the dock's connect button: its network controller and its
// delegate, whose wait runs in virtual time; the modem and the daemon in
// real time.
TEST_F(HeadlessRoad, ACarrierLossEndsTheLinkAndTheApplicationConnectsAgain) {
    defaults.set(kAutoReconect, plist::Value(true));
    FakeShellAlerts alerts;
    FakeWarningPanelView panel;
    PNWarningController warnings(defaults, panel);
    FakeShellProfiles profileNames;
    FakeShellRegional regionalAnswers;
    platform::FakeScheduler delegateClock;
    KVNetworkController network(KVNetworkController::Services{scheduler, center, defaults, alerts, {}, {}, {},
                                                              QStringLiteral("mx"), false, {}, {}, {}},
                                core->deviceManager(), core->networkManager(), nullptr);
    DockConnectRoad dock(network, profileNames);
    PNPultaroNorvane appDelegate(
        PNPultaroNorvane::Services{defaults, center, delegateClock, alerts, warnings, {}, nullptr});
    appDelegate.setOutlets({&network, &dock, &profileNames, &regionalAnswers, {}, nullptr, {}, {}});
    appDelegate.awakeFromNib();
    ASSERT_NO_FATAL_FAILURE(registeredModem());

    KVNetworkManager& manager = core->networkManager();
    profileNames.names.clear();
    for (const QVariant& row : manager.wwanAvailableNetworksOrdered())
        profileNames.names << row.toMap().value("name").toString();
    ASSERT_FALSE(profileNames.names.isEmpty());
    appDelegate.doConnectionOrDisconnection();
    ASSERT_TRUE(waitUntil([&] { return modem->hasActiveLink() && defaults.boolean(kKOVAIsConnected3G) == true; }))
        << bed.daemonLog();
    const std::size_t dialled = callsDialled(*sim);

    ASSERT_EQ(sim->control("carrier-loss"), "ok");
    ASSERT_TRUE(waitUntil([&] { return !modem->hasActiveLink(); }, 10s)) << "the link outlived the call\n"
                                                                          << bed.daemonLog();
    EXPECT_FALSE(modem->expectedDisconnection());
    EXPECT_TRUE(waitUntil([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
    EXPECT_NE(bed.daemonLog().find("Modem hangup"), std::string::npos) << bed.daemonLog();
    EXPECT_NE(bed.daemonLog().find("link-down finished"), std::string::npos) << bed.daemonLog();
    // The delegate took the drop: its reconnection waits 15 s, in virtual
    // time here, so the daemon's end must have reached the link first as 15
    // real seconds would let it.
    ASSERT_TRUE(waitUntil([&] { return defaults.boolean(kKOVAIsConnected3G) == false; }, 5s));
    ASSERT_TRUE(waitUntil([&] { return modem->lastConnectionStatus() == 0; }, 5s)) << bed.daemonLog();
    delegateClock.advance(std::chrono::milliseconds(14999));
    EXPECT_FALSE(manager.connecting() || modem->hasActiveLink());
    delegateClock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(manager.connecting());
    ASSERT_TRUE(waitUntil([&] { return !manager.connecting() && modem->hasActiveLink(); }, 60s)) << bed.daemonLog();
    EXPECT_EQ(callsDialled(*sim), dialled + 1);
    EXPECT_EQ(manager.actualProfile(), profileNames.defaultProfileName());
    EXPECT_TRUE(alerts.asked.empty());
}

// The same road driven by wwanctl --connect --once (its own assembly, in a
// process of its own): connected and disconnected with 0; a modem that
// refuses the call, or a PPP daemon that can't be started, ends with the
// error and 1. Nothing is left running. The helper tool's progress lines
// reach the standard error with --verbose only, its error lines always.
TEST_F(HeadlessRoad, WwanctlConnectsOrReportsTheFailure) {
    struct Case {
        const char* name;
        const char* rule;  // modem behaviour, none: it answers the call
        const char* daemon;  // the program the helper starts, none: the stand-in
        bool verbose;
        int status;
        std::vector<std::string> lines;     // on standard output, in this order
        std::vector<std::string> errors;    // on standard error
    };
    const Case cases[] = {
        {"connects", nullptr, nullptr, false, 0,
         {"Registered (home)", "Connecting with", "connected (ppp0)", "disconnected"}, {}},
        {"the modem refuses the call", "on ATD error", nullptr, true, 1, {"Connecting with"},
         {"wwanctl: connect failed: "}},
        {"the daemon can't be started", nullptr, "/nonexistent/pppd", false, 1, {"Connecting with"},
         {"ERROR: PPP daemon of ", " not started: 2\n", "wwanctl: connect failed: "}},
    };
    const std::string helperLine = "Coprobando existencia de la antigua localizacion";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rule) sim->control(c.rule);
        if (c.daemon) ASSERT_EQ(bed.useDaemon(c.daemon), "");
        std::vector<std::string> arguments{"--pin", "1234", "--connect", "--once"};
        if (c.verbose) arguments.emplace_back("--verbose");
        const WwanctlRun run = runWwanctl(arguments);
        if (c.daemon) ASSERT_EQ(bed.useDaemon(DialupTestBed::standIn()), "");
        EXPECT_EQ(run.err.find(helperLine) != std::string::npos, c.verbose) << run.err;
        EXPECT_EQ(run.status, c.status) << run.out << run.err << bed.daemonLog();
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = run.out.find(line, at);
            EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << run.out;
            if (at == std::string::npos) break;
        }
        for (const std::string& error : c.errors) EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        // The daemon (its options file lies in the helper copy's root) has gone.
        EXPECT_TRUE(
            waitUntil([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s));
        sim->control("clear-rules");
    }
}

TEST_F(HeadlessRoad, AnInterruptWhileDiallingEndsTheAttemptAndExitsCleanly) {
    expectAnInterruptWhileDiallingToEndCleanly(*sim, "ATD");
}

// The Corvent modem whose data port is its network interface (the TUN of
// the simulated modem): no PPP daemon, the modem's own IP context.
class HeadlessRoadOverEthernet : public HeadlessRoad {
  protected:
    void SetUp() override {
        HeadlessRoad::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The helper finds network interfaces under /sys/class/net, which
        // shows the namespace sysfs was mounted in: mounted anew in a mount
        // namespace of this process's own, it shows the modem's. Once per
        // process: the suite's cases share it.
        static const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                    ::mount("sysfs", "/sys", "sysfs", 0, nullptr) == 0;
        ASSERT_TRUE(mounted) << "no mount namespace of this process's own";
    }
    modemsim::ModemSimProcess::Options modemOptions() const override {
        modemsim::ModemSimProcess::Options options = HeadlessRoad::modemOptions();
        options.profile = "corvent";
        options.tun = "wwan0";
        return options;
    }
};

TEST_F(HeadlessRoadOverEthernet, TheCorventModemsIpContextConnectsCountsAndDisconnects) {
    KVNetworkManager& manager = core->networkManager();
    core->start();
    ASSERT_TRUE(waitUntil([&] { return manager.wwanDevice() != nullptr; })) << "the modem was not discovered";
    modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
    ASSERT_NE(dynamic_cast<KVCorventWWANDevice*>(modem.get()), nullptr);
    EXPECT_EQ(modem->interfaceName(), "wwan0");
    ASSERT_TRUE(modem->activateDeviceControl());
    ASSERT_EQ(modem->sendPin(QStringLiteral("1234")), KVWWANDevice::kPinStatusReady);
    modem->updateRadioStatus();
    modem->updateNetworkinfo();
    modem->startMaintenanceCycle();
    ASSERT_TRUE(waitUntil([&] { return modem->isAttached(); })) << "the modem did not register";

    const QVariantMap request = manager.wwanAvailableNetworksOrdered().value(0).toMap();
    ASSERT_EQ(manager.connectToProfile(request), 1);
    ASSERT_TRUE(waitUntil([&] { return !manager.connecting(); }));
    ASSERT_TRUE(modem->hasActiveLink()) << "toasts: " << toastCalls.calls().size();
    EXPECT_EQ(modem->lastConnectionStatus(), 2);
    EXPECT_EQ(manager.actualProfile(), request.value("name").toString());
    const std::vector<std::string> dialled = sim->receivedLines();
    const auto sent = [&](const std::string& start) {
        return std::any_of(dialled.begin(), dialled.end(), [&](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_TRUE(sent("AT+CGDCONT=1,\"IP\",\"" + request.value("longAPN").toString().toStdString() + "\""));
    EXPECT_TRUE(sent("AT$NWQMICONNECT="));
    EXPECT_TRUE(sent("AT$NWQMISTATUS"));
    EXPECT_FALSE(sent("ATD")) << "no PPP call";

    // The session counts the interface's traffic.
    KVDataSession* session = modem->dataSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->seconds() >= 1.0; }, 5s)) << "the session is not counting";
    const double sentBefore = session->megaBytesSent() * 1048576.0;
    const double receivedBefore = session->megaBytesReceived() * 1048576.0;
    EXPECT_EQ(pn::testing::ping("10.64.64.1", 4), 4);
    const double echoes = 4 * 36;  // a 16-byte echo request with its IPv4 header
    EXPECT_TRUE(waitUntil([&] {
        return session->megaBytesSent() * 1048576.0 - sentBefore >= echoes &&
               session->megaBytesReceived() * 1048576.0 - receivedBefore >= echoes;
    }, 5s)) << "sent " << session->megaBytesSent() * 1048576.0 - sentBefore;

    EXPECT_TRUE(modem->disconnect());
    EXPECT_TRUE(waitUntil([&] { return modem->lastConnectionStatus() == 0; }));
    EXPECT_FALSE(modem->hasActiveLink());
    const std::vector<std::string> ended = sim->receivedLines();
    EXPECT_NE(std::find(ended.begin(), ended.end(), "AT$NWQMIDISCONNECT"), ended.end());
    EXPECT_TRUE(toastCalls.calls().empty()) << "no failure toast";
}

// The NDIS modem: the maker's library makes the data call on the control
// port and the address goes on the modem's network interface.
class HeadlessRoadOverNdis : public HeadlessRoadOverEthernet {
  protected:
    modemsim::ModemSimProcess::Options modemOptions() const override {
        modemsim::ModemSimProcess::Options options = HeadlessRoad::modemOptions();
        options.profile = "vexo-ndis";
        options.tun = "wwsim0";
        return options;
    }
};

TEST_F(HeadlessRoadOverNdis, AnInterruptWhileDiallingEndsTheAttemptAndExitsCleanly) {
    expectAnInterruptWhileDiallingToEndCleanly(*sim, "AT%IPDPACT=1,1");
}

// A modem that takes 4 s to answer each query of the call's state (longer
// than the 3 s an interrupt may wait to be taken): Ctrl-C once connected, or
// while the attempt waits for the first answer, still hangs up, and wwanctl
// ends with 0 after "disconnected" with the link down.
TEST_F(HeadlessRoadOverNdis, AnInterruptWhileTheModemIsSlowToAnswerTakesTheLinkDown) {
    ASSERT_EQ(sim->control("on AT%IPDPACT? delay 4000"), "ok");
    const auto count = [&](const char* line) { return std::ranges::count(sim->receivedLines(), std::string(line)); };
    const struct {
        const char* moment;
        std::function<bool(WwanctlChild&, std::ptrdiff_t stateQueriesBefore)> reached;
    } moments[] = {
        {"connected", [](WwanctlChild& run, std::ptrdiff_t) { return run.waitForOutput("connected (", 90s); }},
        {"the first state query unanswered",
         [&](WwanctlChild&, std::ptrdiff_t before) {
             return waitUntil([&] { return count("AT%IPDPACT?") > before; }, 90s);
         }},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        const std::ptrdiff_t hangUpsBefore = count("AT%IPDPACT=1,0");
        const std::ptrdiff_t stateQueriesBefore = count("AT%IPDPACT?");
        WwanctlChild run({"--pin", "1234", "--connect"});
        ASSERT_TRUE(m.reached(run, stateQueriesBefore)) << run.output().out << run.output().err;
        run.signal(SIGINT);
        const WwanctlRun& ended = run.finish();
        expectAnInterruptedRunToEndDisconnected(ended);
        EXPECT_EQ(count("AT%IPDPACT=1,0"), hangUpsBefore + 1);
        EXPECT_FALSE(ndis::readLink("wwsim0").up) << "the call outlived the run";
    }
}

// A run killed while connected leaves the data call up; the next run takes
// the link up and can end it.
TEST_F(HeadlessRoadOverNdis, ALinkLeftByAKilledRunCanBeStopped) {
    {
        WwanctlProcess killed({"--pin", "1234", "--connect", "--watch"});
        ASSERT_TRUE(killed.waitForOutput("connected (", 60s)) << killed.output().out << killed.output().err;
        killed.signal(SIGKILL);
        killed.finish();
    }
    const WwanctlRun run = runWwanctl({"--pin", "1234", "--connect", "--once"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Already connected"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("disconnected"), std::string::npos) << run.out;
    EXPECT_TRUE(received(*sim, "AT%IPDPACT=1,0"));
}

// Every family as a user starts it: scripts/simulated-modem --family F
// (with the ports its device-table row expects), then wwanctl connects and
// disconnects. The script serves this test's own build folder.
class ScriptedFamilies : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(bed.prepare(), "");
        // The helper finds network data ports under /sys/class/net: mounted
        // anew here, it shows this namespace's.
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        ASSERT_EQ(::mount("sysfs", "/sys", "sysfs", 0, nullptr), 0);
        ASSERT_TRUE(runtime.isValid());
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        e2etest::runSimulatedModemScript({"--stop"});
        for (const char* variable :
             {"PULTARO_SIMULATED_MODEM", "PULTARO_SIMULATED_HELPER", "PULTARO_SYSTEM_ROOT", "XDG_RUNTIME_DIR"})
            ::unsetenv(variable);
    }

    DialupTestBed bed;
    QTemporaryDir runtime;
};

TEST_F(ScriptedFamilies, EveryFamilyConnectsWithWwanctlAndDisconnects) {
    for (std::string_view family : modemsim::familyNames()) {
        SCOPED_TRACE(std::string(family));
        const auto [exports, status] = e2etest::runSimulatedModemScript({"--family", std::string(family)});
        ASSERT_EQ(status, 0) << exports;
        // "export NAME=VALUE" lines; the values are plain paths here.
        std::istringstream lines(exports);
        for (std::string line; std::getline(lines, line);) {
            ASSERT_TRUE(line.starts_with("export ")) << line;
            const std::size_t equals = line.find('=');
            ASSERT_NE(equals, std::string::npos) << line;
            ::setenv(line.substr(7, equals - 7).c_str(), line.substr(equals + 1).c_str(), 1);
        }
        const WwanctlRun run = runWwanctl({"--pin", "1234", "--connect", "--once"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::size_t connected = run.out.find("connected (");
        EXPECT_NE(connected, std::string::npos) << run.out << run.err;
        EXPECT_NE(run.out.find("disconnected", connected == std::string::npos ? 0 : connected), std::string::npos)
            << run.out;
        EXPECT_EQ(e2etest::runSimulatedModemScript({"--stop"}).second, 0);
    }
}

}  // namespace
