// The plan windows' USSD against a whole simulated modem: the plan manager
// through the operator's scripted tariff menu (the main menu, a click on 12,
// the third level, a code the menu does not know), and the mobility plan's
// three requests.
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

std::string tariffMenuScript() {
    std::ifstream file(PN_SOURCE_DIR "/tools/modemsim/tariff-menu.script");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    const auto answered = [&] { return controller.page() == Page::Response; };

    controller.showWindow();
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()), (QStringList{"Planes Norvane", "1 Saldo y consumo -> 1",
                                                     "2 Paquetes de datos -> 2", "12 Roaming internacional -> 12"}));

    controller.linkClicked(*controller.menu()[3].link);
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()),
              (QStringList{"Roaming internacional", "121 Activar roaming -> 121", "122 Tarifas por pais -> 122"}));

    controller.linkClicked(*controller.menu()[2].link);
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(texts(controller.menu()),
              (QStringList{"Tarifas de roaming por MB:", "America 5,00 MXN", "Resto del mundo 12,00 MXN"}))
        << "the third level has no links";

    controller.requestMenu(QStringLiteral("999"));
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.empty"));
    EXPECT_TRUE(controller.menu().isEmpty());

    controller.requestMainMenu();
    ASSERT_TRUE(waitFor(modem, answered));
    EXPECT_EQ(controller.menu().size(), 4) << "the main menu after an error";
}

TEST(PlanManagerModem, TheMobilityPlanRequestsReachTheirCodes) {
    SimulatedDevice modem(
        "ussd *127*0*5# \"Clave: 4711\"\nussd *127*0*0# \"Sesion activada\"\nussd *127*0*7# \"Quedan 45 min\"");
    modem.activate();
    KVWWANDevice* current = nullptr;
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
        std::optional<QString> answer;
        ASSERT_TRUE(ussd.requestMobilityPlan(c.request, [&answer](const QString& text) { answer = text; }));
        ASSERT_TRUE(waitFor(modem, [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, QString::fromUtf8(c.answer));
    }
}

}  // namespace
