// The hotspot database's manager: the launch load on its worker, the flags
// readers follow, the stored hotspots kept across starts, and updates that
// replace the hotspots whole or, refused, leave them as they were.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsManager.h"
#include "platform/scheduler/FakeScheduler.h"

using pn::hotspots::HotspotQuery;

namespace {

// Drives the hotspot manager against temporary folders, in-memory defaults and a scheduler that
// the tests step by hand. A test puts a list in the resources folder or an update in the support
// folder, then starts a load by a launch call or a notification. The load runs on the worker
// queue, and its end is taken only when the scheduler runs, so the two must be drained in that
// order. Results are read back through searches, flags in the defaults, recorded notifications and
// recorded alerts. The folders and defaults outlive a manager, which is how a restart is played.
const QString kFixture =
    QStringLiteral(PN_SOURCE_DIR "/tests/PultaroApp/services/hotspots/fixtures/hotspot-list-latam-mx.xml");

// The zone and subzone match the "latam-mx" in the list's file name, and the subzone is also what
// an update's country code is compared with: "mx" is taken, "ar" is refused.
class ZoneQueries final : public KVRegionalQueries {
  public:
    QString zone() const override { return QStringLiteral("latam"); }
    QString subZone() const override { return subzone; }
    QString subzone = QStringLiteral("mx");

  protected:
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return nullptr; }
};

// Builds a list with a single hotspot. The date is written without padding, so 2012-11-5 must come
// out as 05/11/2012 in the date flag. The name goes in unescaped, which lets a test pass "&e;" as
// an entity reference.
QByteArray updateList(const char* code, const char* hotspotName) {
    return QByteArray("<hotspot-list date=\"2012-11-5\"><country code=\"") + code +
           "\"><state name=\"Jalisco\"><city name=\"Zapopan\"><hotspot><name>" + hotspotName +
           "</name></hotspot></city></state></country></hotspot-list>";
}

class HotspotsManagerTest : public ::testing::Test {
  protected:
    HotspotsManagerTest() {
        // QFile::copy creates no folders, so this one must exist before shipList copies into it.
        QDir().mkpath(resources.filePath(QStringLiteral("regional-info")));
        // Records just these two names, in the order they arrive, so a test can compare the whole
        // sequence and other notifications do not disturb it.
        notifications.addObserver(&observer, {}, {}, [this](const platform::Notification& n) {
            if (n.name == KVFreeCoreDataObjectsNotification || n.name == KVBindControlsNotification)
                posted << n.name;
        });
        restart();
    }

    // A new manager over the same folders and defaults: the next start.
    void restart() {
        // The old manager must go first: make_unique alone would build the new one while the old
        // one still lives over the same store and defaults.
        manager.reset();
        manager = std::make_unique<KVPNHotSpotsManager>(KVPNHotSpotsManager::Environment{
            regional, defaults, notifications, scheduler, worker, alerts, support.path(), resources.path(),
            [](const QString& key) { return key; }});
    }
    void shipList() {
        // QFile::copy refuses to overwrite, so this works once per test. A failed assertion here
        // leaves only this helper; the test itself runs on.
        ASSERT_TRUE(QFile::copy(kFixture, resources.filePath(QStringLiteral("regional-info/hotspot-list-latam-mx.xml"))));
    }
    void writeUpdate(const QByteArray& bytes) {
        const QString path = support.filePath(QStringLiteral("updatehotspots.xml"));
        QFile file(path);
        // Truncating matters when one test writes several updates: a shorter one would otherwise
        // keep the tail of the one before. The file is flushed and closed when the helper returns,
        // before any load reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        defaults.set(KVRSSHotSpotsUpdateFileKey.toStdString(), path.toStdString());
    }
    // Lets the worker end its load, then the interface thread take its end.
    void finishLoad() {
        // The empty job returns once the load queued ahead of it is done. Running the scheduler
        // first would find no end to take, and the manager would still count as loading.
        worker.runAndWait([] {});
        scheduler.runPending();
    }
    void launch() {
        manager->gestionHotSpots();
        finishLoad();
    }
    void postUpdate() {
        notifications.post(KVNewUpdateHotSpotsAvailableNotification);
        finishLoad();
    }
    // A query with nothing filled in filters nothing, so this names the whole store.
    QStringList allNames() const {
        QStringList names;
        for (const auto& row : manager->search(HotspotQuery{})) names << row.name;
        return names;
    }
    // "<unset>" tells a key that was never written from one that holds "NO" or "false".
    std::string flag(const QString& key) const { return defaults.string(key.toStdString()).value_or("<unset>"); }

    QTemporaryDir support;
    QTemporaryDir resources;
    ZoneQueries regional;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    KVOperationQueue worker{"hotspots-test", false};
    RecordingAlerts alerts;
    QObject observer;
    QStringList posted;
    // Declared last so that it is destroyed first, while the scheduler, notifications, defaults,
    // worker and alerts it was given still exist.
    std::unique_ptr<KVPNHotSpotsManager> manager;
};

}  // namespace

TEST_F(HotspotsManagerTest, ALaunchLoadsTheShippedListOnTheWorkerAndTellsReadersWhenItEnds) {
    shipList();
    KVOperationQueue held{"held", true};  // a worker that has not run the load yet
    manager = std::make_unique<KVPNHotSpotsManager>(KVPNHotSpotsManager::Environment{
        regional, defaults, notifications, scheduler, held, alerts, support.path(), resources.path(), {}});
    QSignalSpy finished(manager.get(), &KVPNHotSpotsManager::loadFinished);
    manager->gestionHotSpots();
    EXPECT_TRUE(manager->isLoading());
    EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "YES");
    // Readers are told to let go of their objects before the worker has run anything; the second
    // notification comes only with the end of the load.
    EXPECT_EQ(posted, QStringList{KVFreeCoreDataObjectsNotification});
    EXPECT_TRUE(manager->stateNames().isEmpty());

    held.setSuspended(false);
    held.runAndWait([] {});
    EXPECT_TRUE(manager->isLoading());  // until the interface thread takes the end
    scheduler.runPending();
    EXPECT_FALSE(manager->isLoading());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(posted, (QStringList{KVFreeCoreDataObjectsNotification, KVBindControlsNotification}));
    EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "NO");
    EXPECT_EQ(flag(KVRSSDidHotSpotsLoadKey), "true");
    EXPECT_EQ(flag(KVDateHotSpotsKey), "07/03/2011");
    EXPECT_EQ(manager->countOfHotSpots(), 7);
    HotspotQuery cafe;
    cafe.nameContains = QStringLiteral("cafe");
    EXPECT_EQ(manager->search(cafe).size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(support.filePath(QStringLiteral("RegionalHotSpotsv2.db"))));
}

TEST_F(HotspotsManagerTest, TheNextLaunchKeepsTheStoredHotspotsUnlessAReloadIsAsked) {
    shipList();
    launch();
    // With the list gone, the seven hotspots after the restart can only come from the store.
    QFile::remove(manager->shippedListPath());
    restart();
    launch();
    EXPECT_EQ(manager->countOfHotSpots(), 7);  // from the store: the list is gone

    // "false" asks for a reload. The flag returns to "true" even though there was no list to read,
    // so the request is not repeated at each start.
    defaults.set(KVRSSDidHotSpotsLoadKey.toStdString(), "false");
    restart();
    launch();
    EXPECT_EQ(manager->countOfHotSpots(), 7);  // no list to reload from: the store stays
    EXPECT_EQ(flag(KVRSSDidHotSpotsLoadKey), "true");

    writeUpdate(updateList("mx", "Reloaded"));
    // With this flag "true", the reload reads the update file instead of the shipped list.
    defaults.set(KVRSSDidHotSpotsUpdateKey.toStdString(), "true");
    defaults.set(KVRSSDidHotSpotsLoadKey.toStdString(), "false");
    restart();
    launch();
    EXPECT_EQ(allNames(), QStringList{QStringLiteral("Reloaded")});  // the update taken before
}

TEST_F(HotspotsManagerTest, WithoutAShippedListThereAreNoHotspotsAndTheFlagIsCleared) {
    launch();
    EXPECT_FALSE(manager->isLoading());
    EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "NO");
    EXPECT_EQ(manager->countOfHotSpots(), 0);
    EXPECT_TRUE(manager->stateNames().isEmpty());
    EXPECT_EQ(flag(KVDateHotSpotsKey), "<unset>");
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(HotspotsManagerTest, AnUpdateReplacesTheHotspotsWhole) {
    shipList();
    launch();
    // The upper-case code against the subzone "mx" shows that the country is matched without
    // regard to case.
    writeUpdate(updateList("MX", "Nuevo"));
    // Drops the pair posted by the launch, so the comparison below sees the update's own pair.
    posted.clear();
    postUpdate();
    EXPECT_EQ(allNames(), QStringList{QStringLiteral("Nuevo")});
    EXPECT_EQ(manager->stateNames(), QStringList{QStringLiteral("Jalisco")});
    EXPECT_EQ(posted, (QStringList{KVFreeCoreDataObjectsNotification, KVBindControlsNotification}));
    EXPECT_EQ(flag(KVRSSDidHotSpotsUpdateKey), "true");
    EXPECT_EQ(flag(KVDateHotSpotsKey), "05/11/2012");
    // The new store is built beside the old one under this name, and nothing of it may remain
    // after the replacement.
    EXPECT_FALSE(QFileInfo::exists(manager->storePath() + QStringLiteral(".new")));
}

TEST_F(HotspotsManagerTest, ARefusedUpdateKeepsTheHotspotsAndIsShown) {
    struct Case {
        const char* what;
        QByteArray file;
        bool alerted;  // the wrong-country alert; else the unreadable list's error
    };
    // The first two files can be read but name the wrong country or name "mx" twice, so they raise
    // the alert. The last two, an unclosed document and one that declares an entity, count as
    // unreadable and raise an error.
    const Case cases[] = {
        {"another country", updateList("ar", "Buenos Aires"), true},
        {"two countries of the subzone", updateList("mx", "x").replace("</hotspot-list>", "<country code=\"mx\"/></hotspot-list>"), true},
        {"not XML", QByteArray("<hotspot-list><country code=\"mx\">"), false},
        {"entities", QByteArray("<!DOCTYPE l [<!ENTITY e \"x\">]>") + updateList("mx", "&e;"), false},
    };
    shipList();
    launch();
    for (const Case& c : cases) {
        // The recorders gather across rounds, so they are emptied for the counts of 0 or 1 below
        // to belong to this case.
        alerts.alerts.clear();
        alerts.errors.clear();
        writeUpdate(c.file);
        postUpdate();
        EXPECT_FALSE(manager->isLoading()) << c.what;
        EXPECT_EQ(manager->countOfHotSpots(), 7) << c.what;
        EXPECT_EQ(flag(KVRSSDidHotSpotsUpdateKey), "<unset>") << c.what;
        EXPECT_EQ(flag(KVDateHotSpotsKey), "07/03/2011") << c.what;
        ASSERT_EQ(alerts.alerts.size(), c.alerted ? 1u : 0u) << c.what;
        if (c.alerted) {
            // The fixture's translator returns the key it is given, so the texts are compared as
            // keys.
            EXPECT_EQ(alerts.alerts[0].message, QStringLiteral("error.invalid.response.cz.title"));
            EXPECT_EQ(alerts.alerts[0].informative, QStringLiteral("update.hotspots.countrycode.error"));
            EXPECT_EQ(alerts.alerts[0].buttons, QStringList{QStringLiteral("OK")});
        }
        ASSERT_EQ(alerts.errors.size(), c.alerted ? 0u : 1u) << c.what;
        if (!c.alerted) {
            EXPECT_EQ(alerts.errors[0].code, KVHotspotsUnreadableErrorCode);
            EXPECT_EQ(alerts.errors[0].userInfo.value(Error::kLocalizedDescriptionKey).toString(),
                      QStringLiteral("error.hotspots.unreadable.title"));
            EXPECT_EQ(alerts.errors[0].userInfo.value(Error::kLocalizedRecoverySuggestionKey).toString(),
                      QStringLiteral("error.hotspots.unreadable.msg"));
        }
    }
}

TEST_F(HotspotsManagerTest, AnUnreadableListAtLaunchIsOnlyLogged) {
    // Opening for writing creates the file and the temporary closes it at once, leaving a list
    // that exists but is empty.
    ASSERT_TRUE(QFile(resources.filePath(QStringLiteral("regional-info/hotspot-list-latam-mx.xml"))).open(QIODevice::WriteOnly));
    launch();
    EXPECT_EQ(manager->countOfHotSpots(), 0);
    EXPECT_TRUE(alerts.errors.empty());
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(HotspotsManagerTest, AManagerThatGoesStopsItsLoadAndRemovesTheHalfWrittenStore) {
    shipList();
    {
        KVOperationQueue held{"held", true};  // the load has not run when the manager goes
        manager = std::make_unique<KVPNHotSpotsManager>(KVPNHotSpotsManager::Environment{
            regional, defaults, notifications, scheduler, held, alerts, support.path(), resources.path(), {}});
        manager->gestionHotSpots();
        manager.reset();
        EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "NO") << "no load runs once its manager has gone";
        // Lets the queue run after the manager has gone, so that a load still waiting in it would
        // show up in the checks below.
        held.setSuspended(false);
        held.runAndWait([] {});
        scheduler.runPending();
    }
    EXPECT_FALSE(QFileInfo::exists(support.filePath(QStringLiteral("RegionalHotSpotsv2.db"))));
    EXPECT_FALSE(QFileInfo::exists(support.filePath(QStringLiteral("RegionalHotSpotsv2.db.new"))));
    EXPECT_EQ(flag(KVDateHotSpotsKey), "<unset>");
    EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "NO");

    // The next launch loads the list the stopped load did not finish, also
    // after a crash left the flag reading "YES".
    defaults.set(KVRSSHotSpotsLoadingKey.toStdString(), "YES");
    restart();
    launch();
    EXPECT_EQ(manager->countOfHotSpots(), 7);
    EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "NO");
}

TEST_F(HotspotsManagerTest, AnUpdateThatReplacedTheStoreIsRecordedEvenIfItsEndNeverReachesTheManager) {
    shipList();
    launch();
    writeUpdate(updateList("mx", "Nuevo"));
    notifications.post(KVNewUpdateHotSpotsAvailableNotification);
    // Only the worker is drained, not the scheduler, so the flags checked below cannot depend on
    // the interface thread's step.
    worker.runAndWait([] {});  // the store is replaced...
    manager.reset();           // ...and the application quits before the end is taken
    EXPECT_EQ(flag(KVRSSHotSpotsLoadingKey), "NO");
    EXPECT_EQ(flag(KVRSSDidHotSpotsUpdateKey), "true");
    EXPECT_EQ(flag(KVDateHotSpotsKey), "05/11/2012");
    restart();
    launch();
    // The shipped list is still in place, yet the launch keeps the updated store.
    EXPECT_EQ(allNames(), QStringList{QStringLiteral("Nuevo")});
}

TEST_F(HotspotsManagerTest, AnUpdateWhileALoadRunsIsNotTaken) {
    shipList();
    writeUpdate(updateList("mx", "Nuevo"));
    manager->gestionHotSpots();
    // Even if the worker is already done, the scheduler has not run, so the manager still counts
    // as loading and drops the update.
    notifications.post(KVNewUpdateHotSpotsAvailableNotification);
    finishLoad();
    EXPECT_EQ(manager->countOfHotSpots(), 7);
    EXPECT_EQ(flag(KVRSSDidHotSpotsUpdateKey), "<unset>");
}

TEST_F(HotspotsManagerTest, AnUpdateThatCannotBeStoredIsShownAndKeepsTheHotspots) {
    shipList();
    launch();
    // A folder under that name keeps a file from being created there, which makes the save fail
    // after the list itself was read well.
    ASSERT_TRUE(QDir().mkpath(manager->storePath() + QStringLiteral(".new")));  // where the new store would go
    writeUpdate(updateList("mx", "Nuevo"));
    postUpdate();
    EXPECT_EQ(manager->countOfHotSpots(), 7);
    EXPECT_EQ(flag(KVRSSDidHotSpotsUpdateKey), "<unset>");
    ASSERT_EQ(alerts.errors.size(), 1u);
    EXPECT_EQ(alerts.errors[0].code, KVHotspotsSaveErrorCode);
    EXPECT_EQ(alerts.errors[0].userInfo.value(Error::kLocalizedDescriptionKey).toString(),
              QStringLiteral("error.hotspots.not.saved.title"));
}
