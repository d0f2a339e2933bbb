// The top-up window's USSD against a whole simulated modem: the balance and
// a top-up answered by the operator's script, a code the network refuses,
// and an answer that comes too late.
#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/de/KVPrepayWindowController.h"
#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"
#include "PultaroApp/services/prepay/WWANDevicePrepayModem.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"

namespace {

using modemtest::SimulatedDevice;
using modemtest::waitFor;
using pn::prepay::KVPrepayWindowController;

// Takes a request and never calls its outcome. The tests here do not wake the controller, so none
// of them depends on the top-up page.
class NoProbe final : public pn::prepay::PageProbe {
  public:
    void probe(const QUrl&, Outcome) override {}
    void cancel() override {}
};

// Joins a controller to the simulated device. Both use the device's scheduler, so the window's
// time-out and the modem's delays run on one clock. The modem asks for the device through a
// reference, so the device must outlive this window, and the controller comes last because it uses
// the members above it.
struct ModemTopUpWindow {
    explicit ModemTopUpWindow(SimulatedDevice& device,
                              KVPrepayWindowController::Member member = KVPrepayWindowController::Member::De)
        : modem([&device] { return &device.device(); }),
          controller(member, {device.scheduler(),
                              modem,
                              probe,
                              workspace,
                              &alerts,
                              [](const QString& key) { return key; },
                              {}}) {}
    pn::WWANDevicePrepayModem modem;
    NoProbe probe;
    platform::RecordingWorkspace workspace;
    modemtest::RecordingAlerts alerts;
    KVPrepayWindowController controller;
};

TEST(PrepayDEModem, BalanceTopUpAndARefusedCode) {
    // The operator's script has an answer for two codes. The doubled backslash leaves a "\n" for
    // the script to read, and that line break arrives at the window as "\r\n", as the top-up's
    // answer below shows.
    SimulatedDevice device(
        "ussd *101# \"Ihr Guthaben betraegt 12,50 EUR.\"\n"
        "ussd *103*0012345678901# \"Aufladung erfolgreich.\\nNeues Guthaben: 27,50 EUR\"");
    device.activate();
    device.cycle();
    ModemTopUpWindow window(device);
    // A request counts as over once the controller says so, whether it was answered or refused, so
    // the same condition serves all three waits.
    const auto idle = [&] { return !window.controller.requestRunning(); };

    window.controller.check();
    ASSERT_TRUE(waitFor(device, idle));
    EXPECT_EQ(window.alerts.alerts,
              QStringList{
                  "prepay.balance.response.title | Ihr Guthaben betraegt 12,50 EUR. | button.label.accept"});

    // The script knows this voucher with its two leading zeros. Were they lost on the way, the
    // code would match no entry and the answer would not come.
    window.controller.setVoucherText(QStringLiteral("0012345678901"));
    window.controller.recharge();
    ASSERT_TRUE(waitFor(device, idle));
    EXPECT_EQ(window.controller.responseText(),
              QStringLiteral("Aufladung erfolgreich.\r\nNeues Guthaben: 27,50 EUR"))
        << "the answer as it came";

    // The script has no entry for *103*999#, so the simulated network refuses it.
    window.controller.setVoucherText(QStringLiteral("999"));
    window.controller.recharge();
    ASSERT_TRUE(waitFor(device, idle));
    EXPECT_EQ(window.controller.responseText(), QStringLiteral("window.prepay.de.ussd.refused"))
        << "the network refused the code, and the window says so";
}

TEST(PrepayDEModem, AnAnswerPastTheTimeOutAlerts) {
    // The delay holds the scripted balance back beyond the window's own time-out, so the window
    // gives up while the modem is still waiting.
    SimulatedDevice device("ussd-delay 60000\nussd *101# \"Ihr Guthaben betraegt 3,00 EUR.\"");
    device.activate();
    device.cycle();
    ModemTopUpWindow window(device);
    window.controller.check();
    // Runs what is already due without moving the clock. The request must still be open
    // afterwards, otherwise it would have ended for a reason other than the time-out.
    device.scheduler().runPending();
    ASSERT_TRUE(window.controller.requestRunning());
    device.scheduler().advance(KVPrepayWindowController::kAnswerTimeout);
    EXPECT_FALSE(window.controller.requestRunning());
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_FALSE(window.alerts.alerts.isEmpty());
    EXPECT_EQ(window.alerts.alerts.first(),
              QStringLiteral(
                  "prepay.balance.response.title | window.prepay.de.ussd.timeout | button.label.accept"));
}

TEST(PrepayDEModem, TarvoTopUpSmsLeavesOnceRegistered) {
    SimulatedDevice device;
    device.activate();
    device.cycle();
    // Registration is the condition for sending: a modem that is not attached would get an alert
    // in the window instead of an SMS, and the wait below would run out.
    ASSERT_TRUE(device.device().isAttached());
    ModemTopUpWindow window(device, KVPrepayWindowController::Member::Tarvo);
    window.controller.sendRechargeSMS();
    ASSERT_TRUE(waitFor(device, [&] { return !device.sim().sentPdus().empty(); }));
    // What is checked is the hex text of the PDU that reached the simulated SIM, so the recipient
    // and the message are looked for in their encoded form.
    const QString pdu = QString::fromStdString(device.sim().sentPdus().front());
    PNPDUCodec codec;
    EXPECT_TRUE(pdu.contains(codec.encodePhone(QStringLiteral("36642")))) << qPrintable(pdu);
    // The user data is the last field of the PDU, hence endsWith(). The eleven characters take
    // seven bits each, 77 in all, and fit into one part, so front() is the whole message. Hex
    // digits may be written in either case.
    EXPECT_TRUE(pdu.endsWith(codec.encodeUserDataUsing7bits(QStringLiteral("Aufladen CM")).front().hex,
                             Qt::CaseInsensitive))
        << qPrintable(pdu);
}

}  // namespace
