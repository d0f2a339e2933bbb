// The NDIS road end to end: the simulated NDIS modem found through the
// registry and the device table, the real libndis.so dialling it, traffic
// over its network interface, hanging up; and the faults on the way (the
// interface taken away, the modem unplugged mid-connect). As root in a
// network namespace of its own; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "tests/support/NetworkNamespace.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;
using pn::testing::eventually;
using pn::testing::interfaceCounters;
using pn::testing::interfaceState;

// The shell command in the fault test spells this name out, so the two must change together.
constexpr const char* kInterface = "wwan0";

class NDISDeviceEndToEnd : public ::testing::Test {
  protected:
    // The environment variable comes last because it holds the device path of the modem made just
    // before. A skip here keeps the test body from running.
    void SetUp() override {
        if (std::string why = pn::testing::enterPrivateNetworkNamespace(); !why.empty()) GTEST_SKIP() << why;
        KVHaldenNDISDevice::setLibraryPath(QStringLiteral(NDIS_LIBRARY));
        modem = std::make_unique<SimulatedDevice>("", "vexo-ndis", false, nullptr, kInterface);
        ::setenv("PULTARO_SIMULATED_MODEM", modem->sim().devicePath().c_str(), 1);
    }

    // The NDIS device, opened, its SIM ready and registered, the helper tool's step recorded.
    KVHaldenNDISDevice& readyDevice() {
        auto* device = dynamic_cast<KVHaldenNDISDevice*>(&modem->device());
        EXPECT_NE(device, nullptr) << "the table names the NDIS device for the simulated NDIS modem";
        EXPECT_TRUE(device->isLibraryLoaded());
        modem->activate();
        // The modem registers in real time, hence the sleeps: up to 50 cycles, 20 ms apart, so at
        // least a second before the check below reports a failure.
        for (int i = 0; i < 50 && device->networkRegistrationStatus() != KVWWANDevice::kRegistrationHome; ++i) {
            modem->cycle();
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(device->networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
        device->setServiceConfigurator([this](const QVariantMap& request, const std::optional<QString>&) {
            toolRequests << request;
            return true;
        });
        return *device;
    }

    // Runs virtual time on while the library's calls finish on the worker and
    // the modem moves on in real time, until an outcome or `limit`.
    void drive(KVHaldenNDISDevice& device, platform::Duration limit = 40s) {
        // Virtual time moves in 500 ms steps, at most 80 for the default limit. Settling before a
        // step keeps timeouts from running out while a library call is still on the worker;
        // settling after it waits for calls that the step itself started. The loop ends at once if
        // an outcome is already there, so callers clear the list before a further attempt.
        for (platform::Duration done{0}; done < limit && delegate.outcomes.isEmpty(); done += 500ms) {
            settle(device);
            modem->scheduler().advance(500ms);
            settle(device);
            std::this_thread::sleep_for(20ms);
        }
    }
    // Waits for the worker only and runs nothing on the main thread; results are delivered by the
    // advance or runPending that follows. After 20 s of real time it gives up silently and leaves
    // the failure to the test's own checks.
    static void settle(KVHaldenNDISDevice& device) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (device.isLibraryCallPending() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
    void runPending(KVHaldenNDISDevice& device) {
        settle(device);
        modem->scheduler().runPending();
    }

    std::unique_ptr<SimulatedDevice> modem;
    modemtest::OutcomeDelegate delegate;
    QList<QVariantMap> toolRequests;
};

TEST_F(NDISDeviceEndToEnd, ConnectsCountsTrafficAndDisconnects) {
    KVHaldenNDISDevice& device = readyDevice();
    EXPECT_EQ(device.interfaceName(), kInterface);
    EXPECT_FALSE(device.hasActiveLink());
    ASSERT_EQ(device.connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, false), 1);
    drive(device);
    ASSERT_EQ(delegate.outcomes, QStringList{"succeeded"});
    EXPECT_TRUE(device.hasActiveLink());
    EXPECT_EQ(device.lastConnectionStatus(), 2);
    EXPECT_EQ(interfaceState(kInterface).address, "10.64.64.2");
    // Must stop the test on an empty list, because front() needs an element.
    ASSERT_EQ(toolRequests.size(), 1);
    EXPECT_EQ(toolRequests.front().value("bsdPort"), kInterface);

    // The counters may already hold earlier packets, so only the differences count. Four pings
    // with four replies mean at least four packets each way; other traffic may add more.
    const auto before = interfaceCounters(kInterface);
    EXPECT_EQ(pn::testing::ping("10.64.64.1", 4), 4);
    const auto after = interfaceCounters(kInterface);
    ASSERT_TRUE(before && after);
    EXPECT_GE(after->txPackets - before->txPackets, 4u);
    EXPECT_GE(after->rxPackets - before->rxPackets, 4u);

    const auto lines = modem->newLines();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "AT%IPDPACT=1,1") != lines.end())
        << "the data call ran with the family's command";

    EXPECT_TRUE(device.disconnect());
    // The interface goes down in real time, but the device notices only at its next link check, so
    // virtual time then moves on by one interval.
    EXPECT_TRUE(eventually([] { return !interfaceState(kInterface).up; }));
    modem->scheduler().advance(KVHaldenNDISDevice::kLinkCheckInterval);
    EXPECT_FALSE(device.hasActiveLink()) << "the link follows the interface";
    EXPECT_EQ(device.lastConnectionStatus(), 0);
    EXPECT_FALSE(device.disconnect()) << "nothing left to hang up";

    delegate.outcomes.clear();
    ASSERT_EQ(device.connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, true), 1);
    drive(device);
    EXPECT_EQ(delegate.outcomes, QStringList{"succeeded"}) << "the next connection works";
    EXPECT_TRUE(device.disconnect());
}

// Each fault strikes right after the connect call, before any result has been delivered to the
// main thread. The same simulated modem then has to connect normally, and that connection is hung
// up before the next fault.
TEST_F(NDISDeviceEndToEnd, FaultsMidConnectEndWithTheFailureCallbackAndTheNextConnectWorks) {
    const struct {
        const char* fault;
        std::function<void(SimulatedDevice&)> cause;
    } faults[] = {
        {"the network interface is taken away",
         [](SimulatedDevice&) { ASSERT_EQ(std::system("ip link delete wwan0"), 0); }},
        {"the modem is unplugged", [](SimulatedDevice& m) { m.sim().unplug(); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        delegate.outcomes.clear();
        {
            // This reference is good only until removeAll; the block ends its scope, and the
            // device is fetched anew after rediscovery.
            KVHaldenNDISDevice& device = readyDevice();
            ASSERT_EQ(device.connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, false), 1);
            f.cause(*modem);
            runPending(device);
            modem->removeAll();
        }
        // The fault and the removal can each end the attempt, yet exactly one failure may be
        // reported.
        EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
        // A timer still queued here could fire later for a device that has been removed.
        EXPECT_EQ(modem->scheduler().pendingCount(), 0u) << "nothing left running";

        modem->sim().replug();
        ASSERT_TRUE(modem->rediscover());
        KVHaldenNDISDevice& device = readyDevice();
        // Without this, drive would see the old "failed" and return before the new attempt had
        // run.
        delegate.outcomes.clear();
        ASSERT_EQ(device.connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, false), 1);
        drive(device);
        EXPECT_EQ(delegate.outcomes, QStringList{"succeeded"}) << "the next connect works";
        EXPECT_TRUE(device.disconnect());
    }
}

}  // namespace
