#pragma once
// The process-wide keeper of the zone, the subzone and the regional document.
// It loads the document, boots the other long-lived managers in a fixed order
// when the application is about to finish launching, reacts to each network
// registration of the modem's SIM, and answers every per-operator question
// (the queries of KVRegionalQueries). Main thread only.
//
// The managers and controllers it drives are handed in as small interfaces
// (the contracts of shell/, services/ and preferences/, and ManagerLoading.h)
// once they exist: construct the manager first, since they read its queries,
// then connect them with setOutlets().

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/preferences/contracts/PreferencePaneFactory.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"
#include "PultaroApp/preferences/contracts/RegionalManagerForGeneralPane.h"
#include "PultaroApp/regional/KVRegionalManagerNotifications.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/ManagerLoading.h"
#include "PultaroApp/regional/RegionalZone.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/contracts/KVService.h"
#include "PultaroApp/services/contracts/RegionalServiceFactory.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"
#include "PultaroApp/shell/contracts/DockWindow.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

class KVRegionalMananager final : public QObject,
                                  public KVRegionalQueries,
                                  public RegionalManagerForGeneralPane {
    Q_OBJECT
  public:

    // Everything the launch sequence and the registration handling drive. Any
    // may be left null; the steps that need a missing one are skipped.
    struct Outlets {
        ProfileLoading* profileManager = nullptr;
        FavouriteLoading* favouriteManager = nullptr;
        HotspotLoading* hotspotsManager = nullptr;
        ServiceRegistry* serviceManager = nullptr;
        RegionalServiceFactory* serviceFactory = nullptr;
        PreferencesWindow* preferencesController = nullptr;
        PreferencePaneFactory* paneFactory = nullptr;
        DockWindow* dockController = nullptr;
        ApplicationModel* appModel = nullptr;
        NetworkControlling* networkController = nullptr;
        UserAlerts* alerts = nullptr;
        KVNimbusManager* cloudManager = nullptr;
    };

    // Reads zone and subzone and registers for the launch and registration
    // notifications. The first instance alive is the shared one.
    KVRegionalMananager(pn::RegionalSettings settings, platform::Defaults& defaults,
                        platform::NotificationCenter& notifications, QObject* parent = nullptr);
    ~KVRegionalMananager() override;

    // The instance the application made, or nullptr before it exists.
    static KVRegionalMananager* sharedManager();

    void setOutlets(const Outlets& outlets) { outlets_ = outlets; }
    const Outlets& outlets() const { return outlets_; }
    NetworkControlling* networkController() const { return outlets_.networkController; }
    void setNetworkController(NetworkControlling* controller) { outlets_.networkController = controller; }
    KVNimbusManager* cloudManager() const { return outlets_.cloudManager; }

    // The built zone stays known when the subzone cannot be had.
    QString zone() const override {
        return zoneAndSubzone_ ? zoneAndSubzone_->zone : settings_.zone.toLower();
    }
    QString subZone() const override { return zoneAndSubzone_ ? zoneAndSubzone_->subZone : QString(); }

    // Loads the document once; answers the error (code 100 in the KOVA
    // domain) when it is missing or invalid. Later calls answer the first
    // outcome again without reading anything.
    std::optional<Error> loadConfiguration();
    bool isConfigurationLoaded() const { return document_ != nullptr; }

    // The launch sequence. On a document that cannot be loaded no step runs:
    // the error goes to the user alerts (when connected), which end the
    // application, and is answered so that the caller can end it too. On
    // the launch notification nobody receives the answer; the shell then
    // finds the same error through loadConfiguration().
    std::optional<Error> applicationWillFinishLaunching();
    // A modem's SIM registered on the network.
    void deviceRegistered();
    // The General pane's billing switch (and its first showing).
    void modifyAlertTabPreferences(bool flag) override;

    // The launch steps, one by one.
    void configureServiceOrder();
    void configurePreferences();
    void configureServices();
    void configureDock();
    void createServiceWithId(const QString& id, bool installed, const XmlElementView& element);
    void createDockableForId(const QString& id);
    // Spain with pay-and-go billing: the "prepay" service in the service list.
    void createPrepayServiceForSpain();
    // The pay-and-go window, wired to the preferences and the network, in
    // Spain with pay-and-go billing; none elsewhere.
    PrepayESControlling* payAndGoWindowForSpain();
    void createDockPrepayServiceForSpain() override;
    void deleteDockPrepayServiceForSpain() override;

    // The name of the current modem; "" without one.
    QString deviceName() const;

  protected:
    // Loads the document on first need; a failure is presented to the user
    // (once) and the queries answer their defaults.
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override;

  private:
    void registerForNotifications();
    bool firstTimeNotSet() const;
    void markFirstTime();
    void openPreferencesOnFirstTab();
    bool isGbOrDE() const;
    bool currentDeviceIsPrepaid() const;
    void offerGermanTopUp();

    pn::RegionalSettings settings_;
    platform::Defaults& defaults_;
    platform::NotificationCenter& notifications_;
    std::optional<pn::ZoneAndSubzone> zoneAndSubzone_;
    Outlets outlets_;
    // The document is loaded on first need, also from a query.
    void ensureLoaded() const;
    void presentLoadErrorOnce() const;
    mutable bool loadAttempted_ = false;
    mutable std::shared_ptr<const pugi::xml_document> document_;
    mutable std::optional<Error> loadError_;
    mutable bool loadErrorPresented_ = false;
};
