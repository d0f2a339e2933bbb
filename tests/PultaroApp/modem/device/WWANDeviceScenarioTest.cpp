// The modem device against a whole simulated USB modem, reached through the
// hardware registry and the modem factory: SIM procedures, turning on with a
// failing SIM, registration, technology and signal as the maintenance cycle
// reads them, a modem that falls silent, and unplugging mid-procedure.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/shell/contracts/ToastNotifications.h"
#include "logcore/LCLog.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;

// Each test builds a SimulatedDevice from a small script, one simulator setting per line,
// activates it, and then drives the device by direct calls or by maintenance cycles. Results are
// checked from two sides: the state the device reports, and the AT commands the simulator
// received. newLines() hands over the commands gathered since the previous call, so a bare call
// discards earlier traffic before the step under test. Retries and cycle ticks run on a scheduler
// that the tests advance by hand. The helper below matches a whole command line exactly, including
// case.
bool sent(const std::vector<std::string>& lines, const std::string& command) {
    return std::find(lines.begin(), lines.end(), command) != lines.end();
}

TEST(WWANDeviceScenario, ActivationRunsTheTableSetupAndReadsTheSim) {
    SimulatedDevice modem;
    KVWWANDevice& device = modem.device();
    EXPECT_EQ(device.name(), QStringLiteral("Simulated modem (generic)"));
    EXPECT_EQ(device.controlPort()->deviceFile(), QString::fromStdString(modem.sim().portPath(1)));
    EXPECT_EQ(device.dataPort()->deviceFile(), QString::fromStdString(modem.sim().portPath(0)));
    modem.activate();
    const auto lines = modem.newLines();
    // This has to be an ASSERT: lines[0] is read next, and an empty list would make that access
    // invalid.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "AT+CMEE=2") << "the table's setup comes first";
    EXPECT_TRUE(sent(lines, "AT+CFUN=1"));
    EXPECT_EQ(device.pinStatus(), KVWWANDevice::kPinStatusReady);
    EXPECT_TRUE(device.isPinReady());
    EXPECT_TRUE(device.isRadioEnabled());
}

TEST(WWANDeviceScenario, PinThenReady) {
    SimulatedDevice modem("pin 2468\npin-lock on");
    KVWWANDevice& device = modem.device();
    modem.activate();
    EXPECT_EQ(device.pinStatus(), KVWWANDevice::kPinStatusSimPin);
    EXPECT_FALSE(device.isPinReady());
    EXPECT_EQ(device.sendPin(QStringLiteral("2468")), KVWWANDevice::kPinStatusReady);
    EXPECT_TRUE(device.isPinReady());
    // The lock setting is separate from the PIN status. Entering the PIN makes the SIM ready, but
    // the lock stays on, so a ready device still reports that its PIN is enabled.
    device.updatePinEnabledStatus();
    EXPECT_EQ(device.pinEnabledStatus(), KVWWANDevice::kPinLockOn);
    EXPECT_TRUE(device.isPinEnabled());
}

TEST(WWANDeviceScenario, WrongPinsLeadToThePukAndThePukSetsANewPin) {
    SimulatedDevice modem("pin 2468\npuk 11223344\npin-lock on");
    KVWWANDevice& device = modem.device();
    modem.activate();
    // The first two wrong PINs leave the SIM asking for the PIN; the third moves it on to the PUK.
    // The order of these calls matters, because every refusal uses up an attempt.
    EXPECT_EQ(device.sendPin(QStringLiteral("1111")), KVWWANDevice::kPinStatusSimPin);
    EXPECT_EQ(device.sendPin(QStringLiteral("1111")), KVWWANDevice::kPinStatusSimPin);
    EXPECT_EQ(device.sendPin(QStringLiteral("1111")), KVWWANDevice::kPinStatusSimPuk);
    EXPECT_EQ(device.sendPuk(QStringLiteral("99999999"), QStringLiteral("4321")), KVWWANDevice::kPinStatusSimPuk)
        << "a wrong PUK";
    // The second argument becomes the new PIN. The wrong PUK above changed nothing, so the SIM was
    // still waiting for a PUK here.
    EXPECT_EQ(device.sendPuk(QStringLiteral("11223344"), QStringLiteral("4321")), KVWWANDevice::kPinStatusReady);
    EXPECT_TRUE(device.isPinReady());
    // The new PIN is the SIM's PIN from now on.
    EXPECT_EQ(device.sendChangeOldPinCommand(QStringLiteral("2468"), QStringLiteral("1357")),
              KVWWANDevice::kPinStatusSimPin);
    // The old PIN 2468 was refused just before this and 4321 is accepted, which shows that sendPuk
    // really replaced the PIN. The refused change reports the SIM PIN status although the SIM had
    // already been unlocked.
    EXPECT_EQ(device.sendChangeOldPinCommand(QStringLiteral("4321"), QStringLiteral("1357")),
              KVWWANDevice::kPinStatusReady);
}

TEST(WWANDeviceScenario, PinLockOnAndOff) {
    SimulatedDevice modem("pin 2468");
    KVWWANDevice& device = modem.device();
    modem.activate();
    device.updatePinEnabledStatus();
    EXPECT_EQ(device.pinEnabledStatus(), KVWWANDevice::kPinLockOff);
    // The returned status tells whether the PIN was accepted: a wrong PIN gives the SIM PIN status
    // even though this SIM was ready. The lock must keep its previous value after such a refusal.
    EXPECT_EQ(device.sendEnablePinCode(QStringLiteral("0000")), KVWWANDevice::kPinStatusSimPin) << "wrong PIN";
    EXPECT_EQ(device.pinEnabledStatus(), KVWWANDevice::kPinLockOff);
    // No updatePinEnabledStatus() call follows, so the new lock state has to be in place by the
    // time sendEnablePinCode returns. The same holds for disabling.
    EXPECT_EQ(device.sendEnablePinCode(QStringLiteral("2468")), KVWWANDevice::kPinStatusReady);
    EXPECT_EQ(device.pinEnabledStatus(), KVWWANDevice::kPinLockOn);
    EXPECT_EQ(device.sendDisablePinCode(QStringLiteral("2468")), KVWWANDevice::kPinStatusReady);
    EXPECT_EQ(device.pinEnabledStatus(), KVWWANDevice::kPinLockOff);
    // A PIN that is no PIN never reaches the modem.
    modem.newLines();
    // The PIN travels inside quotes in the AT+CLCK command, so a quote within it would end the
    // argument early. The call reports the same status as for a wrong PIN, and the loop below
    // checks that no lock command was sent.
    EXPECT_EQ(device.sendEnablePinCode(QStringLiteral("24\"68")), KVWWANDevice::kPinStatusSimPin);
    for (const auto& line : modem.newLines()) EXPECT_EQ(line.find("CLCK=\"SC\",1"), std::string::npos) << line;
}

TEST(WWANDeviceScenario, PinLockQueryGivesUpAfterThreeScheduledAttempts) {
    SimulatedDevice modem;
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.sim().control("on AT+CLCK error");
    // The optional separates three outcomes: no answer yet, answered true, and answered false. A
    // plain bool could not show that the callback is still waiting.
    std::optional<bool> answered;
    device.updatePinEnabledStatus([&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered) << "the retries wait for the scheduler, not on the main thread";
    // The query is made three times in all, with two pauses of 500 ms between the attempts, so the
    // failure is reported after the second advance.
    modem.scheduler().advance(500ms);
    modem.scheduler().advance(500ms);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*answered);
    EXPECT_EQ(device.pinEnabledStatus(), KVWWANDevice::kPinLockUnknown);
    const auto lines = modem.newLines();
    // The lines were not discarded after activation, so the count of three covers that phase too.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AT+CLCK=\"SC\",2"), 3);
}

TEST(WWANDeviceScenario, SimFailureGetsFourReadsThenTheAlertAndTheRadioGoesOff) {
    SimulatedDevice modem("sim failure");
    KVWWANDevice& device = modem.device();
    modem.activate();
    EXPECT_EQ(device.pinStatus(), KVWWANDevice::kPinStatusSimFailure);
    modem.newLines();
    std::optional<bool> answered;
    device.turnOnDevice([&](bool ok) { answered = ok; });
    // Four reads need only three pauses, since the first read comes before any pause. The loop
    // stops as soon as the callback has answered, and its limit of three makes a longer series of
    // retries fail at the ASSERT.
    for (int i = 0; i < 3 && !answered; ++i) modem.scheduler().advance(KVWWANDevice::kSlowSimPause);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*answered);
    const auto lines = modem.newLines();
    // At least four rather than exactly four, because switching the radio on reads the PIN status
    // as well, in addition to the turn-on's own reads.
    EXPECT_GE(std::count(lines.begin(), lines.end(), "AT+CPIN?"), 4);
    EXPECT_TRUE(sent(lines, "AT+CFUN=0"));
    // Exactly one alert for the whole series of failed reads, not one for each. The ASSERT also
    // protects front() on the next line from an empty list.
    ASSERT_EQ(modem.alerts().size(), 1);
    EXPECT_TRUE(modem.alerts().front().startsWith(QStringLiteral("The SIM card cannot be used |")));
    EXPECT_FALSE(device.isRadioEnabled());
}

TEST(WWANDeviceScenario, NoSimReadsAsFailure) {
    SimulatedDevice modem("sim absent");
    modem.activate();
    // A missing card has no status of its own: callers see the same value as for a card that
    // fails.
    EXPECT_EQ(modem.device().pinStatus(), KVWWANDevice::kPinStatusSimFailure);
    EXPECT_FALSE(modem.device().isPinReady());
}

TEST(WWANDeviceScenario, TurningOnASlowSimThatAnswersInTime) {
    SimulatedDevice modem;
    KVWWANDevice& device = modem.device();
    modem.activate();
    // The radio-on command's read and the first two of the turn-on find the SIM failing.
    modem.sim().control("on AT+CPIN? reply \"\\r\\n+CME ERROR: SIM failure\\r\\n\" times=3");
    std::optional<bool> answered;
    // With three failing replies, the radio-on read takes the first and the turn-on's first read
    // the second. After one pause its second read takes the third, and after another pause its
    // third read succeeds. That is one read before the turn-on would give up, so no alert may
    // appear.
    device.turnOnDevice([&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
    modem.scheduler().advance(KVWWANDevice::kSlowSimPause);
    EXPECT_FALSE(answered);
    modem.scheduler().advance(KVWWANDevice::kSlowSimPause);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(modem.alerts().isEmpty());
    EXPECT_EQ(device.pinStatus(), KVWWANDevice::kPinStatusReady);
}

TEST(WWANDeviceScenario, TurningOffTellsTheApplicationAndSwitchesTheRadioOff) {
    SimulatedDevice modem;
    KVWWANDevice& device = modem.device();
    modem.activate();
    // Notifications from activation are dropped here, because the comparison below expects the
    // complete list, in this order.
    modem.posted().clear();
    device.turnOffDevice();
    EXPECT_EQ(modem.posted(), (QStringList{kNotificationTrafficAlertChanged, kTurningOffDevice}));
    EXPECT_FALSE(device.isRadioEnabled());
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationUndetermined);
    // With the radio off the cycle only reads the radio state.
    modem.newLines();
    // The exact comparison below shows that neither signal nor registration is asked for while the
    // radio is off.
    modem.cycle();
    EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"AT+CFUN?"}));
}

TEST(WWANDeviceScenario, RegistrationAtHomeIsAnnouncedOnceWithIdentityAndToast) {
    SimulatedDevice modem("imsi 999010123456789\nmanufacturer \"Pultaro Labs\"\nmodel \"SIM-7\"\nrevision 1.2.3\n"
                          "imei 356938035643809");
    KVWWANDevice& device = modem.device();
    modem.activate();
    int registrations = 0;
    // No expected status is compared with -1, so this start value makes the test fail if the
    // observer is never called.
    int statusWhenAnnounced = -1;
    modem.center().addObserver(nullptr, kPNDeviceRegistered, {}, [&](const platform::Notification&) {
        ++registrations;
        statusWhenAnnounced = device.networkRegistrationStatus();
    });
    modem.cycle();
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(statusWhenAnnounced, KVWWANDevice::kRegistrationNone) << "home is announced before the state changes";
    EXPECT_EQ(device.imsi(), QStringLiteral("999010123456789"));
    EXPECT_EQ(device.carrierName(), QStringLiteral("norvane"));
    EXPECT_EQ(device.infoDict().value("imei").toString(), QStringLiteral("356938035643809"));
    EXPECT_EQ(device.manufacAndModel(), QStringLiteral("Pultaro Labs - SIM-7"));
    EXPECT_TRUE(device.info().contains(QStringLiteral("1.2.3")));
    EXPECT_TRUE(modem.posted().contains(kPNVislNotification));
    modem.cycle();
    EXPECT_EQ(registrations, 1) << "no second announcement while the state stays";
}

TEST(WWANDeviceScenario, RoamingIsAnnouncedAfterTheStateChanged) {
    // Only the home network is changed. The serving network keeps the simulator's default, so the
    // two differ and the registration counts as roaming.
    SimulatedDevice modem("home-network 99902");
    KVWWANDevice& device = modem.device();
    modem.activate();
    int statusWhenAnnounced = -1;
    modem.center().addObserver(nullptr, kPNDeviceRegistered, {}, [&](const platform::Notification&) {
        // Unlike at home, where an observer still sees the previous status, an observer reading
        // the device here already finds the roaming status. Code that handles this notification
        // cannot assume the same order in both cases.
        statusWhenAnnounced = device.networkRegistrationStatus();
    });
    modem.cycle();
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationRoaming);
    EXPECT_TRUE(device.isRoaming());
    EXPECT_TRUE(device.isAttached());
    EXPECT_EQ(statusWhenAnnounced, KVWWANDevice::kRegistrationRoaming);
}

TEST(WWANDeviceScenario, OtherOperatorsAreNamedByTheirLongName) {
    // The operator line gives the network code, the long name and the short name. Home and serving
    // network are the same, so the name is tested without roaming.
    SimulatedDevice modem("operator 99904 \"Vecino Movil\" Vecino\nhome-network 99904\nserving 99904");
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.newLines();
    modem.cycle();
    EXPECT_EQ(device.carrierName(), QStringLiteral("Vecino Movil"));
    const auto lines = modem.newLines();
    // AT+COPS=3,0 selects the long alphanumeric format for operator names without changing the
    // network. Activation's lines were discarded earlier, so this command comes from the cycle.
    EXPECT_TRUE(sent(lines, "AT+COPS=3,0"));
}

TEST(WWANDeviceScenario, TechnologyChangesAreFollowedAndLabelled) {
    SimulatedDevice modem("act-style detailed\ntechnology umts HSDPA\ntechnology lte none");
    KVWWANDevice& device = modem.device();
    // The label depends on this setting as well as on the technology. With it on, HSDPA is shown
    // as 3.5G and HSPA under its own name.
    modem.defaults().set(kKOVAIsConnected3G, true);
    modem.activate();
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSDPA);
    EXPECT_EQ(device.techLabel(), QStringLiteral("3.5G"));
    modem.sim().control("technology umts HSPA");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPA);
    EXPECT_EQ(device.techLabel(), QStringLiteral("HSPA"));
    // Without a connection up, every fast UMTS variant is shown as 3G.
    modem.defaults().set(kKOVAIsConnected3G, false);
    modem.cycle();
    EXPECT_EQ(device.techLabel(), QStringLiteral("3G"));
    // A change seen by the registration check is announced.
    modem.sim().control("technology umts UMTS");
    modem.posted().clear();
    // The argument is the technology to compare with. The modem now reports UMTS where HSPA is
    // passed in, and that difference causes the single notification.
    device.updateNetworkRegistrationStatusInitialized(pn::kTechnologyHSPA);
    // The check leaves work with the scheduler, which must run before the technology and the
    // notifications are looked at.
    modem.scheduler().runPending();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
    EXPECT_EQ(modem.posted(), QStringList{kPNVislNotification});
}

TEST(WWANDeviceScenario, SignalChangesMoveTheBars) {
    SimulatedDevice modem("signal 5");
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.cycle();
    // In the first cycle the signal is handled before the registration is known, so 5 is not
    // stored until the second cycle.
    EXPECT_FALSE(modem.defaults().integer(KVWWANDevice::kLastSignalStrength)) << "stored only once registered";
    modem.cycle();
    EXPECT_EQ(device.signalLevel(), 2);
    EXPECT_EQ(device.signalLevelImage(), QStringLiteral("02_icn_cobertura_3G"));
    EXPECT_EQ(modem.defaults().integer(KVWWANDevice::kLastSignalStrength), 5);
    modem.sim().control("signal 25");
    modem.cycle();
    EXPECT_EQ(device.signalLevel(), 5);
    // In the answer to AT+CSQ, 99 means not known or not detectable, not a strong signal. The bars
    // drop to 0 while the stored value stays at 25.
    modem.sim().control("signal 99");
    modem.cycle();
    EXPECT_EQ(device.signalLevel(), 0);
    EXPECT_EQ(modem.defaults().integer(KVWWANDevice::kLastSignalStrength), 25) << "an unknown signal is not stored";
}

TEST(WWANDeviceScenario, LostRegistrationIsFollowed) {
    SimulatedDevice modem;
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.cycle();
    // The losses below mean something only if the device was registered first, so the test stops
    // here otherwise.
    ASSERT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
    modem.sim().control("registration searching");
    modem.cycle();
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationSearching);
    // A denied registration has no separate status here; it ends in the same value as having none.
    modem.sim().control("registration denied");
    modem.cycle();
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationNone);
    EXPECT_FALSE(device.isAttached());
}

TEST(WWANDeviceScenario, AnLteAttachReportedOnlyInCeregIsARegistration) {
    SimulatedDevice modem("technology lte LTE\nlte-reports eps");
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.cycle();
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
    EXPECT_TRUE(device.isAttached());
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyLTE);
    // The registration found through AT+CEREG must not stick: once the modem is searching again,
    // the device has to follow.
    modem.sim().control("registration searching");
    modem.cycle();
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationSearching);
}

// Both ways of reading the registration, the maintenance cycle and the
// synchronous check, stop asking a modem that refused "AT+CEREG?"; one that
// was only busy is asked again.
TEST(WWANDeviceScenario, AModemWithoutCeregIsNotAskedAgain) {
    struct Row {
        const char* script;
        bool askedAgain;
    };
    // The first two rows refuse in different ways, one with an error and one with a plain text
    // reply, and both must stop the question. The third is a temporary condition and must not.
    const Row rows[] = {
        {"on AT+CEREG? error", false},
        {"on AT+CEREG? reply \"\\r\\nCOMMAND NOT SUPPORT\\r\\n\"", false},
        {"cmee 2\non AT+CEREG? busy 20", true},
    };
    for (const bool synchronous : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(synchronous ? "synchronous: " : "cycle: ") + row.script);
            // A refusal is remembered from one check to the next, so each of the six combinations
            // needs a fresh modem and device.
            SimulatedDevice modem(row.script);
            KVWWANDevice& device = modem.device();
            modem.activate();
            modem.newLines();
            auto check = [&] {
                if (synchronous)
                    device.updateNetworkRegistrationStatus();
                else
                    modem.cycle();
            };
            check();
            EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
            EXPECT_TRUE(sent(modem.newLines(), "AT+CEREG?"));
            check();
            // The first check always has to ask, as the device cannot know better yet; only the
            // second tells a refusal from a busy modem. The registration must stay at home in
            // both, even when AT+CEREG gives nothing.
            EXPECT_EQ(sent(modem.newLines(), "AT+CEREG?"), row.askedAgain);
            EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
        }
    }
}

TEST(WWANDeviceScenario, ASilentModemIsNotRespondingUntilItAnswersAgain) {
    SimulatedDevice modem("signal 12");
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.cycle();
    const int bars = device.signalLevel();
    modem.sim().control("on * silence");
    modem.newLines();
    for (int i = 0; i < KVWWANDevice::kSilentUpdatesBeforeNotResponding; ++i) {
        // Checked before each cycle, so the device must still count as responding until the last
        // of the allowed silent cycles has run. Giving up one cycle early would fail here.
        EXPECT_TRUE(device.isResponding()) << i;
        modem.cycle();
    }
    EXPECT_FALSE(device.isResponding());
    EXPECT_EQ(device.signalLevel(), bars) << "silence leaves the last state";
    EXPECT_EQ(device.networkRegistrationStatus(), KVWWANDevice::kRegistrationHome);
    const auto lines = modem.newLines();
    // One line per silent cycle: after the first unanswered question a cycle asks nothing more,
    // which avoids waiting for one timeout after another.
    EXPECT_EQ(lines.size(), std::size_t(KVWWANDevice::kSilentUpdatesBeforeNotResponding))
        << "a silent modem is asked only for its signal";
    // With the silence rule removed, a single answered cycle is enough to count as responding
    // again.
    modem.sim().control("clear-rules");
    modem.cycle();
    EXPECT_TRUE(device.isResponding());
}

TEST(WWANDeviceScenario, TheCycleSkipsTicksWhileAnUpdateIsPending) {
    SimulatedDevice modem;
    KVWWANDevice& device = modem.device();
    modem.activate();
    // Slow enough that both ticks fall inside the update, even on a loaded machine.
    modem.sim().control("on AT+CSQ delay 1000 times=1");
    modem.newLines();
    device.startMaintenanceCycle();
    modem.scheduler().advance(KVWWANDevice::kMaintenanceInterval);
    modem.scheduler().advance(KVWWANDevice::kMaintenanceInterval);
    // The first tick started the update, which still waits for its delayed signal answer. The
    // second tick must neither start another update nor move this one on.
    EXPECT_EQ(device.updateStep(), 1) << "one update at a time";
    modem.finishUpdate();
    device.stopMaintenanceCycle();
    const auto lines = modem.newLines();
    // Counted after the update has finished, so a skipped tick that was merely postponed would
    // show up as a second AT+CSQ.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AT+CSQ"), 1);
}

TEST(WWANDeviceScenario, UnplugDuringPinEntryEndsItAndTheDeviceLetsGoOfItsPorts) {
    SimulatedDevice modem("pin 2468\npin-lock on");
    KVWWANDevice& device = modem.device();
    modem.activate();
    // The PIN is never answered: only the unplug can end the wait.
    modem.sim().control("on AT+CPIN=2468 silence");
    // sendPin blocks this thread until it has a result, so the unplug has to come from another
    // one. The short sleep gives the PIN command time to be sent first.
    std::thread unplug([&] {
        std::this_thread::sleep_for(100ms);
        modem.sim().unplug();
    });
    const modemtest::Stopwatch watch;
    const int status = device.sendPin(QStringLiteral("2468"));
    unplug.join();
    // A bound on the time is needed because a wait that simply ran out would also end without a
    // ready status.
    EXPECT_LT(watch.elapsed(), 5s);
    EXPECT_NE(status, KVWWANDevice::kPinStatusReady);
    EXPECT_FALSE(device.isPinReady());
    // Taken before the removal to show that the device had a control port until then. Afterwards
    // the pointer is only compared, not followed.
    KVModemPort* control = device.controlPort();
    // The registry's removal reaches the device through the factory.
    modem.removeAll();
    EXPECT_FALSE(control == nullptr);
    EXPECT_EQ(device.controlPort(), nullptr);
    EXPECT_EQ(device.dataPort(), nullptr);
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.hasAllRequiredPorts());
    // Without a control port the call returns the same status as the interrupted attempt did.
    EXPECT_EQ(device.sendPin(QStringLiteral("2468")), status) << "nothing left to ask";
}

TEST(WWANDeviceScenario, AnUnplugWhileTheSmsWorkerReadsFailsTheRead) {
    // "Test" from 15551234567, no service-centre part.
    SimulatedDevice modem("sms SM unread 00040B915155214365F700004221310100000004D4F29C0E");
    KVWWANDevice& device = modem.device();
    modem.activate();
    modem.sim().control("on AT+CMGL silence");
    modem.newLines();
    // A start value that is not empty, so that the empty list expected at the end must have come
    // from readPDUS.
    QStringList read{QStringLiteral("not returned")};
    int handOvers = 0;
    // The worker writes both read and handOvers, so this thread looks at them only after join().
    std::thread worker([&] { read = device.readPDUS([&](const QStringList&) { return ++handOvers > 0; }); });

    // The listing has reached the modem, which does not answer: the worker waits.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool listing = false;
    while (!listing && std::chrono::steady_clock::now() < deadline) {
        // The listing command is sent in lower case, so the prefix is compared that way. Each
        // newLines() call uses up what it returns, so the flag has to keep an earlier match.
        for (const std::string& line : modem.newLines()) listing = listing || line.starts_with("at+cmgl");
        if (!listing) std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(listing);
    // The port disappears and the device is removed while the worker is still inside readPDUS, so
    // the read has to end by itself and not touch ports that are gone.
    modem.sim().unplug();
    modem.removeAll();
    worker.join();

    EXPECT_TRUE(read.isEmpty()) << "the listing failed with the port";
    EXPECT_EQ(handOvers, 0);
    EXPECT_EQ(device.controlPort(), nullptr);
    EXPECT_TRUE(device.readPDUS().isEmpty()) << "nothing left to ask";
}

TEST(WWANDeviceScenario, SecretsNeverReachTheLog) {
    // Loggers are shared by the whole process, so logging is reset before and after the test to
    // keep other tests and this recorder apart.
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    {
        // The inner block destroys the device before the log is examined, so anything written
        // during its shutdown is searched too.
        SimulatedDevice modem("pin 2468\npuk 11223344\npin-lock on", "generic", /*logATCommands=*/true);
        KVWWANDevice& device = modem.device();
        modem.activate();
        // The results of these calls do not matter here. Together they pass a wrong PIN, the right
        // PIN, a new PIN and the PUK through the device, which are the four secrets searched for
        // below.
        device.sendPin(QStringLiteral("9753"));
        device.sendPin(QStringLiteral("2468"));
        device.sendChangeOldPinCommand(QStringLiteral("2468"), QStringLiteral("8642"));
        device.sendPuk(QStringLiteral("11223344"), QStringLiteral("8642"));
    }
    // Flushed before counting, because a zero taken while messages were still waiting would prove
    // nothing.
    LCLog::flushLog();
    for (const char* secret : {"9753", "2468", "8642", "11223344"}) EXPECT_EQ(recorder->countContaining(secret), 0u) << secret;
    EXPECT_GT(recorder->countContaining("AT+CPIN=****"), 0u) << "the AT log was on";
    logtest::resetLogging();
}

}  // namespace
