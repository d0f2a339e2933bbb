/*
 * Makes each operator service out of the parts the application handed over, and returns null where
 * a part that the service cannot do without is missing. Most methods first test the pointers they
 * are about to dereference, then pass the rest on as it is, null or unset included. The SMS
 * service and the Czech and Spanish prepay services have no such test and are always asked for.
 * The favourites' parts arrive separately through setFavourites, which has to come before
 * favoritesService is called.
 */
#include "PultaroApp/shell/ApplicationServices.h"

#include <QFile>
#include <QPointer>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/services/favourites/ui/FavoritesServiceMaker.h"
#include "PultaroApp/services/guardis/KVGuardisGlobalService.h"
#include "PultaroApp/services/guardis/KVGuardisService.h"
#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"
#include "PultaroApp/services/launchers/KVUrlLauncherService.h"
#include "PultaroApp/services/launchers/ui/KVCustomizableUrlLauncherPreferencesController.h"
#include "PultaroApp/services/launchers/ui/UrlLauncherConfigView.h"
#include "PultaroApp/services/mobilityplan/ui/MobilityPlanServiceMaker.h"
#include "PultaroApp/services/prepay/cz/ui/PrepayCZServiceMaker.h"
#include "PultaroApp/services/prepay/de/ui/PrepayDEServiceMaker.h"
#include "PultaroApp/services/prepay/es/ui/PrepayESServiceMaker.h"
#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/shell/ApplicationSmsWindows.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/wwan/KVWWANControllerNotifications.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/services/sms/PNSMSDirectService.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "logcore/LCLogMacros.h"
#include "platform/bundle/ResourcesFolder.h"

// Fills the context and gives it a failure report that ends in an alert. `alerts` is captured by
// reference, so it must outlive the context and whoever else holds reportFailure, which
// mobilityPlanService also passes on. `localize` is copied into both the context and the report,
// since each needs its own.
LaunchRequestContext makeLaunchRequestContext(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                                              platform::Workspace& workspace, ShellAlerts& alerts,
                                              std::function<QString(const QString& key)> localize,
                                              std::function<QString()> title) {
    LaunchRequestContext context{defaults, notifications, workspace, nullptr, localize, {}};
    // The title is asked for at each failure, not once here, so it follows a name that changes
    // later. An unset title function gives an empty title, and an unset `localize` leaves the
    // button as the plain "OK".
    context.reportFailure = [&alerts, localize, title = std::move(title)](const QString& message) {
        AlertRequest request;
        request.title = title ? title() : QString();
        request.message = message;
        request.buttons = {localize ? localize(QStringLiteral("OK")) : QStringLiteral("OK")};
        request.style = AlertRequest::Style::Warning;
        alerts.runAlert(request);
    };
    return context;
}

// Takes the pipeline and the store's error once, when the service is made, but looks up the
// windows on each use. The messaging must exist by then: if it is made later, this service keeps a
// null pipeline and its press only logs. The service itself is made in every case, so that a press
// can still say what is wrong.
std::shared_ptr<KVService> ApplicationServiceFactory::smsDirectService(const SmsServiceSettings& settings) {
    ApplicationMessaging* messaging = services_.messaging ? services_.messaging() : nullptr;
    // The closures below may be called after the pipeline is gone; the QPointer then reads as
    // null, where a plain pointer would dangle.
    QPointer<pn::sms::PNShortMessageController> controller = messaging ? messaging->controller() : nullptr;
    // A copy, so that a press can show the error without going back to the messaging object.
    const std::optional<Error> storeError = messaging ? messaging->storeError() : std::nullopt;

    PNSMSDirectService::Services service{services_.defaults, controller.data(),
                                         messaging ? messaging->unreadCount() : nullptr, services_.localize};
    // The order of the tests decides what the user sees. For a store that did not open, the
    // pipeline is null, both first branches fail and the kept error is presented. With a pipeline
    // but no windows the press is only logged, as it is when there is neither a pipeline nor an
    // error.
    service.showWindow = [controller, storeError, present = services_.presentError, windows = services_.smsWindows] {
        ApplicationSmsWindows* shown = windows ? windows() : nullptr;
        if (controller && shown) {
            shown->showWindow();
        } else if (controller) {
            LC_LOG_WARN("SMS: there is no display to show the messages on");
        } else if (storeError && present) {
            present(*storeError);
        } else {
            LC_LOG_WARN("SMS: there is no messaging to show");
        }
    };
    // Captures a copy of services_, so the closure does not depend on this factory staying alive,
    // though the objects that the copy refers to must. The controller is created without a parent
    // here, which leaves its ownership to the caller. The SMSC is read from the pipeline when
    // asked for, and is empty once the pipeline is gone.
    service.makePreferencesController = [parts = services_, controller]() -> QObject* {
        return new KVSMSPreferencesController(
            {parts.defaults, parts.notifications, parts.scheduler, parts.regional,
             [controller] { return controller ? controller->currentSMSC() : QString(); }, parts.localize});
    };
    // Looks the windows up at each change, and drops the change when there are none to tell.
    service.serviceInstalledChanged = [windows = services_.smsWindows](bool installed) {
        if (ApplicationSmsWindows* shown = windows ? windows() : nullptr)
            shown->setServiceInstalled(installed);
    };
    return std::make_shared<PNSMSDirectService>(std::move(service), settings);
}

// The workspace is dereferenced below, hence the test. Launch requests are optional here: without
// them the plan service gets no failure report but is still made.
std::shared_ptr<KVService> ApplicationServiceFactory::mobilityPlanService(bool installedByDefault, const QString& title) {
    if (!services_.workspace) return nullptr;
    return pn::makeMobilityPlanService(
        {services_.defaults, services_.notifications, services_.scheduler, *services_.workspace, services_.localize,
         services_.currentModem, services_.regional.subZone(), services_.regional.wifiurl(),
         services_.launchRequests ? services_.launchRequests->reportFailure : nullptr, services_.regional.zone(),
         services_.regional.appName(), QFile::decodeName(platform::resourcesFolder().c_str()), services_.hotspots},
        installedByDefault, title);
}

// Only the workspace is required, as it is passed by reference. `topUpUrl` goes on as it came, so
// a missing address is left for the service to deal with.
std::shared_ptr<KVService> ApplicationServiceFactory::prepayDEService(bool installedByDefault,
                                                                      const std::optional<QString>& topUpUrl) {
    if (!services_.workspace) return nullptr;
    return pn::prepay::makePrepayDEService({services_.defaults, services_.notifications, services_.scheduler,
                                            *services_.workspace, services_.localize, services_.currentModem,
                                            kPNPinReady},
                                           pn::prepay::KVPrepayWindowController::Member::De, installedByDefault,
                                           topUpUrl);
}

// Hands over the same parts as prepayDEService and differs only in the Member value, so a part
// added to one call is needed in the other too.
std::shared_ptr<KVService> ApplicationServiceFactory::prepayTarvoService(bool installedByDefault,
                                                                         const std::optional<QString>& topUpUrl) {
    if (!services_.workspace) return nullptr;
    return pn::prepay::makePrepayDEService({services_.defaults, services_.notifications, services_.scheduler,
                                            *services_.workspace, services_.localize, services_.currentModem,
                                            kPNPinReady},
                                           pn::prepay::KVPrepayWindowController::Member::Tarvo,
                                           installedByDefault, topUpUrl);
}

// Needs the launch-request context but no profile list, unlike customizableUrlLauncherService.
std::shared_ptr<KVService> ApplicationServiceFactory::urlLauncherFromXmlElement(const XmlElementView& element,
                                                                                bool installedByDefault) {
    if (!services_.launchRequests) return nullptr;
    return KVUrlLauncherService::launcherFromXmlElement(
        serviceContext(), *services_.launchRequests, element, installedByDefault,
        pn::services::plainSettingsViewMaker(services_.localize));
}

// Both pointers are dereferenced, so either one missing means no service.
std::shared_ptr<KVService> ApplicationServiceFactory::customizableUrlLauncherService(
    const CustomizableUrlLauncherSettings& settings) {
    if (!services_.launchRequests || !services_.profileManager) return nullptr;
    return std::make_shared<KVCustomizableUrlLauncherService>(
        serviceContext(), *services_.launchRequests, *services_.profileManager, settings,
        pn::services::customizableSettingsViewMaker(services_.localize));
}

// Tests the dock and not the launch requests, which this service is not given; guardisService
// below is the reverse.
std::shared_ptr<KVService> ApplicationServiceFactory::guardisGlobalService(const QString& id,
                                                                           bool installedByDefault) {
    if (!services_.dock) return nullptr;
    return std::make_shared<KVGuardisGlobalService>(serviceContext(), services_.dock, id, installedByDefault,
                                                    pn::services::plainSettingsViewMaker(services_.localize));
}

std::shared_ptr<KVService> ApplicationServiceFactory::guardisService(const QString& nameKey,
                                                                     const std::optional<QString>& url) {
    if (!services_.launchRequests) return nullptr;
    return std::make_shared<KVGuardisService>(serviceContext(), *services_.launchRequests, nameKey, url,
                                              pn::services::FileTest{},
                                              pn::services::plainSettingsViewMaker(services_.localize));
}

// Reads favourites_, which is empty until setFavourites has run, so an earlier call returns null.
// The workspace tested here is the one in favourites_: setting services_.workspace alone does not
// give a favourites service. The profile list and the launch requests are passed as pointers and
// may be null.
std::shared_ptr<KVService> ApplicationServiceFactory::favoritesService(bool installedByDefault) {
    const Favourites& favourites = favourites_;
    if (!favourites.manager || !favourites.workspace) return nullptr;
    return pn::favourites::makeFavoritesService(
        {serviceContext(), *favourites.manager, favourites.profiles, services_.regional, services_.notifications,
         *favourites.workspace, services_.launchRequests, favourites.showServiceSettings, favourites.resourcesFolder},
        installedByDefault);
}

// No test for null here: the alerts and the workspace go on as pointers, and the modem functions
// may be unset, so the receiving side has to cope with each of them missing.
std::shared_ptr<KVService> ApplicationServiceFactory::prepayCZService(bool installedByDefault) {
    return pn::makePrepayCZService({serviceContext(), services_.scheduler, services_.currentModem,
                                    services_.observeModem, services_.alerts, services_.presentError,
                                    services_.workspace, QFile::decodeName(platform::resourcesFolder().c_str())},
                                   installedByDefault);
}

// The window belongs to the caller and is passed by reference; the factory keeps no hold on it.
std::shared_ptr<KVService> ApplicationServiceFactory::prepayESService(bool installedByDefault,
                                                                      PrepayESControlling& window) {
    return pn::makePrepayESService(serviceContext(), window, installedByDefault);
}

// connectedAPN is handed over as a function, not as a value, so the access point can be asked for
// at the time of use instead of being fixed when the service is made.
std::shared_ptr<KVService> ApplicationServiceFactory::selfcareCZService(bool installedByDefault,
                                                                        const std::optional<QString>& selfCareUrl) {
    if (!services_.launchRequests) return nullptr;
    return pn::makeSelfcareCZService(
        {serviceContext(), *services_.launchRequests, services_.connectedAPN, services_.presentError},
        installedByDefault, selfCareUrl);
}
