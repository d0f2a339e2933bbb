/*
 * Drives the path from the modem's interface counters to the expenses store, the history slots,
 * the alerts and the usage texts. A data session reads fake counters once a second on a simulated
 * scheduler, the feed or the accounting object passes the growth to the expenses manager, and the
 * tests compare the total in memory with what has reached the database. In the connection tests
 * the order is the same: set the link, run the pending work, let one second pass for the baseline
 * reading, and then move the counters. Bytes present at the baseline are not booked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/expenses/KVExpensesSessionFeed.h"
#include "PultaroApp/expenses/KVUsageTexts.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"

using namespace expensestest;
using namespace std::chrono_literals;

namespace {

// The defaults stand for an empty session table: -1 cannot be mistaken for a session that was
// stored with 0 bytes.
struct StoredSession {
    std::int64_t bytes = -1;
    bool ended = false;
};

class SessionFeedTest : public testing::Test {
  protected:
    // The clock is set before the manager is made. Alerts are built on the manager and the feed on
    // both, so they are created in that order, and the member order below destroys them in
    // reverse.
    SessionFeedTest() {
        model.setNow(2011, 5, 20, 9);
        manager = model.makeManager();
        alerts = std::make_unique<KVUsageAlerts>(KVUsageAlerts::Services{
            *manager, model.notifications, model.defaults, model.scheduler.clock(), model.regional, &model.devices});
        feed = std::make_unique<KVExpensesSessionFeed>(KVExpensesSessionFeed::Services{
            *manager, *alerts, model.notifications, model.scheduler, &model.devices});
        session = new KVDataSession(model.modem, {model.scheduler, &model.notifications,
                                                  [this](const std::string& name) -> std::optional<platform::InterfaceCounters> {
                                                      // Counters exist for this interface name alone; an
                                                      // empty result tells the session that there is
                                                      // nothing to read. The lambda reads the fixture's
                                                      // fields at each call, so a test moves traffic by
                                                      // changing them.
                                                      if (name != "wwan0") return std::nullopt;
                                                      return platform::InterfaceCounters{received, sent, 0, 0};
                                                  }});
        model.modem.setSession(session);
        // Counts the refresh requests, which a test can use to see that traffic was announced
        // before it was stored.
        model.notifications.addObserver(nullptr, OptimizationTrafficAlertChanged, {},
                                        [this](const platform::Notification&) { ++refreshes; });
    }

    // Looks at the newest session, the one with the highest id, straight in the database and past
    // the manager, so it shows what a crash at this moment would leave.
    StoredSession stored() {
        auto st = model.store.managedObjectContext().database("Expenses")->prepare(
            "SELECT bytesSent + bytesReceived, endDate IS NOT NULL FROM session ORDER BY id DESC LIMIT 1");
        if (st.step() != objectstore::Statement::Step::Row) return {};
        return {st.integer(0), st.integer(1) != 0};
    }
    // Simulated time, long enough for one more reading of the counters.
    void second() { model.scheduler.advance(1s); }

    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    std::unique_ptr<KVUsageAlerts> alerts;
    std::unique_ptr<KVExpensesSessionFeed> feed;
    KVDataSession* session = nullptr;  // the modem's child
    std::uint64_t received = 5000;
    std::uint64_t sent = 5000;
    int refreshes = 0;
};

TEST_F(SessionFeedTest, ConnectOpensTheSessionTheCountersFeedItAndDisconnectClosesIt) {
    model.modem.setLink(true);
    // The link change is acted on through the scheduler; without this call the feed would not yet
    // be following.
    model.scheduler.runPending();
    ASSERT_TRUE(feed->isFollowing());
    EXPECT_EQ(stored().bytes, 0) << "committed at connect";
    second();  // the baseline reading

    // 201000 bytes in sum, about 0.19 MB and so more than one history step.
    received += 200000;
    sent += 1000;
    second();
    EXPECT_EQ(stored().bytes, 0) << "a history step waits for 10 s since the last checkpoint";
    EXPECT_GT(refreshes, 0);
    // Ten seconds after the connect, which wrote the first checkpoint.
    model.scheduler.advance(8s);
    EXPECT_EQ(stored().bytes, 201000) << "then it is checkpointed";

    // 2000 bytes are too few for a history step, so what stores them is the 30 s limit.
    received += 1000;
    sent += 1000;
    second();
    EXPECT_EQ(stored().bytes, 201000) << "between checkpoints only memory moves";
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 203000.0 / (1 << 20));
    model.scheduler.advance(30s);
    EXPECT_EQ(stored().bytes, 203000) << "at least every 30 s";

    // These 5000 bytes are counted but not checkpointed when the link drops, so closing the
    // session has to write them: 203000 + 5000 = 208000.
    received += 4000;
    sent += 1000;
    second();
    model.modem.setLink(false);
    model.scheduler.runPending();
    EXPECT_FALSE(feed->isFollowing());
    const StoredSession closed = stored();
    EXPECT_EQ(closed.bytes, 208000) << "the last counted figures";
    EXPECT_TRUE(closed.ended);
    EXPECT_EQ(manager->actualexpenseSession(), nullptr);
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 208000.0 / (1 << 20));
}

// Above 0.15 MB a second every second would cross a history step: the
// checkpoints still keep 10 s apart, and a crash loses at most what came
// since the last one.
// Traffic in one direction only is booked as it moves, whichever direction
// it is; and the speed the status line shows is the one its tooltip names.
TEST_F(SessionFeedTest, OneDirectionAloneIsBookedAndTheSpeedShownIsOneFigure) {
    model.modem.setLink(true);
    model.scheduler.runPending();
    second();  // the baseline reading

    received += 10 * 1024 * 1024;  // a download with nothing sent
    second();
    // The counters start at 5000, which the baseline leaves out, so the total is exactly the 10 MB
    // that moved.
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 10.0);
    EXPECT_DOUBLE_EQ(session->megaBytesReceived(), 10.0);

    sent += 2 * 1024 * 1024;  // then an upload with nothing received
    second();
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 12.0);

    // 170 * 1024 bytes are 170 * 8 = 1360 kbit. Both directions together make 2720 kbit in the
    // second, which the status line rounds to 2.7 Mbits.
    received += 170 * 1024;  // 1360 kbit in the second, and as much sent
    sent += 170 * 1024;
    second();
    KVUsageTexts texts(KVUsageTexts::Services{*manager, model.regional, model.defaults, model.scheduler.clock(),
                                              &model.devices, [](const QString& key) {
                                                  return key == QLatin1String("expenses.speed.tooltip.format")
                                                             ? QStringLiteral("%@ = %@ + %@")
                                                             : key;
                                              }});
    EXPECT_EQ(texts.instantspeed(), " (2.7 Mbits/s)");
    // The sum comes first and then its two parts, so the tooltip explains the very figure shown
    // above.
    EXPECT_EQ(texts.calculatespeedtooltip(), "2720.0 = 1360.0 + 1360.0");
}

TEST_F(SessionFeedTest, FastTrafficIsCheckpointedAtMostEveryTenSeconds) {
    constexpr std::uint64_t MB = 1 << 20;
    model.modem.setLink(true);
    model.scheduler.runPending();
    second();
    std::vector<int> checkpointedAt;
    std::int64_t last = stored().bytes;
    for (int s = 1; s <= 60; ++s) {
        // The two directions add up to exactly 1 MB a second, far above a history step, so the
        // ten-second spacing is what holds the checkpoints back.
        received += MB - 1024;
        sent += 1024;
        second();
        const std::int64_t now = stored().bytes;
        // A change in the stored bytes is taken as a checkpoint. The seconds count from the
        // baseline and not from the connect, which does not matter as the distances are what is
        // compared.
        if (now != last) checkpointedAt.push_back(s);
        last = now;
        const auto counted = static_cast<std::int64_t>(std::llround(manager->getTotalTraffic() * MB));
        // At 1 MB a second, ten seconds without a checkpoint leave at most 10 MB in memory alone.
        // The extra byte allows for rounding when the total is turned back from megabytes.
        EXPECT_LE(counted - now, static_cast<std::int64_t>(10 * MB) + 1) << "at second " << s;
    }
    // Without enough checkpoints the loop below would compare nothing and still pass.
    ASSERT_GE(checkpointedAt.size(), 5u);
    for (std::size_t i = 1; i < checkpointedAt.size(); ++i)
        EXPECT_GE(checkpointedAt[i] - checkpointedAt[i - 1], 10) << "checkpoint " << i;
}

// A connection that runs across the billing day: each side of midnight is
// booked to its own period, the same way while connected and after.
TEST(Accounting, AConnectionAcrossTheBillingDayIsBookedToEachPeriod) {
    constexpr std::int64_t MB = 1 << 20;
    Model model;  // billing day 10
    model.setNow(2011, 5, 1, 10);
    KVAccounting accounting({model.notifications, model.defaults, model.scheduler, model.regional, model.store,
                             &model.devices});
    // Opens the store, as the launch does, before the manager is used.
    model.store.managedObjectContext();
    KVExpensesManager& manager = accounting.manager();
    // 40 MB earlier in the period that began on 10 April.
    manager.crearNuevaSesionExpenseTrasConnect();
    manager.feedSessionTraffic(40 * MB, 0);
    // Closes the first session, so that these 40 MB are a finished row and the connection below
    // starts a row of its own.
    manager.procesarDidDisconnect();

    std::uint64_t received = 1000;
    std::uint64_t sent = 1000;
    auto* session = new KVDataSession(model.modem, {model.scheduler, &model.notifications,
                                                    [&](const std::string&) -> std::optional<platform::InterfaceCounters> {
                                                        return platform::InterfaceCounters{received, sent, 0, 0};
                                                    }});
    model.modem.setSession(session);
    // An hour before the billing day begins, with the April period still current.
    model.setNow(2011, 5, 9, 23);
    model.modem.setLink(true);
    model.scheduler.runPending();
    model.scheduler.advance(1s);
    received += 99 * MB;
    sent += MB;
    model.scheduler.advance(1s);
    // 40 MB from the finished session and 99 + 1 MB from the running one.
    EXPECT_DOUBLE_EQ(manager.getTotalTraffic(), 140);

    // No traffic moves during this hour. The 50 MB come after it, so they belong wholly to the new
    // period.
    model.scheduler.advance(1h);  // past midnight: 10 May, the new period
    received += 50 * MB;
    model.scheduler.advance(1s);

    // Gives -1 when the history or the slot is missing, so a missing month is told apart from one
    // with no traffic.
    auto slot = [&](const char* key) {
        const auto history = model.defaults.dictionary("ExpensesHistory");
        if (!history || !history->count(key)) return -1.0;
        return *history->at(key).find("norvane")->asReal();
    };
    const struct {
        const char* when;
        std::function<void()> step;
    } moments[] = {
        {"while connected", [] {}},
        {"after the disconnect",
         [&] {
             model.modem.setLink(false);
             model.scheduler.runPending();
         }},
        {"after a restart",
         [&] {
             // A second manager on the same store has none of the first one's memory, so its 50 MB
             // can come from the saved sessions alone.
             auto restarted = model.makeManager();
             restarted->loadExpenses(model.devices.imsi, "10", false);
             EXPECT_DOUBLE_EQ(restarted->getTotalTraffic(), 50) << "the store agrees";
         }},
    };
    // The moments build on one another: the restart reads the store as the disconnect left it.
    for (const auto& moment : moments) {
        moment.step();
        EXPECT_DOUBLE_EQ(manager.getTotalTraffic(), 50) << moment.when;
        EXPECT_DOUBLE_EQ(slot("2011/05"), 50) << moment.when;
        EXPECT_DOUBLE_EQ(slot("2011/04"), 140) << moment.when;
    }
    // One connection has become two rows, the 100 MB before midnight and the 50 MB after it,
    // behind the 40 MB session.
    auto st = model.store.managedObjectContext().database("Expenses")->prepare(
        "SELECT bytesReceived + bytesSent, startDate, endDate FROM session ORDER BY id");
    std::vector<std::int64_t> bytes;
    std::vector<expenses::Millis> bounds;
    while (st.step() == objectstore::Statement::Step::Row) {
        bytes.push_back(st.integer(0));
        bounds.push_back(st.integer(1));
        bounds.push_back(st.integer(2));
    }
    EXPECT_EQ(bytes, (std::vector<std::int64_t>{40 * MB, 100 * MB, 50 * MB}));
    // Start and end alternate, two for each of the three sessions: index 3 is the end of the
    // second and index 4 the start of the third. The size is asserted first because both are read
    // without a check.
    ASSERT_EQ(bounds.size(), 6u);
    const expenses::Millis midnight = at(2011, 5, 10, 0);
    EXPECT_EQ(bounds[3], midnight) << "the first part ends at the period's start";
    EXPECT_EQ(bounds[4], midnight) << "the second begins there";
}

// Roaming that starts while connected: the home session ends, a roaming one
// takes the traffic, and the roaming alerts follow it; back home, again.
TEST_F(SessionFeedTest, ARoamingChangeDuringAConnectionSplitsTheSessionAndTheAlertsFollow) {
    constexpr std::uint64_t MB = 1 << 20;
    std::vector<QString> toasts;
    // Registered before the link comes up, so that no toast of this connection is missed.
    model.notifications.addObserver(nullptr, kPNVislNotification, {}, [&](const platform::Notification& n) {
        toasts.push_back(n.userInfo.value(pn::kToastIdKey).toString());
    });
    model.modem.setLink(true);
    model.scheduler.runPending();
    second();
    received += 9 * MB;
    sent += MB;
    second();

    model.modem.setRoaming(true);  // the registration announces it
    // Announcing the change splits the session at once, so the roaming one is already open when
    // the next bytes are counted.
    model.notifications.post(kPNDeviceRegistered);
    ASSERT_NE(manager->actualexpenseSession(), nullptr);
    EXPECT_TRUE(manager->actualexpenseSession()->roaming);
    received += 30 * MB;  // over half of the 50 MB roaming limit
    second();
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 10);
    EXPECT_DOUBLE_EQ(manager->getTotalTrafficRoaming(), 30);
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), kPNExpensesRoamingRelativeToast), toasts.end())
        << "the roaming 50 % alert";

    // No notification this time: the change is noticed by the next reading. That second passes
    // before the 5 MB are added, so they fall after the return home.
    model.modem.setRoaming(false);  // seen within a second
    second();
    received += 5 * MB;
    second();
    model.modem.setLink(false);
    model.scheduler.runPending();
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 15);
    EXPECT_DOUBLE_EQ(manager->getTotalTrafficRoaming(), 30);
    auto st = model.store.managedObjectContext().database("Expenses")->prepare(
        "SELECT roaming, bytesReceived + bytesSent FROM session ORDER BY id");
    std::vector<std::pair<bool, std::int64_t>> sessions;
    while (st.step() == objectstore::Statement::Step::Row) sessions.emplace_back(st.integer(0) != 0, st.integer(1));
    // Coming home opens a third session and does not continue the first, yet the home total adds
    // both: 10 + 5 = 15.
    EXPECT_EQ(sessions, (std::vector<std::pair<bool, std::int64_t>>{
                            {false, 10 * MB}, {true, 30 * MB}, {false, 5 * MB}}));
}

// An interface counter that falls from 3 GiB was reset; read as a 32-bit
// wrap it would add a gigabyte that never moved.
TEST_F(SessionFeedTest, ACounterThatFallsFromHighUpIsAResetNotAWrap) {
    // The suffix matters: 3 shifted by 30 bits does not fit a 32-bit int.
    received = 3ull << 30;
    model.modem.setLink(true);
    model.scheduler.runPending();
    second();  // the baseline
    // Read as a wrap, this would add 2^32 - 3 * 2^30 + 100 bytes, just over 1 GiB. Taken as a
    // reset, the reading becomes the new baseline and books nothing.
    received = 100;
    second();
    received += 4096;
    sent += 1000;
    second();
    // 4096 received and 1000 sent since the reset; the 100 bytes on the counter at the reset are
    // not among them.
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 5096.0 / (1 << 20));
}

TEST_F(SessionFeedTest, AWifiConnectionOpensNoExpenseSession) {
    // The notification is posted by hand with the technology as its object, and the modem's link
    // stays down.
    model.notifications.post(PNNetworkControllerConnectedNotification, KVWIFITechnology);
    EXPECT_FALSE(feed->isFollowing());
    EXPECT_EQ(manager->actualexpenseSession(), nullptr);
}

TEST(Accounting, TheShellsOnePieceFollowsTheConnectionIntoTheStoreAndTheHistory) {
    Model model;
    model.setNow(2011, 5, 20, 9);
    KVAccounting accounting({model.notifications, model.defaults, model.scheduler, model.regional, model.store,
                             &model.devices});
    model.store.managedObjectContext();  // the launch
    std::uint64_t received = 100;
    std::uint64_t sent = 100;
    auto* session = new KVDataSession(model.modem, {model.scheduler, &model.notifications,
                                                    [&](const std::string&) -> std::optional<platform::InterfaceCounters> {
                                                        return platform::InterfaceCounters{received, sent, 0, 0};
                                                    }});
    model.modem.setSession(session);
    // There are no statistics to offer before a connection exists.
    EXPECT_EQ(accounting.statistics(), nullptr);

    model.modem.setLink(true);
    model.scheduler.runPending();
    model.scheduler.advance(1s);
    // Together with the 4096 bytes sent this makes exactly 3 MB, so the figures below can be
    // compared without rounding.
    received += (3 << 20) - 4096;
    sent += 4096;
    model.scheduler.advance(1s);
    // Read while the link is still up, so the slot has to include a session that has not ended.
    const auto history = model.defaults.dictionary("ExpensesHistory");
    ASSERT_TRUE(history);
    ASSERT_TRUE(history->count("2011/05"));
    EXPECT_DOUBLE_EQ(*history->at("2011/05").find("norvane")->asReal(), 3.0) << "the running session's bytes";
    model.modem.setLink(false);
    model.scheduler.runPending();
    EXPECT_DOUBLE_EQ(accounting.manager().getTotalTraffic(), 3.0);
    // The total has to match to the byte and the row has to be closed. A count of 1 also rules out
    // that the connection was stored twice.
    auto st = model.store.managedObjectContext().database("Expenses")->prepare(
        "SELECT count(*) FROM session WHERE endDate IS NOT NULL AND bytesReceived + bytesSent = ?1");
    st.bind(1, std::int64_t(3) << 20);
    st.step();
    EXPECT_EQ(st.integer(0), 1);
}

}  // namespace
