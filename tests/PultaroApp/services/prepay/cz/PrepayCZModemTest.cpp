// The Czech prepay window against a whole simulated modem: the balance and
// the top-up reach their USSD codes and come back (answer, network error,
// no answer), and a modem with its radio off or without a SIM card is never
// sent a request.
#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"
#include "PultaroApp/services/prepay/WWANDevicePrepayModem.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "tests/PultaroApp/services/prepay/cz/FakePrepayCZModem.h"

namespace {

using modemtest::SimulatedDevice;
using modemtest::waitFor;
using State = pn::PrepayCZModem::State;

// Counts the lines that start a USSD request and, when given a vector, appends them to it. The
// vector is not cleared first.
std::size_t ussdLines(const std::vector<std::string>& lines, std::vector<std::string>* ussd = nullptr) {
    std::size_t count = 0;
    for (const std::string& line : lines) {
        if (!line.starts_with("AT+CUSD=1")) continue;
        ++count;
        if (ussd) ussd->push_back(line);
    }
    return count;
}

// The order of the members matters: the controller is built last from the modem's scheduler, the
// prepay adapter and the alerts, and is destroyed before them. The modem is activated in the
// constructor's body, when all the members exist.
struct PrepayWindowOnModem {
    explicit PrepayWindowOnModem(const std::string& script) : modem(script) { modem.activate(); }

    SimulatedDevice modem;
    // The adapter gets a function that returns the device, not the device itself, so "no modem"
    // can be expressed by returning null, as the last test does.
    pn::WWANDevicePrepayModem prepay{[this] { return &modem.device(); }};
    RecordingPrepayAlerts alerts;
    std::vector<Error> errors;
    // The translation function hands back its key, so alerts can be compared by key. The empty
    // last entry is the action that opens the help, which these tests do not use.
    KVPrepayCZWindowController controller{{modem.scheduler(), prepay, &alerts,
                                           [this](const Error& error) { errors.push_back(error); },
                                           [](const QString& key) { return key; }, {}}};
    // True whenever no request is running, so also after an error. The tests must still check what
    // the request brought.
    bool answered() { return !controller.requestRunning(); }
};

// The simulated network answers only the codes listed here, so an answer proves that the whole
// code arrived, with the voucher placed between "*102*" and "#".
TEST(PrepayCZModem, BalanceAndTopUpReachTheirCodesAndComeBack) {
    PrepayWindowOnModem bed("ussd *104*# \"Kredit 120,50\"\n"
                            "ussd *102*0012345678901234# \"Dobito 300 Kc. Novy kredit 420,50\"\n"
                            "ussd *102*123456# \"Kupon byl pouzit\"");
    // Plain references: lambdas below capture them, which structured bindings cannot be everywhere.
    SimulatedDevice& modem = bed.modem;
    pn::WWANDevicePrepayModem& prepay = bed.prepay;
    RecordingPrepayAlerts& alerts = bed.alerts;
    std::vector<Error>& errors = bed.errors;
    KVPrepayCZWindowController& controller = bed.controller;
    EXPECT_EQ(prepay.state(), State::Ready);
    // Takes away the lines sent while the modem was activated, so that the later call returns only
    // those of the three requests.
    modem.newLines();

    controller.check();
    ASSERT_TRUE(waitFor(modem, [&] { return bed.answered(); }));
    EXPECT_EQ(controller.balanceString(), "Kredit 120,50 CZK");

    controller.setVoucherText(QStringLiteral("0012345678901234"));
    controller.recharge();
    ASSERT_TRUE(waitFor(modem, [&] { return bed.answered(); }));
    controller.setVoucherText(QStringLiteral("123456"));
    controller.recharge();
    ASSERT_TRUE(waitFor(modem, [&] { return bed.answered(); }));
    // The network's text is shown as it came, without judging it: a used voucher ("Kupon byl
    // pouzit") gives the same kind of alert as a successful top-up and no error.
    EXPECT_EQ(alerts.alerts, (QStringList{
                                 "window.prepay.cz.progress.title | Dobito 300 Kc. Novy kredit 420,50 | button.label.accept",
                                 "window.prepay.cz.progress.title | Kupon byl pouzit | button.label.accept"}));
    std::vector<std::string> sent;
    ussdLines(modem.newLines(), &sent);
    // Compares the full commands in order, which also shows that the two leading zeros of the
    // voucher survive and that nothing was sent twice.
    EXPECT_EQ(sent, (std::vector<std::string>{"AT+CUSD=1,\"*104*#\",15", "AT+CUSD=1,\"*102*0012345678901234#\",15",
                                              "AT+CUSD=1,\"*102*123456#\",15"}));
    EXPECT_TRUE(errors.empty());
}

// Goes through three steps on one controller: a request the network ends, one that times out, and
// one that must work normally after both.
TEST(PrepayCZModem, ANetworkErrorOrNoAnswerPresentsError352) {
    // No table entry: the network ends the request ("+CUSD: 4").
    PrepayWindowOnModem bed("ussd *999# \"unused\"");
    // Plain references: lambdas below capture them, which structured bindings cannot be everywhere.
    SimulatedDevice& modem = bed.modem;
    RecordingPrepayAlerts& alerts = bed.alerts;
    std::vector<Error>& errors = bed.errors;
    KVPrepayCZWindowController& controller = bed.controller;
    controller.setVoucherText(QStringLiteral("123456"));
    controller.recharge();
    ASSERT_TRUE(waitFor(modem, [&] { return bed.answered(); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 352);
    EXPECT_TRUE(alerts.alerts.isEmpty());

    // The network takes the request and never answers.
    modem.sim().control("ussd *104*# \"Kredit 1\"");
    // Holds the answer back for longer than the controller waits, so the timeout comes first.
    modem.sim().control("ussd-delay 600000");
    modem.newLines();
    controller.check();
    // Lines arrive in any number of reads: count them across the whole wait.
    std::size_t sentNow = 0;
    // Waits until the command has really left before the clock is moved. Otherwise the timeout
    // could strike a request the modem never sent.
    ASSERT_TRUE(waitFor(modem, [&] { return (sentNow += ussdLines(modem.newLines())) >= 1; }));
    EXPECT_TRUE(controller.requestRunning());
    // Moving the clock by the whole timeout passes the deadline, however much of it the wait above
    // has used.
    modem.scheduler().advance(KVPrepayCZWindowController::kAnswerTimeout);
    EXPECT_FALSE(controller.requestRunning());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].code, 352);
    EXPECT_TRUE(controller.balanceString().isEmpty());

    // The answer comes after all: it is dropped, and the next request gets its own.
    modem.sim().control("unsolicited \"+CUSD: 0,\\\"Kredit late\\\",15\"");
    modem.sim().control("ussd-delay 0");
    controller.check();
    ASSERT_TRUE(waitFor(modem, [&] { return bed.answered(); }));
    EXPECT_EQ(controller.balanceString(), "Kredit 1 CZK");
    // The count stays at two, so neither the late answer nor the new request presented an error.
    EXPECT_EQ(errors.size(), 2u);
}

// Covers the three states in which nothing may be sent: no SIM, radio off and no modem at all. The
// first two tell the user by an alert and the last refuses the call.
TEST(PrepayCZModem, NoRequestReachesAModemWithoutRadioOrSim) {
    {
        PrepayWindowOnModem bed("sim absent");
        EXPECT_EQ(bed.prepay.state(), State::NoSim);
        bed.modem.newLines();
        bed.controller.check();
        bed.controller.setVoucherText(QStringLiteral("123456"));
        bed.controller.recharge();
        // One alert for the balance and one for the top-up, as each press is refused by itself.
        EXPECT_EQ(bed.alerts.alerts.size(), 2);
        EXPECT_TRUE(bed.alerts.alerts[0].contains("window.prepay.cz.error.no.sim"));
        // Runs the work already queued before the lines are counted, so that a request merely put
        // off would still be seen.
        bed.modem.scheduler().runPending();
        EXPECT_EQ(ussdLines(bed.modem.newLines()), 0u);
    }
    {
        PrepayWindowOnModem bed("");
        bed.modem.device().turnOffDevice();
        // Turning the device off does not take effect at once, so the state can be checked only
        // after this wait.
        ASSERT_TRUE(waitFor(bed.modem, [&] { return !bed.modem.device().isRadioEnabled(); }));
        EXPECT_EQ(bed.prepay.state(), State::RadioOff);
        bed.modem.newLines();
        bed.controller.setVoucherText(QStringLiteral("123456"));
        bed.controller.recharge();
        ASSERT_EQ(bed.alerts.alerts.size(), 1);
        EXPECT_TRUE(bed.alerts.alerts[0].contains("window.prepay.cz.error.radio.off"));
        bed.modem.scheduler().runPending();
        EXPECT_EQ(ussdLines(bed.modem.newLines()), 0u);
        EXPECT_TRUE(bed.errors.empty());
    }
    // The function returns null for the device. The request must then return false and leave its
    // handler uncalled, or the handler itself fails the test.
    pn::WWANDevicePrepayModem none([] { return nullptr; });
    EXPECT_EQ(none.state(), State::Absent);
    EXPECT_FALSE(none.requestBalance([](const QString&) { ADD_FAILURE() << "answered without a modem"; }));
}

}  // namespace
