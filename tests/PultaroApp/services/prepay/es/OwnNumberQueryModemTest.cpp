// The own-number query against the simulated modem, the operator scripted
// with `sms-reply`: the text goes out through the modem device, the SMS
// pipeline reads the answering message off the SIM and the query ends on its
// notification. Virtual time drives the pipeline's cycles and the query's
// time-outs.

#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/WWANDeviceOwnNumberModem.h"
#include "SpanishMessagingBench.h"

namespace {

using Outcome = pn::OwnNumberQuery::Outcome;

// Adds the query and its modem adapter to the pipeline bench. The base is built first, so the
// device, scheduler and defaults used here already exist, and ownNumberModem is declared before
// query because query is constructed with it.
class QueryThroughTheModem : public ownnumbertest::SpanishMessagingBench {
  public:
    explicit QueryThroughTheModem(const std::string& script)
        : SpanishMessagingBench(script),
          ownNumberModem([this] { return &sim.device(); }),
          query({sim.scheduler(), sim.center(), sim.defaults(), ownNumberModem}) {
        // Connected before any query can start, so an outcome emitted inside query.start() is
        // recorded too. Keeping a list rather than the last value makes a second emission visible.
        QObject::connect(&query, &pn::OwnNumberQuery::finished, [this](Outcome o) { outcomes << o; });
        start();
    }

    // Pipeline cycles until the query ends, at most `limit` of virtual time.
    bool runUntilFinished(std::chrono::seconds limit) {
        // Whole cycles that fit in the limit, rounded down. A limit shorter than one cycle runs
        // none and only reports whether an outcome is already there.
        const auto cycles = std::chrono::duration_cast<platform::Duration>(limit) /
                            pn::sms::PNShortMessageController::kCycleInterval;
        for (std::int64_t i = 0; i < cycles && outcomes.isEmpty(); ++i)
            if (!cycle()) return false;
        return !outcomes.isEmpty();
    }

    pn::WWANDeviceOwnNumberModem ownNumberModem;
    pn::OwnNumberQuery query;
    QList<Outcome> outcomes;
};

// The recipient's length and type (national) and its digits pairwise swapped.
bool sentTo(const std::string& pdu, const std::string& swappedDigits) {
    // A substring match is enough: the rest of the PDU need not be spelled out, and the length and
    // type in front of the digits keep a longer number from matching.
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

        // Two attempts of 25 s each take 50 s, so 60 s leaves room for the silent case to end by
        // itself.
        ASSERT_TRUE(bench.runUntilFinished(std::chrono::seconds(60))) << c.name;
        EXPECT_EQ(bench.outcomes, QList<Outcome>{c.outcome}) << c.name;
        EXPECT_EQ(bench.storedNumber(), c.stored) << c.name;
        // Compared with the optional itself: the flag must have been stored as false, and a
        // missing value would fail here.
        EXPECT_EQ(bench.sim.defaults().boolean("KOVAIsQueryingNumber"), false) << c.name;
        const std::vector<std::string> sent = bench.sim.sim().sentPdus();
        ASSERT_EQ(sent.size(), c.sent) << c.name;
        // 06 digits, type 81, then 657702 with each pair swapped: 65 77 02 becomes 56 77 20.
        EXPECT_TRUE(sentTo(sent[0], "0681567720")) << c.name << ": " << sent[0];
        if (sent.size() > 1) {
            // 07 digits, type 81, then 0223523. The odd digit is padded with F before swapping: 02
            // 23 52 3F becomes 20 32 25 F3.
            EXPECT_TRUE(sentTo(sent[1], "0781203225F3")) << c.name << ": " << sent[1];
        }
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
        // Turned off after the bench has registered the modem, whereas the missing SIM is in the
        // script from the beginning.
        if (c.turnOff) bench.sim.device().turnOffDevice();
        bench.query.start();
        // Checked before any cycle runs: the refusal has to come from start() itself.
        EXPECT_EQ(bench.outcomes, QList<Outcome>{c.outcome}) << c.name;
        EXPECT_FALSE(bench.runUntilFinished(std::chrono::seconds(10)) && bench.outcomes.size() > 1) << c.name;
        EXPECT_TRUE(bench.sim.sim().sentPdus().empty()) << c.name;
        EXPECT_EQ(bench.storedNumber(), "699999999") << c.name;
        // Here the flag may never have been written, so a missing value counts as false.
        EXPECT_EQ(bench.sim.defaults().boolean("KOVAIsQueryingNumber").value_or(false), false) << c.name;
    }
}

}  // namespace
