// The expenses window's controller over a real accounting model, and the
// window over it: what it shows for each kind of SIM and limit, the reset,
// the billing-day sheet, the speed graph, connections coming and going
// (a Wi-Fi link ending under a running modem, a modem pulled out with the
// window open) and where its buttons lead.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "PultaroApp/expenses/ExpensesWindowRig.h"
#include "PultaroApp/expenses/ui/BillingDaySheet.h"
#include "PultaroApp/expenses/ui/KVExpensesWindow.h"
#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "fakes/FakePreferences.h"
#include "platform/workspace/RecordingWorkspace.h"

using namespace expenseswindowtest;
using namespace std::chrono_literals;

namespace {

// Drives the controller, and in some tests the window over it, through a Rig: a test builds the
// services with make(), connects the scripted modem, moves traffic on virtual time and then reads
// the displayed texts. Nothing can be read before make(), because it creates the accounting and
// the controller. The Rig's default lookup returns the key itself, so many expectations are text
// keys and not wording. Tests that need another region or regional document build their own Rig,
// since both are fixed at construction.
void ensureApplication() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static and not locals of an ordinary call. The application itself is created once and left
    // alive for the tests that follow.
    static int argc = 1;
    static char name[] = "expenses_window_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// Counts how often a notification is posted while the action runs. The handler writes to the local
// count by reference, so the observer must be removed before the function returns, and a post that
// comes later is not counted.
int posted(Rig& rig, const QString& name, const std::function<void()>& action) {
    int count = 0;
    const auto id = rig.model.notifications.addObserver(nullptr, name, {},
                                                        [&count](const platform::Notification&) { ++count; });
    action();
    rig.model.notifications.removeObserver(id);
    return count;
}

}  // namespace

// Each test gets a new Rig with the modem plugged in but without a controller. The test calls
// rig.make() itself, so that it can adjust the services first; controller() and manager()
// dereference null pointers until then.
class ExpensesWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // This sets the clock of the fixture's Rig only. A Rig built inside a test starts with its own
    // clock and has to be set separately if its dates matter.
    void SetUp() override { rig.model.setNow(2011, 5, 20, 9); }
    KVPNExpensesController& controller() { return *rig.controller; }
    KVExpensesManager& manager() { return rig.accounting->manager(); }

    Rig rig;
};

TEST_F(ExpensesWindowTest, DisplayOfEachKindOfSimAndLimit) {
    struct Case {
        const char* name;
        bool sim;
        bool alertOn;
        double limit;  // < 0: the SIM's default
        bool roaming;
        const char* limitText;
        const char* restText;
        double level;
    };
    // The rows with a SIM each receive 150 MB. At a limit of 1000 that leaves 850 and level 1, but
    // in roaming the same traffic goes to the roaming total and leaves the national limit whole,
    // at level 0. An alert that is off and a limit of zero both end in the no-limit text.
    const Case cases[] = {
        {"no SIM", false, true, -1, false, "1000 MB", "1000 MB", 0},
        {"alert on", true, true, 1000, false, "1000 MB", "850 MB", 1},
        {"alert off", true, false, 1000, false, "expenses.nolimit.text", "expenses.nolimit.text", 0},
        {"zero limit", true, true, 0, false, "expenses.nolimit.text", "expenses.nolimit.text", 0},
        {"roaming", true, true, 1000, true, "1000 MB", "1000 MB", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig local;
        local.model.setNow(2011, 5, 20, 9);
        local.make();
        KVExpensesManager& model = local.accounting->manager();
        if (!c.sim) {
            // Only the presence flag changes; the modem object stays in place, so the controller
            // has to go by the flag.
            local.model.devices.present = false;
            local.controller->calculateViewElements();
            EXPECT_EQ(local.controller->summary(), "expenses.viewelement.nosiminserted");
            EXPECT_EQ(local.controller->totalTrafficPeriod(), "0 Bytes");
        } else {
            local.controller->calculateViewElements();
            // The four thresholds get the same state, so that a row means the alert is wholly on
            // or wholly off.
            for (int level : {50, 75, 90, 100}) model.changeRelativeCheckBox(false, level, c.alertOn);
            // A negative value means that the SIM's default is left alone. Zero is passed on as a
            // real amount, which the zero-limit row depends on.
            if (c.limit >= 0) model.changeAmountNormalNoTranslation(c.limit);
            local.connect(c.roaming);
            local.traffic(150);
            // The session is ended before the figures are read, so they come from a finished
            // connection. The live traffic test below covers a running one.
            local.disconnect();
            local.controller->calculateViewElements();
            EXPECT_EQ(local.controller->totalTrafficPeriod(), c.roaming ? "0 Bytes" : "150 MB");
            EXPECT_EQ(local.controller->totalTrafficPeriodRoaming(), c.roaming ? "150 MB" : "0 Bytes");
            EXPECT_TRUE(local.controller->summary().startsWith("expenses.summarystring.text.format"));
        }
        EXPECT_EQ(local.controller->currentTrafficLimit(), c.limitText);
        EXPECT_EQ(local.controller->resttotalTrafficPeriod(), c.restText);
        EXPECT_EQ(local.controller->levelIndicator(), c.level);
    }
}

TEST_F(ExpensesWindowTest, NoSimWithoutActiveRegionalAlarmShowsNoLimit) {
    std::string body = expensestest::trafficBody();
    for (const char* level : {"100", "90", "75", "50"}) {
        const std::string on = std::string("level=\"") + level + "\" active=\"1\"";
        const std::string off = std::string("level=\"") + level + "\" active=\"0\"";
        // The search starts again from the beginning after each replacement. It ends because the
        // inactive text does not contain the active one, so every pass leaves one match fewer.
        for (std::size_t at = body.find(on); at != std::string::npos; at = body.find(on)) body.replace(at, on.size(), off);
    }
    // The changed document has to go in here, as the model takes it at construction. Without a SIM
    // the limit shown then follows the document's alarms, and the billing day cannot be changed.
    Rig local(body);
    local.make();
    local.model.devices.present = false;
    local.controller->calculateViewElements();
    EXPECT_EQ(local.controller->currentTrafficLimit(), "expenses.nolimit.text");
    EXPECT_TRUE(local.controller->cantchangebillingday());
}

TEST_F(ExpensesWindowTest, LiveTrafficRefreshesFiguresAndSms) {
    rig.make();
    controller().calculateViewElements();
    rig.connect();
    // No recalculation is asked for after this, so the total below shows that the controller
    // follows the running session by itself. The Rig takes the 1024 bytes it sends off the
    // received ones, which makes both directions together exactly 100 MB.
    rig.traffic(100);
    EXPECT_EQ(controller().totalTrafficPeriod(), "100 MB") << "the running connection counts";
    EXPECT_NEAR(controller().getTotalTrafficAmount(), 100, 0.01);
    // One message sent comes with two notifications, but the count must rise by one only. It goes
    // to the local figure because the connection is not roaming.
    rig.model.notifications.post(SMSPDUSentNotification);
    rig.model.notifications.post(NotificationSMSModified);
    EXPECT_EQ(controller().sessionTotalsmssent(), 1);
    EXPECT_EQ(controller().sessionTotalsmssentlocal(), 1);
}

TEST_F(ExpensesWindowTest, ResetAsksFirstAndOnlyConfirmationZeroesTheRunningSession) {
    rig.make();
    controller().calculateViewElements();
    rig.connect();
    rig.traffic(40);
    ASSERT_EQ(controller().totalTrafficPeriod(), "40 MB");

    // The answer is the index of the button in the list: 0 is cancel and 1 confirms. Moving the
    // buttons would turn the meaning of both answers round.
    rig.questions.answer = 0;
    // Cancelling must not post the reset notification either, or its observers would act on a
    // reset that did not happen.
    EXPECT_EQ(posted(rig, KVHistoryDidResetNotification, [&] { controller().resetHistory(); }), 0);
    ASSERT_EQ(rig.questions.asked.size(), 1u);
    EXPECT_EQ(rig.questions.lastButtons,
              QStringList({"ca.cancelar", "alert.reset.history.confirmation.title.confirm"}));
    EXPECT_EQ(controller().totalTrafficPeriod(), "40 MB") << "cancel changes nothing";

    rig.questions.answer = 1;
    EXPECT_EQ(posted(rig, KVHistoryDidResetNotification, [&] { controller().resetHistory(); }), 1);
    EXPECT_EQ(controller().totalTrafficPeriod(), "0 Bytes");
    EXPECT_EQ(controller().sessionTotalsmssent(), 0);

    // The interface counters keep rising through the reset, so the session needs a new starting
    // point: 40 MB before and 5 MB after must read 5, not 45.
    rig.traffic(5);
    EXPECT_EQ(controller().totalTrafficPeriod(), "5 MB") << "the running connection counts from zero";
    // Ending the session checks the same rule for the finished connection, whose total must not
    // bring the earlier 40 MB back.
    rig.disconnect();
    controller().calculateViewElements();
    EXPECT_EQ(controller().totalTrafficPeriod(), "5 MB") << "what came before the reset stays out";
}

TEST_F(ExpensesWindowTest, ResetInRoamingZeroesTheRunningRoamingSession) {
    rig.make();
    controller().calculateViewElements();
    rig.connect(true);
    rig.traffic(30);
    controller().calculateViewElements();
    ASSERT_EQ(controller().totalTrafficPeriodRoaming(), "30 MB");
    rig.questions.answer = 1;
    // Roaming traffic is kept apart from national traffic, so the reset has to cover it as well.
    // Of the 30 MB before and the 2 MB after, only the 2 remain once the session has ended.
    controller().resetHistory();
    EXPECT_EQ(controller().totalTrafficPeriodRoaming(), "0 Bytes");
    rig.traffic(2);
    rig.disconnect();
    controller().calculateViewElements();
    EXPECT_EQ(controller().totalTrafficPeriodRoaming(), "2 MB");
}

TEST_F(ExpensesWindowTest, SpeedGraphPadsOnFirstTickAndFollowsTheLink) {
    rig.make();
    controller().calculateViewElements();
    // The link is raised directly and not through connect(), which would already let a second
    // pass. The four seconds then go by in one step.
    rig.modem->setLink(true);
    // The session ran for a while before the window followed it.
    rig.model.scheduler.advance(4s);
    EXPECT_TRUE(controller().isTimerRunning());
    // The seconds before the first tick are filled in as zero samples, so at least four points are
    // expected and not just the ticks seen.
    EXPECT_GE(controller().speedHistory().input().size(), 4);
    // An empty graph has a fixed top of 64; otherwise the top is the peak plus one. A history of
    // zeros therefore gives 1, and the peak of 1024 below gives 1025.
    EXPECT_EQ(controller().speedGraphMaximum(), controller().speedHistory().isEmpty() ? 64 : 1);
    // An eighth of a megabyte is 131072 bytes, or 1048576 bits, which is 1024 kbit in one second.
    // The sent amount is passed on purpose: left at zero, the Rig would take 1024 bytes off the
    // received ones and the speed would be 1016.
    rig.traffic(1.0 / 8.0, 0.001);  // 1024 kbit/s received during one second
    EXPECT_EQ(controller().maxSessionInputSpeedInKilobitsString(), "1.0 Mbits/s");
    EXPECT_EQ(controller().speedHistory().input().back().y(), 1024);
    EXPECT_EQ(controller().speedGraphMaximum(), 1025);
    EXPECT_EQ(controller().speedGraphTickLabel(0, true, "0"), "5");
    // The fraction is cut off and not rounded, so 256.7 reads 256.
    EXPECT_EQ(controller().speedGraphTickLabel(1, false, "256.7"), "256");
    // 320 more seconds exceed the 300 the history holds, so the oldest samples have to drop out.
    for (int i = 0; i < 320; ++i) rig.second();
    EXPECT_EQ(controller().speedHistory().input().size(), 300);
    rig.disconnect();
    EXPECT_FALSE(controller().isTimerRunning());
    EXPECT_TRUE(controller().speedHistory().isEmpty());
    EXPECT_EQ(controller().speedGraphMaximum(), 64);
}

TEST_F(ExpensesWindowTest, WifiDisconnectWhileModemStaysUpKeepsTheGraph) {
    rig.make();
    rig.connect();
    rig.traffic(1);
    const auto points = controller().speedHistory().input().size();
    ASSERT_GT(points, 0);
    // The same notification serves every technology, and only its object and its key tell Wi-Fi
    // from the modem. If the controller took it for the modem's, the timer would stop and the
    // graph would be cleared during a running session.
    rig.model.notifications.post(PNNetworkControllerDisconnectedNotification, KVWIFITechnology,
                                 {{KVTechnologyDisconnectedKey, KVWIFITechnology}});
    EXPECT_TRUE(controller().isTimerRunning());
    // One more second must add a point, which shows that sampling really goes on and that the
    // timer is not merely marked as running.
    rig.second();
    EXPECT_GT(controller().speedHistory().input().size(), points);
    rig.disconnect();
    EXPECT_FALSE(controller().isTimerRunning());
    EXPECT_TRUE(controller().speedHistory().isEmpty());
}

TEST_F(ExpensesWindowTest, OneObservationPerSessionAndUnplugWithTheWindowOpenIsSafe) {
    rig.make();
    // The window takes the controller by reference. As a local it is destroyed before the
    // fixture's Rig, and so before the controller.
    KVExpensesWindow window(*rig.controller, rig.accounting->history(), rig.model.defaults);
    window.showWindow();
    rig.connect();
    rig.model.notifications.post(PNNetworkControllerConnectedNotification, KVWWANTechnology);
    EXPECT_EQ(controller().observedSessionCount(), 1) << "a second connect adds no second observation";
    rig.traffic(2);

    // The session is the modem's child and is deleted with it. The controller must drop its
    // observation at that moment, or it would hold on to a session that no longer exists.
    rig.unplug();
    EXPECT_EQ(controller().observedSessionCount(), 0);
    rig.model.scheduler.advance(3s);  // the window's timer ticks with no device
    // The disconnect is announced only after the modem and its session are gone, so its handler
    // cannot rely on either of them.
    rig.model.notifications.post(PNNetworkControllerDisconnectedNotification, KVWWANTechnology,
                                 {{KVTechnologyDisconnectedKey, KVWWANTechnology}});
    rig.model.scheduler.advance(5s);
    EXPECT_FALSE(controller().isTimerRunning());
    window.showWindow();
    EXPECT_EQ(controller().totalTrafficPeriod(), "2 MB") << "the remembered SIM's figures";

    // This is a new modem with a new session object. The count of one shows that the controller
    // follows the new session and has kept nothing of the old one.
    rig.plugModem();
    rig.connect();
    EXPECT_EQ(controller().observedSessionCount(), 1);
}

TEST_F(ExpensesWindowTest, AlertSettingsChangedBeforeTheWindowLoadsReMarkPassedThresholds) {
    rig.make();
    rig.connect();
    // With a limit of 100 MB, the 60 MB that follow pass the 50 percent threshold but not the 75
    // percent one.
    manager().changeAmountNormalNoTranslation(100);
    rig.traffic(60);
    KVUsageAlerts& alerts = rig.accounting->alerts();
    // This wipes the record of thresholds already announced, so the mark checked below can only
    // come from the change of settings.
    alerts.clearOnlyLimitAdvice();
    // No window exists and calculateViewElements has not been called, so the controller must react
    // to the notification from its construction on. One change of settings leads to exactly one
    // post of the traffic alert notification.
    EXPECT_EQ(posted(rig, kNotificationTrafficAlertChanged,
                     [&] { rig.model.notifications.post(kNotificationAlertsModified); }),
              1);
    EXPECT_TRUE(alerts.isNotifiedRelativeLimitAt(50)) << "passed: it does not fire again";
    EXPECT_FALSE(alerts.isNotifiedRelativeLimitAt(75));
    EXPECT_EQ(controller().currentTrafficLimit(), "100 MB");
}

TEST_F(ExpensesWindowTest, SpanishBillingDaySheetSavesTheChosenDay) {
    Rig spain(expensestest::trafficBody(), "dax", "es");
    spain.model.setNow(2011, 5, 20, 9);
    spain.make();
    KVExpensesWindow window(*spain.controller, spain.accounting->history(), spain.model.defaults);
    window.showWindow();
    window.setCustomBillingDay();
    QComboBox* days = window.billingDaySheet()->billingDayPopUp();
    ASSERT_EQ(days->count(), 4);
    // The choices are 1, 10, 18 and 24, so index 3 stands for the 24th.
    days->setCurrentIndex(3);
    static_cast<QPushButton*>(window.outlet("saveBillingDayButton"))->click();
    // The chosen day is stored under two keys, and both must hold the same value. The manager and
    // the selected index have to agree with them.
    EXPECT_EQ(spain.model.defaults.string("billing_day").value_or(""), "24");
    EXPECT_EQ(spain.model.defaults.string("billing_dayUK").value_or(""), "24");
    EXPECT_EQ(spain.accounting->manager().loadBillingDay().billingdayString, "24");
    EXPECT_EQ(spain.controller->entero_selected_tag(), 3);

    // Index 9 lies outside the four choices, so the fallback day 18 is saved and the earlier 24 is
    // replaced.
    spain.controller->savesetCustomBillingDay(9);
    EXPECT_EQ(spain.model.defaults.string("billing_day").value_or(""), "18");
}

TEST_F(ExpensesWindowTest, LegalNoteEndsTheDayBeforeAndLinksTheSelfCareSite) {
    struct Case {
        std::string day;
        std::string site;
        QString text;
        QString url;
        std::size_t opened;
    };
    // The last day is the billing day minus one, so 18 gives 17, and day 1 wraps to 31. The third
    // address is still kept in the note; it is openSelfCare that declines to open it.
    const Case cases[] = {
        {"1", "https://example.com/care", "expenses.billing.period.information.format 1-31",
         "https://example.com/care", 1},
        {"10", "", "expenses.billing.period.information.format 10-9", "", 0},
        {"18", "javascript:alert(1)", "expenses.billing.period.information.format 18-17", "javascript:alert(1)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // An empty site leaves the whole element out of the document, so that row tests a missing
        // entry and not an empty one.
        const std::string site = c.site.empty() ? "" : "<client-info><selfcare-url>" + c.site + "</selfcare-url></client-info>";
        Rig local(expensestest::trafficBody("custom", c.day) + site);
        std::vector<QString> opened;
        local.make([&opened](KVPNExpensesController::Services& s) {
            // The Rig's default lookup has no placeholders. This one adds two, so that the first
            // and the last day become visible in the text.
            s.localize = [](const QString& key) { return key + " %@-%@"; };
            s.openUrl = [&opened](const QString& url) { opened.push_back(url); };
        });
        local.controller->calculateViewElements();
        local.controller->rebuildLegalNote();
        EXPECT_EQ(local.controller->legalNote().text, c.text);
        EXPECT_EQ(local.controller->legalNote().url, c.url);
        local.controller->openSelfCare();
        EXPECT_EQ(opened.size(), c.opened) << "only a web address is opened";
    }
}

TEST_F(ExpensesWindowTest, ButtonsLeadToThePreferencesPanes) {
    CallRecorder calls;
    FakePreferencesWindow preferences(calls);
    rig.make([&preferences](KVPNExpensesController::Services& s) { s.preferences = &preferences; });
    struct Case {
        void (KVPNExpensesController::*action)();
        std::vector<std::string> expected;
    };
    // The order inside each list counts: the pane is chosen first and the window shown after it.
    // The last button selects a tab by numbers, where the others use an identifier.
    const Case cases[] = {
        {&KVPNExpensesController::changeDataLimit,
         {"prefs.selectPreferencesWithIdentifier PNAlerts", "prefs.showWindow"}},
        {&KVPNExpensesController::gotoSettings,
         {"prefs.selectPreferencesWithIdentifier PNPrefMain", "prefs.showWindow"}},
        {&KVPNExpensesController::gotoSettingsDevice,
         {"prefs.selectPreferencesWithIdentifier preferences.device", "prefs.showWindow"}},
        {&KVPNExpensesController::gotoMyDetails, {"prefs.selectTab 0 0", "prefs.showWindow"}},
    };
    for (const Case& c : cases) {
        // The recorder is shared by all rows, so it is emptied to let each row see only its own
        // calls.
        calls.clear();
        (controller().*c.action)();
        EXPECT_EQ(calls.calls(), c.expected);
    }
    // Without an adjusting function, make() leaves the preferences service unset, and the buttons
    // must still return normally.
    Rig without;
    without.make();
    without.controller->changeDataLimit();  // nothing to show: only logged
    without.controller->gotoSettings();
}

// The help button opens the shipped expenses page; without the help folder
// nothing opens.
TEST_F(ExpensesWindowTest, HelpOpensTheExpensesPage) {
    for (const bool named : {true, false}) {
        Rig local;
        platform::RecordingWorkspace workspace;
        local.make([&workspace, named](KVPNExpensesController::Services& s) {
            // PN_SOURCE_DIR is joined to the path at compile time, so the test reads the help page
            // from the source tree, which must be present where it runs.
            s.resourcesFolder = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
            s.localize = [named](const QString& key) {
                // The help folder's name comes from the localised texts. An empty answer stands
                // for a region without such a folder.
                return key == "file.window.help" ? (named ? QStringLiteral("help") : QString()) : key;
            };
            s.workspace = &workspace;
        });
        local.controller->showHelp();
        if (!named) {
            EXPECT_TRUE(workspace.openedUrls().empty());
            continue;
        }
        ASSERT_EQ(workspace.openedUrls().size(), 1);
        // Only the scheme and the end of the address are compared, because the part between them
        // depends on where the source tree lies.
        const QString opened = workspace.openedUrls()[0].toString();
        EXPECT_TRUE(opened.startsWith(QStringLiteral("file:///"))) << opened.toStdString();
        EXPECT_TRUE(opened.endsWith(QStringLiteral("/help/kova_065.htm"))) << opened.toStdString();
    }
}

TEST_F(ExpensesWindowTest, WindowShowsTheFiguresUnderTheirOutletNames) {
    rig.make();
    KVExpensesWindow window(*rig.controller, rig.accounting->history(), rig.model.defaults);
    // The window is opened before the traffic flows, so the label checked below must have been
    // updated while it was already on screen.
    window.showWindow();
    rig.connect();
    rig.traffic(150);
    // Widgets are looked up by these names at run time, so renaming one shows up here and not in
    // the compiler.
    for (const char* name : {"summary", "tabs", "totalTraffic", "totalTrafficRoamming", "currentTrafficLimit",
                             "resttotalTrafficPeriod", "smsSent", "smsSentRoaming", "levelIndicator", "legalNote",
                             "graphView", "historyGraphView", "historyText", "changeBillingDayButton",
                             "resetHistoryButton", "changeDataLimitButton", "es_help_button", "es_settings_button",
                             "changeBillingDayPanel", "billingDayPopUp"})
        EXPECT_NE(window.outlet(name), nullptr) << name;
    // The cast is unchecked, so the widget under this name has to remain a QLabel.
    EXPECT_EQ(static_cast<QLabel*>(window.outlet("totalTraffic"))->text(), "150 MB");
    auto* tabs = static_cast<QTabWidget*>(window.outlet("tabs"));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(1)->objectName(), "historyTab") << "the history is the second tab";
}

TEST_F(ExpensesWindowTest, TheWindowDressesForItsRegion) {
    using Tab = KVPNExpensesController::FiguresTab;
    struct Case {
        const char* zone;
        const char* subzone;
        const char* alerts;
        bool traditional;
        const char* sms;
        const char* historyName;
        Tab tab;
        int width;
        bool resetShown;
        const char* legalNote;
        const char* billingButton;
    };
    // The first two rows differ only in the regional alerts flag, which changes the figures tab
    // and nothing else here. The "gb" row stands apart with its session figures, a width of 530
    // and no reset button, even though its alerts flag is on. The last two rows share its
    // traditional banner but keep the alerts tab and the full width.
    const Case cases[] = {
        {"latam", "mx", "1", false, "Norvane", "window.historic.label.local.norvane.traffic", Tab::Alerts, 700, true,
         "expenses.billing.period.information.format", "expenses.button.title.billing.day"},
        {"latam", "mx", "0", false, "Norvane", "window.historic.label.local.norvane.traffic", Tab::NoAlerts, 700, true,
         "expenses.billing.period.information.format", "expenses.button.title.billing.day"},
        {"kyrauk", "gb", "1", true, "Kyra", "window.historic.label.local.traffic.uk", Tab::Session, 530, false,
         "expenses.billing.period.information.format.uk", "expenses.button.title.billing.day"},
        {"rovidu", "de", "1", true, "kyra", "window.historic.label.local.traffic.de", Tab::Alerts, 700, true,
         "expenses.billing.period.information.format.de", "expenses.button.title.billing.day.de"},
        {"zodazo", "cz", "1", true, "Kyra", "window.historic.label.local.traffic", Tab::Alerts, 700, true,
         "expenses.billing.period.information.format", "expenses.button.title.billing.day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subzone) + " alerts " + c.alerts);
        Rig local(expensestest::trafficBody("custom", "10", c.alerts), c.zone, c.subzone);
        local.model.setNow(2011, 5, 20, 9);
        local.make();
        KVPNExpensesController& shown = *local.controller;
        KVExpensesWindow window(shown, local.accounting->history(), local.model.defaults);
        window.showWindow();
        EXPECT_EQ(shown.usesTraditionalBanner(), c.traditional);
        // isVisibleTo asks whether the widget would be seen if the window were shown, so it
        // reflects the widget's own hidden state. The two banners must be opposites: exactly one
        // is there in each region.
        EXPECT_EQ(window.outlet("traditionalBanner")->isVisibleTo(&window), c.traditional);
        EXPECT_EQ(window.outlet("daxlatamBanner")->isVisibleTo(&window), !c.traditional);
        EXPECT_EQ(shown.logo(), !c.traditional) << "the logo goes with the operator's banner";
        EXPECT_EQ(shown.localSMSSent(), c.sms);
        EXPECT_EQ(local.accounting->history().getNameTraffic(), c.historyName);
        EXPECT_EQ(shown.figuresTab(), c.tab);
        EXPECT_EQ(window.width(), c.width);
        EXPECT_EQ(window.outlet("resetHistoryButton")->isVisibleTo(&window), c.resetShown);
        // Where the reset button is hidden, its tooltip is expected to be that of an empty text,
        // so no leftover wording remains on it.
        EXPECT_EQ(window.outlet("resetHistoryButton")->toolTip(),
                  pn::plainHtml(c.resetShown ? "expenses.reset.button.tooltip" : ""));
        EXPECT_EQ(window.outlet("totalTraffic")->toolTip(),
                  pn::plainHtml(c.tab == Tab::Session ? "expenses.session.tooltip" : ""));
        EXPECT_EQ(window.outlet("currentTrafficLimit")->isVisibleTo(&window), c.tab == Tab::Alerts)
            << "the limit only where the region offers alerts";
        EXPECT_EQ(window.outlet("changeDataLimitButton")->isVisibleTo(&window), c.tab == Tab::Alerts);
        EXPECT_TRUE(shown.legalNote().text.startsWith(c.legalNote)) << shown.legalNote().text.toStdString();
        EXPECT_EQ(static_cast<QPushButton*>(window.outlet("changeBillingDayButton"))->text(), c.billingButton);
        for (const char* help : {"logoImageHelpView", "es_help_button"})
            EXPECT_EQ(window.outlet(help)->toolTip(), pn::plainHtml("dock.window.help.tooltip2")) << help;
        for (const char* settings : {"logoImageSettingsView", "es_settings_button"})
            EXPECT_EQ(window.outlet(settings)->toolTip(), pn::plainHtml("dock.window.settings.tooltip2"))
                << settings;
        EXPECT_EQ(window.outlet("es_help_button")->isVisibleTo(&window), !c.traditional);
        // This help view stays in every region, while the help button above goes away with the
        // traditional banner.
        EXPECT_EQ(window.outlet("logoImageHelpView")->isVisibleTo(&window), true);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(ExpensesWindowTest, PrepaidSimsOpenTheOperatorsPageInsteadOfTheWindow) {
    struct Case {
        const char* name;
        const char* zone;
        const char* subzone;
        std::string prepayUrl;  // the regional document's pay-and-go page
        bool prepaid;           // the last SIM was prepaid (United Kingdom)
        bool payAndGo;          // the user's pay-and-go setting (German zones)
        std::string number;     // the stored mobile broadband number
        QString opened;         // empty: nothing opened
        bool shown;
    };
    // The number is percent-encoded before it joins the address: in "07700 900&1" the space
    // becomes %20 and the ampersand %26, which would otherwise start a new parameter. Without a
    // number the whole query is left out. A prepaid SIM whose page is not a web address opens
    // neither the page nor the window.
    const Case cases[] = {
        {"uk prepaid with its number", "kyrauk", "gb", "", true, false, "07700 900&1",
         "https://uk.example.com/topup?DMPN=07700%20900%261", false},
        {"uk prepaid without a number", "kyrauk", "gb", "", true, false, "", "https://uk.example.com/topup", false},
        {"uk contract", "kyrauk", "gb", "", false, false, "07700900123", "", true},
        {"german pay-and-go", "rovidu", "de", "https://de.example.com/aufladen", false, true, "",
         "https://de.example.com/aufladen", false},
        {"german pay-and-go with no web page", "rovidu", "de", "file:///etc/passwd", false, true, "", "", false},
        {"german contract", "rovidu", "de", "https://de.example.com/aufladen", false, false, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prepay = c.prepayUrl.empty() ? "" : "<prepay><url>" + c.prepayUrl + "</url></prepay>";
        Rig local(expensestest::trafficBody() + prepay, c.zone, c.subzone);
        local.model.setNow(2011, 5, 20, 9);
        std::vector<QString> opened;
        local.make([&opened](KVPNExpensesController::Services& s) {
            s.localize = [](const QString& key) {
                return key == "kyrauk.prepaid.url" ? QStringLiteral("https://uk.example.com/topup") : key;
            };
            s.openUrl = [&opened](const QString& url) { opened.push_back(url); };
        });
        local.controller->calculateViewElements();  // the SIM's record is current
        // These settings are written after the controller was built and had calculated its
        // figures, so the choice between page and window has to be made from the stored values
        // when the window is asked to show.
        local.model.defaults.set("ultimaIMSIRegistradoisPrePay", c.prepaid);
        local.model.defaults.set("billing_is_pay_and_go", c.payAndGo);
        if (!c.number.empty()) local.model.defaults.set("billing_mobile_broadband_number", c.number);
        KVExpensesWindow window(*local.controller, local.accounting->history(), local.model.defaults);
        // A call to show the window may leave it hidden: for a prepaid SIM the page takes its
        // place.
        window.showWindow();
        EXPECT_EQ(window.isVisible(), c.shown);
        // This has to be an ASSERT, as front() below is meaningful only when the expected number
        // of pages was opened.
        ASSERT_EQ(opened.size(), c.opened.isEmpty() ? 0u : 1u);
        if (!opened.empty()) {
            EXPECT_EQ(opened.front(), c.opened);
        }
    }
}
