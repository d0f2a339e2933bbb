#include <gtest/gtest.h>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/expenses/KVExpensesSessionFeed.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"

using namespace expensestest;
using namespace std::chrono_literals;

namespace {

struct StoredSession {
    std::int64_t bytes = -1;
    bool ended = false;
};

class SessionFeedTest : public testing::Test {
  protected:
    SessionFeedTest() {
        model.setNow(2011, 5, 20, 9);
        manager = model.makeManager();
        alerts = std::make_unique<KVUsageAlerts>(KVUsageAlerts::Services{
            *manager, model.notifications, model.defaults, model.scheduler.clock(), model.regional, &model.devices});
        feed = std::make_unique<KVExpensesSessionFeed>(KVExpensesSessionFeed::Services{
            *manager, *alerts, model.notifications, model.scheduler, &model.devices});
        session = new KVDataSession(model.modem, {model.scheduler, &model.notifications,
                                                  [this](const std::string& name) -> std::optional<platform::InterfaceCounters> {
                                                      if (name != "wwan0") return std::nullopt;
                                                      return platform::InterfaceCounters{received, sent, 0, 0};
                                                  }});
        model.modem.setSession(session);
        model.notifications.addObserver(nullptr, OptimizationTrafficAlertChanged, {},
                                        [this](const platform::Notification&) { ++refreshes; });
    }

    StoredSession stored() {
        auto st = model.store.managedObjectContext().database("Expenses")->prepare(
            "SELECT bytesSent + bytesReceived, endDate IS NOT NULL FROM session ORDER BY id DESC LIMIT 1");
        if (st.step() != objectstore::Statement::Step::Row) return {};
        return {st.integer(0), st.integer(1) != 0};
    }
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
    model.scheduler.runPending();
    ASSERT_TRUE(feed->isFollowing());
    EXPECT_EQ(stored().bytes, 0) << "committed at connect";
    second();  // the baseline reading

    received += 200000;
    sent += 1000;
    second();
    EXPECT_EQ(stored().bytes, 201000) << "a history step is a checkpoint";
    EXPECT_GT(refreshes, 0);

    received += 1000;
    sent += 1000;
    second();
    EXPECT_EQ(stored().bytes, 201000) << "between checkpoints only memory moves";
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 203000.0 / (1 << 20));
    model.scheduler.advance(30s);
    EXPECT_EQ(stored().bytes, 203000) << "at least every 30 s";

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

TEST_F(SessionFeedTest, AWifiConnectionOpensNoExpenseSession) {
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
    EXPECT_EQ(accounting.statistics(), nullptr);

    model.modem.setLink(true);
    model.scheduler.runPending();
    model.scheduler.advance(1s);
    received += (3 << 20) - 4096;
    sent += 4096;
    model.scheduler.advance(1s);
    const auto history = model.defaults.dictionary("ExpensesHistory");
    ASSERT_TRUE(history);
    ASSERT_TRUE(history->count("2011/05"));
    EXPECT_DOUBLE_EQ(*history->at("2011/05").find("norvane")->asReal(), 3.0) << "the running session's bytes";
    model.modem.setLink(false);
    model.scheduler.runPending();
    EXPECT_DOUBLE_EQ(accounting.manager().getTotalTraffic(), 3.0);
    auto st = model.store.managedObjectContext().database("Expenses")->prepare(
        "SELECT count(*) FROM session WHERE endDate IS NOT NULL AND bytesReceived + bytesSent = ?1");
    st.bind(1, std::int64_t(3) << 20);
    st.step();
    EXPECT_EQ(st.integer(0), 1);
}

}  // namespace
