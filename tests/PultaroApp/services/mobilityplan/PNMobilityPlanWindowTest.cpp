// The mobility plan's windows as the user sees them: the requests disabled
// without a modem, the progress panel while one runs (with its Cancel, and
// modal to the plan window alone), the answer window, and the service's press
// opening the hotspot finder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "PultaroApp/services/contracts/KVService.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/mobilityplan/ui/MobilityPlanServiceMaker.h"
#include "PultaroApp/services/mobilityplan/ui/PNMobilityPlanWindow.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/planmanager/FakeModemUssd.h"

namespace {

// Clicks the real widgets of PNMobilityPlanWindow, with its controller running on a fake modem,
// scheduler and workspace. The suite makes the QApplication, SetUp builds the window and shows it
// through the controller, and each test then clicks, answers or lets time pass before it looks at
// the widgets. key returns its argument, so untranslated keys appear as texts. The last test
// leaves the fixture's window aside and finds the service's own among the top-level widgets.
QString key(const QString& k) { return k; }

// The window is held by pointer because no widget may be made before the application exists. It is
// declared last, so it is destroyed before the controller it was built on.
class MobilityPlanWindowTest : public testing::Test {
  protected:
    // Qt keeps references to argc and argv for the application's whole life, so they are static.
    // An application that already exists is used as it is, since a process can have only one.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "mobility_plan_window_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        // An application made elsewhere in the process may be a plain QCoreApplication, under
        // which widgets cannot be created; the test is then skipped before any is made.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        // Set before the window is built. The titles of the progress panel and the answer window
        // are derived from this one.
        controller.setTitle(QStringLiteral("Pultaro - Zonas WiFi de Ostrada"));
        window = std::make_unique<PNMobilityPlanWindow>(controller, key);
        controller.showWindow();
    }
    // True only when all three are enabled. A false result would not show that all are disabled,
    // so the test without a modem looks at each button by itself.
    bool requestButtonsEnabled() const {
        return window->sessionKeyButton()->isEnabled() && window->activateButton()->isEnabled() &&
               window->statusButton()->isEnabled();
    }

    platform::FakeScheduler scheduler;
    FakeModemUssd ussd;
    platform::RecordingWorkspace workspace;
    PNMobilityPlanWindowController controller{
        {scheduler, ussd, workspace, key, QStringLiteral("https://example.com/wifi"), {}}};
    std::unique_ptr<PNMobilityPlanWindow> window;
};

TEST_F(MobilityPlanWindowTest, ARequestShowsItsProgressThenItsAnswer) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pultaro - Zonas WiFi de Ostrada"));
    EXPECT_EQ(window->progressPanel()->windowTitle(), QStringLiteral("Pultaro - Requesting Password"));
    EXPECT_EQ(window->responseWindow()->windowTitle(), QStringLiteral("Pultaro - Sendind Message"));
    EXPECT_TRUE(requestButtonsEnabled());
    // isHidden tells whether the label itself was hidden, whatever the state of its parent window.
    EXPECT_TRUE(window->noModemLabel()->isHidden());

    window->sessionKeyButton()->click();
    EXPECT_TRUE(window->progressPanel()->isVisible());
    EXPECT_FALSE(window->statusButton()->isEnabled());
    ussd.answerPlan(QStringLiteral("Clave: 4711"));
    EXPECT_FALSE(window->progressPanel()->isVisible());
    EXPECT_TRUE(window->responseWindow()->isVisible());
    EXPECT_EQ(window->responseField()->text(), QStringLiteral("Clave: 4711"));

    // Takes the first push button found in the answer window, which has to be the one that closes
    // it; another button added there could be picked instead.
    window->responseWindow()->findChild<QPushButton*>()->click();
    EXPECT_FALSE(window->responseWindow()->isVisible());
    EXPECT_TRUE(requestButtonsEnabled());

    window->statusButton()->click();
    ussd.answerPlan(QString());
    EXPECT_EQ(window->responseField()->text(), QStringLiteral("error.ussd.bad.response"));
}

// Goes through three ways out of a running request: the Cancel button, rejecting the dialog and
// the time-out. Each must leave the request buttons enabled for the next.
TEST_F(MobilityPlanWindowTest, TheProgressPanelHoldsOnlyThePlanWindowAndCanBeLeft) {
    window->activateButton()->click();
    ASSERT_TRUE(window->progressPanel()->isVisible());
    // A window-modal dialog blocks its parent and the windows above that, so the parent is checked
    // as well; the program's other windows stay usable.
    EXPECT_EQ(window->progressPanel()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(window->progressPanel()->parentWidget(), window.get());

    window->cancelButton()->click();
    EXPECT_FALSE(window->progressPanel()->isVisible());
    EXPECT_TRUE(requestButtonsEnabled());
    EXPECT_FALSE(window->responseWindow()->isVisible());

    window->statusButton()->click();
    // Closing the panel has to cancel the request in the controller too. If it only hid the panel,
    // the request would go on unseen and keep the buttons disabled.
    window->progressPanel()->reject();  // Escape, or its close box
    EXPECT_FALSE(controller.requestRunning());
    EXPECT_TRUE(requestButtonsEnabled());

    window->sessionKeyButton()->click();
    scheduler.advance(PNMobilityPlanWindowController::kAnswerTimeout);
    EXPECT_FALSE(window->progressPanel()->isVisible()) << "a modem that never answers";
    EXPECT_TRUE(window->responseWindow()->isVisible());
    EXPECT_EQ(window->responseField()->text(), QStringLiteral("error.ussd.bad.response"));
    window->responseWindow()->findChild<QPushButton*>()->click();
    EXPECT_TRUE(requestButtonsEnabled());
}

TEST_F(MobilityPlanWindowTest, WithoutAModemTheRequestsAreDisabled) {
    // The flag is only set on the fake; showing the window again is what brings the buttons and
    // the label up to date.
    ussd.modem = false;
    controller.showWindow();
    EXPECT_FALSE(window->sessionKeyButton()->isEnabled());
    EXPECT_FALSE(window->activateButton()->isEnabled());
    EXPECT_FALSE(window->statusButton()->isEnabled());
    EXPECT_FALSE(window->noModemLabel()->isHidden());
    EXPECT_FALSE(window->coverageMapButton()->isHidden()) << "the map needs no modem";

    window->coverageMapButton()->click();
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/wifi"))});
}

// Builds the service as the program would, through makeMobilityPlanService, with no hotspots and
// no map address.
TEST_F(MobilityPlanWindowTest, TheServicesPressOpensTheHotspotFinderEvenWithoutHotspots) {
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter notifications(scheduler);
    std::shared_ptr<KVService> service = pn::makeMobilityPlanService(
        {defaults, notifications, scheduler, workspace, key, [] { return nullptr; }, QStringLiteral("mx"), QString(), {},
         QStringLiteral("latam"), QStringLiteral("Pultaro"), QString(), nullptr},
        true, QStringLiteral("Pultaro - Mobility Plan"));
    // Looks the window up by object name and title. The title is an untranslated key that begins
    // with the "Pultaro" and "latam" passed above.
    const auto finderWindow = [] {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (shown->objectName() == QLatin1String("window") &&
                shown->windowTitle() == QLatin1String("Pultarolatam.wifi.hotspots.title.coverage.list"))
                return shown;
        }
        // The cast gives both returns the type QWidget*, which the lambda needs for its return
        // type to be deduced.
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_EQ(finderWindow(), nullptr) << "made on the first press";
    service->run();
    QWidget* shown = finderWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
    // Page 1 of the result stack is the one shown when a search finds nothing.
    EXPECT_EQ(shown->findChild<QStackedWidget*>(QStringLiteral("hotspotsResult"))->currentIndex(), 1)
        << "an empty finder finds nothing";
    EXPECT_FALSE(shown->findChild<QPushButton*>(QStringLiteral("requestSessionKeyButton"))->isEnabled())
        << "no modem";
    EXPECT_TRUE(shown->findChild<QLabel*>(QStringLiteral("webNote"))->isHidden()) << "no map without its address";

    QObject* view = service->preferencesController();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("WifiPreferences"));
}

}  // namespace
