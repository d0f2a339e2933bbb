#pragma once
// The Spanish zone's SMS pipeline over the simulated modem, for the
// own-number query's tests: the operator answers by script (`sms-reply`),
// the pipeline reads the answer off the SIM in cycles of virtual time.

#include <memory>
#include <string>

#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"

namespace ownnumbertest {

// The Spanish zone's messaging with the operator's two answering numbers.
inline pn::sms::PNShortMessageController::Settings spanishMessaging() {
    pn::sms::PNShortMessageController::Settings settings;
    settings.serviceInstalled = true;
    settings.subzone = QStringLiteral("es");
    settings.receivingRules.ownNumberSenders = {QStringLiteral("657702"), QStringLiteral("0223523")};
    return settings;
}

class SpanishMessagingBench {
  public:
    explicit SpanishMessagingBench(const std::string& script)
        : sim(script),
          store(pn::sms::ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()))),
          smsModem(std::make_shared<pn::sms::WWANDeviceSmsModem>(sim.sharedDevice())),
          pipeline({sim.scheduler(), sim.center(), sim.defaults(), *store, codec, notices, [this] { return smsModem; }},
                   spanishMessaging()) {}

    // The launch: the pipeline runs, the modem is registered and the user's
    // number reads "699999999". Called once what observes them is made.
    void start() {
        pipeline.applicationDidFinishLaunching();
        sim.activate();
        sim.cycle();  // registered
        sim.newLines();
        sim.defaults().set("billing_mobile_broadband_number", "699999999");
    }

    // One pipeline cycle and what it posts; false when the cycle does not end.
    bool cycle() {
        sim.scheduler().advance(pn::sms::PNShortMessageController::kCycleInterval);
        if (!modemtest::waitFor(sim, [&] { return !pipeline.isCycleRunning(); })) return false;
        sim.scheduler().runPending();
        return true;
    }

    std::string storedNumber() { return sim.defaults().string("billing_mobile_broadband_number").value_or(""); }

    modemtest::SimulatedDevice sim;
    std::unique_ptr<pn::sms::ShortMessageStore> store;
    PNPDUCodec codec;
    pipelinetest::RecordingNotices notices;
    std::shared_ptr<pn::sms::SmsModem> smsModem;
    pn::sms::PNShortMessageController pipeline;
};

}  // namespace ownnumbertest
