// The modem device dials end to end: a simulated modem found through the
// registry and made by the factory, a profile's connection request, the test
// copy of the helper tool (its system root and device folder in the build
// tree, where the simulator's data port is linked) writing the dial-up
// service and starting the PPP daemon's stand-in, which runs the real chat
// against the modem and brings up the interface. The device reaches its
// active link, traffic crosses the interface, and a disconnect brings the
// status back to 0; an attempt that fails ends with its failure callback and
// nothing left running; one that finds another run of the helper stopped
// mid-start ends soon with the helper's busy error.
//
// Needs root, for TUN interfaces; the process runs in a network namespace of
// its own. The tool's root is shared with the tool's own suites, so each
// test holds its lock.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <memory>

#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/helper/HelperPppRunner.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "platform/netconnection/PppNetConnection.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoppedLockHolder.h"
#include "support/DialupTestBed.h"
#include "support/NetworkNamespace.h"
#include "sysconfig/PrivExecClient.h"
#include "vantrel/VantrelTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Status = platform::NetConnectionStatus;
using pn::testing::DialupTestBed;

class RecordingDelegate final : public KVDeviceConnectionDelegate {
  public:
    void deviceConnectionFailedToProfile(const QVariantMap&, const std::optional<Error>& error) override {
        outcomes.emplace_back("failed");
        errorCode = error ? error->code : 0;
    }
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap&, const std::optional<Error>&) override {
        outcomes.emplace_back("next");
    }
    void deviceConnectionSucceedToProfile(const QVariantMap&) override { outcomes.emplace_back("succeeded"); }
    std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
    void incrementaPasswordCount() override {}
    std::vector<std::string> outcomes;
    std::int32_t errorCode = 0;  // of the last failure, 0 without an error
};

QVariantMap profileRequest() {
    KVSubProfileFields f;
    f.apn = QStringLiteral("internet.operator.example");
    f.login = QStringLiteral("web");
    f.password = QStringLiteral("pa55-w0rd!");
    KVSubProfilev2 sub;
    sub.setFields(f);
    QVariantMap request = sub.asDictionary();
    request.insert(QStringLiteral("modemScript"), QStringLiteral("Datacard-PNGPRS"));
    request.insert(QStringLiteral("originalModemScript"),
                   QStringLiteral(PN_SOURCE_DIR "/operators/latam/modem-scripts/PNGPRS"));
    request.insert(QStringLiteral("technology"), QStringLiteral("WWAN"));
    request.insert(QStringLiteral("name"), QStringLiteral("Operator internet"));
    return request;
}

class WWANDeviceConnectionEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = DialupTestBed::unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(bed.prepare(), "");
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "wwan-connection-tests";
            static char* argv[] = {name, nullptr};
            application = std::make_unique<QCoreApplication>(argc, argv);
        }

        modem = std::make_unique<modemtest::SimulatedDevice>(
            std::string(), "generic", false, [this](KVWWANDeviceServices& services) {
                services.runHelperTool = [](const plist::Dictionary& request) {
                    return sysconfig::PrivExecRunVantrelRequest(DialupTestBed::tool(), request);
                };
                services.makeConnection = [this](const QString& serviceID) {
                    auto made = std::make_shared<platform::PppNetConnection>(serviceID.toStdString(), runner);
                    connection = made.get();
                    return made;
                };
                services.networkPrefsRoot = QString::fromStdString(DialupTestBed::root());
            });
        // The helper opens the modem's data port in its own device folder.
        port = modem->device().interfaceName().toStdString();
        ASSERT_FALSE(port.empty());
        bed.linkDevice(port, modem->device().deviceFile().toStdString());
        vantrel_testing::writeStore(DialupTestBed::root(), port);
    }

    void TearDown() override {
        if (modem) {
            modem->device().disconnect();
            waitUntil([&] { return !connection || connection->status() == Status::Disconnected; });
        }
        modem.reset();
        application.reset();
    }

    // Runs the main loop and the device's due timers until `done`, within a deadline.
    template <typename Done>
    bool waitUntil(Done done, std::chrono::milliseconds deadline = 20s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            modem->scheduler().runPending();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

    bool nothingRunning() {
        return waitUntil([] { return pn::testing::processesNaming(DialupTestBed::root()).empty(); }, 10s);
    }

    // Connects with the profile and waits for the one callback.
    std::string connectAndWait(bool iterate) {
        delegate.outcomes.clear();
        if (modem->device().connectToProfile(profileRequest(), &delegate, iterate) != 1) return "refused";
        if (!waitUntil([&] { return !delegate.outcomes.empty(); })) return "no callback";
        return delegate.outcomes.front();
    }

    std::unique_ptr<QCoreApplication> application;
    DialupTestBed bed;
    pn::HelperPppRunner runner{[](const plist::Dictionary& request, plist::Dictionary& response) {
        return sysconfig::PrivExecRunVantrelRequest(DialupTestBed::tool(), request, response);
    }};
    std::unique_ptr<modemtest::SimulatedDevice> modem;
    platform::PppNetConnection* connection = nullptr;
    std::string port;
    RecordingDelegate delegate;
};

TEST_F(WWANDeviceConnectionEndToEnd, ConnectsCarriesTrafficAndDisconnects) {
    ASSERT_EQ(connectAndWait(false), "succeeded") << bed.daemonLog();
    KVWWANDevice& device = modem->device();
    EXPECT_TRUE(device.hasActiveLink());
    EXPECT_EQ(device.lastConnectionStatus(), 2);
    EXPECT_FALSE(device.expectedDisconnection());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->serviceID(), "9");
    const std::vector<std::string> dialled = modem->sim().receivedLines();
    EXPECT_NE(std::find(dialled.begin(), dialled.end(), "AT+CGDCONT=1,\"IP\",\"internet.operator.example\""),
              dialled.end());

    // Datagrams to the peer come back through the interface (the stand-in
    // returns every packet), and the counters see them.
    const auto before = connection->statistics();
    ASSERT_TRUE(before);
    ASSERT_EQ(pn::testing::echoThroughTheLink(3, 1000), 3);
    const auto after = connection->statistics();
    ASSERT_TRUE(after);
    EXPECT_GE(after->bytesOut - before->bytesOut, 3u * 1000u);
    EXPECT_GE(after->bytesIn - before->bytesIn, 3u * 1000u);

    EXPECT_TRUE(device.disconnect());
    EXPECT_TRUE(waitUntil([&] { return device.lastConnectionStatus() == 0; }));
    EXPECT_FALSE(device.hasActiveLink());
    EXPECT_TRUE(device.expectedDisconnection());
    EXPECT_TRUE(nothingRunning());
    EXPECT_EQ(delegate.outcomes, std::vector<std::string>{"succeeded"});
}

TEST_F(WWANDeviceConnectionEndToEnd, AFailedAttemptLeavesNothingRunningAndTheNextOneConnects) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"the daemon exits at once", [&] { bed.useDaemon("/bin/false"); },
         [&] { bed.useDaemon(DialupTestBed::standIn()); }},
        {"the modem refuses the call", [&] { modem->sim().control("on ATD error"); },
         [&] { modem->sim().control("clear-rules"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(connectAndWait(true), "next");
        EXPECT_FALSE(modem->device().hasActiveLink());
        EXPECT_TRUE(nothingRunning());
        c.undo();
        EXPECT_EQ(connectAndWait(true), "succeeded") << bed.daemonLog();
        EXPECT_TRUE(modem->device().disconnect());
        EXPECT_TRUE(waitUntil([&] { return modem->device().lastConnectionStatus() == 0; }));
    }
}

// A caller stopped its own helper while it started a daemon: the helper
// still holds the daemon lock. The next connect answers busy within the
// helper's patience instead of waiting for it, and goes through once it has
// gone.
TEST_F(WWANDeviceConnectionEndToEnd, AHelperStoppedMidStartMakesTheNextAttemptBusyNotStuck) {
    const std::string runFolder = DialupTestBed::root() + "/run";
    std::filesystem::create_directories(runFolder);
    {
        testing_support::StoppedLockHolder holder = testing_support::StoppedLockHolder::ofFile(runFolder + "/.lock");
        ASSERT_TRUE(holder.holds());
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(connectAndWait(false), "failed");
        EXPECT_LT(std::chrono::steady_clock::now() - began, 30s) << "busy, not stuck behind the holder";
        EXPECT_EQ(delegate.errorCode, netprefs::kPrefsBusy);
        EXPECT_TRUE(nothingRunning());
    }
    EXPECT_EQ(connectAndWait(false), "succeeded") << bed.daemonLog();
}

TEST_F(WWANDeviceConnectionEndToEnd, ADaemonThatDiesAfterConnectingDropsTheLinkAndTheNextConnects) {
    ASSERT_EQ(connectAndWait(false), "succeeded") << bed.daemonLog();
    const pid_t daemon = bed.daemonPid();
    ASSERT_GT(daemon, 0);
    ASSERT_EQ(::kill(daemon, SIGKILL), 0);
    EXPECT_TRUE(waitUntil([&] { return modem->device().lastConnectionStatus() == 0; }));
    EXPECT_FALSE(modem->device().hasActiveLink());
    EXPECT_FALSE(modem->device().expectedDisconnection()) << "a dropped link, not a requested disconnection";
    EXPECT_EQ(delegate.outcomes, std::vector<std::string>{"succeeded"}) << "no second callback";
    EXPECT_TRUE(nothingRunning());
    EXPECT_EQ(connectAndWait(false), "succeeded") << bed.daemonLog();
}

TEST_F(WWANDeviceConnectionEndToEnd, AModemPulledWhileConnectingEndsTheAttempt) {
    modem->sim().control("on ATD silence");
    delegate.outcomes.clear();
    ASSERT_EQ(modem->device().connectToProfile(profileRequest(), &delegate, false), 1);
    ASSERT_TRUE(waitUntil([&] {
        for (const std::string& line : modem->sim().receivedLines()) {
            if (line.starts_with("ATD")) return true;
        }
        return false;
    }));
    modem->sim().unplug();
    modem->removeAll();
    EXPECT_TRUE(waitUntil([&] { return !delegate.outcomes.empty(); }));
    EXPECT_EQ(delegate.outcomes, std::vector<std::string>{"failed"});
    EXPECT_TRUE(nothingRunning());
    EXPECT_TRUE(waitUntil([&] { return connection->status() == Status::Disconnected; }));
}

}  // namespace
