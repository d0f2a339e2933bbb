/*
 * Loads the regional document at most once and turns the application's start into a fixed sequence
 * of steps. The constructor subscribes to two notifications and settles the zone; the document is
 * read later, by the launch or by the first query that needs it, whichever comes sooner. Both
 * routes go through ensureLoaded(), which keeps either a document or an error as the lasting
 * outcome. The launch calls on the profile, favourite and hotspot managers, sets up preferences,
 * services and dock, and then posts that the configuration is available. Outlets must be connected
 * before the launch, as steps without theirs are skipped.
 */
#include "PultaroApp/regional/KVRegionalMananager.h"

#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// Not owned. The first instance constructed sets it and only that instance's destructor clears it,
// so a second manager alive beside the first does not replace it.
KVRegionalMananager* sharedInstance = nullptr;

const char* const kConnectRoamingKey = "PNConnectRoaming";

Error regionalError(const char* titleKey, const char* messageKey) {
    Error error;
    error.domain = Error::kKOVAErrorDomain;
    error.code = 100;
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          pn::regional::localizedString(QString::fromLatin1(titleKey)));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                          pn::regional::localizedString(QString::fromLatin1(messageKey)));
    return error;
}

}  // namespace

KVRegionalMananager::KVRegionalMananager(pn::RegionalSettings settings, platform::Defaults& defaults,
                                         platform::NotificationCenter& notifications, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), defaults_(defaults), notifications_(notifications) {
    if (!sharedInstance) sharedInstance = this;
    registerForNotifications();
    // Holds no value when zone and subzone cannot be settled; ensureLoaded() later turns that into
    // the missing-document error, so construction itself does not fail.
    zoneAndSubzone_ = pn::configureZoneAndSubzone(settings_);
}

KVRegionalMananager::~KVRegionalMananager() {
    // The registered callbacks capture this, so they must be gone before the object is.
    notifications_.removeObserver(this);
    if (sharedInstance == this) sharedInstance = nullptr;
}

KVRegionalMananager* KVRegionalMananager::sharedManager() { return sharedInstance; }

void KVRegionalMananager::registerForNotifications() {
    notifications_.addObserver(this, KVApplicationWillFinishLaunchingNotification, {},
                               [this](const platform::Notification&) { applicationWillFinishLaunching(); });
    notifications_.addObserver(this, kPNDeviceRegistered, {},
                               [this](const platform::Notification&) { deviceRegistered(); });
}

// Loading the document.

void KVRegionalMananager::ensureLoaded() const {
    if (loadAttempted_) return;
    // Set before the attempt, so that a failure counts as well: the file is not opened a second
    // time, and later calls find the first outcome.
    loadAttempted_ = true;
    if (!zoneAndSubzone_) {
        loadError_ = regionalError("error.missing.regional.info.title", "error.missing.regional.info.msg");
        return;
    }
    const QString path = pn::regionalDocumentPath(settings_.resourcesDirectory, *zoneAndSubzone_);
    LC_LOG_VERBOSE("Opening regional info file %s", qPrintable(path));
    pn::RegionalDocumentLoad load = pn::loadRegionalDocument(path);
    switch (load.status) {
        case pn::RegionalDocumentLoad::Status::Loaded:
            document_ = std::move(load.document);
            return;
        case pn::RegionalDocumentLoad::Status::Missing:
            LC_LOG_ERROR("Regional info missing: %s", qPrintable(load.detail));
            loadError_ =
                regionalError("error.missing.regional.info.title", "error.missing.regional.info.msg");
            return;
        case pn::RegionalDocumentLoad::Status::Invalid:
            LC_LOG_ERROR("Regional info invalid: %s", qPrintable(load.detail));
            loadError_ =
                regionalError("error.invalid.regional.info.title", "error.invalid.regional.info.msg");
            return;
    }
}

std::optional<Error> KVRegionalMananager::loadConfiguration() {
    ensureLoaded();
    return loadError_;
}

// An error counts as presented only once an alerts outlet exists. One found earlier, by a query
// made before setOutlets(), stays pending and is shown by a later call.
void KVRegionalMananager::presentLoadErrorOnce() const {
    if (!loadError_ || loadErrorPresented_ || !outlets_.alerts) return;
    // Set before the alert runs, so that a query made while it is open does not present the error
    // again.
    loadErrorPresented_ = true;
    outlets_.alerts->presentErrorAndTerminate(*loadError_);
}

std::shared_ptr<const pugi::xml_document> KVRegionalMananager::regionalDocument() const {
    ensureLoaded();
    presentLoadErrorOnce();
    return document_;
}

// The launch sequence.

std::optional<Error> KVRegionalMananager::applicationWillFinishLaunching() {
    if (std::optional<Error> error = loadConfiguration()) {
        presentLoadErrorOnce();
        return error;
    }
    if (outlets_.profileManager) outlets_.profileManager->loadProfiles();
    if (outlets_.favouriteManager) outlets_.favouriteManager->loadFavourites();
    if (outlets_.hotspotsManager) outlets_.hotspotsManager->gestionHotSpots();
    configureServiceOrder();
    configurePreferences();
    // Must come before configureDock(), which looks up each launcher id among the registered
    // services.
    configureServices();
    configureDock();
    // Posted once the services and dock items have been set up, so that observers can build on
    // them.
    notifications_.post(KVRegionalConfigurationAvailableNotification, platform::senderOf(this));
    if (outlets_.dockController) outlets_.dockController->showWindow();

    // In gb the preferences open here, in es at the first SIM registration. Both use the same
    // stored flag, so it happens once.
    if (subZone() == "gb" && firstTimeNotSet()) {
        markFirstTime();
        openPreferencesOnFirstTab();
    }

    // The operator re-arms the roaming warning at each launch; only a YES the
    // user stored stays. A registered default is not the user's setting.
    const bool userChoseYes =
        defaults_.hasStoredValue(kConnectRoamingKey) && defaults_.boolean(kConnectRoamingKey) == true;
    // A stored NO, or a YES that is only a registered default, is overwritten with the policy's
    // value; a stored YES is left alone.
    if (!userChoseYes) {
        defaults_.set(kConnectRoamingKey,
                      plist::Value(isDefaultCheckPolicy(QStringLiteral("show-roaming-warning"))));
    }
    return std::nullopt;
}

void KVRegionalMananager::configurePreferences() {
    PreferencesWindow* window = outlets_.preferencesController;
    PreferencePaneFactory* panes = outlets_.paneFactory;
    if (!window || !panes) return;
    // The factory may give no pane; that one is left out and the others keep their order.
    auto add = [window](std::shared_ptr<PreferencePane> pane) {
        if (pane) window->addPanelController(std::move(pane));
    };
    add(panes->generalPane());
    add(panes->dockPane());
    add(panes->devicesPane(subZone()));
    add(panes->networkProfilesPane());
    std::shared_ptr<ServicesPreferencePane> services = panes->servicesPane();
    // Off for all subzones before the pane is added, and on again for es at the end.
    if (services) services->setShowUserDetail(false);
    // Passed as a copy, because services is used again below.
    add(services);
    // Limits that never take effect are not offered: no alerts, no pane.
    if (isAlertsAvailable()) add(panes->alertsPane());
    if (services && subZone() == "es") services->setShowUserDetail(true);
    window->setTitle(appName());
}

QString KVRegionalMananager::deviceName() const {
    WwanDeviceInfo* device = outlets_.networkController ? outlets_.networkController->wwanDevice() : nullptr;
    return device ? device->name() : QString("");
}
