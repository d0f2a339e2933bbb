// The "wifi" service and the mobility plan window's logic: the press opens
// the window without connecting, the titles of the three windows, the plan
// requests with their progress and answer, and the coverage map.
#include <gtest/gtest.h>

#include <QUrl>

#include "PultaroApp/services/mobilityplan/MobilityPlanTitles.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanService.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "platform/defaults/Defaults.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/planmanager/FakeModemUssd.h"

namespace {

using pn::MobilityPlanRequest;

QString key(const QString& k) { return k; }

TEST(MobilityPlanTitles, OnlyTheZonesTitleTakesTheRequestAndSendEndings) {
    const struct {
        const char* title;
        pn::MobilityPlanTitles titles;
    } cases[] = {
        {"Pultaro - Zonas WiFi de Ostrada",
         {"Pultaro - Zonas WiFi de Ostrada", "Pultaro - Requesting Password", "Pultaro - Sendind Message"}},
        {"Pultaro Norvane Latam - Mobility Plan",
         {"Pultaro Norvane Latam - Mobility Plan", "Pultaro Norvane Latam - Mobility Plan",
          "Pultaro Norvane Latam - Mobility Plan"}},
        {"Zonas WiFi de Ostrada", {"Zonas WiFi de Ostrada", "Zonas WiFi de Ostrada", "Zonas WiFi de Ostrada"}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::mobilityPlanTitles(QString::fromUtf8(c.title)), c.titles) << c.title;
}

TEST(PNMobilityPlanService, APressShowsTheWindowWithoutAConnection) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    int shown = 0;
    QStringList madeViews;
    PNMobilityPlanService service({{defaults, key},
                                   QStringLiteral("MX"),
                                   [&] { ++shown; },
                                   [&](const QString& name) -> QObject* {
                                       madeViews << name;
                                       return new QObject();
                                   }},
                                  false, QStringLiteral("Pultaro - Mobility Plan"));
    EXPECT_EQ(service.uid(), QStringLiteral("wifi"));
    EXPECT_FALSE(service.requiresConnection());
    EXPECT_EQ(service.dockImage(), ImageRef{QStringLiteral("wifi-normal")});
    EXPECT_EQ(service.title(), QStringLiteral("Pultaro - Mobility Plan"));
    EXPECT_FALSE(service.installed()) << "the regional default";

    service.run();
    EXPECT_EQ(shown, 1);
    QObject* view = service.preferencesController();
    EXPECT_EQ(service.preferencesController(), view) << "made once";
    EXPECT_EQ(madeViews, QStringList{QStringLiteral("WifiPreferences")});
}

TEST(PNMobilityPlanService, TheSettingsViewBySubzone) {
    const struct {
        const char* subzone;
        const char* view;
    } cases[] = {{"es", "WifiEsPreferences"}, {"ES", "WifiEsPreferences"}, {"mx", "WifiPreferences"},
                 {"", "WifiPreferences"}};
    for (const auto& c : cases)
        EXPECT_EQ(PNMobilityPlanService::preferencesViewName(QString::fromUtf8(c.subzone)), c.view) << c.subzone;
}

class MobilityPlanWindowFixture : public testing::Test {
  protected:
    MobilityPlanWindowFixture() {
        QObject::connect(&controller, &PNMobilityPlanWindowController::planWindowRequested, [this] { ++windows; });
    }
    FakeModemUssd ussd;
    platform::RecordingWorkspace workspace;
    PNMobilityPlanWindowController controller{
        {ussd, workspace, key, QStringLiteral("https://cobertura.example.com/mx/wifi"), {}}};
    int windows = 0;
};

TEST_F(MobilityPlanWindowFixture, ARequestRunsWithItsProgressThenShowsTheAnswer) {
    const struct {
        void (PNMobilityPlanWindowController::*press)();
        MobilityPlanRequest request;
    } buttons[] = {{&PNMobilityPlanWindowController::requestSessionKey, MobilityPlanRequest::SessionKey},
                   {&PNMobilityPlanWindowController::activateSession, MobilityPlanRequest::ActivateSession},
                   {&PNMobilityPlanWindowController::requestSessionStatus, MobilityPlanRequest::SessionStatus}};
    for (const auto& b : buttons) {
        (controller.*b.press)();
        EXPECT_TRUE(controller.requestRunning());
        EXPECT_FALSE(controller.requestsEnabled()) << "one request at a time";
        ussd.answerPlan(QStringLiteral("Clave: 4711"));
        EXPECT_FALSE(controller.requestRunning());
        EXPECT_TRUE(controller.responseWindowShown());
        EXPECT_EQ(controller.responseText(), QStringLiteral("Clave: 4711"));
        controller.closeResponseWindow();
        EXPECT_FALSE(controller.responseWindowShown());
        EXPECT_TRUE(controller.requestsEnabled());
    }
    EXPECT_EQ(ussd.planRequests, (std::vector<MobilityPlanRequest>{MobilityPlanRequest::SessionKey,
                                                                   MobilityPlanRequest::ActivateSession,
                                                                   MobilityPlanRequest::SessionStatus}));
}

TEST_F(MobilityPlanWindowFixture, AnEmptyAnswerShowsTheBadResponseText) {
    controller.requestSessionStatus();
    ussd.answerPlan(QString());
    EXPECT_EQ(controller.responseText(), QStringLiteral("error.ussd.bad.response"));
    EXPECT_TRUE(controller.responseWindowShown());
}

TEST_F(MobilityPlanWindowFixture, WithoutAModemTheRequestsDoNothing) {
    ussd.modem = false;
    EXPECT_FALSE(controller.requestsEnabled());
    controller.requestSessionKey();
    EXPECT_FALSE(controller.requestRunning());
    EXPECT_TRUE(ussd.planRequests.empty());
    EXPECT_FALSE(controller.responseWindowShown());
}

TEST_F(MobilityPlanWindowFixture, ShowsThePlanWindowUntilThereIsAFinder) {
    controller.showWindow();
    EXPECT_EQ(windows, 1);

    int finders = 0;
    PNMobilityPlanWindowController withFinder({ussd, workspace, key, {}, [&] { ++finders; }});
    QObject::connect(&withFinder, &PNMobilityPlanWindowController::planWindowRequested, [this] { ++windows; });
    withFinder.showWindow();
    EXPECT_EQ(finders, 1);
    EXPECT_EQ(windows, 1) << "the finder carries the requests then";
}

TEST_F(MobilityPlanWindowFixture, TheCoverageMapOpensThroughTheDesktop) {
    EXPECT_TRUE(controller.showCoverageMap());
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://cobertura.example.com/mx/wifi"))});

    workspace.setOpenSucceeds(false);
    EXPECT_FALSE(controller.showCoverageMap()) << "a desktop that cannot open it";

    PNMobilityPlanWindowController noMap({ussd, workspace, key, {}, {}});
    EXPECT_FALSE(noMap.hasCoverageMap());
    EXPECT_FALSE(noMap.showCoverageMap());
    EXPECT_EQ(workspace.openedUrls().size(), 2);
}

}  // namespace
