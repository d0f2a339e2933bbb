// The Corvent modem's IP context over its Ethernet data port, against the
// simulated Corvent modem with a TUN data port: the commands run on the
// control port's worker, so a modem that answers slowly never holds the main
// thread, and a cancel ends the attempt at once. As root in a network
// namespace of its own; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "PultaroApp/modem/families/KVCorventWWANDevice.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "tests/support/NetworkNamespace.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;
using pn::testing::eventually;
using pn::testing::interfaceState;

constexpr const char* kInterface = "wwan0";
// Far more than the main thread may spend on any one call or turn, with room
// for a sanitizer build on a loaded machine.
constexpr auto kSlowAnswer = 6000ms;
constexpr auto kPromptly = 2500ms;

// How long `step` held the calling (main) thread.
template <class Step>
std::chrono::steady_clock::duration timed(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::steady_clock::now() - start;
}

class CorventIpContext : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = pn::testing::enterPrivateNetworkNamespace(); !why.empty()) GTEST_SKIP() << why;
        modem = std::make_unique<SimulatedDevice>(
            "", "corvent", false, [](KVWWANDeviceServices& services) {
                services.runHelperTool = [](const plist::Dictionary&) { return 0; };
            },
            kInterface);
        device = dynamic_cast<KVCorventWWANDevice*>(&modem->device());
        ASSERT_NE(device, nullptr) << "the table names the Corvent device";
        modem->activate();
        for (int i = 0; i < 50 && device->networkRegistrationStatus() != KVWWANDevice::kRegistrationHome; ++i) {
            modem->cycle();
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(device->networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
        ASSERT_EQ(device->interfaceName(), kInterface);
        markLines();
    }

    // Delivers the modem's answers on the main thread and runs virtual time
    // on (faster than real time), until an outcome or a real-time limit.
    void drive() {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (delegate.outcomes.isEmpty() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
            modem->scheduler().runPending();
            modem->scheduler().advance(100ms);
        }
    }
    // Runs the main thread's turns for a while, in real time.
    void settle(std::chrono::milliseconds span = 300ms) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            modem->scheduler().runPending();
            std::this_thread::sleep_for(10ms);
        }
    }
    // From now on, received() and newLines() see only what the modem gets next.
    void markLines() {
        modem->newLines();
        mark = modem->sim().receivedLines().size();
    }
    bool received(const std::string& start) const {
        const std::vector<std::string> lines = modem->sim().receivedLines();
        return std::any_of(lines.begin() + static_cast<long>(std::min(mark, lines.size())), lines.end(),
                           [&](const std::string& l) { return l.starts_with(start); });
    }
    // The index of the first line received that begins with `start`; -1 without one.
    long indexOf(const std::vector<std::string>& lines, const std::string& start) const {
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
        return found == lines.end() ? -1 : found - lines.begin();
    }
    void slowly(const std::string& command) {
        modem->sim().control("on " + command + " delay " +
                             std::to_string(std::chrono::milliseconds(kSlowAnswer).count()));
    }

    std::unique_ptr<SimulatedDevice> modem;
    KVCorventWWANDevice* device = nullptr;
    modemtest::OutcomeDelegate delegate;
    std::size_t mark = 0;
};

TEST_F(CorventIpContext, ASlowModemNeverHoldsTheMainThreadFromConnectToDisconnect) {
    slowly("AT+CGDCONT");
    slowly("AT$NWQMISTATUS");
    EXPECT_LT(timed([&] { ASSERT_EQ(device->connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, false), 1); }), kPromptly);
    EXPECT_LT(timed([&] { settle(); }), kPromptly + 500ms) << "the main thread's turns go on";
    EXPECT_TRUE(delegate.outcomes.isEmpty()) << "the modem has not answered yet";
    EXPECT_TRUE(device->isIpContextConnecting());

    drive();
    ASSERT_EQ(delegate.outcomes, QStringList{"succeeded"});
    EXPECT_TRUE(device->hasActiveLink());
    EXPECT_EQ(device->lastConnectionStatus(), 2);
    const std::vector<std::string> lines = modem->newLines();
    const long defined = indexOf(lines, "AT+CGDCONT=1,\"IP\",\"internet.norvane\"");
    const long connected = indexOf(lines, "AT$NWQMICONNECT=");
    const long checked = indexOf(lines, "AT$NWQMISTATUS");
    EXPECT_TRUE(defined >= 0 && defined < connected && connected < checked) << "in order, one after the other";

    slowly("AT$NWQMIDISCONNECT");
    EXPECT_LT(timed([&] { EXPECT_TRUE(device->disconnect()); }), kPromptly);
    EXPECT_TRUE(device->hasActiveLink()) << "the call has not ended yet";
    EXPECT_TRUE(eventually([] { return !interfaceState(kInterface).up; }));
    settle();
    modem->scheduler().advance(KVCorventWWANDevice::kLinkCheckInterval);
    EXPECT_FALSE(device->hasActiveLink()) << "the link follows the interface";
    EXPECT_EQ(device->lastConnectionStatus(), 0);
}

TEST_F(CorventIpContext, ACancelEndsTheAttemptAtOnceAndTheContextIsEndedAfterIt) {
    const struct {
        const char* when;
        const char* slowCommand;
        const char* neverSent;  // what the cancelled attempt would have sent next
    } cancels[] = {
        {"while the context is being defined", "AT+CGDCONT", "AT$NWQMICONNECT"},
        {"while the modem is told to connect", "AT$NWQMICONNECT", "AT$NWQMISTATUS"},
    };
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.when);
        modem->sim().control("clear-rules");
        slowly(c.slowCommand);
        markLines();
        delegate.outcomes.clear();
        ASSERT_EQ(device->connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, false), 1);
        ASSERT_TRUE(eventually([&] {
            modem->scheduler().runPending();
            return received(c.slowCommand);
        }));

        EXPECT_LT(timed([&] { device->disconnectStop(); }), kPromptly);
        EXPECT_EQ(delegate.outcomes, QStringList{"failed"}) << "the failure callback comes at once";
        EXPECT_FALSE(device->isIpContextConnecting());

        ASSERT_TRUE(eventually([&] { return received("AT$NWQMIDISCONNECT"); }, kSlowAnswer + 5s)) << "nothing is left open";
        settle();
        modem->scheduler().advance(KVCorventWWANDevice::kStatusCheckPause * 2);
        settle();
        const std::vector<std::string> lines = modem->newLines();
        EXPECT_LT(indexOf(lines, c.slowCommand), indexOf(lines, "AT$NWQMIDISCONNECT"));
        EXPECT_EQ(indexOf(lines, c.neverSent), -1) << "the cancelled attempt went no further";
        EXPECT_EQ(delegate.outcomes, QStringList{"failed"}) << "its late answers reach nobody";
    }

    modem->sim().control("clear-rules");
    delegate.outcomes.clear();
    ASSERT_EQ(device->connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, true), 1);
    drive();
    EXPECT_EQ(delegate.outcomes, QStringList{"succeeded"}) << "the next attempt connects";
}

// Going to sleep mid-attempt: the attempt ends as cancelled at once, and the
// turn-off is answered only once the context is ended on the modem.
TEST_F(CorventIpContext, ATurnOffDuringAnAttemptEndsItFirstAndAnswersAfterTheContextsEnd) {
    slowly("AT$NWQMICONNECT");
    ASSERT_EQ(device->connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, false), 1);
    ASSERT_TRUE(eventually([&] {
        modem->scheduler().runPending();
        return received("AT$NWQMICONNECT");
    }));
    std::optional<bool> turnedOff;
    device->disconnectAndTurnOff([&](bool ended) { turnedOff = ended; });
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"}) << "the attempt ends at once";
    EXPECT_FALSE(device->isIpContextConnecting());
    EXPECT_FALSE(turnedOff.has_value()) << "the context is still being ended";
    ASSERT_TRUE(eventually([&] {
        modem->scheduler().runPending();
        return turnedOff.has_value();
    }, kSlowAnswer + 10s));
    EXPECT_TRUE(*turnedOff);
    settle();
    modem->scheduler().advance(KVCorventWWANDevice::kStatusCheckPause * 2);
    settle();
    const std::vector<std::string> lines = modem->newLines();
    EXPECT_GE(indexOf(lines, "AT$NWQMIDISCONNECT"), 0);
    EXPECT_EQ(indexOf(lines, "AT$NWQMISTATUS"), -1) << "the ended attempt went no further";
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"}) << "no second outcome";
}

TEST_F(CorventIpContext, ACommandTheModemRefusesFailsTheAttemptAndEndsTheContext) {
    for (const char* refused : {"AT+CGDCONT", "AT$NWQMICONNECT", "AT$NWQMISTATUS"}) {
        SCOPED_TRACE(refused);
        modem->sim().control("clear-rules");
        modem->sim().control(std::string("on ") + refused + " error");
        markLines();
        delegate.outcomes.clear();
        ASSERT_EQ(device->connectToProfile(modemtest::simulatedNetworkProfile(), &delegate, true), 1);
        EXPECT_TRUE(delegate.outcomes.isEmpty()) << "the outcome follows the answer";
        drive();
        EXPECT_EQ(delegate.outcomes, QStringList{"next"});
        EXPECT_TRUE(eventually([&] { return received("AT$NWQMIDISCONNECT"); })) << "nothing is left open";
        settle();
        EXPECT_FALSE(device->hasActiveLink());
    }
}

}  // namespace
