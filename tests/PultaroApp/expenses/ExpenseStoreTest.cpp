/*
 * Checks that expense records are found, repaired, updated and closed as the accounting expects,
 * by running ExpenseStore on a real SQLite file in a temporary folder. The fixture registers the
 * store's model, builds the stack and then hands its database to the store, so a test begins with
 * no records. Tests mostly write and read back through the store, and turn to plain SQL on the
 * same database to plant damage or to count rows that the store's own results would not show.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PultaroApp/expenses/ExpenseStore.h"
#include "platform/objectstore/StoreStack.h"

using namespace expenses;

namespace {

class ExpenseStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        stack.addConfiguration({"Expenses", ExpenseStore::model(), objectstore::StoreType::SQLite});
        stack.build();
        // A fatal assertion leaves SetUp at once, so the null pointer is never dereferenced on the
        // next line.
        ASSERT_NE(stack.database("Expenses"), nullptr);
        store = std::make_unique<ExpenseStore>(*stack.database("Expenses"));
    }
    KVExpenseAlert alert(double amount) {
        KVExpenseAlert a;
        a.amount = amount;
        a.switches.percent50 = true;
        return a;
    }
    // Counts the rows themselves, because a found expense carries one normal and one roaming alert
    // and so cannot show a duplicate or a stray name.
    std::int64_t countAlerts(std::int64_t expense, const char* name) {
        auto st = stack.database("Expenses")->prepare("SELECT count(*) FROM alert WHERE expense = ?1 AND name = ?2");
        st.bind(1, expense).bind(2, name);
        st.step();
        return st.integer(0);
    }

    // The order of these members matters: the stack needs the folder's path when it is
    // constructed, and destruction runs backwards, so the store goes before the database it refers
    // to and the folder is removed last.
    QTemporaryDir folder;
    objectstore::StoreStack stack{folder.path().toStdString()};
    std::unique_ptr<ExpenseStore> store;
};

TEST_F(ExpenseStoreTest, FindsRecordsByTheExactImsiOnly) {
    ASSERT_TRUE(store->createExpense("214011234567890", "10", alert(1000), alert(50)));
    EXPECT_FALSE(store->findExpense("21401", alert(1), alert(1))) << "a prefix is another SIM";
    EXPECT_FALSE(store->findExpense("2140%", alert(1), alert(1)));
    EXPECT_FALSE(store->findExpense("", alert(1), alert(1)));
    EXPECT_FALSE(store->createExpense("", "10", alert(1), alert(1))) << "no record without an IMSI";
    const auto found = store->findExpense("214011234567890", alert(1), alert(1));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->thebillingday, "10");
    EXPECT_EQ(found->normalAlert.amount, 1000);
    EXPECT_EQ(found->roamingAlert.amount, 50);
    EXPECT_TRUE(found->normalAlert.switches.percent50);
}

TEST_F(ExpenseStoreTest, RepairsDamagedAlertsToExactlyOneOfEachName) {
    const auto made = store->createExpense("1", "1", alert(1000), alert(50));
    ASSERT_TRUE(made);
    auto& db = *stack.database("Expenses");
    // Doubled "normal", a stray name, and no "roaming" at all.
    ASSERT_TRUE(db.execute("DELETE FROM alert WHERE name = 'roaming'"));
    // With "roaming" gone, the SELECT yields the one "normal" row left, so this adds a single
    // second "normal" with amount 7, which the repair has to drop in favour of the 1000.
    ASSERT_TRUE(db.execute("INSERT INTO alert (expense, name, amount) SELECT expense, 'normal', 7 FROM alert"));
    ASSERT_TRUE(db.execute("INSERT INTO alert (expense, name, amount) SELECT expense, 'other', 7 FROM alert LIMIT 1"));
    // The first load does the repair; the next two show that it is lasting and that loading again
    // adds no further rows.
    for (int load = 0; load < 3; ++load) {
        const auto found = store->findExpense("1", alert(1), alert(33));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->normalAlert.amount, 1000) << "the first one stays";
        EXPECT_EQ(found->roamingAlert.amount, 33);
        EXPECT_EQ(countAlerts(made->id, "normal"), 1);
        EXPECT_EQ(countAlerts(made->id, "roaming"), 1);
        EXPECT_EQ(countAlerts(made->id, "other"), 0);
    }
}

TEST_F(ExpenseStoreTest, UnfinishedSessionsEndAtTheirLastCheckpoint) {
    const auto made = store->createExpense("1", "1", alert(1000), alert(50));
    KVExpenseSession running;
    running.startDate = 1000;
    running.checkpointDate = 1000;
    ASSERT_TRUE(store->insertSession(made->id, running));
    // The figure is 21474836487; cut to 32 bits it would come back as 7.
    running.bytesReceived = (std::int64_t(5) << 32) + 7;  // beyond 32 bits
    running.checkpointDate = 5000;
    ASSERT_TRUE(store->checkpointSession(running));
    // The result is the number of sessions closed, so the second call finds none left and gives 0.
    EXPECT_EQ(store->closeUnfinishedSessions(made->id), 1);
    EXPECT_EQ(store->closeUnfinishedSessions(made->id), 0);
    const auto sessions = store->sessions(made->id);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].endDate, 5000);
    EXPECT_EQ(sessions[0].bytesReceived, (std::int64_t(5) << 32) + 7);
}

TEST_F(ExpenseStoreTest, RecentSessionsAreThoseThatStartedOrEndedSinceOrAreOpen) {
    const auto made = store->createExpense("1", "1", alert(1000), alert(50));
    // The byte count serves as a label that tells the sessions apart in the expected list below.
    auto add = [&](Millis start, std::optional<Millis> end, std::int64_t bytes) {
        KVExpenseSession s;
        s.startDate = start;
        s.endDate = end;
        s.checkpointDate = end.value_or(start);
        s.bytesSent = bytes;
        ASSERT_TRUE(store->insertSession(made->id, s));
    };
    add(100, 200, 1);           // before
    add(300, 1500, 2);          // across
    add(1200, 1300, 3);         // after
    add(400, std::nullopt, 4);  // open
    add(1000, 1000, 5);         // at the instant
    std::vector<std::int64_t> seen;
    // With 1000 as the limit, 1 drops out because it ended at 200, 2 stays for its end at 1500, 4
    // for having no end, and 5 because the limit itself counts. The order follows the starts 300,
    // 400, 1000 and 1200, not the order of insertion.
    for (const auto& session : store->sessions(made->id, 1000)) seen.push_back(session.bytesSent);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{2, 4, 5, 3})) << "oldest start first";
    EXPECT_EQ(store->sessions(made->id).size(), 5u);
}

TEST_F(ExpenseStoreTest, KeepsTheUsersPercentagesAndSwitches) {
    auto made = store->createExpense("1", "1", alert(1000), alert(50));
    made->normalAlert.percent = 60;
    made->normalAlert.switches.percent90 = true;
    // The alert that createExpense returned is changed and passed back, so the update reaches the
    // row already stored.
    ASSERT_TRUE(store->updateAlert(made->normalAlert));
    const auto found = store->findExpense("1", alert(1), alert(1));
    EXPECT_EQ(found->normalAlert.percent, 60);
    EXPECT_TRUE(found->normalAlert.switches.percent90);
}

}  // namespace
