#pragma once
// The hotspot database: the operator's Wi-Fi hotspots of the subzone in a
// store of their own, filled from the hotspot list that ships for the zone
// and subzone or from a downloaded update, and read by the finder window
// through KVPNHotSpotsCatalog.
//
// Loads run on a worker thread: at launch (gestionHotSpots) the stored
// hotspots are kept unless "PNRSSDidHotSpotsLoad" reads "false" or the store
// is empty; an update ("NewUpdateHotSpotsAvailable") reads the file of
// "PNRSSHotSpotsUpdateFile" into a new store that replaces the old one only
// once it is complete. While a load runs "PNRSSHotSpotsLoading" reads "YES",
// isLoading() is true and the catalog answers nothing; its end is posted to
// the interface thread, which then reopens the store and posts
// "KOVABindControls". A list for another country is refused with an alert,
// an unreadable update with an error, and the hotspots stay as they were.
// "dateHotSpots" and "PNRSSDidHotSpotsUpdate" are written by the worker as
// soon as a list has replaced the store; a load still running when the
// manager goes is stopped, and "PNRSSHotSpotsLoading" then reads "NO".
//
// Threads: interface thread only (the worker shares files, not objects).

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/ManagerLoading.h"
#include "PultaroApp/regional/profiles/KVProfileManagerAlerts.h"
#include "PultaroApp/services/hotspots/HotspotLoad.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/objectstore/Database.h"
#include "platform/scheduler/Scheduler.h"

class KVOperationQueue;

// The new hotspot store could not be written, in "PNPultaroErrorDomain".
inline constexpr int KVHotspotsSaveErrorCode = 82;
// A downloaded hotspot list could not be read, in "PNPultaroErrorDomain".
inline constexpr int KVHotspotsUnreadableErrorCode = 83;

class KVPNHotSpotsManager final : public QObject, public HotspotLoading, public pn::hotspots::KVPNHotSpotsCatalog {
    Q_OBJECT
  public:
    using Localizer = std::function<QString(const QString& key)>;

    struct Environment {
        const KVRegionalQueries& regional;  // zone and subzone, read when a load starts
        platform::Defaults& defaults;  // outlives the worker, which writes into it
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        KVOperationQueue& worker;       // runs the loads
        KVProfileManagerAlerts& alerts;  // the wrong-country alert, a failed save
        QString supportFolder;           // where the store is
        QString resourcesFolder;         // where "regional-info/" ships
        Localizer localize;              // unset: the strings tables
    };

    explicit KVPNHotSpotsManager(Environment environment, QObject* parent = nullptr);
    ~KVPNHotSpotsManager() override;

    // The launch's load.
    void gestionHotSpots() override;
    // Takes the downloaded list of "PNRSSHotSpotsUpdateFile"; ignored while
    // a load runs (the news window does not offer one then).
    void UpdateHotSpots();

    // "<support folder>/RegionalHotSpotsv2.db".
    QString storePath() const;
    // "<resources>/regional-info/hotspot-list-<zone>-<subzone>.xml", lower case.
    QString shippedListPath() const;
    // Hotspots in the store; 0 while a load runs.
    int countOfHotSpots() const;

    bool isLoading() const override { return loading_; }
    QStringList stateNames() const override;
    QStringList typeNames() const override;
    QStringList cityNames(const pn::hotspots::HotspotNarrowing& narrowing) const override;
    QStringList zipCodes(const pn::hotspots::HotspotNarrowing& narrowing) const override;
    std::vector<pn::hotspots::HotspotRow> search(const pn::hotspots::HotspotQuery& query) const override;

  signals:
    // A load has ended (after "KOVABindControls").
    void loadFinished();

  private:
    void startLoad(pn::hotspots::HotspotLoadRequest request, bool update);
    void finishLoad(const pn::hotspots::HotspotLoadResult& result, bool update);
    void openStore();
    void presentError(int code, const QString& titleKey, const QString& messageKey);
    objectstore::Database* readableStore() const { return loading_ ? nullptr : store_.get(); }
    QString text(const QString& key) const;

    Environment env_;
    // Set when the manager goes; the running load reads it.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<objectstore::Database> store_;
    bool loading_ = false;
};
