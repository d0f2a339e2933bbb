// The plan manager's walk through the tariff menu: what it asks the modem,
// what it shows, and how it stays usable when an answer is empty, unreadable
// or never comes.
#include <gtest/gtest.h>

#include <QPointer>

#include "PultaroApp/services/planmanager/KVPlanManagerController.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tests/PultaroApp/services/planmanager/FakeModemUssd.h"

namespace {

using Page = KVPlanManagerController::Page;

// Keeps each alert as "title | message | button" and answers true at once, with no dialog on
// screen.
class RecordingAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        alerts << title + " | " + message + " | " + button;
        // Runs after the alert is recorded, so the record stands even when the callback destroys
        // the controller that raised it.
        if (whileShown) whileShown();
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    QStringList alerts;
    // What happens during the alert's own event loop.
    std::function<void()> whileShown;
};

// Drives the controller with nothing real behind it: a code leaves when the scheduler runs, and an
// answer arrives when the test calls ussd.answer(). Texts come back as their keys, so the tests
// compare keys. The controller is declared after the scheduler, modem and alerts it is given, and
// so is destroyed before them.
class PlanManagerFixture : public testing::Test {
  public:  // the fault cases' lambdas reach in
    PlanManagerFixture() {
        QObject::connect(&controller, &KVPlanManagerController::closeRequested, [this] { ++closes; });
    }
    // Opens the window and lets the main menu request leave.
    void open() {
        // showWindow() only queues the request; without the scheduler's turn, ussd.codes would
        // stay empty and no handler would be waiting for an answer.
        controller.showWindow();
        scheduler.runPending();
    }

    platform::FakeScheduler scheduler;
    FakeModemUssd ussd;
    RecordingAlerts alerts;
    KVPlanManagerController controller{{scheduler, ussd, &alerts, [](const QString& key) { return key; }}};
    int closes = 0;
};

TEST_F(PlanManagerFixture, OpeningAsksForTheMainMenuOnceAndAClickAsksForTheLinesNumber) {
    controller.showWindow();
    EXPECT_EQ(controller.page(), Page::Waiting);
    EXPECT_TRUE(ussd.codes.isEmpty()) << "the code leaves on the next turn";
    // Showing again before the queued code has left must not queue another: after the turn, codes
    // holds a single entry.
    controller.showWindow();
    scheduler.runPending();
    EXPECT_EQ(ussd.codes, QStringList{QStringLiteral("*117*1#")});
    EXPECT_TRUE(controller.active());
    EXPECT_TRUE(controller.waitingResponse());

    ussd.answer(QStringLiteral("Planes\r\n1 Saldo\r\n2 Paquetes\r\n12 Roaming"));
    EXPECT_FALSE(controller.waitingResponse());
    EXPECT_EQ(controller.page(), Page::Response);
    EXPECT_TRUE(controller.errorMessage().isEmpty());
    ASSERT_EQ(controller.menu().size(), 4);
    // The heading counts as a line, so index 3 is "12 Roaming". Its link is the whole number 12,
    // not its first digit.
    EXPECT_EQ(controller.menu()[3].link, QStringLiteral("12"));

    controller.linkClicked(*controller.menu()[3].link);
    EXPECT_EQ(controller.page(), Page::Waiting);
    scheduler.runPending();
    EXPECT_EQ(ussd.codes.last(), QStringLiteral("12"));
}

TEST_F(PlanManagerFixture, ReopeningAfterACloseAsksForTheMainMenuAgainAndDropsTheOldAnswer) {
    open();
    controller.windowWillClose();
    EXPECT_FALSE(controller.active());
    EXPECT_FALSE(controller.waitingResponse());
    open();
    EXPECT_EQ(ussd.codes.size(), 2);
    // answer() serves the oldest handler, here the one from before the close. The controller must
    // tell it from the current request and stay on Waiting; the second answer() then reaches the
    // request made on reopening.
    ussd.answer(QStringLiteral("Old menu"));
    EXPECT_EQ(controller.page(), Page::Waiting) << "the answer of the request before closing";
    ussd.answer(QStringLiteral("New menu"));
    EXPECT_EQ(controller.menu().first().text, QStringLiteral("New menu"));
}

TEST_F(PlanManagerFixture, WithoutAModemTheUserIsToldAndTheWindowCloses) {
    ussd.modem = false;
    open();
    EXPECT_EQ(alerts.alerts, QStringList{QStringLiteral("window.prepay.planmanager.node.device.error.title | "
                                                        "window.prepay.planmanager.node.device.error.msg | "
                                                        "button.label.accept")});
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(controller.active());
    EXPECT_FALSE(controller.waitingResponse());

    ussd.modem = true;
    open();
    // One code, not two: the fake returns before recording a code while it has no modem, so only
    // the second opening counts.
    EXPECT_EQ(ussd.codes.size(), 1) << "opening again asks again";
}

TEST_F(PlanManagerFixture, AWindowClosedDuringTheNoModemAlertTakesItsControllerAlong) {
    ussd.modem = false;
    // Allocated on its own because the alert's callback deletes it; the fixture's controller is a
    // member and would be destroyed a second time.
    auto* owned =
        new KVPlanManagerController({scheduler, ussd, &alerts, [](const QString& key) { return key; }});
    QPointer<KVPlanManagerController> alive(owned);
    int closesAsked = 0;
    QObject::connect(owned, &KVPlanManagerController::closeRequested, [&] { ++closesAsked; });
    // The controller dies inside its own call to runModalAlert(). When that returns true, the
    // controller has to notice it is gone before touching a member or emitting closeRequested,
    // which would raise closesAsked.
    alerts.whileShown = [&] { delete owned; };
    owned->showWindow();
    scheduler.runPending();
    EXPECT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(closesAsked, 0) << "nothing is asked of a controller that is gone";
}

TEST_F(PlanManagerFixture, TheTimeOutMessageSaysHowLongItWaited) {
    KVPlanManagerController worded({scheduler, ussd, &alerts, [](const QString& key) {
                                        // Only this text carries the %@ placeholder, which the
                                        // controller replaces with its time-out in seconds, giving
                                        // 30 in the message below.
                                        return key == QLatin1String("planmanager.error.timeout")
                                                   ? QStringLiteral("No answer within %@ seconds.")
                                                   : key;
                                    }});
    worded.showWindow();
    scheduler.runPending();
    scheduler.advance(KVPlanManagerController::kAnswerTimeout);
    EXPECT_EQ(worded.errorMessage(), QStringLiteral("No answer within 30 seconds."));
}

TEST_F(PlanManagerFixture, FaultyAnswersShowAnErrorAndTheMainMenuCanBeAskedAgain) {
    using Reply = pn::UssdReply;
    // Each row brings about one fault in an open request and names the error key it must show. The
    // first five answer through the fake modem; the last lets the scheduler's clock run out
    // instead.
    const struct {
        const char* name;
        std::function<void(PlanManagerFixture&)> fault;
        QString error;
    } cases[] = {
        {"no text", [](PlanManagerFixture& f) { f.ussd.answer(std::nullopt); }, "planmanager.error.empty"},
        {"blank text", [](PlanManagerFixture& f) { f.ussd.answer(QStringLiteral("  ")); }, "planmanager.error.empty"},
        {"undecodable", [](PlanManagerFixture& f) { f.ussd.answer(Reply::failed(Reply::Outcome::Undecodable)); },
         "planmanager.error.garbled"},
        // A refused code and an answer the modem never heard are not an empty answer.
        {"refused", [](PlanManagerFixture& f) { f.ussd.answer(Reply::failed(Reply::Outcome::Refused)); },
         "planmanager.error.refused"},
        {"no answer at the modem", [](PlanManagerFixture& f) { f.ussd.answer(Reply::failed(Reply::Outcome::NoAnswer)); },
         "planmanager.error.no.answer"},
        {"never answered",
         [](PlanManagerFixture& f) {
             // Stops one tick short of the limit, then adds that tick, so the time-out is held to
             // the exact value: neither earlier nor later.
             f.scheduler.advance(KVPlanManagerController::kAnswerTimeout - platform::Duration(1));
             EXPECT_EQ(f.controller.page(), Page::Waiting) << "not yet";
             f.scheduler.advance(platform::Duration(1));
         },
         "planmanager.error.timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly opened window.
        controller.windowWillClose();
        // Handlers left by the case before would be served first by answer(), and the fault would
        // then hit a request the controller has already dropped.
        ussd.pending.clear();
        open();
        c.fault(*this);
        EXPECT_EQ(controller.page(), Page::Response);
        EXPECT_EQ(controller.errorMessage(), c.error);
        EXPECT_TRUE(controller.menu().isEmpty());
        EXPECT_FALSE(controller.waitingResponse());

        controller.requestMainMenu();
        scheduler.runPending();
        EXPECT_EQ(ussd.codes.last(), QStringLiteral("*117*1#"));
        // answer() takes the oldest handler, so all but the newest are removed. After the time-out
        // case two are waiting, and the first goes; after the other cases there is one, and
        // nothing is erased.
        ussd.pending.erase(ussd.pending.begin(), ussd.pending.end() - 1);  // a timed-out request's stays
        ussd.answer(QStringLiteral("Planes\n1 Saldo"));
        EXPECT_TRUE(controller.errorMessage().isEmpty());
        EXPECT_EQ(controller.menu().size(), 2);
    }
}

TEST_F(PlanManagerFixture, AnAnswerAfterTheTimeOutIsDropped) {
    open();
    scheduler.advance(KVPlanManagerController::kAnswerTimeout);
    // The fake still holds the handler after the time-out, so this late answer does reach the
    // controller, which must keep its error and leave the menu empty.
    ussd.answer(QStringLiteral("Planes\n1 Saldo"));
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.timeout"));
    EXPECT_TRUE(controller.menu().isEmpty());
}

TEST_F(PlanManagerFixture, ACodeTheModemRefusesShowsAnError) {
    // hasModem() stays true while sendUSSD() returns false, so this takes the path of a failed
    // send, not the one that alerts and closes the window.
    ussd.refuses = true;
    open();
    EXPECT_EQ(controller.page(), Page::Response);
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("planmanager.error.not.sent"));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no time-out waits for a request never sent";
}

}  // namespace
