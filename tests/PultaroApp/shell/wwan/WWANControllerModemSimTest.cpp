// The WWAN controller and its dialogs with a whole simulated modem: the SIM
// unlocked through the PIN dialog after wrong PINs, unblocked through the PUK
// dialog, and an operator chosen by hand through the carrier dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <chrono>
#include <thread>

#include "ModalScript.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "PultaroApp/shell/wwan/KVCarrierSearchWindowController.h"
#include "PultaroApp/shell/wwan/KVSimCodeDialogs.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "PultaroApp/shell/wwan/KVWWANDeviceModem.h"
#include "WWANTestSupport.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;

// Joins a real controller to a simulated device, so that a test can check both ends: the dialogs
// through a ModalScript, and the modem through its status and the AT command lines it received.
class WWANControllerModemSimTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWWANTestApplication(); }

    // The controller works with the scheduler, defaults and notification center of the simulation,
    // so a test declares the SimulatedDevice first and thereby destroys it last.
    std::unique_ptr<KVWWANController> controllerFor(SimulatedDevice& sim) {
        auto modem = std::make_shared<KVWWANDeviceModem>(sim.sharedDevice());
        // The services are filled by position: the zone settings stay at their defaults, and the
        // null at the end means that there is no dock window for the dialogs to open beside.
        KVWWANControllerServices services{sim.scheduler(), sim.defaults(), sim.center(), alerts, {},
                                          [modem] { return modem; }, {}, nullptr};
        return std::make_unique<KVWWANController>(std::move(services));
    }
    static int linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
        int count = 0;
        // rfind with position 0 can match at the start of the line alone, so it is a prefix test.
        // "AT+CPIN=" counts "AT+CPIN=1111" but not "AT+CPIN?".
        for (const auto& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // Delivers what the modem's worker hands to the main thread until `done` (real time, bounded).
    static bool waitFor(SimulatedDevice& sim, const std::function<bool()>& done) {
        // The steady clock does not jump when the system time is set, so the bound remains 30 s.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Two queues have to be emptied in each round: Qt's events here and the fake
            // scheduler's due work in the next line. The condition is tested after both, so it
            // sees their effects.
            QCoreApplication::processEvents();
            sim.scheduler().runPending();
            if (done()) return true;
            // Gives the modem's worker thread time to go on instead of spinning on the processor.
            std::this_thread::sleep_for(2ms);
        }
        // Running out of time is reported, not asserted, so that the caller decides what its
        // failure means.
        return false;
    }

    RecordingUserAlerts alerts;
};

// Makes one script step out of a PIN. The step keeps the pointer and not a copy, so it is meant
// for string literals.
ModalScript::Step typePin(const char* pin) {
    return [pin](QDialog& d) {
        ModalScript::type(d, "_pinField", QString::fromLatin1(pin));
        ModalScript::press(d, "_acceptButton");
    };
}

TEST_F(WWANControllerModemSimTest, WrongPinTwiceThenTheRightOne) {
    SimulatedDevice sim("pin-lock on");
    auto controller = controllerFor(sim);
    ModalScript script;
    script.then(typePin("1111")).then(typePin("2222")).then(typePin("1234"));
    // Returns after the last dialog is answered: the three showings all happen inside this call,
    // which is why the script is filled before it.
    ASSERT_TRUE(controller->initializeDevice(sim.sharedDevice()));
    EXPECT_EQ(script.shown(), 3);
    EXPECT_EQ(sim.device().pinStatus(), KVWWANDevice::kPinStatusReady);
    // One command per typed PIN. More would use up the SIM's tries faster than the user does.
    EXPECT_EQ(linesStartingWith(sim.newLines(), "AT+CPIN="), 3);
    EXPECT_TRUE(sim.posted().contains(KVWWANController::kPNPinReady));
    // Wrong PINs are reported in the dialog's error line, not by an alert.
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(WWANControllerModemSimTest, WrongPinThreeTimesThenPukWithANewPin) {
    SimulatedDevice sim("pin-lock on");
    auto controller = controllerFor(sim);
    ModalScript script;
    // These three use up the SIM's tries, so the fourth step meets the PUK dialog within the same
    // initialization.
    script.then(typePin("1111")).then(typePin("2222")).then(typePin("3333"));
    script.then([](QDialog& d) {
        ModalScript::type(d, "_pukField", QStringLiteral("12345678"));
        ModalScript::type(d, "_newpinField", QStringLiteral("4321"));
        ModalScript::type(d, "_renewpinField", QStringLiteral("4321"));
        ModalScript::press(d, "_acceptButton");
    });
    ASSERT_TRUE(controller->initializeDevice(sim.sharedDevice()));
    // All four steps were used. Had the PUK dialog not come up, its step would be left over.
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(sim.device().pinStatus(), KVWWANDevice::kPinStatusReady);
    // The PUK does not stay readable in the dialog after it was accepted.
    EXPECT_EQ(controller->pukDialog()->pukField()->text(), QString());

    // The new PIN is the SIM's PIN from now on.
    EXPECT_EQ(sim.device().sendChangeOldPinCommand(QStringLiteral("4321"), QStringLiteral("1234")),
              KVWWANDevice::kPinStatusReady);
}

TEST_F(WWANControllerModemSimTest, CarrierScanAndManualSelection) {
    SimulatedDevice sim;
    sim.activate();
    auto controller = controllerFor(sim);
    // Drops the lines sent during activation, because newLines() hands out those since its last
    // call. The counts at the end then cover the dialog's commands alone.
    sim.newLines();

    ModalScript script;
    bool listed = false;
    script.then([&](QDialog& d) {
        auto* list = d.findChild<QComboBox*>(QStringLiteral("carrierPopUpButton"));
        ASSERT_NE(list, nullptr);
        // The scan is answered from the worker thread, so the list fills while events are
        // delivered here, inside the modal dialog.
        listed = waitFor(sim, [list] { return list->count() > 0; });
        // A failed assertion leaves just this lambda, not the test, so the flag is checked again
        // after the dialog has closed.
        ASSERT_TRUE(listed);
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        EXPECT_TRUE(names.contains(QStringLiteral("[X] Barred Net (2G)")) ||
                    names.join('|').contains(QStringLiteral("[X] Barred Net")))
            << names.join('|').toStdString();

        // A barred operator is refused without a word to the modem.
        list->setCurrentIndex(names.indexOf(names.filter(QStringLiteral("Barred Net")).value(0)));
        // The refusal leaves the dialog open, and the same step can go on to choose another
        // operator.
        ModalScript::press(d, "_acceptButton");
        EXPECT_EQ(alerts.alerts.size(), 1);

        // The names were copied in list order, so an index in them is also one in the list. If no
        // entry matches, value(0) is an empty string, the index is -1 and nothing is selected.
        list->setCurrentIndex(names.indexOf(names.filter(QStringLiteral("Other Net")).value(0)));
        ModalScript::press(d, "_acceptButton");
        // The registration as the maintenance cycle reads it, then the 6 s check.
        sim.device().updateNetworkRegistrationStatus();
        // The check reads the registration fetched just before, so the order of these two lines
        // matters. The fake clock makes the delay pass without waiting.
        sim.scheduler().advance(KVCarrierSearchWindowController::kAttachmentCheckDelay);
    });
    EXPECT_EQ(controller->searchCarrierWindowControllerWithResult(), KVWWANDeviceWindowControllerBase::kDone);
    EXPECT_TRUE(listed);
    // Kept in a variable because a second call to newLines() would no longer return these lines.
    const auto lines = sim.newLines();
    EXPECT_EQ(linesStartingWith(lines, "AT+COPS=?"), 1);
    // Mode 1 selects by hand and format 2 gives the operator as a number. The accepted operator is
    // requested once, and the barred one in the next check not at all.
    EXPECT_EQ(linesStartingWith(lines, "AT+COPS=1,2,\"99902\""), 1);
    EXPECT_EQ(linesStartingWith(lines, "AT+COPS=1,2,\"99903\""), 0);
    EXPECT_EQ(sim.device().networkRegistrationStatus(), KVWWANDevice::kRegistrationRoaming);
    EXPECT_TRUE(controller->menuItemWithTag(8)->isChecked());
}

}  // namespace
