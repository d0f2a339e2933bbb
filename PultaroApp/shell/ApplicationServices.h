#pragma once
// The operator services as the application makes them: the context every
// launch request shares, and the factory the regional manager asks for each
// service of its document (the SMS service over the application's
// messaging, the web launchers, the security suite, the "wifi" plan service
// and the favourites, the prepaid and self-care services). The list the
// regional manager fills is the services' own KVServiceManager.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/contracts/RegionalServiceFactory.h"

class ApplicationMessaging;
class ApplicationSmsWindows;
class DockWindow;
class KVFavouriteManager;
class KVProfileManager;
class KVRegionalQueries;
class KVWWANDevice;
class ShellAlerts;
class UserAlerts;

namespace pn::hotspots {
class KVPNHotSpotsCatalog;
}

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
class Workspace;
}  // namespace platform

// The one context of the application's launch requests: a refused address or
// a browser that did not start is shown as a warning alert under `title` (the
// application's name). No sign-on manager until one is handed in.
LaunchRequestContext makeLaunchRequestContext(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                                              platform::Workspace& workspace, ShellAlerts& alerts,
                                              std::function<QString(const QString& key)> localize,
                                              std::function<QString()> title);

class ApplicationServiceFactory final : public RegionalServiceFactory {
  public:
    struct Services {
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        const KVRegionalQueries& regional;
        std::function<QString(const QString& key)> localize;
        // The messaging, made before the launch creates the services; null: none.
        std::function<ApplicationMessaging*()> messaging;
        // Its windows; null: no display to show them on.
        std::function<ApplicationSmsWindows*()> smsWindows;
        // Shows an error to the user.
        std::function<void(const Error&)> presentError;
        // What the services' launch requests need; made once by the application.
        LaunchRequestContext* launchRequests = nullptr;
        // The desktop, where services open addresses; null: none.
        platform::Workspace* workspace = nullptr;
        // The modem in use now, for the USSD services; null while there is none.
        std::function<KVWWANDevice*()> currentModem = {};
        // The profile list the intranet and internet launchers connect from,
        // and the dock the security suite's button asks; null: not made.
        KVProfileManager* profileManager = nullptr;
        DockWindow* dock = nullptr;
        // The prepay windows' alerts; null: only logged.
        UserAlerts* alerts = nullptr;
        // Calls `changed` (while `receiver` lives) whenever the modem in use changes.
        std::function<void(QObject* receiver, std::function<void()> changed)> observeModem = {};
        // The access point name of the modem's connection in use; empty while none.
        std::function<QString()> connectedAPN = {};
        // The hotspot database the hotspot finder reads; null: none.
        pn::hotspots::KVPNHotSpotsCatalog* hotspots = nullptr;
    };

    // The favourites service's managers and what its window opens; without
    // a favourite manager there is no favourites service.
    struct Favourites {
        KVFavouriteManager* manager = nullptr;
        KVProfileManager* profiles = nullptr;
        platform::Workspace* workspace = nullptr;
        std::function<void(const QString& uid)> showServiceSettings;
        QString resourcesFolder;
    };

    explicit ApplicationServiceFactory(Services services) : services_(std::move(services)) {}
    void setFavourites(Favourites favourites) { favourites_ = std::move(favourites); }

    // The SMS service over the messaging. Without a store its press shows
    // why the messages cannot be opened.
    std::shared_ptr<KVService> smsDirectService(const SmsServiceSettings& settings) override;

    // The web launchers and the security suite: none without a launch-request
    // context (and the profile list, or the dock, where they need it).
    std::shared_ptr<KVService> urlLauncherFromXmlElement(const XmlElementView& element,
                                                         bool installedByDefault) override;
    std::shared_ptr<KVService> customizableUrlLauncherService(
        const CustomizableUrlLauncherSettings& settings) override;
    std::shared_ptr<KVService> guardisGlobalService(const QString& id, bool installedByDefault) override;
    std::shared_ptr<KVService> guardisService(const QString& nameKey,
                                              const std::optional<QString>& url) override;

    // The "wifi" service and its plan window.
    std::shared_ptr<KVService> mobilityPlanService(bool installedByDefault, const QString& title) override;
    // The favourites window's service, over the favourite manager.
    std::shared_ptr<KVService> favoritesService(bool installedByDefault) override;

    // The Czech prepay window's service, and the self-care site opened over
    // the operator's own access points (none without launch requests).
    std::shared_ptr<KVService> prepayCZService(bool installedByDefault) override;
    std::shared_ptr<KVService> selfcareCZService(bool installedByDefault,
                                                 const std::optional<QString>& selfCareUrl) override;
    // The German top-up services (zone de and Tarvo); none without a desktop
    // to open the top-up page on.
    std::shared_ptr<KVService> prepayDEService(bool installedByDefault,
                                               const std::optional<QString>& topUpUrl) override;
    std::shared_ptr<KVService> prepayTarvoService(bool installedByDefault,
                                                  const std::optional<QString>& topUpUrl) override;
    // The Spanish pay-and-go service over the window made at launch.
    std::shared_ptr<KVService> prepayESService(bool installedByDefault, PrepayESControlling& window) override;

  private:
    ServiceContext serviceContext() const { return {services_.defaults, services_.localize}; }

    Services services_;
    Favourites favourites_;
};
