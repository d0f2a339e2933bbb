// The pipeline through the real modem device against the simulated modem: a
// message on the SIM is stored and deleted from the SIM, and a queued
// message reaches the modem as a PDU after AT+CMGS.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "PultaroApp/sms/SMSNotifications.h"
#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;
using modemtest::waitFor;
using pn::sms::MessageStatus;
using pn::sms::PNShortMessageController;

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.starts_with(prefix); }) -
           lines.begin();
}

// The controller over the simulated modem's device, registered.
class ModemPipeline {
  public:
    explicit ModemPipeline(const std::string& script = {})
        : modem(script),
          store(pn::sms::ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()))),
          smsModem(std::make_shared<pn::sms::WWANDeviceSmsModem>(modem.sharedDevice())),
          controller({modem.scheduler(), modem.center(), modem.defaults(), *store, codec, notices,
                      [this] { return smsModem; }},
                     installed()) {
        controller.applicationDidFinishLaunching();
        modem.activate();
        modem.cycle();  // registered: the next cycle sets the modem up for SMS
        modem.newLines();
    }

    static PNShortMessageController::Settings installed() {
        PNShortMessageController::Settings settings;
        settings.serviceInstalled = true;
        return settings;
    }

    // One tick, its cycle waited for.
    bool tick() {
        modem.scheduler().advance(PNShortMessageController::kCycleInterval);
        return waitFor(modem, [&] { return !controller.isCycleRunning(); });
    }

    SimulatedDevice modem;
    std::unique_ptr<pn::sms::ShortMessageStore> store;
    PNPDUCodec codec;
    pipelinetest::RecordingNotices notices;
    std::shared_ptr<pn::sms::SmsModem> smsModem;
    PNShortMessageController controller;
};

TEST(SmsPipelineThroughTheModem, ReceivesFromTheSimulatorAndSendsToIt) {
    const QString incoming = pipelinetest::deliverPdu("+5215512345678", "Hola desde la red");
    ModemPipeline bench("sms SM unread " + incoming.toStdString());
    SimulatedDevice& modem = bench.modem;
    auto& store = bench.store;
    PNShortMessageController& controller = bench.controller;
    ASSERT_TRUE(controller.deviceReadyForSMS());

    ASSERT_TRUE(bench.tick());

    const auto received = store->messagesWithStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "Hola desde la red");
    const auto lines = modem.newLines();
    EXPECT_LT(indexOf(lines, "AT+CMGF=0"), indexOf(lines, "at+cmgl=0")) << "set up before the first read";
    EXPECT_LT(indexOf(lines, "at+cmgd="), lines.size()) << "deleted once stored";
    EXPECT_TRUE(modem.device().readPDUS().isEmpty());
    modem.newLines();

    ASSERT_TRUE(controller.sendMessage("Hola desde Pultaro", "+5215587654321", false));
    modem.scheduler().advance(PNShortMessageController::kCycleInterval);
    ASSERT_TRUE(waitFor(modem, [&] { return store->messagesWithStatus(MessageStatus::Sent).size() == 1; }));

    const auto sentLines = modem.newLines();
    const std::size_t command = indexOf(sentLines, "at+cmgs=");
    ASSERT_LT(command + 1, sentLines.size());
    // The recipient's digits, pairwise swapped, in the PDU that followed the command.
    EXPECT_NE(sentLines[command + 1].find("91255185674523F1"), std::string::npos) << sentLines[command + 1];
    EXPECT_TRUE(store->pendingPdus().empty());
}

TEST(SmsPipelineThroughTheModem, AModemThatRefusesFailsTheMessageOnceAndSendsTheNext) {
    // Without a centre of its own or in the PDU the modem answers +CMS ERROR: 330.
    ModemPipeline bench("smsc none");
    ASSERT_TRUE(bench.controller.sendMessage("rechazado", "+5215587654321", false));
    bench.modem.scheduler().advance(std::chrono::milliseconds(10));
    ASSERT_TRUE(bench.controller.sendMessage("aceptado", "+5215587654321", false));
    bench.notices.shown.clear();

    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(bench.tick());
        ASSERT_TRUE(waitFor(bench.modem, [&] { return bench.store->inDeliveryPduCount() == 0; }));
    }
    ASSERT_EQ(bench.store->messagesWithStatus(MessageStatus::Failed).size(), 1u);
    EXPECT_EQ(bench.store->messagesWithStatus(MessageStatus::Failed)[0].text, "rechazado");
    EXPECT_EQ(bench.notices.shown, QStringList{"failed: prepaid 0"});

    ASSERT_EQ(bench.modem.sim().control("smsc +5215500000000"), "ok");
    ASSERT_TRUE(bench.tick());
    ASSERT_TRUE(waitFor(bench.modem,
                        [&] { return bench.store->messagesWithStatus(MessageStatus::Sent).size() == 1; }));
    EXPECT_EQ(bench.store->messagesWithStatus(MessageStatus::Sent)[0].text, "aceptado");
    EXPECT_EQ(bench.notices.shown.size(), 1);
}

}  // namespace
