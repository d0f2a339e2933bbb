#include <gtest/gtest.h>

#include "PultaroApp/sms/store/ReceivedPduRouting.h"
#include "SmsStoreFixtures.h"
#include "platform/defaults/Defaults.h"

namespace {

using namespace pn::sms;
using Action = ReceivedPduRoute::Action;
using sms_store_test::deliver;

// Numbers as a regional document gives them; none is written in the code.
const ReceivingRules kRules{{"4040", "+525500000001"}, {"7070"}, {"3030"}};

ReceivedPduRoute route(Action action, const QString& titleKey = {}, const QString& text = {}) {
    ReceivedPduRoute r;
    r.action = action;
    r.titleKey = titleKey;
    r.text = text;
    return r;
}

DecodedPdu withClass(DecodedPdu pdu, int messageClass) {
    pdu.dataCoding->msgclass = messageClass;
    return pdu;
}

TEST(ReceivedPduRoutingTest, DecisionByClassAndSender) {
    DecodedPdu report;
    report.kind = DecodedPdu::Kind::StatusReport;
    report.sender = {kNumberTypeNational, 1, "7070"};
    report.text = QStringLiteral("Delivered");
    DecodedPdu stillTrying = report;
    stillTrying.text.clear();
    const struct {
        const char* name;
        DecodedPdu pdu;
        ReceivedPduRoute expected;
    } cases[] = {
        {"ordinary message", deliver("5512345678", "Hola"), route(Action::Store)},
        {"class 1", withClass(deliver("5512345678", "Hola"), 1), route(Action::Store)},
        {"flash", withClass(deliver("5512345678", "Aviso"), 0), route(Action::Flash, "5512345678", "Aviso")},
        {"flash, international sender",
         withClass(deliver("5215512345678", "Aviso", kNumberTypeInternational), 0),
         route(Action::Flash, "+5215512345678", "Aviso")},
        {"flash from a special number", withClass(deliver("4040", "Saldo"), 0),
         route(Action::Flash, "carrier.info.title.latam", "Saldo")},
        {"special number given with +",
         withClass(deliver("525500000001", "Saldo", kNumberTypeInternational), 0),
         route(Action::Flash, "carrier.info.title.latam", "Saldo")},
        {"flash from a silent sender", withClass(deliver("3030", "x"), 0), route(Action::Drop)},
        {"silent sender's ordinary message", deliver("3030", "x"), route(Action::Store)},
        {"own number", deliver("7070", " 5512345678\n"), route(Action::OwnNumber, QString(), "5512345678")},
        {"own-number sender's flash", withClass(deliver("7070", "x"), 0), route(Action::Flash, "7070", "x")},
        {"status report from an own-number sender", report, route(Action::Store)},
        {"status report of a centre still trying", stillTrying, route(Action::Drop)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(routeReceivedPdu(c.pdu, kRules, "LATAM", QString()), c.expected) << c.name;
    }
}

TEST(ReceivedPduRoutingTest, NoRulesStoreEverythingButFlashMessages) {
    EXPECT_EQ(routeReceivedPdu(deliver("7070", "x"), {}, "latam", QString()).action, Action::Store);
    EXPECT_EQ(routeReceivedPdu(withClass(deliver("3030", "x"), 0), {}, "latam", QString()).action,
              Action::Flash);
}

TEST(ReceivedPduRoutingTest, MultipartFlashIsGatheredAndShownAtItsLastPart) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    auto part = [](int number, const char* text) {
        DecodedPdu pdu = withClass(deliver("4040", text), 0);
        pdu.multipart = MultipartInfo{12, 3, number};
        return pdu;
    };
    const ReceivedPduRoute first = routeReceivedPdu(part(1, "Su saldo "), kRules, "latam", defaults);
    EXPECT_EQ(first.action, Action::Drop);
    EXPECT_EQ(defaults.string(kFlashMultipartDefaultsKey), "Su saldo ");
    EXPECT_EQ(routeReceivedPdu(part(2, "es de "), kRules, "latam", defaults).action, Action::Drop);

    const ReceivedPduRoute last = routeReceivedPdu(part(3, "$10"), kRules, "latam", defaults);
    EXPECT_EQ(last.action, Action::Flash);
    EXPECT_EQ(last.text, "Su saldo es de $10");
    EXPECT_EQ(last.titleKey, "carrier.info.title.latam");
    EXPECT_EQ(defaults.string(kFlashMultipartDefaultsKey), "");

    // A single flash message leaves the gathering alone.
    defaults.set(kFlashMultipartDefaultsKey, std::string("pending "));
    EXPECT_EQ(routeReceivedPdu(withClass(deliver("1", "solo"), 0), kRules, "latam", defaults).text, "solo");
    EXPECT_EQ(defaults.string(kFlashMultipartDefaultsKey), "pending ");
}

}  // namespace
