/*
 * Tests how the core data manager builds its store stacks on demand, which notifications go with a
 * build and how a store that cannot open is reported. The fixture gives each test an empty
 * temporary folder and a manager made on first use. One observer records the notification names in
 * the order they are posted, and the manager's error handler collects the failures. A
 * configuration has to be added before its stack is first asked for, since the stack is built then
 * and takes no later ones.
 */
#include <gtest/gtest.h>

#include "ProfileFixtures.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/regional/profiles/KVUserDefinedProfile.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

class CoreDataManagerTest : public ::testing::Test {
  protected:
    CoreDataManagerTest() {
        // Registered with no name to filter on and before a manager exists, so what the manager
        // posts from its first moment on is recorded too.
        notifications.addObserver(nullptr, {}, {},
                                  [this](const platform::Notification& n) { posted << n.name; });
    }
    // Makes the manager at the first call and returns the same one afterwards, so a test can add
    // observers or files beforehand and a callback can reach the manager through it.
    KVCoreDataManager& manager() {
        if (!manager_) {
            manager_ = std::make_unique<KVCoreDataManager>(notifications, dir.path(),
                                                           [this](const Error& e) { failures.push_back(e); });
        }
        return *manager_;
    }

    QTemporaryDir dir;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    QStringList posted;
    std::vector<Error> failures;
    // Declared last and so destroyed first, while the notification centre and the failure list it
    // was given still exist.
    std::unique_ptr<KVCoreDataManager> manager_;
};

TEST_F(CoreDataManagerTest, ManagersRegisterWhenTheStackIsAboutToBeBuilt) {
    int registrations = 0;
    notifications.addObserver(nullptr, KVCoreDataManangerWillConfigureNotification, {},
                              [&](const platform::Notification&) {
                                  // Two contexts are built below, yet this runs once: the expenses
                                  // build announces itself under a name of its own.
                                  ++registrations;
                                  manager().addConfiguration("UserDefinedProfiles",
                                                             pn::versionOneProfilesModel(),
                                                             objectstore::StoreType::SQLite);
                                  manager().addConfiguration("Scratch", pn::versionOneProfilesModel(),
                                                             objectstore::StoreType::InMemory);
                              });
    manager();
    notifications.post(KVApplicationWillFinishLaunchingNotification);
    manager().managedObjectContext();
    manager().managedObjectContextExpenses();

    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(posted, (QStringList{KVApplicationWillFinishLaunchingNotification,
                                   KVCoreDataManangerWillConfigureNotification,
                                   KVCoreDataManangerDidConfigureNotification,
                                   KVCoreDataManangerWillConfigureNotificationExpenses,
                                   KVCoreDataManangerWillConfigureNotificationExpenses}));
    // A SQLite store is a file named after its configuration. "Scratch" is in memory, so it can
    // only be looked for in the stack.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("UserDefinedProfiles.db")));
    EXPECT_NE(manager().managedObjectContext().database("Scratch"), nullptr);
    EXPECT_TRUE(failures.empty());

    // Too late: the stack exists.
    manager().addConfiguration("Late", pn::versionOneProfilesModel(), objectstore::StoreType::SQLite);
    EXPECT_EQ(manager().managedObjectContext().database("Late"), nullptr);
}

TEST_F(CoreDataManagerTest, AStoreThatCannotOpenIsNamedAndTheOthersWork) {
    // A folder where the store should be: it cannot open, and it is not a damaged store to set aside.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Expenses.db"));
    manager().addConfiguration("Expenses", pn::versionOneProfilesModel(), objectstore::StoreType::SQLite);
    manager().addConfiguration("UserDefinedFavourites", pn::versionOneProfilesModel(),
                               objectstore::StoreType::SQLite);
    objectstore::StoreStack& stack = manager().managedObjectContextExpenses();

    // Two configurations were added and one fails, so exactly one error shows that the good store
    // added none.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].domain, Error::kPultaroErrorDomain);
    EXPECT_EQ(failures[0].code, KVStoreUnavailableErrorCode);
    EXPECT_EQ(failures[0].userInfo.value(KVStoreConfigurationKey), "Expenses");
    EXPECT_NE(failures[0].localizedDescription().indexOf("Expenses"), -1);
    // SQLite's own words stay in the log.
    const QString suggestion = failures[0].localizedRecoverySuggestion();
    EXPECT_FALSE(suggestion.isEmpty());
    EXPECT_FALSE(suggestion.startsWith("error.")) << "a raw key";
    EXPECT_EQ(suggestion.indexOf("database"), -1) << suggestion.toStdString();
    EXPECT_EQ(stack.database("Expenses"), nullptr);
    EXPECT_NE(stack.database("UserDefinedFavourites"), nullptr);
    // Built without the will/did pair, which is kept for the main context's own first build.
    EXPECT_EQ(posted, QStringList{KVCoreDataManangerWillConfigureNotificationExpenses});
}

TEST_F(CoreDataManagerTest, HotspotStackIsSeparateAndBuiltOnItsFirstUse) {
    manager().addConfigurationHotSpots("RegionalHotSpotsv2", pn::versionOneProfilesModel(),
                                       objectstore::StoreType::SQLite);
    // The main context is built first on purpose: a hotspot configuration must neither join that
    // stack nor leave a file until its own context is asked for.
    EXPECT_EQ(manager().managedObjectContext().database("RegionalHotSpotsv2"), nullptr);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("RegionalHotSpotsv2.db")));
    EXPECT_NE(manager().managedObjectContextHotSpots().database("RegionalHotSpotsv2"), nullptr);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("RegionalHotSpotsv2.db")));
}

}  // namespace
