/*
 * Checks when the data limit warnings appear and what they say. The fixture feeds traffic into a
 * real expenses manager, lets the alerts compare it with the limit, and records the toast and
 * panel notifications that result. A test sets a limit, connects, and then moves the running
 * session to chosen amounts. Thresholds at 50, 75, 90 and 100 % are remembered once passed, and
 * much of what is tested is that this memory prevents repeated toasts. Home and roaming have
 * separate limits and separate marks.
 */
#include <gtest/gtest.h>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"

using namespace expensestest;

namespace {

// Traffic is fed in bytes and limits are set in these units, so 750 MB of 1000 is exactly 75 %.
constexpr std::int64_t MB = 1 << 20;

// The texts the user reads: the zone's own table, as shipped.
const pn::StringsTables& zoneTables() {
    static const pn::StringsTables tables(QStringLiteral(PN_SOURCE_DIR "/operators/latam"), {"en"});
    return tables;
}

struct Toast {
    QString id;
    QString message;
    // Set when the toast replaces the text of an open one with the same id.
    bool refresh = false;
};

class UsageAlertsTest : public testing::Test {
  protected:
    // The zone and subzone are parameters so that a derived fixture can run the same setup for
    // another market.
    explicit UsageAlertsTest(QString zone = "latam", QString subzone = "mx") : model(trafficBody(), zone, subzone) {
        model.setNow(2011, 5, 20, 9);
        manager = model.makeManager();
        alerts = std::make_unique<KVUsageAlerts>(KVUsageAlerts::Services{
            *manager, model.notifications, model.defaults, model.scheduler.clock(), model.regional,
            &model.devices, [](const QString& key) { return zoneTables().localizedString(key); }});
        model.notifications.addObserver(
            nullptr, kPNVislNotification, {}, [this](const platform::Notification& n) {
                // Copies the values out, so that a test can inspect them after the notification is
                // gone.
                toasts.push_back({n.userInfo.value(pn::kToastIdKey).toString(),
                                  n.userInfo.value(pn::kToastMessageKey).toString(),
                                  n.userInfo.value(pn::kToastRefreshMessageKey).toBool()});
            });
        model.notifications.addObserver(nullptr, ShowWarningTrafficExceeded, {},
                                        [this](const platform::Notification&) { ++exceeded; });
    }

    // A finished connection of that many MB.
    void pastTraffic(std::int64_t megabytes) {
        manager->crearNuevaSesionExpenseTrasConnect();
        manager->feedSessionTraffic(megabytes * MB, 0);
        manager->procesarDidDisconnect();
        // Moves the clock on, so that the next session starts later than this one.
        model.scheduler.advance(std::chrono::minutes(1));
    }
    void connect() {
        manager->crearNuevaSesionExpenseTrasConnect();
        alerts->clearOnlyLimitAdvice();
        // Marks the thresholds that earlier traffic has already passed, so that connecting does
        // not announce them again.
        alerts->markAlertsOverload();
    }
    // The running session at that many MB (fractions allowed), then the check.
    void liveAt(double megabytes) {
        // The amount is the session's total so far, not an increase: liveAt(9) and then liveAt(10)
        // means 10 MB, on top of any earlier sessions.
        manager->feedSessionTraffic(static_cast<std::int64_t>(megabytes * MB), 0);
        alerts->checkExpensesLimits();
        // Delivers what the check has queued; without it the toasts would not have been recorded
        // yet.
        model.scheduler.runPending();
    }
    void setHomeLimit(double megabytes) {
        manager->loadOnlyExpenses();
        manager->changeAmountNormalNoTranslation(megabytes);
    }
    std::vector<QString> ids() const {
        std::vector<QString> out;
        for (const Toast& t : toasts) out.push_back(t.id);
        return out;
    }

    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    // Declared after the manager it refers to, and so destroyed before it.
    std::unique_ptr<KVUsageAlerts> alerts;
    std::vector<Toast> toasts;
    int exceeded = 0;
};

TEST_F(UsageAlertsTest, ThresholdsPassedBeforeTheConnectionAreMarkedAndTheNextFiresOnce) {
    setHomeLimit(1000);
    pastTraffic(740);
    connect();
    EXPECT_TRUE(alerts->isNotifiedRelativeLimitAt(50));
    EXPECT_FALSE(alerts->isNotifiedRelativeLimitAt(75));
    // 740 MB from before plus 9 make 749, just under 75 %. The next call reaches 750, and the one
    // after it stays silent.
    liveAt(9);
    EXPECT_TRUE(toasts.empty()) << "749 MB of 1000";
    liveAt(10);
    liveAt(11);
    ASSERT_EQ(ids(), std::vector<QString>{kPNExpensesRelativeToast}) << "750 MB: 75 %, once";
    EXPECT_EQ(toasts[0].message, "You have used 75 % of your monthly data limit.");
    EXPECT_TRUE(alerts->showedWarningMessage());
}

TEST_F(UsageAlertsTest, ExactlyTheThresholdFires) {
    setHomeLimit(1000);
    connect();
    // One hundredth of a MB below half of the limit: the share must not be rounded up to 50 %.
    liveAt(499.99);
    EXPECT_TRUE(toasts.empty());
    liveAt(500);
    EXPECT_EQ(ids(), std::vector<QString>{kPNExpensesRelativeToast});
}

TEST_F(UsageAlertsTest, AJumpPastSeveralThresholdsShowsOnlyTheHighest) {
    struct Case {
        double megabytes;
        QString id;
        const char* message;
    };
    const Case cases[] = {
        {950, kPNExpensesRelativeToast, "You have used 90 % of your monthly data limit."},
        {1000, kPNExpensesAbsoluteToast,
         "You have used all of your monthly data limit. Further traffic may cost extra."},
    };
    for (const Case& c : cases) {
        // 950 MB of 1000 is 95 %, so 90 % is the highest threshold passed. At 1000 MB the toast
        // for the full limit takes the place of the relative one.
        setHomeLimit(1000);
        connect();
        toasts.clear();
        liveAt(c.megabytes);
        ASSERT_EQ(toasts.size(), 1u) << c.megabytes;
        EXPECT_EQ(toasts[0].id, c.id) << c.megabytes;
        EXPECT_EQ(toasts[0].message, c.message) << c.megabytes;
        for (int level : {50, 75, 90}) EXPECT_TRUE(alerts->isNotifiedRelativeLimitAt(level)) << level;
        liveAt(1);
        EXPECT_EQ(toasts.size(), 1u) << "the lower thresholds count as announced";
        manager->procesarDidDisconnect();
    }
}

TEST_F(UsageAlertsTest, AHigherThresholdTakesOverTheOpenToastOfTheSameId) {
    setHomeLimit(1000);
    connect();
    liveAt(600);
    liveAt(800);
    ASSERT_EQ(ids(), (std::vector<QString>{kPNExpensesRelativeToast, kPNExpensesRelativeToast}));
    // 600 MB opened the toast at 50 %; 800 MB passes 75 % and updates it.
    EXPECT_TRUE(toasts[1].refresh);
    EXPECT_EQ(toasts[1].message, "You have used 75 % of your monthly data limit.");
}

TEST_F(UsageAlertsTest, AReconnectionDoesNotRepeatAnAnnouncedThreshold) {
    setHomeLimit(1000);
    connect();
    liveAt(760);
    manager->procesarDidDisconnect();
    toasts.clear();
    connect();
    // 760 MB from before plus 10 make 77 %, and 75 % was announced in the earlier session. With
    // 140 the total is 900 MB, exactly 90 %.
    liveAt(10);
    EXPECT_TRUE(toasts.empty());
    liveAt(140);
    EXPECT_EQ(toasts.size(), 1u) << "only 90 % was due";
}

TEST_F(UsageAlertsTest, ChangedSettingsTakeEffectForThresholdsCrossedAfterwards) {
    setHomeLimit(1000);
    connect();
    liveAt(600);
    ASSERT_EQ(toasts.size(), 1u);
    manager->changeAmountNormalNoTranslation(500);
    // Makes the alerts work out their marks again. 600 MB is already over the new limit of 500, so
    // its thresholds are marked without a toast.
    model.notifications.post(kAlertsModified);
    liveAt(700);
    EXPECT_EQ(toasts.size(), 1u) << "already over the new limit when it was set";
    manager->changeAmountNormalNoTranslation(2000);
    model.notifications.post(kNotificationAlertsModified);
    // 700 MB of 2000 is 35 %, so the mark at 50 % is taken back and can fire again at 1000 MB.
    EXPECT_FALSE(alerts->isNotifiedRelativeLimitAt(50));
    liveAt(1000);
    EXPECT_EQ(toasts.size(), 2u) << "50 % of the new limit";
}

TEST_F(UsageAlertsTest, NoLimitMeansNoAlert) {
    // Both a negative amount and zero mean that there is no limit, so no share is worked out and
    // nothing is marked.
    for (double amount : {-1.0, 0.0}) {
        setHomeLimit(amount);
        connect();
        liveAt(5000);
        manager->procesarDidDisconnect();
        EXPECT_TRUE(toasts.empty()) << amount;
        EXPECT_FALSE(alerts->isNotifiedRelativeLimitAt(100)) << amount;
    }
}

TEST_F(UsageAlertsTest, RoamingAndHomeThresholdsAreTestedApart) {
    setHomeLimit(100);
    manager->changeAmountRoamingNoTranslation(10);
    model.modem.setRoaming(true);
    connect();
    liveAt(5);
    // 55 MB is far beyond the roaming limit of 10 and also 55 % of the home limit of 100. A home
    // toast here would show that the two are mixed up.
    liveAt(55);
    EXPECT_EQ(ids(),
              (std::vector<QString>{kPNExpensesRoamingRelativeToast, kPNExpensesRoamingAbsoluteToast}));
    EXPECT_EQ(toasts[0].message, "You have used 50 % of your monthly roaming data limit.");
    EXPECT_EQ(toasts[1].message,
              "You have used all of your monthly roaming data limit. Further traffic abroad may cost extra.");
    for (int level : {50, 75, 90, 100}) EXPECT_TRUE(alerts->isNotifiedRelativeRoamingLimitAt(level)) << level;
    for (int level : {50, 75, 90, 100}) EXPECT_FALSE(alerts->isNotifiedRelativeLimitAt(level)) << level;
    EXPECT_EQ(exceeded, 0) << "the roaming 100 % never opens the exceeded panel";
    // Asks for the home threshold directly, without going through the general check.
    alerts->notifyIfNeededLimitAt(50);
    model.scheduler.runPending();
    EXPECT_EQ(toasts.size(), 2u) << "home thresholds are not tested while roaming";
}

TEST_F(UsageAlertsTest, APercentageAbove100DoesNothing) {
    setHomeLimit(10);
    connect();
    // 100 MB of 10 is 1000 %, so 110 % has long been passed and only the refusal of such a
    // percentage keeps it quiet.
    manager->feedSessionTraffic(100 * MB, 0);
    alerts->notifyIfNeededLimitAt(110);
    model.scheduler.runPending();
    EXPECT_TRUE(toasts.empty());
}

// Only the zone and subzone differ; the text lookup handed to the alerts is the one the other
// tests use.
class UkUsageAlertsTest : public UsageAlertsTest {
  protected:
    UkUsageAlertsTest() : UsageAlertsTest("kyrauk", "gb") {}
};

TEST_F(UkUsageAlertsTest, UkMessagesCarryThePercentSignAndTheHomeLimitOpensThePanel) {
    setHomeLimit(100);
    connect();
    liveAt(90);
    liveAt(100);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].message, "You've used 90% of your UK data allowance this month.");
    EXPECT_EQ(toasts[1].message, "You've used all of your UK data allowance this month.");
    // Reaching the full home limit posts the panel notification once, besides the toast; the 90 %
    // toast does not post it.
    EXPECT_EQ(exceeded, 1);
}

}  // namespace
