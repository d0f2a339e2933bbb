// The registration watch on its own: what it reports through its hooks, and
// the maintenance cycle gated by the radio and the SIM it is told about.

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <thread>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/device/RegistrationWatch.h"
#include "PultaroApp/modem/device/SimProcedures.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "tests/PultaroApp/modem/device/CapabilityTestSupport.h"

namespace {

using namespace std::chrono_literals;
using pn::RegistrationWatch;

// A watch whose hooks write down what they are told, in order.
struct WatchBench {
    // The hooks capture this and look at pinStatus, events and watch only when they are called. A
    // test can therefore change pinStatus between two cycles, but the bench must stay where it was
    // built, since a copy's hooks would still point at the first one.
    explicit WatchBench(modemtest::ChannelBench& bench)
        : watch(bench.channel(), defaults, {}, &strings,
                {.vendorID = 0,
                 .name = [] { return QStringLiteral("modem"); },
                 .pinStatus = [this] { return pinStatus; },
                 .technologyDecoders = {},
                 .readsZone = [] { return false; },
                 .zoneRead = [this](const QString& raw, const QString& flags) { events << "zone " + raw + "/" + flags; },
                 .registered =
                     [this] { events << QStringLiteral("registered in state %1").arg(watch.networkRegistrationStatus()); },
                 .technologyToast = [this](const QString& message) { events << "toast " + message; }}) {}

    platform::Defaults defaults = platform::Defaults::inMemory();
    pn::StringsTables strings{QString::fromStdString(platform::resourcesFolder()), {QStringLiteral("en")}};
    // Tests write to this directly; the watch reads it through its pinStatus hook, so a change
    // counts from the next cycle on.
    int pinStatus = pn::SimProcedures::kPinStatusUnknown;
    QStringList events;
    // Declared last on purpose: members are built in this order, so the defaults, the strings and
    // the event list exist before the watch takes or uses them, and they outlive it on
    // destruction.
    RegistrationWatch watch;
};

// Takes the raw replies to the circuit and packet registration queries. Empty texts make an update
// that was answered but holds no registration, which is enough for the test that counts silent
// updates.
KVDeviceUpdate answeredUpdate(const char* circuit, const char* packet) {
    KVDeviceUpdate update;
    update.answered = true;
    update.networkRegistration = QString::fromLatin1(circuit);
    update.networkRegistrationBasic = QString::fromLatin1(packet);
    return update;
}

TEST(RegistrationWatch, ReportsRegistrationsTheToastAndZoneRecordsThroughItsHooks) {
    modemtest::ChannelBench bench;
    WatchBench w(bench);

    // The second number of the reply is the registration state: 1 is registered at home, and 5,
    // used further down, is registered while roaming.
    KVDeviceUpdate home = answeredUpdate("\r\n+CREG: 0,1\r\n\r\nOK\r\n", "\r\n+CGREG: 0,1\r\n\r\nOK\r\n");
    home.decodedNetworkTech = pn::kTechnologyLTE;
    home.networkTech = 7;
    home.zoneRaw = QStringLiteral("3132FFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    home.zoneFlags = QStringLiteral("01");
    w.watch.deviceUpdateFinished(home);
    ASSERT_EQ(w.events.size(), 3) << w.events.join(" | ").toStdString();
    EXPECT_EQ(w.events[0], QStringLiteral("registered in state %1").arg(RegistrationWatch::kRegistrationNone))
        << "listeners of a home registration still see the state it leaves";
    EXPECT_TRUE(w.events[1].startsWith("toast ") && w.events[1].contains("LTE")) << w.events[1].toStdString();
    EXPECT_EQ(w.events[2], "zone 3132FFFFFFFFFFFFFFFFFFFFFFFFFFFF/01");
    EXPECT_EQ(w.watch.networkRegistrationStatus(), RegistrationWatch::kRegistrationHome);

    // Still at home: nothing is announced again; roaming is.
    w.events.clear();
    w.watch.deviceUpdateFinished(answeredUpdate("\r\n+CREG: 0,1\r\n\r\nOK\r\n", "\r\n+CGREG: 0,1\r\n\r\nOK\r\n"));
    EXPECT_TRUE(w.events.isEmpty()) << w.events.join(" | ").toStdString();
    w.watch.deviceUpdateFinished(answeredUpdate("\r\n+CREG: 0,5\r\n\r\nOK\r\n", "\r\n+CGREG: 0,5\r\n\r\nOK\r\n"));
    // Roaming turns the order round. The toast comes first and the registration hook then reads
    // the new state, whereas at home the hook ran first and read the state being left.
    ASSERT_EQ(w.events.size(), 2) << w.events.join(" | ").toStdString();
    EXPECT_TRUE(w.events[0].startsWith("toast "));
    EXPECT_EQ(w.events[1], QStringLiteral("registered in state %1").arg(RegistrationWatch::kRegistrationRoaming));
}

TEST(RegistrationWatch, NotRespondingAfterThreeSilentUpdatesInARowAndBackAtTheFirstAnswer) {
    modemtest::ChannelBench bench;
    WatchBench w(bench);
    int changes = 0;
    // Counts the signal, so that a change announced twice, or announced without a change, shows up
    // as well as a wrong state.
    QObject::connect(&w.watch, &RegistrationWatch::isRespondingChanged, [&] { ++changes; });
    KVDeviceUpdate silent;
    silent.answered = false;
    const KVDeviceUpdate answered = answeredUpdate("", "");

    w.watch.deviceUpdateFinished(silent);
    w.watch.deviceUpdateFinished(silent);
    w.watch.deviceUpdateFinished(answered);  // the count starts again
    w.watch.deviceUpdateFinished(silent);
    // Two silent updates, then an answer that sets the count back to 0, then two more: the count
    // stands at 2, one short of the three needed. Without the reset it would be 4 by now.
    w.watch.deviceUpdateFinished(silent);
    EXPECT_TRUE(w.watch.isResponding());
    w.watch.deviceUpdateFinished(silent);
    EXPECT_FALSE(w.watch.isResponding());
    w.watch.deviceUpdateFinished(answered);
    EXPECT_TRUE(w.watch.isResponding());
    // One change at the third silent update in a row and one at the answer after it. The earlier
    // answer came while the modem still counted as responding, so it adds none.
    EXPECT_EQ(changes, 2);
}

TEST(RegistrationWatch, TheCycleReadsTheRadioFirstAndUpdatesOnlyWithTheSimReady) {
    modemtest::ChannelBench bench("");
    WatchBench w(bench);
    // The radio is switched on straight through the channel, behind the watch's back, so the first
    // cycle has to find that out by asking the modem.
    ASSERT_TRUE(bench.channel().execute(KVATCommandBasicCommands::sendEnableRadioCommand()));
    w.pinStatus = pn::SimProcedures::kPinStatusReady;

    w.watch.updateDevice();
    EXPECT_TRUE(w.watch.isRadioEnabled());
    EXPECT_FALSE(w.watch.isUpdatePending()) << "a cycle that found the radio off only reads it";

    w.pinStatus = pn::SimProcedures::kPinStatusSimPin;
    // The radio is known to be on by now, so the SIM waiting for its PIN is what holds the cycle
    // back: no update is pending and the step stays at 0.
    w.watch.updateDevice();
    EXPECT_FALSE(w.watch.isUpdatePending());
    EXPECT_EQ(w.watch.updateStep(), 0);

    w.pinStatus = pn::SimProcedures::kPinStatusReady;
    w.watch.updateDevice();
    EXPECT_EQ(w.watch.updateStep(), 1);
    // The pending flag clears without the bench's scheduler being run, so this waits on the real
    // clock, with a limit that keeps a stuck update from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (w.watch.isUpdatePending() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    // Runs what the finished update left on the scheduler; the registration and the carrier name
    // are read only after that.
    bench.scheduler().runPending();
    EXPECT_EQ(w.watch.networkRegistrationStatus(), RegistrationWatch::kRegistrationHome);
    EXPECT_EQ(w.watch.carrierName(), RegistrationWatch::kNorvaneCarrierName) << "the operator known by its code";
    EXPECT_TRUE(w.events.contains(QStringLiteral("registered in state %1").arg(RegistrationWatch::kRegistrationNone)))
        << w.events.join(" | ").toStdString();
}

}  // namespace
