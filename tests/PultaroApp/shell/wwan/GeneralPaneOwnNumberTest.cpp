// The General pane's own-number query with a whole simulated modem, wired as
// the application does: the pane's button sends through its WWAN modem, the
// operator answers by script (`sms-reply`), the SMS pipeline reads the answer
// off the SIM and the pane ends the query on its notification. Virtual time
// drives the pipeline's cycles and the query's time-outs. The Spanish prepay
// window shows the same query, as in the application.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESWindowController.h"
#include "PultaroApp/shell/wwan/GeneralPaneWWANModem.h"
#include "WWANTestSupport.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/prepay/es/SpanishMessagingBench.h"

namespace {

using pn::sms::PNShortMessageController;

const char* const kNoAnswerAlert = "error.invalid.response.cz.title | window.general.preferences.querying.number.error";
// An answer that is no phone number is not a message that could not be sent.
const char* const kUnrecognisedAlert =
    "window.general.preferences.number.unrecognised.title | window.general.preferences.number.unrecognised.msg";

KVGeneralPreferencesController::Regional spain() {
    KVGeneralPreferencesController::Regional regional;
    regional.subzone = QStringLiteral("es");
    regional.showBillingInfo = true;
    return regional;
}

// The pane and the prepay window in Spain over the simulated modem, sharing
// the query, with the pipeline running.
class PaneOverTheModem : public ownnumbertest::SpanishMessagingBench {
  public:
    explicit PaneOverTheModem(const std::string& script)
        : SpanishMessagingBench(script),
          modem([this] { return sim.sharedDevice(); }, [] { return nullptr; }),
          query({sim.scheduler(), sim.center(), sim.defaults(), modem}),
          pane(KVGeneralPreferencesController::Services{sim.defaults(), sim.scheduler(), workspace, modem,
                                                        [](const QString& key) { return key; }, QIcon(), spain(),
                                                        QStringLiteral("/usr/bin/pultaro"), &sim.center(), nullptr,
                                                        &alerts, {}, &query}),
          window({query, sim.center(), [](const QString& key) { return key; }, nullptr, &windowAlerts, {}}) {
        start();
        pane.view();
    }

    // Pipeline cycles for `span` of virtual time, or until the query ends.
    void run(std::chrono::seconds span) {
        const auto cycles =
            std::chrono::duration_cast<platform::Duration>(span) / PNShortMessageController::kCycleInterval;
        for (std::int64_t i = 0; i < cycles && pane.ownNumberQuery()->isAsking(); ++i) ASSERT_TRUE(cycle());
    }

    // Pipeline cycles until `at` since the start, whether or not a query asks.
    void runUntil(std::chrono::seconds at) {
        while (elapsed + PNShortMessageController::kCycleInterval <= at) {
            elapsed += PNShortMessageController::kCycleInterval;
            ASSERT_TRUE(cycle());
        }
    }

    bool showsProgress() const { return pane.queryingPanel()->isVisible() && !pane.queryButton()->isEnabled(); }

    platform::RecordingWorkspace workspace;
    RecordingUserAlerts alerts;
    RecordingUserAlerts windowAlerts;
    pn::GeneralPaneWWANModem modem;
    pn::OwnNumberQuery query;
    KVGeneralPreferencesController pane;
    KVPrepayESWindowController window;
    platform::Duration elapsed{0};
};

class GeneralPaneOwnNumberTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWWANTestApplication(); }
};

TEST_F(GeneralPaneOwnNumberTest, TheOperatorsAnswerItsWrongAnswerAndItsSilence) {
    struct Case {
        const char* name;
        std::string script;
        std::string stored;
        QStringList alerts;
        std::size_t sent;  // to 657702, then to 0223523
    };
    const Case cases[] = {
        {"answered", "sms-reply 657702 612345678", "612345678", {}, 1},
        {"eight digits", "sms-reply 657702 61234567", "699999999", {kUnrecognisedAlert}, 1},
        {"a letter", "sms-reply 657702 61234567X", "699999999", {kUnrecognisedAlert}, 1},
        {"answered after the resend", "sms-reply 0223523 622222222", "622222222", {}, 2},
        {"two time-outs", "", "699999999", {kNoAnswerAlert}, 2},
    };
    for (const Case& c : cases) {
        PaneOverTheModem bench(c.script);
        bench.pane.queryButton()->click();
        EXPECT_TRUE(bench.showsProgress()) << c.name;
        EXPECT_EQ(bench.sim.defaults().boolean("KOVAIsQueryingNumber"), true) << c.name;

        bench.run(std::chrono::seconds(60));
        EXPECT_FALSE(bench.pane.ownNumberQuery()->isAsking()) << c.name;
        EXPECT_EQ(bench.storedNumber(), c.stored) << c.name;
        EXPECT_EQ(bench.alerts.alerts, c.alerts) << c.name;
        EXPECT_EQ(bench.sim.defaults().boolean("KOVAIsQueryingNumber"), false) << c.name;
        EXPECT_FALSE(bench.pane.queryingPanel()->isVisible()) << c.name;
        EXPECT_TRUE(bench.pane.queryButton()->isEnabled()) << c.name;
        const std::vector<std::string> sent = bench.sim.sim().sentPdus();
        ASSERT_EQ(sent.size(), c.sent) << c.name;
        // The recipients' digits as a PDU carries them, pairwise swapped.
        EXPECT_NE(sent[0].find("0681567720"), std::string::npos) << c.name << ": " << sent[0];
        if (sent.size() > 1) {
            EXPECT_NE(sent[1].find("0781203225F3"), std::string::npos) << c.name << ": " << sent[1];
        }
        EXPECT_TRUE(bench.store->allMessages().empty()) << c.name << ": the answer is no message of the user's";
    }
}

TEST_F(GeneralPaneOwnNumberTest, RadioOffOrNoSimAlertsAndNothingIsSentOrStored) {
    struct Case {
        const char* name;
        std::string script;
        bool turnOff;
        QString alert;
    };
    const Case cases[] = {
        {"radio off", "sms-reply 657702 612345678", true,
         "error.invalid.response.cz.title | window.prepay.es.query.radio.off"},
        {"no SIM", "sim absent\nsms-reply 657702 612345678", false, "error.sim.failure.title | error.sim.failure.msg"},
    };
    for (const Case& c : cases) {
        PaneOverTheModem bench(c.script);
        if (c.turnOff) bench.sim.device().turnOffDevice();
        bench.pane.queryButton()->click();
        EXPECT_EQ(bench.alerts.alerts, QStringList{c.alert}) << c.name;
        EXPECT_FALSE(bench.showsProgress()) << c.name;

        bench.run(std::chrono::seconds(60));
        EXPECT_TRUE(bench.sim.sim().sentPdus().empty()) << c.name;
        EXPECT_EQ(bench.storedNumber(), "699999999") << c.name;
        EXPECT_EQ(bench.sim.defaults().boolean("KOVAIsQueryingNumber").value_or(false), false) << c.name;
    }
}

// One query for both: a press while it asks changes nothing, its ending
// frees both buttons and only the panel that started it alerts; an answer
// counts only while the query waits.
TEST_F(GeneralPaneOwnNumberTest, TheWindowAndThePaneShareOneQuery) {
    using std::chrono::seconds;
    struct Case {
        const char* name;
        seconds panePress;                // the window's button is pressed at 0 s
        std::optional<seconds> answerAt;  // the operator's message, read at the next cycle
        std::string stored;
        std::size_t filedMessages;
    };
    const Case cases[] = {
        {"no answer", seconds(30), std::nullopt, "699999999", 0},
        {"answered to the pane's query after the window's gave up", seconds(51), seconds(54), "612345678", 0},
        {"an answer with no query waiting is the user's", seconds(30), seconds(54), "699999999", 1},
    };
    for (const Case& c : cases) {
        PaneOverTheModem bench("");
        bench.window.showPrepayServiceWindow();
        bench.window.queryButton()->click();
        // One progress panel, the starter's; the other place's button waits.
        EXPECT_TRUE(bench.window.queryingPanel()->isVisible()) << c.name;
        EXPECT_FALSE(bench.pane.queryingPanel()->isVisible()) << c.name;
        EXPECT_FALSE(bench.pane.queryButton()->isEnabled()) << c.name;

        bench.runUntil(c.panePress);
        bench.pane.queryButton()->click();
        if (c.answerAt) {
            bench.runUntil(*c.answerAt);
            EXPECT_EQ(bench.sim.sim().control("deliver from 657702 612345678"), "ok") << c.name;
        }
        bench.runUntil(seconds(60));

        EXPECT_FALSE(bench.query.isAsking()) << c.name;
        EXPECT_TRUE(bench.pane.queryButton()->isEnabled()) << c.name;
        EXPECT_TRUE(bench.window.queryButton()->isEnabled()) << c.name;
        EXPECT_FALSE(bench.pane.queryingPanel()->isVisible()) << c.name;
        EXPECT_FALSE(bench.window.queryingPanel()->isVisible()) << c.name;
        EXPECT_EQ(bench.sim.defaults().boolean("KOVAIsQueryingNumber"), false) << c.name;
        EXPECT_EQ(bench.windowAlerts.alerts, QStringList{kNoAnswerAlert}) << c.name;
        EXPECT_TRUE(bench.alerts.alerts.isEmpty()) << c.name;
        EXPECT_EQ(bench.storedNumber(), c.stored) << c.name;
        EXPECT_EQ(bench.store->allMessages().size(), c.filedMessages) << c.name;
    }
}

}  // namespace
