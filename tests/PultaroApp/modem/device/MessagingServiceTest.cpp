// The messaging service on its own: every request ends exactly once on the
// main thread's next turn, also when nothing could be sent.

#include <gtest/gtest.h>

#include <algorithm>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/device/MessagingService.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "tests/PultaroApp/modem/device/CapabilityTestSupport.h"

namespace {

using pn::MessagingService;

// No modem is set up on this bench, so each request is accepted and its failure arrives later
// through its handler. The return value tells only whether a request was well formed; a malformed
// one answers false, as in the next test.
TEST(MessagingService, WithTheModemGoneEveryRequestFailsOnceOnTheNextTurn) {
    modemtest::ChannelBench bench;
    MessagingService messaging(bench.channel());
    QStringList outcomes;
    EXPECT_TRUE(messaging.sendUSSD(QStringLiteral("*100#"), [&](const std::optional<QString>& answer) {
        outcomes << "ussd " + answer.value_or(QStringLiteral("none"));
    }));
    messaging.requestBalanceServiceCZ([&](const QString& answer) { outcomes << "balance [" + answer + "]"; });
    EXPECT_TRUE(messaging.sendPDU(
        QStringLiteral("0011000B916407281553F80000AA0AE8329BFD4697D9EC37"),
        [&](const QVariantMap& result) {
            // The bool goes through arg() as a number, 0 or 1. A missing error code key also reads
            // as false, so "pdu 0 mine" needs just the failure and the caller's own tag handed
            // back in the result.
            outcomes << QStringLiteral("pdu %1 %2")
                            .arg(result.value(KVATCommand::kErrorCodeKey).toBool())
                            .arg(result.value(QStringLiteral("tag")).toString());
        },
        {{QStringLiteral("tag"), QStringLiteral("mine")}}));
    EXPECT_TRUE(outcomes.isEmpty()) << "handlers never run inside the request";
    bench.scheduler().runPending();
    // A second turn catches a handler queued twice: a repeat would lengthen the exact list
    // compared below.
    bench.scheduler().runPending();
    EXPECT_EQ(outcomes, (QStringList{"ussd none", "balance []", "pdu 0 mine"}));
    EXPECT_FALSE(messaging.shouldUseGSM7USSD()) << "a failed request says nothing about the modem";
    EXPECT_TRUE(messaging.readPDUS().isEmpty());
}

TEST(MessagingService, ARefusedRequestFailsOnceWithItsReason) {
    modemtest::ChannelBench bench;
    MessagingService messaging(bench.channel());
    int ussdAnswers = 0;
    int pduResults = 0;
    Error ussdError;
    Error pduError;
    // A quote would close the command's string argument and a carriage return would end its line,
    // so the request is refused with false and an error. Its handler still runs once, which
    // callers can rely on for cleaning up.
    EXPECT_FALSE(messaging.sendUSSD(QStringLiteral("*100#\"\r"), [&](const auto&) { ++ussdAnswers; }, &ussdError));
    EXPECT_FALSE(messaging.sendPDU(QStringLiteral("not hex"), [&](const auto&) { ++pduResults; }, {}, &pduError));
    bench.scheduler().runPending();
    EXPECT_EQ(ussdAnswers, 1);
    EXPECT_EQ(pduResults, 1);
    EXPECT_FALSE(ussdError.domain.isEmpty());
    EXPECT_FALSE(pduError.domain.isEmpty());
}

TEST(MessagingService, EachCommandOfAReadTakesThePortOnceSoAModemGoneMidwayFailsTheRest) {
    // "Test" from 15551234567, no service-centre part.
    const QString pdu = QStringLiteral("00040B915155214365F700004221310100000004D4F29C0E");
    modemtest::SimulatedModem modem("sms SM unread " + pdu.toStdString());
    modem.port().open();
    // The device answers its port for the listing, and none from then on, as after an unplug.
    int asked = 0;
    pn::CommandChannel channel(modem.scheduler(), [&]() -> std::shared_ptr<KVModemPort> {
        // The old value of asked is compared: the first command sees 0 and gets the port, the
        // second sees 1 and gets null, as does whatever follows.
        return asked++ == 0 ? modem.sharedPort() : nullptr;
    });
    MessagingService messaging(channel);

    // The listing used up the one port, yet the message it read is still returned although the
    // delete after it fails.
    EXPECT_EQ(messaging.readPDUS([](const QStringList&) { return true; }), QStringList{pdu});
    const auto lines = modem.sim().receivedLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("at+cmgd");
    })) << "the delete had no port to go to";
}

}  // namespace
