// The own-number query against the simulated modem, the operator scripted
// with `sms-reply`: the text goes out through the modem device, the SMS
// pipeline reads the answering message off the SIM and the query ends on its
// notification. Virtual time drives the pipeline's cycles and the query's
// time-outs.

#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/WWANDeviceOwnNumberModem.h"
#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"

namespace {

using modemtest::waitFor;
using Outcome = pn::OwnNumberQuery::Outcome;
using pn::sms::PNShortMessageController;

// The Spanish zone's messaging with the operator's two answering numbers.
PNShortMessageController::Settings spanishMessaging() {
    PNShortMessageController::Settings settings;
    settings.serviceInstalled = true;
    settings.subzone = QStringLiteral("es");
    settings.receivingRules.ownNumberSenders = {QStringLiteral("657702"), QStringLiteral("0223523")};
    return settings;
}

class QueryThroughTheModem {
  public:
    explicit QueryThroughTheModem(const std::string& script)
        : modem(script),
          store(pn::sms::ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()))),
          smsModem(std::make_shared<pn::sms::WWANDeviceSmsModem>(modem.sharedDevice())),
          controller({modem.scheduler(), modem.center(), modem.defaults(), *store, codec, notices,
                      [this] { return smsModem; }},
                     spanishMessaging()),
          ownNumberModem([this] { return &modem.device(); }),
          query({modem.scheduler(), modem.center(), modem.defaults(), ownNumberModem}) {
        QObject::connect(&query, &pn::OwnNumberQuery::finished, [this](Outcome o) { outcomes << o; });
        controller.applicationDidFinishLaunching();
        modem.activate();
        modem.cycle();  // registered
        modem.newLines();
        modem.defaults().set("billing_mobile_broadband_number", "699999999");
    }

    // Pipeline cycles until the query ends, at most `limit` of virtual time.
    bool runUntilFinished(std::chrono::seconds limit) {
        const auto cycles =
            std::chrono::duration_cast<platform::Duration>(limit) / PNShortMessageController::kCycleInterval;
        for (std::int64_t i = 0; i < cycles && outcomes.isEmpty(); ++i) {
            modem.scheduler().advance(PNShortMessageController::kCycleInterval);
            if (!waitFor(modem, [&] { return !controller.isCycleRunning(); })) return false;
            modem.scheduler().runPending();
        }
        return !outcomes.isEmpty();
    }

    std::string storedNumber() { return modem.defaults().string("billing_mobile_broadband_number").value_or(""); }

    modemtest::SimulatedDevice modem;
    std::unique_ptr<pn::sms::ShortMessageStore> store;
    PNPDUCodec codec;
    pipelinetest::RecordingNotices notices;
    std::shared_ptr<pn::sms::SmsModem> smsModem;
    PNShortMessageController controller;
    pn::WWANDeviceOwnNumberModem ownNumberModem;
    pn::OwnNumberQuery query;
    QList<Outcome> outcomes;
};

// The recipient's length and type (national) and its digits pairwise swapped.
bool sentTo(const std::string& pdu, const std::string& swappedDigits) {
    return pdu.find(swappedDigits) != std::string::npos;
}

TEST(OwnNumberQueryThroughTheModem, TheOperatorsAnswersAndItsSilence) {
    struct Case {
        const char* name;
        std::string script;
        Outcome outcome;
        std::string stored;
        std::size_t sent;
    };
    const Case cases[] = {
        {"answered", "sms-reply 657702 612345678", Outcome::Answered, "612345678", 1},
        {"a wrong answer", "sms-reply 657702 61234567", Outcome::WrongAnswer, "699999999", 1},
        {"answered by the second number", "sms-reply 0223523 622222222", Outcome::Answered, "622222222", 2},
        {"no answer", "", Outcome::NoAnswer, "699999999", 2},
    };
    for (const Case& c : cases) {
        QueryThroughTheModem bench(c.script);
        bench.query.start();
        ASSERT_TRUE(bench.query.isAsking()) << c.name;

        ASSERT_TRUE(bench.runUntilFinished(std::chrono::seconds(60))) << c.name;
        EXPECT_EQ(bench.outcomes, QList<Outcome>{c.outcome}) << c.name;
        EXPECT_EQ(bench.storedNumber(), c.stored) << c.name;
        EXPECT_EQ(bench.modem.defaults().boolean("KOVAIsQueryingNumber"), false) << c.name;
        const std::vector<std::string> sent = bench.modem.sim().sentPdus();
        ASSERT_EQ(sent.size(), c.sent) << c.name;
        EXPECT_TRUE(sentTo(sent[0], "0681567720")) << c.name << ": " << sent[0];
        if (sent.size() > 1) EXPECT_TRUE(sentTo(sent[1], "0781203225F3")) << c.name << ": " << sent[1];
        EXPECT_TRUE(bench.store->allMessages().empty()) << c.name << ": the answer is no message of the user's";
    }
}

TEST(OwnNumberQueryThroughTheModem, RadioOffOrNoSimSendsNothing) {
    struct Case {
        const char* name;
        std::string script;
        bool turnOff;
        Outcome outcome;
    };
    const Case cases[] = {
        {"radio off", "sms-reply 657702 612345678", true, Outcome::RadioOff},
        {"no SIM", "sim absent\nsms-reply 657702 612345678", false, Outcome::NoSim},
    };
    for (const Case& c : cases) {
        QueryThroughTheModem bench(c.script);
        if (c.turnOff) bench.modem.device().turnOffDevice();
        bench.query.start();
        EXPECT_EQ(bench.outcomes, QList<Outcome>{c.outcome}) << c.name;
        EXPECT_FALSE(bench.runUntilFinished(std::chrono::seconds(10)) && bench.outcomes.size() > 1) << c.name;
        EXPECT_TRUE(bench.modem.sim().sentPdus().empty()) << c.name;
        EXPECT_EQ(bench.storedNumber(), "699999999") << c.name;
        EXPECT_EQ(bench.modem.defaults().boolean("KOVAIsQueryingNumber").value_or(false), false) << c.name;
    }
}

}  // namespace
