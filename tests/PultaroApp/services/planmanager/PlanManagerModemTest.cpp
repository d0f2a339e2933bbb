// The plan windows' USSD against a whole simulated modem: the plan manager
// through the operator's scripted tariff menu (the main menu, a click on 12,
// the third level, a code the menu does not know), a menu in UCS2 and UCS2
// answers that cannot be read, a link the modem refuses to send, and the
// mobility plan's three requests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PultaroApp/services/planmanager/KVPlanManagerController.h"
#include "PultaroApp/services/planmanager/WWANDeviceUssd.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"

namespace {

using modemtest::SimulatedDevice;
using modemtest::waitFor;
using Page = KVPlanManagerController::Page;

// Reads the whole script from the source tree. If it cannot be opened the result is an empty
// string, so the failure shows later, when the menu does not match.
std::string tariffMenuScript() {
    std::ifstream file(PN_SOURCE_DIR "/tools/modemsim/tariff-menu.script");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Turns each line into one comparable string: a line with a link reads "12 Roaming -> 12", and one
// without is its text alone.
QStringList texts(const QList<pn::PlanMenuLine>& lines) {
    QStringList all;
    for (const auto& line : lines) all << line.text + (line.link ? " -> " + *line.link : QString());
    return all;
}

TEST(PlanManagerModem, WalksTheScriptedTariffMenu) {
    SimulatedDevice modem(tariffMenuScript());
    modem.activate();
    pn::WWANDeviceUssd ussd([&modem] { return &modem.device(); });
    KVPlanManagerController controller(
        {modem.scheduler(), ussd, nullptr, [](const QString& key) { return key; }});
    // Holds for a menu and for an error alike, as both use the Response page. A click sets the
    // page back to Waiting before it returns, so the previous answer cannot end the next wait
    // early.
    const auto answered = [&] { return controller.page() == Page::Response; };

    controller.showWindow();
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()), (QStringList{"Planes Norvane", "1 Saldo y consumo -> 1",
                                                     "2 Paquetes de datos -> 2", "12 Roaming internacional -> 12"}));

    controller.linkClicked(*controller.menu()[3].link);
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()),
              (QStringList{"Roaming internacional", "121 Activar roaming -> 121", "122 Tarifas por pais -> 122"}));

    // Index 2 is "122 Tarifas por pais", after the heading and 121. The prices in the lines it
    // brings make no links, since a link needs its number at the start of the line.
    controller.linkClicked(*controller.menu()[2].link);
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()),
              (QStringList{"Tarifas de roaming por MB:", "America 5,00 MXN", "Resto del mundo 12,00 MXN"}))
        << "the third level has no links";

    // The script has no 999, so the network replies with status 4 and no text, which has to show
    // as refused and not as empty.
    controller.requestMenu(QStringLiteral("999"));
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.refused")) << "+CUSD: 4 is no empty answer";
    EXPECT_TRUE(controller.menu().isEmpty());

    controller.requestMainMenu();
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(controller.menu().size(), 4) << "the main menu after an error";
}

TEST(PlanManagerModem, AUcs2MenuShowsAndUnreadableUcs2IsGarbled) {
    // 12 answers hexadecimal of odd length, 2 decodes to C1 controls.
    SimulatedDevice modem(R"script(ussd *117*1# "Planes Norvane\n2 Paquetes\n12 Roaming" dcs=72 status=1
on "AT+CUSD=1,\"12\"" reply "\r\nOK\r\n\r\n+CUSD: 1,\"0050006\",72\r\n"
on "AT+CUSD=1,\"2\"" reply "\r\nOK\r\n\r\n+CUSD: 1,\"0031002000850086\",72\r\n")script");
    modem.activate();
    pn::WWANDeviceUssd ussd([&modem] { return &modem.device(); });
    KVPlanManagerController controller(
        {modem.scheduler(), ussd, nullptr, [](const QString& key) { return key; }});
    const auto answered = [&] { return controller.page() == Page::Response; };

    controller.showWindow();
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()),
              (QStringList{"Planes Norvane", "2 Paquetes -> 2", "12 Roaming -> 12"}));

    // The second code is requested straight from the first one's error, without going back to the
    // main menu.
    for (const char* code : {"12", "2"}) {
        controller.requestMenu(QString::fromLatin1(code));
        ASSERT_TRUE(waitFor(modem, answered)) << code;
        EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.garbled")) << code;
        EXPECT_TRUE(controller.menu().isEmpty()) << code;
    }
}

TEST(PlanManagerModem, ALinkTooLongToSendIsRefusedAndNeverAnswered) {
    const QString longCode(200, u'7');
    // The doubled backslash leaves \n for the script to turn into a line break, which makes the
    // menu two lines: the heading and the long offer.
    SimulatedDevice modem("ussd *117*1# \"Planes\\n" + longCode.toStdString() + " Oferta\"");
    modem.activate();
    pn::WWANDeviceUssd ussd([&modem] { return &modem.device(); });
    KVPlanManagerController controller(
        {modem.scheduler(), ussd, nullptr, [](const QString& key) { return key; }});
    controller.showWindow();
    ASSERT_TRUE(waitFor(modem, [&] { return controller.page() == Page::Response; }));
    ASSERT_EQ(controller.menu().size(), 2);
    // The 200-digit link must survive the menu whole, so that the refusal comes from sending it
    // and not from reading it.
    EXPECT_EQ(controller.menu()[1].link, longCode);

    int answers = 0;
    // A false return promises that the handler is never called. The turns run further down give a
    // wrongly queued answer the chance to show up in the count.
    EXPECT_FALSE(ussd.sendUSSD(longCode, [&answers](const pn::UssdReply&) { ++answers; }));
    controller.linkClicked(*controller.menu()[1].link);
    for (int turn = 0; turn < 5; ++turn) modem.scheduler().runPending();
    EXPECT_EQ(answers, 0) << "a refused request has no answer";
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.not.sent"));
    EXPECT_FALSE(controller.waitingResponse());
}

// What the device hands on becomes a reply that says why there is nothing to show.
TEST(PlanManagerModem, TheDevicesAnswerAndStatusMakeTheReply) {
    using Reply = pn::UssdReply;
    const Reply undecodable = Reply::failed(Reply::Outcome::Undecodable);
    // For an answer marked UCS2, text made up only of hexadecimal digits counts as undecoded,
    // whatever its length or case: "00500061" fails though its length is even, while the space in
    // "Saldo 0050" makes it text. Without the mark, "0050006" stays as it is. With no text at all,
    // the status decides: 2 is an empty reply, 4 is refused, and 5 or no status is no answer.
    const struct {
        std::optional<QString> answer;
        std::optional<int> status;
        bool ucs2;
        Reply reply;
    } cases[] = {
        {QStringLiteral("0050006"), 1, true, undecodable},  // odd length
        {QStringLiteral("00d8fF"), 1, true, undecodable},   // either case
        {QStringLiteral("Saldo 0050"), 1, true, QStringLiteral("Saldo 0050")},
        {QStringLiteral("00500061"), 1, true, undecodable},
        {QStringLiteral("1 Saldo"), 1, true, QStringLiteral("1 Saldo")},
        {QStringLiteral("0050006"), 0, false, QStringLiteral("0050006")},  // a GSM text of digits is text
        {KVWWANDevice::kUSSDDecodingErrorAnswer, 0, false, undecodable},  // never shown as the operator's words
        {QString(), 0, true, QString()},
        {std::nullopt, 2, false, std::nullopt},  // ended by the network without text
        {std::nullopt, 4, false, Reply::failed(Reply::Outcome::Refused)},
        {std::nullopt, 5, false, Reply::failed(Reply::Outcome::NoAnswer)},
        {std::nullopt, std::nullopt, false, Reply::failed(Reply::Outcome::NoAnswer)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pn::ussdReply(c.answer, c.status, c.ucs2), c.reply)
            << (c.answer ? c.answer->toStdString() : "(none)") << " status " << c.status.value_or(-1);
}

// A modem that takes the request and never writes the network's answer.
TEST(PlanManagerModem, AnAnswerTheModemNeverHeardIsNoAnswerNotAnEmptyOne) {
    // Code 5 gets only OK and no +CUSD line. The device has to report the silence before the
    // controller's own time-out, which would show planmanager.error.timeout instead.
    SimulatedDevice modem(R"script(ussd *117*1# "Planes Norvane\n5 Silencio" status=1
on "AT+CUSD=1,\"5\"" reply "\r\nOK\r\n")script");
    modem.activate();
    pn::WWANDeviceUssd ussd([&modem] { return &modem.device(); });
    KVPlanManagerController controller(
        {modem.scheduler(), ussd, nullptr, [](const QString& key) { return key; }});
    const auto answered = [&] { return controller.page() == Page::Response; };
    controller.showWindow();
    ASSERT_TRUE(waitFor(modem, answered));
    controller.linkClicked(*controller.menu()[1].link);
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.no.answer"));
}

TEST(PlanManagerModem, TheMobilityPlanRequestsReachTheirCodes) {
    SimulatedDevice modem(
        "ussd *127*0*5# \"Clave: 4711\"\nussd *127*0*0# \"Sesion activada\"\nussd *127*0*7# \"Quedan 45 min\"");
    modem.activate();
    KVWWANDevice* current = nullptr;
    // The device is looked up at each call, not kept from construction: the same object has no
    // modem now and finds one once current is set. A device that comes or goes therefore needs no
    // new WWANDeviceUssd.
    pn::WWANDeviceUssd ussd([&current] { return current; });
    EXPECT_FALSE(ussd.hasModem());
    EXPECT_FALSE(ussd.requestMobilityPlan(pn::MobilityPlanRequest::SessionKey, [](const QString&) {}));

    current = &modem.device();
    const struct {
        pn::MobilityPlanRequest request;
        const char* answer;
    } cases[] = {{pn::MobilityPlanRequest::SessionKey, "Clave: 4711"},
                 {pn::MobilityPlanRequest::ActivateSession, "Sesion activada"},
                 {pn::MobilityPlanRequest::SessionStatus, "Quedan 45 min"}};
    for (const auto& c : cases) {
        // Fresh for each case, so an earlier answer cannot satisfy the wait. The handler holds a
        // reference to it, and the wait ensures the handler has run before the variable goes out
        // of scope.
        std::optional<QString> answer;
        ASSERT_TRUE(ussd.requestMobilityPlan(c.request, [&answer](const QString& text) { answer = text; }));
        ASSERT_TRUE(waitFor(modem, [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, QString::fromUtf8(c.answer));
    }
}

}  // namespace
