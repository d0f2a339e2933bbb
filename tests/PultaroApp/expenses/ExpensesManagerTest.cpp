/*
 * Exercises the expenses manager from start-up to totals: loading the record of a SIM, settling
 * its billing day, counting sessions and SMS, and coping with a damaged, foreign or failing store.
 * Each test builds a Model, lets makeManager register the manager and build the shared store, then
 * drives the manager with direct calls or posted notifications while moving a virtual clock. A
 * restart is played by making another manager on the same Model, which has to read back what the
 * earlier one stored. Errors land in the Model's two lists, one for opening the store and one for
 * saving.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ExpensesTestSupport.h"
#include "support/DamagedStores.h"

using namespace expensestest;

namespace {

// Traffic is fed in bytes while totals are read in units of 1048576 bytes, so feeding 2 * MB reads
// back as 2.
constexpr std::int64_t MB = 1 << 20;

TEST(ExpensesManager, NothingIsLoadedBeforeTheSharedStoreIsBuilt) {
    Model model;
    // Constructed directly, since makeManager would build the shared store at once and leave no
    // moment before it to look at.
    KVExpensesManager manager({model.notifications, model.defaults, model.scheduler, model.regional, model.store,
                               &model.devices});
    manager.loadOnlyExpenses();
    EXPECT_FALSE(model.store.isBuilt()) << "the launch builds it, with every manager registered";
    EXPECT_EQ(manager.actualexpense(), nullptr);
    // Asking for the context is what builds the store; the same load that found nothing above now
    // yields a record.
    model.store.managedObjectContext();
    manager.loadOnlyExpenses();
    EXPECT_NE(manager.actualexpense(), nullptr);
}

TEST(ExpensesManager, ALoadWithoutAnImsiFindsAndCreatesNothing) {
    Model model;
    // Hides both the device and its IMSI before the manager exists, so no step has ever seen a
    // SIM.
    model.devices.present = false;
    auto manager = model.makeManager();
    int changes = 0;
    model.notifications.addObserver(nullptr, kNotificationTrafficAlertChanged, {},
                                    [&](const platform::Notification&) { ++changes; });
    manager->loadOnlyExpenses();
    manager->loadExpenses({}, "10", false);
    manager->crearNuevaSesionExpenseTrasConnect();
    EXPECT_EQ(manager->actualexpense(), nullptr);
    EXPECT_EQ(manager->actualexpenseSession(), nullptr);
    EXPECT_GE(changes, 1) << "the load still says the figures may have changed";
    // Asks the table itself: a null actualexpense() would not rule out that a record had been
    // written.
    auto st = model.store.managedObjectContext().database("Expenses")->prepare("SELECT count(*) FROM expense");
    st.step();
    EXPECT_EQ(st.integer(0), 0);
}

// A store from a newer version of the program: whole, but not this one's.
TEST(ExpensesManager, AStoreThatCannotBeOpenedLeavesAccountingOffAndTheFileAsItWas) {
    Model model;
    const QString path = QDir(model.folder.path()).filePath("Expenses.db");
    {
        // The inner block closes this database again before the file's bytes are read and the
        // manager opens it.
        auto newer = objectstore::Database::open(path.toStdString());
        ASSERT_TRUE(newer.database);
        // One above the version of the current model is enough to make the store refuse the file.
        ASSERT_TRUE(newer.database->setUserVersion(expenses::ExpenseStore::model().version + 1));
    }
    const std::string before = testing_support::readFile(path.toStdString());
    auto manager = model.makeManager();
    EXPECT_FALSE(manager->isAvailable());
    ASSERT_EQ(model.storeErrors.size(), 1u) << "the user is told";
    EXPECT_EQ(model.storeErrors[0].code, KVStoreUnavailableErrorCode);
    // From here on each call of a normal connection is made without a store; they must do nothing,
    // leave the total at 0 and not write to the file.
    manager->loadOnlyExpenses();
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(MB, MB);
    manager->smsPduSent();
    manager->procesarDidDisconnect();
    EXPECT_EQ(manager->actualexpense(), nullptr);
    EXPECT_EQ(manager->getTotalTraffic(), 0);
    // Compares the whole content, so even a changed header or an upgraded version number would
    // show.
    EXPECT_EQ(testing_support::readFile(path.toStdString()), before) << "no new empty store over the old one";
}

TEST(ExpensesManager, ADamagedStoreIsSetAsideWithOneMessageAndAccountingGoesOn) {
    using testing_support::StoreDamage;
    for (StoreDamage damage : {StoreDamage::RandomBytes, StoreDamage::TruncatedHeader, StoreDamage::GarbageLog}) {
        SCOPED_TRACE(static_cast<int>(damage));
        Model model;
        const QString path = QDir(model.folder.path()).filePath("Expenses.db");
        {
            // A sound database with a table in it comes first, so that there is real content to
            // damage; the block closes it before the damage is done.
            auto earlier = objectstore::Database::open(path.toStdString());
            ASSERT_TRUE(earlier.database);
            ASSERT_TRUE(earlier.database->execute("CREATE TABLE kept (a); INSERT INTO kept VALUES (1)"));
        }
        testing_support::damageStore(path.toStdString(), damage);

        auto manager = model.makeManager();
        ASSERT_TRUE(manager->isAvailable());
        // Exactly one message per damaged store. The assertion is fatal because the element is
        // read on the next line.
        ASSERT_EQ(model.storeErrors.size(), 1u);
        const Error& told = model.storeErrors[0];
        EXPECT_EQ(told.code, KVStoreSetAsideErrorCode);
        EXPECT_EQ(told.userInfo.value(KVStoreConfigurationKey), "Expenses");
        const QString aside = told.userInfo.value(KVStoreSetAsidePathKey).toString();
        EXPECT_TRUE(aside.startsWith(path + ".damaged-")) << aside.toStdString();
        EXPECT_TRUE(QFile::exists(aside));
        EXPECT_NE(told.localizedDescription().indexOf("Expenses"), -1) << told.localizedDescription().toStdString();
        // The advice must name the path of the file set aside, so that the user can find it.
        EXPECT_NE(told.localizedRecoverySuggestion().indexOf(aside), -1);

        // A full connection on the replacement store: 1 MB received plus 1 MB sent must give 2,
        // with no save error on the way.
        manager->loadOnlyExpenses();
        ASSERT_NE(manager->actualexpense(), nullptr);
        manager->crearNuevaSesionExpenseTrasConnect();
        manager->feedSessionTraffic(MB, MB);
        manager->procesarDidDisconnect();
        EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), 2.0);
        EXPECT_TRUE(model.saveErrors.empty());

        // The next start finds the new store: nothing more to tell.
        platform::NotificationCenter center(model.scheduler);
        std::vector<Error> toldAgain;
        // A second store manager on the same folder plays the next launch. It has its own
        // notification center and its own error list, so only what this start reports is counted.
        KVCoreDataManager nextStart(center, model.folder.path(), [&](const Error& e) { toldAgain.push_back(e); });
        nextStart.addConfiguration(pn::kExpensesStoreConfiguration, expenses::ExpenseStore::model(),
                                   objectstore::StoreType::SQLite);
        EXPECT_NE(nextStart.managedObjectContext().database("Expenses"), nullptr);
        EXPECT_TRUE(toldAgain.empty());
    }
}

// One row of the billing day table: the region and settings to start from, the day in the record,
// and what loadBillingDay must return and leave in the defaults.
struct BillingCase {
    const char* what;
    QString subzone;
    bool payAndGo;
    std::string type;
    std::string regionalDay;
    QString recordDay;  // null: no record
    QString day;
    QString typeofbilling;
    std::optional<std::string> billingDayDefault;
    std::optional<std::string> billingDayUKDefault;
};

// Walks through the rules by region and billing type. Where the type is "custom", a usable day in
// the record wins, as 22 does over the regional 15, while "0" and "x" give way to 15. In the "mx"
// rows the second default is an ordinal such as "15th"; in "es" it stays the plain number.
TEST(ExpensesManager, SettlesTheBillingDayByTheRegionalRules) {
    const BillingCase cases[] = {
        {"es pay-and-go", "es", true, "custom", "15", "20", "1", "fixed", "1", "1"},
        {"fixed", "mx", false, "fixed", "1", "20", "1", "fixed", "1", "1st"},
        {"custom yields to the user's day", "mx", false, "custom", "15", "22", "22", "custom", "22", "22nd"},
        {"custom replaces a day of 0", "mx", false, "custom", "15", "0", "15", "custom", "15", "15th"},
        {"custom replaces a day without a number", "mx", false, "custom", "15", "x", "15", "custom", "15", "15th"},
        {"custom in es keeps the plain day", "es", false, "custom", "3", "0", "3", "custom", "3", "3"},
        {"an unknown type ends without a default", "mx", false, "weekly", "15", "20", "20", "", std::nullopt,
         std::nullopt},
    };
    for (const BillingCase& c : cases) {
        Model model(trafficBody(c.type, c.regionalDay), "latam", c.subzone);
        model.defaults.set("billing_is_pay_and_go", c.payAndGo);
        auto manager = model.makeManager();
        manager->loadOnlyExpenses();
        ASSERT_NE(manager->actualexpense(), nullptr) << c.what;
        // For "0" and "x" the conversion gives 0, and these two need the exact text in the record,
        // which the block below writes.
        manager->setTheBillingday(c.recordDay.toInt());
        if (c.recordDay.toInt() == 0) {
            // A stored day that is not a day at all.
            auto* db = model.store.managedObjectContext().database("Expenses");
            auto st = db->prepare("UPDATE expense SET thebillingday = ?1");
            st.bind(1, c.recordDay.toStdString());
            st.run();
            // The earlier manager still holds the record it loaded, so a new one is needed to read
            // the changed row.
            manager = model.makeManager();
            manager->loadOnlyExpenses();
        }
        // Clears whatever the steps above left behind, so the defaults checked below can come from
        // loadBillingDay alone. Without this the unknown type could not show that it writes none.
        model.defaults.remove("billing_day");
        model.defaults.remove("billing_dayUK");
        const billingdayData settled = manager->loadBillingDay();
        EXPECT_EQ(settled.billingdayString, c.day) << c.what;
        EXPECT_EQ(settled.typeofbilling, c.typeofbilling) << c.what;
        EXPECT_EQ(model.defaults.string("billing_day"), c.billingDayDefault) << c.what;
        EXPECT_EQ(model.defaults.string("billing_dayUK"), c.billingDayUKDefault) << c.what;
    }
}

// The day comes from the modification time of the installed file: 7 March 2011 becomes "07" in the
// record and "7th" in the UK default, although the regional document says 10.
TEST(ExpensesManager, TheUkBillingDayIsTheInstallationDay) {
    Model model(trafficBody(), "kyrauk", "gb");
    const QString installed = QDir(model.folder.path()).filePath("pultaro");
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Qt can set a file's time only while the file is open, so this comes before close().
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2011, 3, 7), QTime(9, 0)), QFileDevice::FileModificationTime));
    file.close();
    auto manager = model.makeManager(installed);
    manager->loadOnlyExpenses();
    EXPECT_EQ(manager->actualexpense()->thebillingday, "07");
    const billingdayData settled = manager->loadBillingDay();
    EXPECT_EQ(settled.billingdayString, "07");
    EXPECT_EQ(settled.typeofbilling, "custom");
    EXPECT_EQ(model.defaults.string("billing_dayUK"), "7th");
    EXPECT_EQ(manager->installationDate(), QDate(2011, 3, 7));
    // A path with no file behind it gives no date instead of a made-up one.
    EXPECT_EQ(model.makeManager(installed + "-gone")->installationDate(), std::nullopt);
}

// Covers the teens, which take "th" although they end in 1, 2 or 3, against 22, 23 and 31, which
// follow their last digit. A leading zero is dropped: "01" gives "1st".
TEST(ExpensesManager, OrdinalsOfDayTexts) {
    const std::pair<const char*, const char*> cases[] = {{"01", "1st"},  {"11", "11th"}, {"12", "12th"},
                                                         {"13", "13th"}, {"22", "22nd"}, {"23", "23rd"},
                                                         {"2", "2nd"},   {"31", "31st"}};
    for (const auto& [day, text] : cases) EXPECT_EQ(KVExpensesManager::ordinalString(day), text);
}

// The amounts expected at one position of the pop-up menu in one region; 777 stands for the custom
// amount the test sets, where the position has no amount of its own.
struct AmountCase {
    QString zone;
    QString subzone;
    int index;
    double home;
    double roaming;
};

TEST(ExpensesManager, PopUpIndexesGiveTheAmountsOfTheRegion) {
    const AmountCase cases[] = {
        {"dax", "es", 0, 200, 10},     {"dax", "es", 2, 3072, 777},  {"dax", "es", 4, 10240, 777},
        {"latam", "mx", 1, 1024, 50},  {"rovidu", "de", 0, 30, 5},   {"rovidu", "de", 2, 5120, 777},
        {"rovidu", "de", 3, 777, 777}, {"rovidu", "cz", 2, 3072, 777}, {"kyrauk", "gb", 0, 1024, 0},
        {"kyrauk", "gb", 1, 3072, 777}, {"kyrauk", "gb", 2, 777, 777}, {"latam", "mx", 9, 777, 777},
    };
    for (const AmountCase& c : cases) {
        Model model(trafficBody(), c.zone, c.subzone);
        auto manager = model.makeManager();
        manager->loadOnlyExpenses();
        // A value found in none of the regional lists, so a fallback cannot be mistaken for a
        // listed amount. It also shows the cut to a whole number, 777.6 giving 777, and in these
        // cases the roaming call falls back to it too.
        manager->changeAmountNormalNoTranslation(777.6);
        EXPECT_EQ(manager->amountForNormalIndex(c.index), c.home) << c.subzone.toStdString() << c.index;
        EXPECT_EQ(manager->amountForRoamingIndex(c.index), c.roaming) << c.subzone.toStdString() << c.index;
    }
}

TEST(ExpensesManager, PercentagesSetByTheUserAreStored) {
    Model model;
    auto manager = model.makeManager();
    manager->loadOnlyExpenses();
    // The two arguments are not read alike: 2 ends up stored as 75 per cent, while 60 is stored as
    // 60.
    manager->changePercentageNormal(2);
    manager->changePercentageRoaming(60);
    // A fresh manager has to take both values from the store, which proves they were saved and not
    // just held in memory.
    manager = model.makeManager();
    manager->loadOnlyExpenses();
    EXPECT_EQ(manager->actualexpense()->normalAlert.percent, 75);
    EXPECT_EQ(manager->actualexpense()->roamingAlert.percent, 60);
}

TEST(ExpensesManager, AnSmsSentWhileRoamingCountsAsRoamingOnly) {
    Model model;
    model.setNow(2011, 5, 20);
    auto manager = model.makeManager();
    model.modem.setRoaming(true);
    // The test modem changes its roaming state silently, so this notification gives the manager
    // its occasion to notice. It has to come before the SMS.
    model.notifications.post(kPNDeviceRegistered);
    model.notifications.post(SMSPDUSentNotification);
    EXPECT_EQ(manager->getsmssentroaming(), 1);
    EXPECT_EQ(manager->getsmssent(), 0);
    const auto history = model.defaults.dictionary("KVPNSMSHistory");
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u);
    // The history is keyed by a number written as text, here "1", and the record repeats that
    // number as its own ID.
    const plist::Value& record = history->at("1");
    EXPECT_EQ(*record.find("serviceID")->asString(), "100");
    EXPECT_EQ(*record.find("KVPNID")->asString(), "1");
    manager = model.makeManager();
    manager->loadExpenses(model.devices.imsi, "10", false);
    EXPECT_EQ(manager->getsmssentroaming(), 1) << "the SMS session is stored";
}

// Follows one home and one roaming connection. The roaming state is set before each session opens;
// 2 MB then count as home and 5 + 1 MB as roaming, with neither total touching the other.
TEST(ExpensesManager, HomeAndRoamingTotalsStayApartAndTheOffsetOnlyTouchesTheOpenSession) {
    Model model;
    model.setNow(2011, 5, 20, 10);
    auto manager = model.makeManager();
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(2 * MB, 0);
    manager->procesarDidDisconnect();
    model.modem.setRoaming(true);
    model.setNow(2011, 5, 20, 11);
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(5 * MB, MB);
    manager->procesarDidDisconnect();
    EXPECT_EQ(manager->getTotalTraffic(), 2);
    EXPECT_EQ(manager->getTotalTrafficRoaming(), 6);

    model.modem.setRoaming(false);
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(3 * MB, 0);
    // The offset is in megabytes and applies to the session now open: 2 stored plus 3 running
    // minus 1 gives 4.
    manager->setSessionBytesReceOffset(1);
    EXPECT_EQ(manager->getTotalTraffic(), 2 + 3 - 1);
    EXPECT_EQ(manager->getTotalTrafficRoaming(), 6);
    // The offsets now exceed the 3 MB of the open session, whose share stops at 0 instead of going
    // negative, so the 2 MB of the closed session remain.
    manager->setSessionBytesSendOffest(9);
    EXPECT_EQ(manager->getTotalTraffic(), 2) << "an offset beyond the session takes nothing from the others";
}

TEST(ExpensesManager, ASessionLeftOpenIsClosedAtItsLastCheckpointAndCounted) {
    Model model;
    model.setNow(2011, 5, 20, 10);
    {
        auto crashed = model.makeManager();
        crashed->crearNuevaSesionExpenseTrasConnect();
        // A checkpoint needs both the minimum time since the last and enough traffic; the clock
        // moves first so that the next feed meets both.
        model.scheduler.advance(expenses::kCheckpointMinimumSpacing);
        crashed->feedSessionTraffic(expenses::kHistoryStepBytes, 0);  // a checkpoint
        model.scheduler.advance(std::chrono::seconds(5));
        // Only 5 seconds and 1000 bytes after the checkpoint, so this stays in memory and must be
        // missing from the total after the restart.
        crashed->feedSessionTraffic(expenses::kHistoryStepBytes + 1000, 0);  // not yet stored
        // The process dies here: nothing closes the session.
    }
    // The clock is now past 11:00. An end taken from the time of loading would fail the last
    // check, while the checkpoint lies seconds after 10:00.
    model.scheduler.advance(std::chrono::hours(1));
    auto manager = model.makeManager();
    manager->loadExpenses(model.devices.imsi, "10", false);
    EXPECT_EQ(manager->getTotalTraffic(), expenses::megabytes(expenses::kHistoryStepBytes));
    ASSERT_EQ(manager->expenseSessions().size(), 1u);
    const auto& session = manager->expenseSessions()[0];
    ASSERT_TRUE(session.endDate);
    EXPECT_EQ(*session.endDate, session.checkpointDate);
    EXPECT_LT(*session.endDate, at(2011, 5, 20, 11));
}

TEST(ExpensesManager, AClockSetBackwardsNeverGivesANegativeSession) {
    Model model;
    model.setNow(2011, 5, 20, 12);
    auto manager = model.makeManager();
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(MB, 0);
    // The clock jumps back 28 hours, from noon on the 20th to 8:00 on the 19th, while the session
    // is open. Its end must still not precede its start.
    model.setNow(2011, 5, 19, 8);
    manager->procesarDidDisconnect();
    ASSERT_EQ(manager->expenseSessions().size(), 1u);
    const auto& session = manager->expenseSessions()[0];
    EXPECT_GE(*session.endDate, session.startDate);
    EXPECT_GE(manager->getTotalTraffic(), 0);
}

TEST(ExpensesManager, AFailingStoreIsShownOnceAndCountingGoesOn) {
    Model model;
    auto manager = model.makeManager();
    manager->crearNuevaSesionExpenseTrasConnect();
    // From now on SQLite refuses writes on this connection while reads still work, so the session
    // opened above stays but its checkpoints fail.
    ASSERT_TRUE(model.store.managedObjectContext().database("Expenses")->execute("PRAGMA query_only = 1"));
    model.scheduler.advance(expenses::kCheckpointMinimumSpacing);
    manager->feedSessionTraffic(expenses::kHistoryStepBytes, 0);
    model.scheduler.advance(expenses::kCheckpointMinimumSpacing);
    // Feeds carry the session's running total, not an increment, so the final figure is three
    // steps and not four. This second failed checkpoint must not add a second message.
    manager->feedSessionTraffic(3 * expenses::kHistoryStepBytes, 0);
    ASSERT_EQ(model.saveErrors.size(), 1u);
    EXPECT_EQ(model.saveErrors[0].userInfo.value(KVStoreConfigurationKey), "Expenses");
    // The step and the advice come from the strings table; SQLite's words ("readonly") stay in the log.
    for (const QString& text :
         {model.saveErrors[0].localizedDescription(), model.saveErrors[0].localizedRecoverySuggestion()}) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text.indexOf("error."), -1) << "a raw key: " << text.toStdString();
        EXPECT_EQ(text.indexOf("readonly"), -1) << text.toStdString();
    }
    EXPECT_DOUBLE_EQ(manager->getTotalTraffic(), expenses::megabytes(3 * expenses::kHistoryStepBytes));
}

TEST(ExpensesManager, TheResetHidesEarlierTrafficAndTheNumbersAreKept) {
    Model model;
    model.setNow(2011, 5, 20, 9);
    auto manager = model.makeManager();
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(4 * MB, 0);
    manager->procesarDidDisconnect();
    // Puts the reset clearly after the end of the first session; the wait after it does the same
    // for the second one. The sessions end at 9:00 and 9:10 with the reset at 9:05, so only the
    // later 1 MB counts.
    model.scheduler.advance(std::chrono::minutes(5));
    manager->setResetHistory();
    EXPECT_EQ(manager->getTotalTraffic(), 0);
    manager->setmbnValue("600111222");
    manager->setmpnValue("600333444");
    model.scheduler.advance(std::chrono::minutes(5));
    manager->crearNuevaSesionExpenseTrasConnect();
    manager->feedSessionTraffic(MB, 0);
    manager->procesarDidDisconnect();

    // The reset time and both numbers have to survive in the store, since this manager knows
    // nothing of the earlier calls.
    manager = model.makeManager();
    manager->loadExpenses(model.devices.imsi, "1", false);
    EXPECT_EQ(manager->getTotalTraffic(), 1) << "only what ended after the reset";
    EXPECT_EQ(manager->actualexpense()->mbn, "600111222");
    EXPECT_EQ(manager->actualexpense()->mpn, "600333444");
}

TEST(ExpensesManager, TheRunningSessionIsCommittedWhenItOpens) {
    Model model;
    auto manager = model.makeManager();
    manager->crearNuevaSesionExpenseTrasConnect();
    ASSERT_NE(manager->actualexpenseSession(), nullptr);
    // Looks for a row without an end date in the table itself: a session kept only in memory until
    // its first checkpoint would be lost if the program died early.
    auto st = model.store.managedObjectContext().database("Expenses")->prepare(
        "SELECT count(*) FROM session WHERE endDate IS NULL");
    st.step();
    EXPECT_EQ(st.integer(0), 1);
    // A second connect call while a session is open must keep the one there is.
    manager->crearNuevaSesionExpenseTrasConnect();
    EXPECT_EQ(manager->expenseSessions().size(), 1u) << "at most one session per connection";
}

}  // namespace
