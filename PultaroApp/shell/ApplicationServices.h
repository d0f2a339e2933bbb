#pragma once
// The operator services as the application makes them: the context every
// launch request shares, and a factory that makes the SMS service over the
// application's messaging. The other services come with their own work;
// until then the factory answers none of them. The list the regional manager
// fills is the services' own KVServiceManager.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/RegionalServiceFactory.h"

class ApplicationMessaging;
class ApplicationSmsWindows;
class KVRegionalQueries;
class ShellAlerts;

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
    };

    explicit ApplicationServiceFactory(Services services) : services_(std::move(services)) {}

    // The SMS service over the messaging. Without a store its press shows
    // why the messages cannot be opened.
    std::shared_ptr<KVService> smsDirectService(const SmsServiceSettings& settings) override;

    // These services come with their own work: none of them yet.
    std::shared_ptr<KVService> urlLauncherFromXmlElement(const XmlElementView&, bool) override {
        return nullptr;
    }
    std::shared_ptr<KVService> mobilityPlanService(bool, const QString&) override { return nullptr; }
    std::shared_ptr<KVService> customizableUrlLauncherService(const CustomizableUrlLauncherSettings&) override {
        return nullptr;
    }
    std::shared_ptr<KVService> favoritesService(bool) override { return nullptr; }
    std::shared_ptr<KVService> prepayCZService(bool) override { return nullptr; }
    std::shared_ptr<KVService> prepayDEService(bool, const std::optional<QString>&) override { return nullptr; }
    std::shared_ptr<KVService> prepayTarvoService(bool, const std::optional<QString>&) override {
        return nullptr;
    }
    std::shared_ptr<KVService> selfcareCZService(bool, const std::optional<QString>&) override { return nullptr; }
    std::shared_ptr<KVService> guardisGlobalService(const QString&, bool) override { return nullptr; }
    std::shared_ptr<KVService> guardisService(const QString&, const std::optional<QString>&) override {
        return nullptr;
    }

  private:
    ServiceContext serviceContext() const { return {services_.defaults, services_.localize}; }

    Services services_;
};
