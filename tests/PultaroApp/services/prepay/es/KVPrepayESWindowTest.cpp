// The Spanish pay-and-go window: its links, the query's progress and alerts
// as the user sees them, hiding on a switch to postpay, and its service.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "PultaroApp/preferences/KVPreferencesNotifications.h"
#include "PultaroApp/services/prepay/es/OwnNumberModem.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESWindowController.h"
#include "PultaroApp/services/prepay/es/ui/OwnNumberQueryPanel.h"
#include "PultaroApp/services/prepay/es/ui/PrepayESServiceMaker.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/sms/SMSNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using Readiness = pn::OwnNumberModem::Readiness;

// Takes every text and sends it nowhere. An answer exists only if the test posts the notification
// for it, and readiness_ is set by the test before the button is pressed.
class SceneModem final : public pn::OwnNumberModem {
  public:
    Readiness readiness() const override { return readiness_; }
    bool sendText(const QString&, const QString&) override { return true; }
    Readiness readiness_ = Readiness::Ready;
};

// Keeps each alert as "title | message | button" in the order shown, so a comparison of the list
// also finds an alert too many.
class RecordingAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button, const QString&) override {
        shown << title + " | " + message + " | " + button;
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    QStringList shown;
};

// The order of the members matters: the query is built from the scheduler, the center, the
// defaults and the modem above it, and the window from the query, so each must exist before its
// user and be destroyed after it.
struct WindowBench {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    SceneModem modem;
    platform::RecordingWorkspace workspace;
    RecordingAlerts alerts;
    pn::OwnNumberQuery query{{scheduler, center, defaults, modem}};
    KVPrepayESWindowController window{
        {query, center, [](const QString& key) { return key; }, &workspace, &alerts, {}}};
};

class PrepayESWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QApplication keeps referring to argc and argv, so they are static. It is not deleted and
        // serves all the tests of this suite until the process ends.
        static int argc = 1;
        static char name[] = "prepay_es_window_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        // Widgets need a QApplication. If another suite in the same process has already made a
        // plain QCoreApplication, a second application cannot be created beside it, so these tests
        // are skipped.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }
};

TEST_F(PrepayESWindow, TheLinksOpenTheOperatorsPages) {
    WindowBench bench;
    ASSERT_EQ(bench.window.links().size(), 3);
    for (QLabel* link : bench.window.links()) {
        // The address is what stands between the first and the second quotation mark of the
        // label's text: from <a href="X"> it takes X. Emitting the signal by hand then stands in
        // for a click on the link.
        const QString url = link->text().section(u'"', 1, 1);
        emit link->linkActivated(url);
    }
    // The order is part of the check: balance, top-up, bundles, as links() returns them.
    EXPECT_EQ(bench.workspace.openedUrls(),
              (QList<QUrl>{QUrl(KVPrepayESWindowController::kBalanceUrl), QUrl(KVPrepayESWindowController::kTopUpUrl),
                           QUrl(KVPrepayESWindowController::kBundlesUrl)}));
}

TEST_F(PrepayESWindow, TheQueryShowsItsProgressAndTheAlertOfEachEnding) {
    struct Case {
        const char* name;
        Readiness readiness;
        std::optional<bool> answer;  // none: the operator stays silent
        QStringList alerts;
    };
    const QString failed = "error.invalid.response.cz.title | window.general.preferences.querying.number.error | OK";
    const Case cases[] = {
        {"answered", Readiness::Ready, true, {}},
        // An answer that is no number is said as such, not as a message that could not be sent.
        {"a wrong answer", Readiness::Ready, false,
         {"window.general.preferences.number.unrecognised.title | "
          "window.general.preferences.number.unrecognised.msg | OK"}},
        {"no answer", Readiness::Ready, std::nullopt, {failed}},
        {"radio off", Readiness::RadioOff, std::nullopt,
         {"error.invalid.response.cz.title | window.prepay.es.query.radio.off | OK"}},
        {"no SIM", Readiness::NoSim, std::nullopt, {"error.sim.failure.title | error.sim.failure.msg | OK"}},
        {"no modem", Readiness::NoModem, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        WindowBench bench;
        // Set before the click, because the modem's state decides whether the query starts at all.
        bench.modem.readiness_ = c.readiness;
        bench.window.showPrepayServiceWindow();
        bench.window.queryButton()->click();
        // Only a ready modem starts a query. In the other cases the button stays enabled and the
        // panel hidden right after the click.
        const bool asking = c.readiness == Readiness::Ready;
        EXPECT_EQ(bench.window.queryButton()->isEnabled(), !asking) << c.name;
        EXPECT_EQ(bench.window.queryingPanel()->isVisible(), asking) << c.name;

        // Posts the notification that ends a query, with whether the number was accepted. Without
        // an answer nothing is posted, and the query is left to its time-outs.
        if (c.answer) bench.center.post(kKOVAEndQueryingNumber, {}, {{kOwnNumberAcceptedKey, *c.answer}});
        // Two time-outs cover both attempts of a query, so the silent case comes to its end here.
        // In the answered cases the same wait shows that no further alert follows.
        bench.scheduler.advance(2 * pn::OwnNumberQuery::kAttemptTimeout);
        EXPECT_EQ(bench.alerts.shown, c.alerts) << c.name;
        EXPECT_TRUE(bench.window.queryButton()->isEnabled()) << c.name;
        EXPECT_FALSE(bench.window.queryingPanel()->isVisible()) << c.name;
    }
}

// The General pane shows the same query: both buttons wait for it, and only
// the panel whose button started it tells how it ended.
TEST_F(PrepayESWindow, TheQueryIsSharedAndOnlyItsStarterAlerts) {
    const QString failed = "error.invalid.response.cz.title | window.general.preferences.querying.number.error | OK";
    for (const bool windowStarts : {true, false}) {
        WindowBench bench;
        // The button is a child of `pane` and both are on the stack, so the pane is declared
        // first: the button is then destroyed before its parent, which would otherwise try to
        // delete it.
        QWidget pane;
        QPushButton paneButton(&pane);
        RecordingAlerts paneAlerts;
        pn::OwnNumberQueryPanel panePanel(bench.query, paneButton, {}, &paneAlerts, &pane);
        // Each round swaps the roles, so both the window and the pane are tested as the one that
        // starts the query and as the one that merely waits.
        QPushButton* starter = windowStarts ? bench.window.queryButton() : &paneButton;
        QPushButton* other = windowStarts ? &paneButton : bench.window.queryButton();

        starter->click();
        EXPECT_FALSE(bench.window.queryButton()->isEnabled()) << windowStarts;
        EXPECT_FALSE(paneButton.isEnabled()) << windowStarts;
        other->click();  // disabled: nothing
        // One time-out after the first click the second attempt is running. The click on the other
        // button in between neither counted as an attempt nor started the time again.
        bench.scheduler.advance(pn::OwnNumberQuery::kAttemptTimeout);
        EXPECT_EQ(bench.query.attempt(), 2) << windowStarts << ": the first attempt's time-out kept its time";
        // The second time-out ends the query: there is no third attempt, both buttons are free
        // again, and the starter alone has an alert.
        bench.scheduler.advance(pn::OwnNumberQuery::kAttemptTimeout);

        EXPECT_FALSE(bench.query.isAsking()) << windowStarts;
        EXPECT_TRUE(bench.window.queryButton()->isEnabled()) << windowStarts;
        EXPECT_TRUE(paneButton.isEnabled()) << windowStarts;
        EXPECT_EQ(bench.alerts.shown, windowStarts ? QStringList{failed} : QStringList{}) << windowStarts;
        EXPECT_EQ(paneAlerts.shown, windowStarts ? QStringList{} : QStringList{failed}) << windowStarts;

        // The next query is the other panel's.
        other->click();
        // The lists are not emptied in between, so two alerts in all, with one of them in the
        // other panel's list, show that the first starter was not told about this query.
        bench.scheduler.advance(2 * pn::OwnNumberQuery::kAttemptTimeout);
        EXPECT_EQ(bench.alerts.shown.size() + paneAlerts.shown.size(), 2) << windowStarts;
        EXPECT_EQ((windowStarts ? paneAlerts : bench.alerts).shown, QStringList{failed}) << windowStarts;
    }
}

TEST_F(PrepayESWindow, SwitchingToPostpayHidesItAndBackToPrepayDoesNotShowIt) {
    WindowBench bench;
    bench.window.showPrepayServiceWindow();
    // The value says whether the SIM is prepaid: false hides an open window, while true leaves a
    // hidden one as it is.
    bench.center.post(KVchangeExpensesButtonPrepayPostpay, QVariant(false));
    EXPECT_FALSE(bench.window.isVisible());
    bench.center.post(KVchangeExpensesButtonPrepayPostpay, QVariant(true));
    EXPECT_FALSE(bench.window.isVisible());
}

// The service of the service list: a press shows the window the dock's item
// opens; its settings view is made on the first request and kept.
TEST_F(PrepayESWindow, TheServiceShowsTheWindowAndKeepsItsSettingsView) {
    WindowBench bench;
    // Only the service's name has a translation here, so "Recargas" below proves that the name
    // went through the localizer; other keys come back unchanged.
    const auto localize = [](const QString& key) {
        return key == QStringLiteral("service.prepay.name") ? QStringLiteral("Recargas") : key;
    };
    std::shared_ptr<KVService> service = pn::makePrepayESService({bench.defaults, localize}, bench.window, true);
    EXPECT_EQ(service->uid(), QStringLiteral("prepay"));
    EXPECT_EQ(service->name(), QStringLiteral("Recargas"));
    EXPECT_EQ(service->dockImage().name, QStringLiteral("prepay"));
    EXPECT_TRUE(service->installed());

    // run() has to show the very window that was handed to the service, not one of its own.
    service->run();
    EXPECT_TRUE(bench.window.isVisible());

    // The first call makes the settings object. The last line asks again and must get the same
    // pointer, so a caller can hold on to it without a second one appearing.
    QObject* settings = service->preferencesController();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->objectName(), QStringLiteral("PrepayESPreferences"));
    EXPECT_EQ(service->preferencesController(), settings);
}

}  // namespace
