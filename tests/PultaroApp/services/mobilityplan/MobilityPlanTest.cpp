// The "wifi" service and the mobility plan window's logic: the press opens
// the window without connecting, the titles of the three windows, the plan
// requests with their progress and answer (or none: the time-out and the
// cancel), and the coverage map.
#include <gtest/gtest.h>

#include <QUrl>

#include "PultaroApp/services/mobilityplan/MobilityPlanTitles.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanService.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/planmanager/FakeModemUssd.h"

namespace {

using pn::MobilityPlanRequest;

// Runs PNMobilityPlanWindowController and PNMobilityPlanService on fakes, with no window on
// screen. A test presses a button by calling the controller, gives the modem's answer through
// ussd.answerPlan or moves the fake scheduler to the time-out, and then reads the controller's
// state. The fakes keep what went out: the plan requests, the addresses opened and the failure
// messages. key hands back its argument, so an expected text such as "error.ussd.bad.response" is
// the lookup key itself.
QString key(const QString& k) { return k; }

// Three titles come back for one: the zones title with the "Pultaro - " prefix gets its own
// request and send titles. The same zones text without the prefix, another title or an empty one
// is repeated for all three windows.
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

// The two lambdas take the place of the interface: one counts how often the window is asked for,
// the other notes the name of each settings view it is told to make.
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
    // The in-memory defaults hold nothing yet, so the answer is the false given to the
    // constructor.
    EXPECT_FALSE(service.installed()) << "the regional default";

    service.run();
    EXPECT_EQ(shown, 1);
    // The view is made on the first call and kept. A second call to the maker would return another
    // pointer and put a second name in madeViews.
    QObject* view = service.preferencesController();
    EXPECT_EQ(service.preferencesController(), view) << "made once";
    EXPECT_EQ(madeViews, QStringList{QStringLiteral("WifiPreferences")});
}

// The subzone is compared without regard to case, so "es" and "ES" give the same view; "mx" and an
// empty subzone fall back to WifiPreferences.
TEST(PNMobilityPlanService, TheSettingsViewBySubzone) {
    const struct {
        const char* subzone;
        const char* view;
    } cases[] = {{"es", "WifiEsPreferences"}, {"ES", "WifiEsPreferences"}, {"mx", "WifiPreferences"},
                 {"", "WifiPreferences"}};
    for (const auto& c : cases)
        EXPECT_EQ(PNMobilityPlanService::preferencesViewName(QString::fromUtf8(c.subzone)), c.view) << c.subzone;
}

// The controller is built from the fakes, so they are declared before it and outlive it. Its sixth
// argument, the finder callback, is empty here, which makes showWindow emit planWindowRequested.
class MobilityPlanWindowFixture : public testing::Test {
  protected:
    // The body runs after all members are initialised, so the lambda may use windows although it
    // is declared after the controller.
    MobilityPlanWindowFixture() {
        QObject::connect(&controller, &PNMobilityPlanWindowController::planWindowRequested, [this] { ++windows; });
    }
    platform::FakeScheduler scheduler;
    FakeModemUssd ussd;
    platform::RecordingWorkspace workspace;
    QStringList failures;
    PNMobilityPlanWindowController controller{{scheduler,
                                               ussd,
                                               workspace,
                                               key,
                                               QStringLiteral("https://cobertura.example.com/mx/wifi"),
                                               {},
                                               [this](const QString& message) { failures << message; }}};
    int windows = 0;
};

// One controller goes through all three buttons, so state left over from one request would show in
// the next round.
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
        // The answer is handled within this call: the state is read straight after it, with no
        // step of the scheduler between.
        ussd.answerPlan(QStringLiteral("Clave: 4711"));
        EXPECT_FALSE(controller.requestRunning());
        EXPECT_TRUE(controller.responseWindowShown());
        EXPECT_EQ(controller.responseText(), QStringLiteral("Clave: 4711"));
        // The window must be closed here, or the next round's check that an answer opens it would
        // pass on the old one.
        controller.closeResponseWindow();
        EXPECT_FALSE(controller.responseWindowShown());
        EXPECT_TRUE(controller.requestsEnabled());
    }
    // Each press reached the modem once and in order; a swapped or repeated request would change
    // this list.
    EXPECT_EQ(ussd.planRequests, (std::vector<MobilityPlanRequest>{MobilityPlanRequest::SessionKey,
                                                                   MobilityPlanRequest::ActivateSession,
                                                                   MobilityPlanRequest::SessionStatus}));
}

// An empty answer still opens the answer window, with an error text in place of the missing one,
// so the user sees that the request has ended.
TEST_F(MobilityPlanWindowFixture, AnEmptyAnswerShowsTheBadResponseText) {
    controller.requestSessionStatus();
    ussd.answerPlan(QString());
    EXPECT_EQ(controller.responseText(), QStringLiteral("error.ussd.bad.response"));
    EXPECT_TRUE(controller.responseWindowShown());
}

TEST_F(MobilityPlanWindowFixture, AnAnswerThatNeverComesEndsAsAnEmptyOneAndALateOneIsDropped) {
    controller.requestSessionKey();
    // Stops one unit of platform::Duration short of the time-out; the next advance adds that unit,
    // so the request has to end exactly at kAnswerTimeout.
    scheduler.advance(PNMobilityPlanWindowController::kAnswerTimeout - platform::Duration(1));
    EXPECT_TRUE(controller.requestRunning()) << "not yet";
    scheduler.advance(platform::Duration(1));
    EXPECT_FALSE(controller.requestRunning());
    EXPECT_TRUE(controller.requestsEnabled());
    EXPECT_TRUE(controller.responseWindowShown());
    EXPECT_EQ(controller.responseText(), QStringLiteral("error.ussd.bad.response"));

    // Closed first, so that a late answer wrongly taken would be seen opening the window again.
    controller.closeResponseWindow();
    ussd.answerPlan(QStringLiteral("Clave: 4711"));
    EXPECT_FALSE(controller.responseWindowShown()) << "the answer after the time-out";
    EXPECT_EQ(controller.responseText(), QStringLiteral("error.ussd.bad.response"));
}

// Cancelling does not take the request back from the modem, which still owes an answer. With two
// requests sent and the first cancelled, the first answer ("Quedan 45 min") belongs to the
// cancelled one and the second ("Quedan 44 min") is shown.
TEST_F(MobilityPlanWindowFixture, ACancelledRequestsAnswerIsDroppedAndTheNextOneIsShown) {
    controller.requestSessionStatus();
    controller.cancelRequest();
    EXPECT_FALSE(controller.requestRunning());
    EXPECT_TRUE(controller.requestsEnabled());
    EXPECT_FALSE(controller.responseWindowShown());
    // A time-out left behind could fire during the next request and end it too early.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no time-out left for it";

    controller.requestSessionStatus();
    ussd.answerPlan(QStringLiteral("Quedan 45 min"));  // the cancelled one's
    // The dropped answer must not end the newer request either, or its own answer would find
    // nothing waiting.
    EXPECT_TRUE(controller.requestRunning());
    EXPECT_FALSE(controller.responseWindowShown());
    ussd.answerPlan(QStringLiteral("Quedan 44 min"));
    EXPECT_EQ(controller.responseText(), QStringLiteral("Quedan 44 min"));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "an answer ends its time-out";
}

TEST_F(MobilityPlanWindowFixture, WithoutAModemTheRequestsDoNothing) {
    // The modem goes away after the controller is built, so requestsEnabled has to ask for it at
    // each call and not remember an earlier reply.
    ussd.modem = false;
    EXPECT_FALSE(controller.requestsEnabled());
    controller.requestSessionKey();
    EXPECT_FALSE(controller.requestRunning());
    // The request method checks for the modem itself and does not rely on a disabled button;
    // nothing is sent or kept for later.
    EXPECT_TRUE(ussd.planRequests.empty());
    EXPECT_FALSE(controller.responseWindowShown());
}

TEST_F(MobilityPlanWindowFixture, ShowsThePlanWindowUntilThereIsAFinder) {
    controller.showWindow();
    EXPECT_EQ(windows, 1);

    int finders = 0;
    // Here the map address is empty and the sixth argument is a finder callback, which showWindow
    // calls in place of emitting the signal.
    PNMobilityPlanWindowController withFinder({scheduler, ussd, workspace, key, {}, [&] { ++finders; }});
    // Both controllers feed the same counter, so a signal from this one would raise windows from 1
    // to 2.
    QObject::connect(&withFinder, &PNMobilityPlanWindowController::planWindowRequested, [this] { ++windows; });
    withFinder.showWindow();
    EXPECT_EQ(finders, 1);
    EXPECT_EQ(windows, 1) << "the finder carries the requests then";
}

TEST_F(MobilityPlanWindowFixture, TheCoverageMapOpensThroughTheDesktop) {
    EXPECT_TRUE(controller.showCoverageMap());
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://cobertura.example.com/mx/wifi"))});
    EXPECT_TRUE(failures.isEmpty());

    // The workspace still records an address it fails to open, which matters for the count at the
    // end.
    workspace.setOpenSucceeds(false);
    EXPECT_FALSE(controller.showCoverageMap()) << "a desktop that cannot open it";
    EXPECT_EQ(failures, QStringList{QStringLiteral("mobilityplan.coverage.map.error")}) << "the user is told";

    // With no address the map is refused before the desktop is asked.
    PNMobilityPlanWindowController noMap({scheduler, ussd, workspace, key, {}, {}});
    EXPECT_FALSE(noMap.hasCoverageMap());
    EXPECT_FALSE(noMap.showCoverageMap());
    // One address opened and one that failed make two; the controller without a map adds none.
    EXPECT_EQ(workspace.openedUrls().size(), 2);
}

TEST_F(MobilityPlanWindowFixture, OnlyAWebAddressOfTheMapIsOpened) {
    const struct {
        const char* address;
        const char* opened;  // null: refused, and the user told
    } cases[] = {
        {" cobertura.example.com/ wifi", "http://cobertura.example.com/wifi"},
        {"HTTPS://cobertura.example.com/wifi", "https://cobertura.example.com/wifi"},
        {"file:///etc/passwd", nullptr},
        {"ftp://cobertura.example.com/wifi", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http://", nullptr},
    };
    for (const auto& c : cases) {
        // A new desktop and message list for each case, so that the lists compared below hold this
        // case's entries alone.
        platform::RecordingWorkspace desktop;
        QStringList told;
        PNMobilityPlanWindowController map({scheduler,
                                            ussd,
                                            desktop,
                                            key,
                                            QString::fromUtf8(c.address),
                                            {},
                                            [&told](const QString& message) { told << message; }});
        EXPECT_EQ(map.showCoverageMap(), c.opened != nullptr) << c.address;
        if (c.opened) {
            EXPECT_EQ(desktop.openedUrls(), QList<QUrl>{QUrl(QString::fromUtf8(c.opened))}) << c.address;
            EXPECT_TRUE(told.isEmpty()) << c.address;
        } else {
            EXPECT_TRUE(desktop.openedUrls().isEmpty()) << c.address;
            // A refused address gives the same message as a desktop that cannot open one.
            EXPECT_EQ(told, QStringList{QStringLiteral("mobilityplan.coverage.map.error")}) << c.address;
        }
    }
}

}  // namespace
