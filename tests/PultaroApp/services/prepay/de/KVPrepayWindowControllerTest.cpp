// The top-up window's logic for both members: the modem check before every
// action, the balance and top-up codes and their answers, refused vouchers and
// codes, one request at a time with its time-out, the Tarvo field and SMS,
// and the top-up page after its probe.
#include <gtest/gtest.h>

#include <QUrl>

#include "PultaroApp/services/prepay/de/KVPrepayWindowController.h"
#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLog.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/prepay/de/FakePrepayModem.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using pn::prepay::KVPrepayWindowController;
using Member = KVPrepayWindowController::Member;
using PageState = KVPrepayWindowController::PageState;

// Keeps each alert as one string, "title | message | button", so a test compares the whole list at
// once, which also catches an alert too many or in the wrong order. The last argument is not
// recorded.
class TopUpAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        alerts << title + " | " + message + " | " + button;
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    QStringList alerts;
};

// Keeps the addresses asked for and the latest outcome callback, and answers when the test calls
// finish(). A second probe() replaces the callback of the first, and cancel() drops it, so that a
// finish() after it does nothing.
class ScriptedProbe final : public pn::prepay::PageProbe {
  public:
    void probe(const QUrl& url, Outcome outcome) override {
        urls << url;
        pending = std::move(outcome);
    }
    void cancel() override { pending = nullptr; }
    void finish(const std::optional<QString>& failure) {
        // The callback is taken out and the field cleared before the call, so a probe started from
        // inside the callback keeps its own outcome instead of having it wiped afterwards.
        Outcome outcome = std::move(pending);
        pending = nullptr;
        if (outcome) outcome(failure);
    }
    QList<QUrl> urls;
    Outcome pending;
};

// The controller is the last member because its constructor calls services(), which hands out the
// fakes declared above it: they have to be built before it and destroyed after it. The plan
// manager's callback holds `this`, so a window must stay where it was built.
struct TopUpWindow {
    explicit TopUpWindow(Member member = Member::De) : controller(member, services()) {
        controller.setTopUpUrl(QStringLiteral("https://aufladen.example.de/"));
    }
    // The localizer returns its key, so the expected texts in these tests are localization keys,
    // and only the modem's or the probe's own words appear as plain text.
    KVPrepayWindowController::Services services() {
        return {scheduler,
                modem,
                probe,
                workspace,
                &alerts,
                [](const QString& key) { return key; },
                [this] { ++planManagerShown; }};
    }
    platform::FakeScheduler scheduler;
    FakePrepayModem modem;
    ScriptedProbe probe;
    platform::RecordingWorkspace workspace;
    TopUpAlerts alerts;
    int planManagerShown = 0;
    KVPrepayWindowController controller;
};

// The end of the alert strings expected here: the separator that TopUpAlerts puts before the
// button, then the button's key.
const QString kOk = QStringLiteral(" | button.label.accept");

TEST(PrepayWindow, BalanceAndTopUpSendTheirCodesAndShowTheAnswers) {
    TopUpWindow window;
    window.controller.check();
    EXPECT_TRUE(window.controller.requestRunning());
    EXPECT_EQ(window.controller.progressTitle(), QStringLiteral("window.prepay.de.progress.balance.title"));
    // The answer holds a line break and markup, and both must come through to the alert as they
    // are.
    window.modem.answer(QStringLiteral("Ihr Guthaben: 12,50 EUR\n<b>Danke</b>"));
    EXPECT_FALSE(window.controller.requestRunning());
    EXPECT_EQ(window.alerts.alerts,
              QStringList{"prepay.balance.response.title | Ihr Guthaben: 12,50 EUR\n<b>Danke</b>" + kOk});

    // A top-up's answer goes to responseText(), whereas the balance above was shown in an alert.
    window.controller.setVoucherText(QStringLiteral("1234"));
    window.controller.recharge();
    window.modem.answer(QStringLiteral("Aufladung erfolgreich"));
    EXPECT_EQ(window.controller.responseText(), QStringLiteral("Aufladung erfolgreich"));

    window.controller.setVoucherText(QStringLiteral("0012"));
    window.controller.recharge();
    // An empty optional is an answer without any text. It still ends the request, and the response
    // field shows the message for a bad answer.
    window.modem.answer(std::nullopt);
    EXPECT_EQ(window.controller.responseText(), QStringLiteral("error.ussd.bad.response"));
    // The codes in the order they were sent: the voucher is put between "*103*" and "#", and 0012
    // keeps its zeros, which a conversion to a number would lose.
    EXPECT_EQ(window.modem.codes, (QStringList{"*101#", "*103*1234#", "*103*0012#"}));
}

TEST(PrepayWindow, AnActionNeedsAModemWithItsRadioOnAndItsSim) {
    // Each row breaks one condition and leaves the other two as they should be, so a refusal can
    // be traced to that condition.
    const struct {
        const char* name;
        bool modem, radio, sim;
        const char* detail;  // of the check's alert; the SIM has one of its own
    } modems[] = {
        {"no modem", false, true, true, nullptr},
        {"radio off", true, false, true, nullptr},
        {"no SIM", true, true, false, "window.error.de.prepay.nosim"},
    };
    const struct {
        void (KVPrepayWindowController::*action)();
        const char* detail;
    } actions[] = {
        {&KVPrepayWindowController::check, "window.error.de.prepay.check"},
        {&KVPrepayWindowController::recharge, "window.error.de.prepay.credit"},
        {&KVPrepayWindowController::sendUSSD, "window.error.de.prepay.ussd"},
        {&KVPrepayWindowController::runPlanManager, "window.error.de.prepay.planmanager"},
    };
    // Three modems by four actions make twelve rounds, each with a new window, so the alert list
    // holds what this one action raised and nothing from an earlier round.
    for (const auto& m : modems) {
        for (const auto& a : actions) {
            TopUpWindow window;
            window.modem.modem = m.modem;
            window.modem.radio = m.radio;
            window.modem.sim = m.sim;
            // Both fields hold values that would be accepted, so it is the modem check that stops
            // recharge() and sendUSSD(), not the check of their text.
            window.controller.setVoucherText(QStringLiteral("1234"));
            window.controller.setUssdText(QStringLiteral("*100#"));
            (window.controller.*a.action)();
            // A message of the modem's row wins over that of the action. Without a SIM, check()
            // tells "window.error.de.prepay.nosim"; with the radio off the row has none, and
            // check() tells "window.error.de.prepay.check".
            const QString detail = QString::fromLatin1(m.detail ? m.detail : a.detail);
            EXPECT_EQ(window.alerts.alerts, QStringList{"error.invalid.response.cz.title | " + detail + kOk})
                << m.name << " " << a.detail;
            EXPECT_TRUE(window.modem.codes.isEmpty()) << m.name;
            EXPECT_EQ(window.planManagerShown, 0) << m.name;
            EXPECT_FALSE(window.controller.requestRunning());
        }
    }
}

TEST(PrepayWindow, RefusedVoucherOrCodeNeverReachesTheModem) {
    TopUpWindow window;
    window.controller.setVoucherText(QStringLiteral("12-34"));
    EXPECT_TRUE(window.controller.rechargeEnabled()) << "the zone-de field takes any text";
    window.controller.recharge();
    // The text starts with a complete code, followed by a line break and an AT command. It is
    // refused as a whole, not cut after the "#", as the empty code list below shows.
    window.controller.setUssdText(QStringLiteral("*100#\r\nAT+CFUN=0"));
    window.controller.sendUSSD();
    EXPECT_TRUE(window.modem.codes.isEmpty());
    EXPECT_EQ(window.alerts.alerts,
              (QStringList{"window.prepay.de.voucher.invalid.title | window.prepay.de.voucher.invalid" + kOk,
                           "window.prepay.de.ussd.invalid.title | window.prepay.de.ussd.invalid" + kOk}));

    // The same window sends a proper code after two refusals, so a refused text leaves no request
    // open that would block the next one.
    window.controller.setUssdText(QStringLiteral("*100*2#"));
    window.controller.sendUSSD();
    window.modem.answer(QStringLiteral("Tarif: Classic"));
    EXPECT_EQ(window.modem.codes, QStringList{"*100*2#"});
    EXPECT_EQ(window.alerts.alerts.last(), "window.prepay.de.ussd.response.title | Tarif: Classic" + kOk);
}

TEST(PrepayWindow, OneRequestAtATimeUntilItsAnswerOrTimeOut) {
    TopUpWindow window;
    window.controller.check();
    // While the first request waits, a second check() and the plan manager are ignored without a
    // word: one code was sent, and the list after the time-out holds the time-out's alert alone.
    window.controller.check();
    window.controller.runPlanManager();
    EXPECT_EQ(window.modem.codes, QStringList{"*101#"});
    EXPECT_EQ(window.planManagerShown, 0);

    window.scheduler.advance(KVPrepayWindowController::kAnswerTimeout);
    EXPECT_FALSE(window.controller.requestRunning());
    EXPECT_EQ(window.alerts.alerts,
              QStringList{"prepay.balance.response.title | window.prepay.de.ussd.timeout" + kOk});
    // The time-out ends the request in the controller, but the fake modem still holds its handler.
    // Calling it now plays an answer that arrives after the window gave up. It also takes that
    // handler out of the queue.
    window.modem.answer(QStringLiteral("late"));
    EXPECT_EQ(window.alerts.alerts.size(), 1) << "a late answer is dropped";

    // A top-up that times out tells it twice: in the response field, where its answer would have
    // been, and in an alert. The balance has the alert only, checked above.
    window.controller.setVoucherText(QStringLiteral("5555"));
    window.controller.recharge();
    window.scheduler.advance(KVPrepayWindowController::kAnswerTimeout);
    EXPECT_EQ(window.controller.responseText(), QStringLiteral("window.prepay.de.ussd.timeout"));
    EXPECT_EQ(window.alerts.alerts.last(),
              "window.prepay.de.progress.recharge.title | window.prepay.de.ussd.timeout" + kOk);

    // Here the plan manager opens, though the same call was ignored above: the time-out has freed
    // the window again.
    window.controller.runPlanManager();
    EXPECT_EQ(window.planManagerShown, 1);
}

// Without the operator's own words the window says what happened in the
// zone's words: never a marker of the modem's ("Error") as if the operator
// had written it.
TEST(PrepayWindow, AnAnswerWithoutTheOperatorsWordsSaysWhichInTheZonesWords) {
    using Reply = pn::UssdReply;
    // A missing text and one of blanks and a line break count as the same bad answer. The three
    // failed outcomes each have a message of their own, and the modem's NoAnswer shares its
    // message with the window's own time-out.
    const struct {
        const char* what;
        Reply reply;
        const char* message;
    } cases[] = {
        {"no text", std::nullopt, "error.ussd.bad.response"},
        {"blank text", QStringLiteral(" \n"), "error.ussd.bad.response"},
        {"undecodable", Reply::failed(Reply::Outcome::Undecodable), "window.prepay.de.ussd.unreadable"},
        {"refused code", Reply::failed(Reply::Outcome::Refused), "window.prepay.de.ussd.refused"},
        {"no answer at the modem", Reply::failed(Reply::Outcome::NoAnswer), "window.prepay.de.ussd.timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TopUpWindow window;
        window.controller.check();
        window.modem.answer(c.reply);
        EXPECT_EQ(window.alerts.alerts,
                  QStringList{"prepay.balance.response.title | " + QString::fromLatin1(c.message) + kOk});

        // The same reply is given to a top-up in the same window, to show that the response field
        // uses the same words as the balance alert.
        window.controller.setVoucherText(QStringLiteral("1234"));
        window.controller.recharge();
        window.modem.answer(c.reply);
        EXPECT_EQ(window.controller.responseText(), QString::fromLatin1(c.message));
    }
}

TEST(PrepayWindow, TarvoVoucherFieldAndButton) {
    TopUpWindow window(Member::Tarvo);
    // The field keeps the digits up to the first other character, and at most sixteen of them:
    // "12ab" becomes "12", and the eighteen digits of the last row lose their final two.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"a", ""}, {"0123", "0123"}, {"12ab", "12"}, {"123456789012345678", "1234567890123456"}};
    for (const auto& c : cases) {
        window.controller.setVoucherText(QString::fromLatin1(c.typed));
        EXPECT_EQ(window.controller.voucherText(), QString::fromLatin1(c.kept)) << c.typed;
        // The first character of `kept` is the terminating zero when nothing was kept, so the
        // button is expected to be enabled exactly when the field holds at least one digit.
        EXPECT_EQ(window.controller.rechargeEnabled(), *c.kept != '\0') << c.typed;
    }
    window.controller.setVoucherText(QStringLiteral("0123"));
    window.controller.recharge();
    EXPECT_EQ(window.modem.codes, QStringList{"*103*0123#"});
}

TEST(PrepayWindow, TarvoSmsTopUpShowsItsPanelForItsTime) {
    TopUpWindow window(Member::Tarvo);
    window.controller.sendRechargeSMS();
    // The fake writes the recipient before the text: "Aufladen CM" goes to the number 36642.
    EXPECT_EQ(window.modem.sms, QStringList{"36642: Aufladen CM"});
    EXPECT_TRUE(window.controller.smsPanelShown());
    // Stopping one tick before the end and then going that one tick checks the panel's time from
    // both sides: it must not vanish early, nor stay longer.
    window.scheduler.advance(KVPrepayWindowController::kSmsPanelTime - platform::Duration(1));
    EXPECT_TRUE(window.controller.smsPanelShown());
    window.scheduler.advance(platform::Duration(1));
    EXPECT_FALSE(window.controller.smsPanelShown());
    EXPECT_TRUE(window.alerts.alerts.isEmpty());

    // The same call in a zone-de window does nothing, although its fake modem is registered and
    // would take an SMS.
    TopUpWindow de;
    de.controller.sendRechargeSMS();
    EXPECT_TRUE(de.modem.sms.isEmpty()) << "only Tarvo tops up by SMS";
}

// A top-up SMS that does not leave is never shown as on its way: no panel,
// and an alert says it was not sent.
TEST(PrepayWindow, ATarvoSmsTopUpNotSentIsToldNotShownAsSending) {
    // In the first row the fake would take the SMS, since its sendSMS() does not look at the
    // registration. The empty list therefore shows that the controller asked for the registration
    // before sending. In the second row sendSMS() is refused by the modem itself.
    const struct {
        const char* what;
        bool registered;
        bool smsTaken;
    } cases[] = {{"modem not registered", false, true}, {"SMS not queued", true, false}};
    for (const auto& c : cases) {
        TopUpWindow window(Member::Tarvo);
        window.modem.registered = c.registered;
        window.modem.smsTaken = c.smsTaken;
        window.controller.sendRechargeSMS();
        EXPECT_TRUE(window.modem.sms.isEmpty()) << c.what;
        EXPECT_FALSE(window.controller.smsPanelShown()) << c.what;
        EXPECT_EQ(window.alerts.alerts,
                  QStringList{"window.prepay.de.recharge.error | window.prepay.tarvo.sms.not.sent" + kOk})
            << c.what;
    }
}

TEST(PrepayWindow, TopUpPageOpensOnlyOnceTheProbeLoadedIt) {
    TopUpWindow window;
    // Waking without a network starts no probe, and openTopUpPage() returns false as long as no
    // page is loaded.
    window.controller.awake(false);
    EXPECT_TRUE(window.probe.urls.isEmpty());
    EXPECT_FALSE(window.controller.openTopUpPage());

    // The connection starts the probe that waking left out. Its outcome is held back by
    // ScriptedProbe, which keeps the state at Probing.
    window.controller.networkDidConnect();
    EXPECT_EQ(window.controller.pageState(), PageState::Probing);
    window.controller.orderFrontGuthabenAufladen();
    EXPECT_TRUE(window.workspace.openedUrls().isEmpty()) << "not loaded yet";
    window.probe.finish(std::nullopt);
    EXPECT_EQ(window.controller.pageState(), PageState::Loaded);
    // A request made during the probe is not kept for later: after this second one the workspace
    // has been given the address once, not twice.
    window.controller.orderFrontGuthabenAufladen();
    EXPECT_EQ(window.workspace.openedUrls(),
              QList<QUrl>{QUrl(QStringLiteral("https://aufladen.example.de/"))});

    // Losing the network takes back a page that had already loaded, so opening it needs a new
    // probe.
    window.controller.networkDidDisconnect();
    EXPECT_EQ(window.controller.pageState(), PageState::Placeholder);
    EXPECT_FALSE(window.controller.openTopUpPage());
}

TEST(PrepayWindow, AFailedProbeAlertsOnlyOnZoneDe) {
    for (const Member member : {Member::De, Member::Tarvo}) {
        TopUpWindow window(member);
        // Waking with a network starts the probe at once, so there is an outcome waiting for
        // finish().
        window.controller.awake(true);
        window.probe.finish(QStringLiteral("certificate not trusted"));
        EXPECT_EQ(window.controller.pageState(), PageState::Failed);
        // Both members end in the state Failed. Zone de also shows the probe's own words in an
        // alert, while Tarvo stays silent.
        EXPECT_EQ(window.alerts.alerts,
                  member == Member::De ? QStringList{"download.failed.error | certificate not trusted" + kOk}
                                       : QStringList{});
    }
}

TEST(PrepayWindow, TheTopUpPageIsLoggedWithoutItsQuery) {
    // Loggers are registered for the whole process, so logging is reset here and again at the end;
    // otherwise this recorder would go on receiving the lines of later tests.
    logtest::resetLogging();
    const auto log = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(log);
    TopUpWindow window;
    // Replaces the address set by the window's constructor, and has to come before awake(), which
    // starts the probe with it.
    window.controller.setTopUpUrl(QStringLiteral("https://aufladen.example.de/konto?msisdn=491701234567"));
    window.controller.awake(true);
    window.probe.finish(QStringLiteral("HTTP status 503"));
    // Flushed before counting, so that the two counts below see the line of the failure.
    LCLog::flushLog();
    // The failure is logged once, followed by the address up to its path. The second count makes
    // sure that the number in the query appears in no line at all.
    EXPECT_EQ(log->countContaining("HTTP status 503 https://aufladen.example.de/konto"), 1u);
    EXPECT_EQ(log->countContaining("491701234567"), 0u);
    logtest::resetLogging();
}

TEST(PrepayWindow, AProbeOutcomeAfterDisconnectingIsDropped) {
    TopUpWindow window;
    window.controller.awake(true);
    // A copy, because a cancel() on disconnecting would clear the probe's own callback. It plays
    // an outcome that was already on its way when the network went.
    auto stale = window.probe.pending;
    window.controller.networkDidDisconnect();
    ASSERT_TRUE(stale);
    // An empty failure means success and would otherwise lead to Loaded. That the state stays
    // Placeholder shows that the controller ignores an outcome from before the disconnect.
    stale(std::nullopt);
    EXPECT_EQ(window.controller.pageState(), PageState::Placeholder);
}

}  // namespace
